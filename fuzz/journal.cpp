#include "fuzz/fuzzchecks.h"

#include "simulator/journal.h"

namespace vtl::fuzz {

using simulator::Journal;

QString checkJournal(QByteArrayView input)
{
    Journal journal;
    QString why;
    if (!journal.parse(input.toByteArray(), &why))
        return {};

    // What the reader accepted, saved and read again, is the same journal.
    const QByteArray written = journal.serialize();
    Journal again;
    if (!again.parse(written, &why))
        return QStringLiteral("the saved journal is refused: %1\n%2").arg(why, QString::fromUtf8(written));
    for (qsizetype i = 0; i < std::min(journal.entries().size(), again.entries().size()); ++i) {
        if (!(journal.entries().at(i) == again.entries().at(i)))
            return QStringLiteral("a save changed transaction %1:\n%2").arg(i).arg(QString::fromUtf8(written));
    }
    if (journal.entries().size() != again.entries().size())
        return QStringLiteral("a save changed the number of transactions");
    if (journal.giftCards() != again.giftCards())
        return QStringLiteral("a save changed the gift cards:\n%1").arg(QString::fromUtf8(written));
    if (journal.lastId() != again.lastId())
        return QStringLiteral("a save changed the last id");
    if (again.serialize() != written)
        return QStringLiteral("a second save gave other bytes");

    // The next transaction's id stays above every id given.
    const qint64 last = again.lastId();
    if (again.takeId(1) <= last)
        return QStringLiteral("the next id does not rise above %1").arg(last);
    return {};
}

} // namespace vtl::fuzz
