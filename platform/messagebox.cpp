#include "platform/messagebox.h"

#include <QMessageBox>

namespace vtl {

namespace {
MessageHook &hook()
{
    static MessageHook instance;
    return instance;
}
} // namespace

void setMessageHook(MessageHook newHook)
{
    hook() = std::move(newHook);
}

void showMessage(QWidget *parent, const QString &text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VantrelClient2"), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace vtl
