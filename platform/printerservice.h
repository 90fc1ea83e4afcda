#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vtl {

// What a job's bytes are: plain text, which the printing system may convert for the
// printer, or the printer's own commands, which must reach it unchanged.
enum class DocumentFormat { PlainText, Raw };

// The printing system as the program uses it: the installed printers by device name
// and one job per receipt document.
class PrinterService
{
public:
    virtual ~PrinterService() = default;

    // Device names of the installed printers, in the printing system's order. On
    // failure (the printing system cannot be reached) returns an empty list and sets
    // `error`.
    virtual QStringList installedPrinters(QString *error = nullptr) = 0;

    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter() = 0;

    // Sends one document as one job in `format`. Returns an empty text on success, else
    // the reason.
    virtual QString printDocument(const QString &printer, const QString &title, const QByteArray &data,
                                  DocumentFormat format) = 0;
};

} // namespace vtl
