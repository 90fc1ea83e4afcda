#pragma once

#include "platform/printerservice.h"
#include "receipt/escpos.h"
#include "core/result.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vtl {

class SettingsTable;

// Prints the last transaction record on the receipt printer, one job per document.
class ReceiptPrinter
{
public:
    explicit ReceiptPrinter(PrinterService &service);

    // Makes the first installed printer whose device name equals `printerName` exactly
    // (letter case included) the current printer; when none does, the first whose
    // description does (the name the desktop shows: a CUPS queue name holds no spaces,
    // so "Receipt Printer" can only be a description). When neither matches, the
    // current printer stays as it was and the result is false.
    bool SelectPrinter(const QString &printerName);

    // The printer chosen last, or the system's default printer until one was chosen.
    QString currentPrinter() const;

    // Chooses the printer afresh (the one DefaultPrinter names or describes as
    // SelectPrinter matches it, else the system's default printer as it is now) and prints every copy of the receipt,
    // each document as one job titled "Receipt", each built only once the previous one
    // was sent; with PrinterLanguage "ESC/POS", each document in ESC/POS as raw data.
    // A failure is one message for the clerk with the reason; the record is left as it
    // was, so the receipt can be reprinted later.
    Status PrintReceipt(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt);

    // Prints `lines` as one document on the printer and in the language the receipt
    // settings name, as PrintReceipt() does a receipt.
    Status printLines(SettingsTable &receiptHeaderFooter, const QStringList &lines);

private:
    // Chooses the receipt printer afresh; fails with why there is none to print on.
    Result<QString> choosePrinter(SettingsTable &receiptHeaderFooter);
    // Sends one document in the receipt settings' printer language.
    Status sendDocument(const QString &printer, const QByteArray &document,
                        const std::optional<escpos::Options> &escPos);
    // Chooses the printer among `printers` that `printerName` names or describes.
    bool chooseAmong(const QList<DescribedPrinter> &printers, const QString &printerName);
    // Why a job was refused, in the clerk's words.
    QString refusalReason(const QString &printer, const QString &refusal);

    PrinterService &m_service;
    std::optional<QString> m_chosen;
};

} // namespace vtl
