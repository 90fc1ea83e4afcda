#include "receipt/receiptprinter.h"

#include "settings/receiptkeys.h"

#include "platform/printerservice.h"
#include "receipt/printerlanguage.h"
#include "receipt/receipttext.h"
#include "settings/settingstable.h"

namespace vtl {

namespace {
// The clerk's words first; the printing system's own reason ("Bad file descriptor", or
// why the printing library could not be loaded) stays for whoever looks after it.
QString unreachable(const QString &reason)
{
    return QStringLiteral(": the printing system (CUPS) is not running or cannot be reached (%1).").arg(reason);
}
} // namespace

ReceiptPrinter::ReceiptPrinter(PrinterService &service) : m_service(service) {}

bool ReceiptPrinter::SelectPrinter(const QString &printerName)
{
    const Result<QList<DescribedPrinter>> printers = m_service.describedPrinters();
    return printers && chooseAmong(*printers, printerName);
}

bool ReceiptPrinter::chooseAmong(const QList<DescribedPrinter> &printers, const QString &printerName)
{
    // A name match anywhere wins over a description match before it.
    for (const auto field : {&DescribedPrinter::name, &DescribedPrinter::description}) {
        for (const DescribedPrinter &printer : printers) {
            if (!printerName.isEmpty() && printer.*field == printerName) {
                m_chosen = printer.name;
                return true;
            }
        }
    }
    return false;
}

QString ReceiptPrinter::currentPrinter() const
{
    return m_chosen ? *m_chosen : m_service.defaultPrinter();
}

Result<QString> ReceiptPrinter::choosePrinter(SettingsTable &receiptHeaderFooter)
{
    // The printer is chosen afresh for every receipt, from the queues installed now: a
    // queue deleted since the last receipt must not keep receiving its jobs.
    m_chosen.reset();
    const QString wanted = receiptHeaderFooter.text(ReceiptKey::DefaultPrinter);
    const Result<QList<DescribedPrinter>> printers = m_service.describedPrinters();
    if (printers)
        chooseAmong(*printers, wanted);
    const QString notPrinted = QStringLiteral("The receipt was not printed");
    if (!printers)
        return Failure{notPrinted + unreachable(printers.error())};
    if (printers->isEmpty())
        return Failure{QStringLiteral("The receipt was not printed: no printer is installed.")};
    const QString printer = currentPrinter();
    if (printer.isEmpty())
        return Failure{QStringLiteral("The receipt was not printed: the printer \"%1\" is not installed and there "
                                      "is no default printer.")
                           .arg(wanted)};
    return printer;
}

Status ReceiptPrinter::sendDocument(const QString &printer, const QByteArray &document,
                                    const std::optional<escpos::Options> &escPos)
{
    // A thermal printer gets each document as ESC/POS, so a cut falls only where a
    // document ends, and as raw data, which no filter of the printing system rewrites.
    const DocumentFormat format = escPos ? DocumentFormat::Raw : DocumentFormat::PlainText;
    const QByteArray data = escPos ? escpos::document(document, *escPos) : document;
    return m_service.printDocument(printer, QStringLiteral("Receipt"), data, format);
}

Status ReceiptPrinter::PrintReceipt(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt)
{
    const Result<QString> printer = choosePrinter(receiptHeaderFooter);
    Result<ReceiptRun> run = ReceiptRun::start(receiptHeaderFooter, lastReceipt);
    if (!run)
        return run.failure();
    if (run->isEmpty())
        return {};
    if (!printer)
        return printer.failure();

    const std::optional<escpos::Options> escPos = escPosOptions(receiptHeaderFooter);
    int sent = 0;
    while (const std::optional<QByteArray> document = run->next()) {
        const Status printed = sendDocument(*printer, *document, escPos);
        if (!printed) {
            const QString what = sent == 0 ? QStringLiteral("The receipt was not printed")
                                           : QStringLiteral("Only %1 of %2 receipt documents were printed")
                                                 .arg(sent)
                                                 .arg(run->documentCount());
            return Failure{what + refusalReason(*printer, printed.error())};
        }
        ++sent;
    }
    return {};
}

Status ReceiptPrinter::printLines(SettingsTable &receiptHeaderFooter, const QStringList &lines)
{
    const Result<QString> printer = choosePrinter(receiptHeaderFooter);
    if (!printer)
        return printer.failure();
    QByteArray document;
    for (const QString &line : lines)
        document += line.toUtf8() + "\r\n";
    if (const Status printed = sendDocument(*printer, document, escPosOptions(receiptHeaderFooter)); !printed)
        return Failure{QStringLiteral("The totals were not printed") + refusalReason(*printer, printed.error())};
    return {};
}

QString ReceiptPrinter::refusalReason(const QString &printer, const QString &refusal)
{
    // A printing system that went away answers the job with a low-level error ("Bad
    // file descriptor"); asked again, it cannot even list its printers.
    if (const Result<QStringList> printers = m_service.installedPrinters(); !printers)
        return unreachable(printers.error());
    return QStringLiteral(": the printer \"%1\" did not take the job (%2).").arg(printer, refusal);
}

} // namespace vtl
