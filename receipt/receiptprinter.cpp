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
    return selectPrinter(printerName, nullptr, nullptr);
}

bool ReceiptPrinter::selectPrinter(const QString &printerName, QString *error, bool *anyInstalled)
{
    const QStringList printers = m_service.installedPrinters(error);
    if (anyInstalled)
        *anyInstalled = !printers.isEmpty();
    for (const QString &printer : printers) {
        if (printer == printerName) {
            m_chosen = printer;
            return true;
        }
    }
    return false;
}

QString ReceiptPrinter::currentPrinter() const
{
    return m_chosen ? *m_chosen : m_service.defaultPrinter();
}

QString ReceiptPrinter::PrintReceipt(SettingsTable &receiptHeaderFooter, SettingsTable &lastReceipt)
{
    // The printer is chosen afresh for every receipt, from the queues installed now: a
    // queue deleted since the last receipt must not keep receiving its jobs.
    m_chosen.reset();
    const QString wanted = receiptHeaderFooter.text(ReceiptKey::DefaultPrinter);
    QString serviceError;
    bool anyInstalled = false;
    selectPrinter(wanted, &serviceError, &anyInstalled);

    Result<ReceiptRun> run = ReceiptRun::start(receiptHeaderFooter, lastReceipt);
    if (!run)
        return run.error();
    if (run->isEmpty())
        return QString();

    const QString notPrinted = QStringLiteral("The receipt was not printed");
    if (!serviceError.isEmpty())
        return notPrinted + unreachable(serviceError);
    if (!anyInstalled)
        return QStringLiteral("The receipt was not printed: no printer is installed.");
    const QString printer = currentPrinter();
    if (printer.isEmpty())
        return QStringLiteral("The receipt was not printed: the printer \"%1\" is not installed and there "
                              "is no default printer.")
            .arg(wanted);

    // A thermal printer gets each document as ESC/POS, so a cut falls only where a
    // document ends, and as raw data, which no filter of the printing system rewrites.
    const std::optional<escpos::Options> escPos = escPosOptions(receiptHeaderFooter);
    const DocumentFormat format = escPos ? DocumentFormat::Raw : DocumentFormat::PlainText;
    int sent = 0;
    while (const std::optional<QByteArray> document = run->next()) {
        const QByteArray data = escPos ? escpos::document(*document, *escPos) : *document;
        const QString refusal = m_service.printDocument(printer, QStringLiteral("Receipt"), data, format);
        if (!refusal.isEmpty()) {
            const QString what = sent == 0 ? notPrinted
                                           : QStringLiteral("Only %1 of %2 receipt documents were printed")
                                                 .arg(sent)
                                                 .arg(run->documentCount());
            return what + refusalReason(printer, refusal);
        }
        ++sent;
    }
    return QString();
}

QString ReceiptPrinter::refusalReason(const QString &printer, const QString &refusal)
{
    // A printing system that went away answers the job with a low-level error ("Bad
    // file descriptor"); asked again, it cannot even list its printers.
    QString lookUpError;
    m_service.installedPrinters(&lookUpError);
    if (!lookUpError.isEmpty())
        return unreachable(lookUpError);
    return QStringLiteral(": the printer \"%1\" did not take the job (%2).").arg(printer, refusal);
}

} // namespace vtl
