#pragma once

#include <QLocale>
#include <QString>

namespace vtl {

class SettingsTable;

// Where the printed and the e-mailed receipt part ways; every other line they share.
struct ReceiptLayout
{
    // The paper names the cashier under the header; the mail leaves the name out.
    bool namesCashier = false;
    // Blank lines added after the date, the total, the gift card balance, the tip line,
    // the agreement and the signature line: room to write on paper, none needed on a
    // screen.
    int writingRoom = 0;
    // Spaces before "Tip:": on paper it ends where "Total:" below it ends; the mail has
    // one more.
    int tipIndent = 0;
    // With the tip line on, the mail suggests tips whatever the transaction type; the
    // paper only where the tip lines are printed.
    bool tipsForEveryType = false;
};

inline constexpr ReceiptLayout kPaperLayout{
    .namesCashier = true, .writingRoom = 1, .tipIndent = 22, .tipsForEveryType = false};
inline constexpr ReceiptLayout kMailLayout{
    .namesCashier = false, .writingRoom = 0, .tipIndent = 23, .tipsForEveryType = true};

// One receipt from its header to its footer lines, each line ending in CR LF, laid out
// as `layout` says. Values are shown as printable() makes them. Keys are read through
// SettingsTable::get() in the order their lines are written, so that keys the tables
// lack are added in that order, and only the keys the layout writes are read.
QString writeReceipt(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt, const ReceiptLayout &layout,
                     const QLocale &locale);

} // namespace vtl
