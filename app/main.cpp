#include "app/commandline.h"
#include "app/formmain.h"
#include "platform/cupsprinterservice.h"
#include "platform/folderlock.h"
#include "widgets/messagebox.h"
#include "platform/systemmailservice.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int printed(std::FILE *stream, const QString &text, int status)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

bool hasWindowSystem()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A second program on a held folder: the clerk who started it from the menu sees the
// message in a box, a terminal sees it too.
int refusedStart(char *program, const QString &message)
{
    printed(stderr, QStringLiteral("vantrel-client: %1\n").arg(message), 1);
    if (hasWindowSystem()) {
        int qtArgc = 1;
        const QApplication app(qtArgc, &program);
        vtl::showMessage(nullptr, message);
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(vtl::applicationName());
    QApplication::setApplicationVersion(QStringLiteral(VTL_VERSION_TEXT));

    // The command line is read before the window system is reached, so --help,
    // --version and a bad folder answer without a display.
    const vtl::StartOptions options = vtl::parseCommandLine(argumentList(argc, argv));
    switch (options.action) {
    case vtl::StartOptions::Action::Help: {
        const QCoreApplication core(argc, argv); // names the program in the usage line
        return printed(stdout, vtl::helpText(), 0);
    }
    case vtl::StartOptions::Action::Version:
        return printed(stdout, vtl::versionText() + u'\n', 0);
    case vtl::StartOptions::Action::Error:
        return printed(stderr, QStringLiteral("vantrel-client: %1\n").arg(options.error), 1);
    case vtl::StartOptions::Action::Run:
        break;
    }
    // The files are opened by plain name in the working folder, and so is the
    // simulator's journal: entering the chosen folder puts every one of them there.
    if (!options.folder.isEmpty()) {
        if (const vtl::Status entered = vtl::enterFolder(options.folder, options.privateFolder); !entered)
            return printed(stderr, QStringLiteral("vantrel-client: %1\n").arg(entered.error()), 1);
    }

    // Taken before any file is read, so that two programs never write the same files
    // or journal; held until the program ends.
    const vtl::Result<vtl::FolderLock> folderLock = vtl::FolderLock::take(QDir::currentPath());
    if (!folderLock)
        return refusedStart(argv[0], folderLock.error());

    // The arguments are all the program's own: Qt is given none to interpret.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vantrel.client2"));

    vtl::CupsPrinterService printer;
    vtl::SystemClock clock;
    vtl::SystemMailService mail;
    const vtl::ComponentLoader loader;
    vtl::Platform platform{
        [&loader] { return loader.create(); },
        &printer,
        &clock,
        &mail,
    };
    vtl::Form_Main window(platform);
    window.Form_Load();
    return app.exec();
}
