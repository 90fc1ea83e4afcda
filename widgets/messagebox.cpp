#include "widgets/messagebox.h"

#include "widgets/accessiblenames.h"

#include <QApplication>
#include <QMessageBox>

namespace vtl {

namespace {
MessageHook &hook()
{
    static MessageHook instance;
    return instance;
}
// A box over another window than the one the clerk is in would raise that window
// above the modal ones in between.
QWidget *messageParent(QWidget *parent)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return parent; // no windows: nothing to stand over
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return parent ? parent->window() : QApplication::activeWindow();
}

} // namespace

void setMessageHook(MessageHook newHook)
{
    hook() = std::move(newHook);
}

void showMessage(QWidget *parent, const QString &text)
{
    QWidget *over = messageParent(parent);
    if (hook()) {
        hook()(over, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("VantrelClient2"), QString(), QMessageBox::Ok, over);
    box.setTextFormat(Qt::PlainText); // a component's message holding "<" is shown as it came
    box.setText(text);
    // The title is the same on every message: a screen reader names the box by its text.
    makeAlert(&box, [&box] { return box.text(); });
    box.exec();
}

} // namespace vtl
