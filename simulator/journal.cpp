#include "simulator/journal.h"

#include "settings/settingsfile.h"
#include "settings/staletemporaries.h"
#include "simulator/journalkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace vtl::simulator {

namespace {

using settingsfile::FileAccess;

// The highest id a first-format journal gave, from its LastId and Transaction lines.
qint64 lastIdOfFormat1(const QByteArray &bytes)
{
    qint64 last = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() < 2 || (f.first() != "LastId" && f.first() != "Transaction"))
            continue;
        bool ok = false;
        const qint64 id = f.at(1).toLongLong(&ok);
        if (ok && id > last && id <= kMaxTransactionId)
            last = id;
    }
    return last;
}

// A free name beside `path` for its first-format journal: "Name-format1.txt", then
// "Name-format1-2.txt", …
QString retiredName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString name = info.completeBaseName() + QStringLiteral("-format1")
                             + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + suffix;
        const QString candidate = info.dir().filePath(name);
        if (!QFile::exists(candidate))
            return candidate;
    }
}

} // namespace

Status Journal::load(const QString &path)
{
    m_path = path;
    m_key.clear();
    m_keyFailure.reset();
    m_data = {};
    removeStaleTemporaries(QFileInfo(path).dir(), {QFileInfo(path).fileName(), QFileInfo(journalKeyPath(path)).fileName()});
    const auto fail = [&path](const QString &why) {
        return Failure{QStringLiteral("The simulator journal %1 could not be read: %2").arg(path, why)};
    };

    const Result<QByteArray> read = settingsfile::readFile(path);
    if (!read && read.failure().code != ENOENT)
        return fail(read.error());
    if (read) {
        const QByteArray &bytes = *read;
        if (bytes.startsWith(QByteArray(kJournalHeaderFormat1 + '\n')))
            return fail(QStringLiteral("it is of an earlier format."));
        Result<JournalData> journal = readJournal(bytes);
        if (!journal)
            return fail(journal.error());
        m_data = std::move(*journal);
    }
    // A key file that cannot be read stops the gift operations only (see ensureKey()).
    const Result<QByteArray> key = readJournalKey(journalKeyPath(path));
    if (key)
        m_key = *key;
    else
        m_keyFailure = key.failure();
    return {};
}

Status Journal::save() const
{
    const Status written = settingsfile::writeAtomically(m_path, writeJournal(m_data), FileAccess::Private);
    if (!written)
        return Failure{
            QStringLiteral("The simulator journal %1 could not be written: %2").arg(m_path, written.error())};
    return {};
}

JournalEntry *Journal::find(qint64 id)
{
    for (JournalEntry &e : m_data.entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

bool Journal::holdsGiftCards() const
{
    if (!m_data.gifts.isEmpty())
        return true;
    for (const JournalEntry &e : m_data.entries)
        if (!e.giftKey.isEmpty())
            return true;
    return false;
}

Status Journal::ensureKey()
{
    if (hasKey())
        return {};
    if (m_keyFailure)
        return *m_keyFailure; // a new key would replace it, and lose the cards it finds
    const QString keyPath = journalKeyPath(m_path);
    if (holdsGiftCards())
        return Failure{QStringLiteral("The simulator key file %1 is missing: without it the gift cards in the "
                                      "journal %2 cannot be found.")
                           .arg(keyPath, m_path)};
    const Result<QByteArray> created = createJournalKey(keyPath);
    if (!created)
        return created.failure();
    m_key = *created;
    return {};
}

QString Journal::giftKey(const QString &number) const
{
    return giftKeyOf(number, m_key);
}

GiftCard *Journal::giftCard(const QString &key)
{
    for (GiftCard &g : m_data.gifts)
        if (g.key == key)
            return &g;
    return nullptr;
}

GiftCard &Journal::giftCardFor(const QString &key, const QString &masked)
{
    if (GiftCard *card = giftCard(key))
        return *card;
    m_data.gifts.append(GiftCard{key, masked, 0});
    return m_data.gifts.last();
}

std::optional<qint64> Journal::takeId(qint64 floor)
{
    const qint64 id = std::max(m_data.lastId + 1, floor);
    if (id > kMaxTransactionId)
        return std::nullopt;
    m_data.lastId = id;
    return id;
}

Result<QString> retireOldJournal(const QString &path)
{
    const QByteArray header = kJournalHeaderFormat1 + '\n';
    const Result<QByteArray> bytes = settingsfile::readFile(path);
    if (!bytes || !bytes->startsWith(header))
        return QString(); // nothing of the first format; loading tells of any other fault
    const qint64 lastId = lastIdOfFormat1(bytes->sliced(header.size()));

    // It holds gift card hashes that can be reversed: readable by its owner only.
    (void)settingsfile::makeOwnerOnly(path);
    const QString kept = retiredName(path);
    QFile file(path);
    if (!file.rename(kept))
        return Failure{QStringLiteral("The simulator journal %1 is of an earlier format and could not be renamed to "
                                      "%2: %3")
                           .arg(path, kept, file.errorString())};
    const Status written =
        settingsfile::writeAtomically(path, writeJournal(JournalData{lastId, {}, {}}), FileAccess::Private);
    if (!written)
        return Failure{QStringLiteral("The simulator journal %1 was of an earlier format and is kept as %2; a new "
                                      "journal could not be written: %3")
                           .arg(path, QFileInfo(kept).fileName(), written.error())};
    return QStringLiteral("The simulator journal %1 was of an earlier format. It is kept as %2, and a new journal is "
                          "started; gift card balances are not carried over.")
        .arg(path, QFileInfo(kept).fileName());
}

} // namespace vtl::simulator
