#pragma once

#include "platform/printerservice.h"

namespace vtl {

// The printing service on the CUPS scheduler that libcups finds (CUPS_SERVER, the
// client configuration or the local default): the destinations are the printers,
// their queue names the device names.
class CupsPrinterService final : public PrinterService
{
public:
    QStringList installedPrinters(QString *error = nullptr) override;
    QString defaultPrinter() override;
    QString printDocument(const QString &printer, const QString &title, const QByteArray &text) override;
};

} // namespace vtl
