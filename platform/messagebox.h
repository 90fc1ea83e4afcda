#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vtl {

// Every message of the program: title "VantrelClient2", one OK button, no icon, the
// text shown as plain text.
void showMessage(QWidget *parent, const QString &text);

// Tests read (and so answer) messages through this hook instead of a modal box.
using MessageHook = std::function<void(const QString &text)>;
void setMessageHook(MessageHook hook);

} // namespace vtl
