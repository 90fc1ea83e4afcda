#pragma once

#include "tests/support/windowfixture.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace vtl::test {

// Settings under which the main window shows every control it can show.
extern const QByteArray kEverythingShown;

// One window under test, opened beside a started main window that serves as its host.
struct OpenedWindow
{
    WindowFixture main;
    std::unique_ptr<QWidget> owned;
    QWidget *window = nullptr;
};

// Opens the window named `which`: "Form_Main" (every control shown, the return buttons
// too), "Form_Void", "Form_Setup", "Form_TipSettings", "Form_PrinterOptions",
// "Form_Email", or the simulator's "credit entry", "debit entry", "ACH entry",
// "gift entry", "simulator setup" and "simulator decline".
void openWindow(OpenedWindow &o, const QString &which);

} // namespace vtl::test
