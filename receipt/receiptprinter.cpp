#include "receipt/receiptprinter.h"

#include "settings/receiptkeys.h"

#include "platform/printerservice.h"
#include "receipt/receipttext.h"
#include "settings/settingstable.h"

namespace vtl {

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
    const QString wanted = receiptHeaderFooter.text(ReceiptKey::DefaultPrinter);
    QString serviceError;
    bool anyInstalled = false;
    selectPrinter(wanted, &serviceError, &anyInstalled);

    const ReceiptRun run = buildReceiptRun(receiptHeaderFooter, lastReceipt);
    if (!run.error.isEmpty())
        return run.error;
    if (run.documents.isEmpty())
        return QString();

    if (!serviceError.isEmpty())
        return QStringLiteral("The receipt was not printed: the printing system cannot be reached (%1).")
            .arg(serviceError);
    if (!anyInstalled)
        return QStringLiteral("The receipt was not printed: no printer is installed.");
    const QString printer = currentPrinter();
    if (printer.isEmpty())
        return QStringLiteral("The receipt was not printed: the printer \"%1\" is not installed and there "
                              "is no default printer.")
            .arg(wanted);

    for (qsizetype i = 0; i < run.documents.size(); ++i) {
        const QString refusal = m_service.printDocument(printer, QStringLiteral("Receipt"), run.documents.at(i));
        if (refusal.isEmpty())
            continue;
        const QString what = i == 0 ? QStringLiteral("The receipt was not printed")
                                    : QStringLiteral("Only %1 of %2 receipt pages were printed").arg(i).arg(run.documents.size());
        return QStringLiteral("%1: the printer \"%2\" did not take the job (%3).").arg(what, printer, refusal);
    }
    return QString();
}

} // namespace vtl
