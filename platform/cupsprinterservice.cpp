/*
 * Lists CUPS destinations and prints to them through the function table that CupsLibrary resolves
 * on first use. Destinations wraps one cupsGetDests2 result and frees it when it goes out of
 * scope. describedPrinters() turns it into name and description pairs, installedPrinters() keeps
 * just the names, and defaultPrinter() lets libcups pick the default from it. printDocument()
 * creates a job, streams the data as its only document and cancels the job when a step fails,
 * reporting libcups's last error text.
 */
#include "platform/cupsprinterservice.h"

namespace vtl {

namespace {

// The destinations as libcups lists them, freed when the object goes.
class Destinations
{
public:
    // m_count must stay declared after m_dests: members are initialised in declaration order, so
    // the null default of m_dests is applied first and getDests2 then stores the list in it; the
    // reverse order would reset the stored pointer to null.
    explicit Destinations(const CupsFunctions &cups) : m_cups(cups), m_count(cups.getDests2(CUPS_HTTP_DEFAULT, &m_dests))
    {
    }
    ~Destinations() { m_cups.freeDests(m_count, m_dests); }
    Destinations(const Destinations &) = delete;
    Destinations &operator=(const Destinations &) = delete;

    int count() const { return m_count; }
    const cups_dest_t &at(int i) const { return m_dests[i]; }
    const cups_dest_t *defaultDestination() const { return m_cups.getDest(nullptr, nullptr, m_count, m_dests); }

private:
    const CupsFunctions &m_cups;
    cups_dest_t *m_dests = nullptr;
    int m_count = 0;
};

// Every status above IPP_STATUS_OK_CONFLICTING counts as failure; that status and those below it
// count as success.
bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_CONFLICTING; }

QString lastCupsError(const CupsFunctions &cups) { return QString::fromUtf8(cups.lastErrorString()); }

// A job that failed: libcups's reason, or a general one when it gives none.
Failure jobFailure(const CupsFunctions &cups)
{
    const QString reason = lastCupsError(cups);
    return Failure{reason.isEmpty() ? QStringLiteral("the document could not be sent") : reason};
}

} // namespace

Result<QList<DescribedPrinter>> CupsPrinterService::describedPrinters()
{
    const Result<const CupsFunctions *> library = m_library.functions();
    if (!library)
        return library.failure();
    const CupsFunctions *cups = *library;
    const Destinations dests(*cups);
    // An empty list is also what a scheduler without queues answers; only a failed
    // request other than "none found" means the scheduler could not be asked.
    if (dests.count() == 0 && failed(cups->lastError()) && cups->lastError() != IPP_STATUS_ERROR_NOT_FOUND)
        return Failure{lastCupsError(*cups)};
    QList<DescribedPrinter> printers;
    for (int i = 0; i < dests.count(); ++i) {
        const cups_dest_t &dest = dests.at(i);
        if (dest.instance != nullptr) // instances are option sets of a queue, not printers
            continue;
        const char *info = cups->getOption("printer-info", dest.num_options, dest.options);
        printers.append({QString::fromUtf8(dest.name), info ? QString::fromUtf8(info) : QString()});
    }
    return printers;
}

Result<QStringList> CupsPrinterService::installedPrinters()
{
    const Result<QList<DescribedPrinter>> printers = describedPrinters();
    if (!printers)
        return printers.failure();
    QStringList names;
    for (const DescribedPrinter &printer : *printers)
        names.append(printer.name);
    return names;
}

// Returns an empty string both when libcups cannot be opened and when no default exists, so a
// caller cannot tell the two apart.
QString CupsPrinterService::defaultPrinter()
{
    const Result<const CupsFunctions *> cups = m_library.functions();
    if (!cups)
        return QString();
    const Destinations dests(**cups);
    const cups_dest_t *dest = dests.defaultDestination();
    return dest ? QString::fromUtf8(dest->name) : QString();
}

Status CupsPrinterService::printDocument(const QString &printer, const QString &title, const QByteArray &data,
                                         DocumentFormat format)
{
    const Result<const CupsFunctions *> library = m_library.functions();
    if (!library)
        return library.failure();
    const CupsFunctions *cups = *library;

    const QByteArray queue = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    // A job id of 0 is taken as failure; no options are passed, so the queue's own defaults apply.
    const int job = cups->createJob(CUPS_HTTP_DEFAULT, queue.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        return jobFailure(*cups);

    // Every format other than Raw is sent as CUPS_FORMAT_TEXT.
    const char *mimeType = format == DocumentFormat::Raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
    // The final argument 1 marks this as the job's last document.
    if (cups->startDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, jobTitle.constData(), mimeType, 1)
        != HTTP_STATUS_CONTINUE) {
        // The failure is taken before cancelJob2, because that call's own request would replace
        // libcups's last error.
        const Failure failure = jobFailure(*cups);
        cups->cancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return failure;
    }
    const bool written =
        cups->writeRequestData(CUPS_HTTP_DEFAULT, data.constData(), static_cast<size_t>(data.size()))
        == HTTP_STATUS_CONTINUE;
    // Finishing also reads the scheduler's answer, which names the reason of a failed write.
    const ipp_status_t finished = cups->finishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (!written || failed(finished)) {
        const Failure failure = jobFailure(*cups);
        cups->cancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return failure;
    }
    return {};
}

} // namespace vtl
