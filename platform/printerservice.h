#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vtl {

// What a job's bytes are: plain text, which the printing system may convert for the
// printer, or the printer's own commands, which must reach it unchanged.
enum class DocumentFormat { PlainText, Raw };

// An installed printer: its device name and its description, the name the desktop's
// printer settings show for it (empty when it has none).
struct DescribedPrinter
{
    QString name;
    QString description;
};

// The printing system as the program uses it: the installed printers by device name
// and one job per receipt document.
class PrinterService
{
public:
    virtual ~PrinterService() = default;

    // Device names of the installed printers, in the printing system's order; fails
    // when the printing system cannot be reached.
    virtual Result<QStringList> installedPrinters() = 0;

    // The installed printers with their descriptions, in the same order; a printing
    // system without descriptions gives each an empty one.
    virtual Result<QList<DescribedPrinter>> describedPrinters()
    {
        const Result<QStringList> names = installedPrinters();
        if (!names)
            return names.failure();
        QList<DescribedPrinter> printers;
        for (const QString &name : *names)
            printers.append({name, QString()});
        return printers;
    }

    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter() = 0;

    // Sends one document as one job in `format`; a failure says why.
    virtual Status printDocument(const QString &printer, const QString &title, const QByteArray &data,
                                 DocumentFormat format) = 0;
};

} // namespace vtl
