#include "app/formmain.h"
#include "platform/cupsprinterservice.h"
#include "platform/systemmailservice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantrelClient2"));
    QApplication::setApplicationVersion(QStringLiteral(VTL_VERSION_TEXT));

    vtl::CupsPrinterService printer;
    vtl::SystemClock clock;
    vtl::SystemMailService mail;
    const vtl::ComponentLoader loader;
    vtl::Platform platform{
        [&loader](vtl::ComponentError *error) { return loader.create(error); },
        &printer,
        &clock,
        &mail,
    };
    vtl::Form_Main window(platform);
    window.Form_Load();
    return app.exec();
}
