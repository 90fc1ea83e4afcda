#pragma once

#include "platform/cupslibrary.h"
#include "platform/printerservice.h"

namespace vtl {

// The printing service on the CUPS scheduler that libcups finds (CUPS_SERVER, the
// client configuration or the local default): the destinations are the printers,
// their queue names the device names, their "printer-info" texts (what the desktop's
// printer settings show as their names) the descriptions. libcups is opened on the
// first call; when it cannot be, every call reports why.
class CupsPrinterService final : public PrinterService
{
public:
    explicit CupsPrinterService(QByteArray libraryFile = CupsLibrary::kDefaultFile) : m_library(std::move(libraryFile)) {}

    Result<QStringList> installedPrinters() override;
    Result<QList<DescribedPrinter>> describedPrinters() override;
    QString defaultPrinter() override;
    // Raw documents go as "application/vnd.cups-raw", which no CUPS filter converts.
    Status printDocument(const QString &printer, const QString &title, const QByteArray &data,
                         DocumentFormat format) override;

private:
    CupsLibrary m_library;
};

} // namespace vtl
