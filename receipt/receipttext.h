#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

namespace vtl {

class SettingsTable;

// The whole print run of one receipt: every document as the exact bytes sent to the
// printer (UTF-8, each printed line ending in CR LF), or why nothing may be printed.
struct ReceiptRun
{
    QList<QByteArray> documents;
    QString error; // a bad copies or spacing setting; `documents` is then empty
};

// Builds the copies of the last transaction record with the receipt settings. Every
// key is read through SettingsTable::get(), so a key the tables lack is added, empty,
// in the order the receipt reads it.
ReceiptRun buildReceiptRun(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt,
                           const QLocale &locale = QLocale::system());

// One suggested tip: `percent` of `total` added to `total`, as regional currency.
QString suggestedTip(double percent, double total, const QLocale &locale = QLocale::system());

} // namespace vtl
