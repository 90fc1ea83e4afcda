#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

#include <cups/cups.h>

namespace vtl {

// The libcups functions the printing service calls.
struct CupsFunctions
{
    decltype(&::cupsGetDests2) getDests2;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsGetDest) getDest;
    decltype(&::cupsGetOption) getOption;
    decltype(&::cupsLastError) lastError;
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsCreateJob) createJob;
    decltype(&::cupsStartDocument) startDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::cupsFinishDocument) finishDocument;
    decltype(&::cupsCancelJob2) cancelJob2;
};

// libcups, opened when printing is first needed instead of linked to the program:
// it brings some twenty libraries (TLS, Kerberos, service discovery) that a start
// without printing would otherwise load. Once opened it stays loaded.
class CupsLibrary
{
public:
    static inline const QByteArray kDefaultFile = QByteArrayLiteral("libcups.so.2");

    explicit CupsLibrary(QByteArray file = kDefaultFile) : m_file(std::move(file)) {}

    // The functions, opening the library on the first call; fails with the reason when
    // it cannot be opened. A failure is not retried.
    Result<const CupsFunctions *> functions();

private:
    Status load();

    QByteArray m_file;
    std::optional<Status> m_loaded;
    CupsFunctions m_functions{};
};

} // namespace vtl
