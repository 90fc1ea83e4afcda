#include "fuzz/fuzzchecks.h"

#include "simulator/cardrules.h"
#include "simulator/journalformat.h"

namespace vtl::fuzz {

using simulator::JournalData;
using simulator::kMaxTransactionId;

QString checkJournal(QByteArrayView input)
{
    const Result<JournalData> read = simulator::readJournal(input.toByteArray());
    if (!read)
        return {};

    // What the reader accepted, written and read again, is the same journal; the
    // reader takes only what the writer writes.
    const QByteArray written = simulator::writeJournal(*read);
    if (written != input)
        return QStringLiteral("the reader took a journal the writer would write otherwise:\n")
               + QString::fromUtf8(written);
    const Result<JournalData> again = simulator::readJournal(written);
    if (!again)
        return QStringLiteral("the written journal is refused: %1\n%2").arg(again.error(), QString::fromUtf8(written));
    if (!(*again == *read))
        return QStringLiteral("a rewrite changed the journal:\n") + QString::fromUtf8(written);

    // Ids and amounts stay within the limits the simulator's sums rely on.
    if (read->lastId < 0 || read->lastId > kMaxTransactionId)
        return QStringLiteral("a last id out of range was taken");
    for (const simulator::JournalEntry &entry : read->entries) {
        if (entry.id <= 0 || entry.id > read->lastId || entry.cents < 0 || entry.cents > simulator::kAmountLimitCents)
            return QStringLiteral("an entry out of range was taken: %1").arg(entry.id);
    }
    for (const simulator::GiftCard &card : read->gifts) {
        if (card.cents < 0 || card.cents > simulator::kAmountLimitCents)
            return QStringLiteral("a gift balance out of range was taken");
    }
    return {};
}

} // namespace vtl::fuzz
