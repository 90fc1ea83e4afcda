#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vtl {

// Every message of the program: title "VantrelClient2", one OK button, no icon, the
// text shown as plain text. It stands over the window the clerk is in: the modal
// window on top when there is one, whichever window asked, else `parent`'s window.
void showMessage(QWidget *parent, const QString &text);

// Tests read (and so answer) messages through this hook instead of a modal box; it
// gets the window the box would stand over.
using MessageHook = std::function<void(QWidget *parent, const QString &text)>;
void setMessageHook(MessageHook hook);

} // namespace vtl
