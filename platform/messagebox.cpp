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
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VantrelClient2"), QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a component's message holding "<" is shown as it came
    box.setText(text);
    box.exec();
}

} // namespace vtl
