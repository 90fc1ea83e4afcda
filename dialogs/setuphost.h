#pragma once

#include "core/result.h"
#include "settings/settingstable.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace vtl {

// How far the main window's controls move up when the merchant list is hidden, and down
// when it is shown again, in twips.
inline constexpr qint16 kMerchantListShift = 650;

// What the settings windows read and write: the tables and setup text as loaded, the
// payment component's own setup, the printers, the test receipts and the writers of the
// settings files.
class SettingsHost
{
public:
    virtual ~SettingsHost() = default;

    virtual SettingsTable &receiptSettings() = 0;
    virtual SettingsTable &emailSettings() = 0;
    // The payment component's setup text, StringSetup.
    virtual QString &setupText() = 0;
    // The component's setup window; returns the new setup text (the old one when the
    // clerk cancels there).
    virtual QString ShowSetup(const QString &setupText, QWidget *parent) = 0;
    // Device names of the installed printers, in the printing system's order; empty
    // when there are none or the printing system cannot be reached.
    virtual QStringList installedPrinters() = 0;

    // Test Printer: the recorded receipt printed (and mailed) again.
    virtual void printRecordedReceipt() = 0;
    virtual void EmailReceipt() = 0;

    // Rewrite one file in one atomic step. A failure's message names the file and the
    // reason; the old file is kept.
    virtual Status writeSetupFile(const QString &setupText) = 0;
    virtual Status writeReceiptHeaderFooter(const SettingsTable &table) = 0;
    virtual Status writeEmailSettings(const SettingsTable &table) = 0;
};

// What the Setup window asks of the main window: the batch close with the entry fields
// as they stand, and a new layout after a save.
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;

    // The batch close: nothing is recorded, printed or shown by the program.
    virtual void CloseBatch() = 0;
    // How far the next re-layout moves the main window's controls up (merchant list
    // hidden) or down (shown), in twips.
    virtual void setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown) = 0;
    // Reads the four files again and lays the main window out anew.
    virtual void LoadAndConfigureForm_Main() = 0;
};

} // namespace vtl
