/*
 * Reads a text journal of either format into JournalData, together with the salt that a
 * first-format journal's gift keys were made under. readTextJournal looks for the first format's
 * header line and hands those bytes to readFormat1, which parses line by line; everything else
 * goes to readJournal with an empty salt. readFormat1 keeps sets of the ids and gift keys it has
 * seen, so a repeat of either fails, and it raises lastId to cover every entry. format1GiftKey
 * rebuilds a first-format key from a card number and that salt.
 */
#include "simulator/journalimport.h"

#include "simulator/cardrules.h"

#include <QCryptographicHash>
#include <QSet>
#include <optional>

namespace vtl::simulator {

namespace {

// The first format wrote "-" for an empty field and "_" for a space in a reason.
QString unfield(const QByteArray &value, bool spaces = false)
{
    // Only a field that is exactly "-" is empty. Underscores become spaces only when `spaces` is
    // set, so "Card_declined." reads as "Card declined.".
    if (value == "-")
        return {};
    QString text = QString::fromUtf8(value);
    return spaces ? text.replace(QLatin1Char('_'), QLatin1Char(' ')) : text;
}

// Text that toLongLong rejects, such as "12a" or "", gives nullopt, and so does a value outside
// [least, most].
std::optional<qint64> number(const QByteArray &text, qint64 least, qint64 most)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= least && value <= most ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> cents(const QByteArray &text)
{
    // Only "units.cc" passes: at least one digit before the dot and exactly two after it. For
    // "12.50" the dot is at 2 and the size is 5, 5 - 2 = 3, giving 1250 cents; "12.5", ".50" and
    // "12" fail.
    const qsizetype dot = text.indexOf('.');
    if (dot < 1 || text.size() - dot != 3)
        return std::nullopt;
    const std::optional<qint64> units = number(text.left(dot), 0, kAmountLimitCents / 100);
    const std::optional<qint64> part = number(text.mid(dot + 1), 0, 99);
    if (!units || !part || units.value() * 100 + *part > kAmountLimitCents)
        return std::nullopt;
    return *units * 100 + *part;
}

// The key must be exactly 24 lower-case hex digits, the form format1GiftKey makes; upper-case
// digits fail.
bool isFormat1Key(const QString &key)
{
    if (key.size() != 24)
        return false;
    for (const QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

Result<TextJournal> readFormat1(const QByteArray &bytes)
{
    TextJournal journal;
    QSet<qint64> ids;
    QSet<QString> keys;
    // Failures name line i + 1, with blank and comment lines counted, so the number matches the
    // file's own line.
    const QList<QByteArray> lines = bytes.split('\n');
    static const QStringList states{kOpenState, kVoidedState, kSettledState, kDeclinedState};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QList<QByteArray> f = line.split(' ');
        // Runs of spaces leave empty pieces, which are dropped so that fields are counted by
        // content. A trimmed, non-empty line always has at least one piece for f.first().
        f.removeAll(QByteArray());
        const Failure bad{QStringLiteral("line %1 is not understood.").arg(i + 1)};
        if (f.first() == "Salt" && f.size() == 2) {
            // A later Salt line replaces an earlier one.
            journal.format1Salt = QString::fromLatin1(f.at(1));
        } else if (f.first() == "LastId" && f.size() == 2) {
            const std::optional<qint64> id = number(f.at(1), 0, kMaxTransactionId);
            if (!id)
                return bad;
            // Taking the maximum with the entries' ids keeps the rule that no id is above lastId,
            // in whatever order the lines come.
            journal.data.lastId = std::max(journal.data.lastId, *id);
        } else if (f.first() == "Transaction" && f.size() == 12) {
            JournalEntry e;
            const std::optional<qint64> id = number(f.at(1), 1, kMaxTransactionId);
            const std::optional<qint64> amount = cents(f.at(4));
            // "-" means the entry is not a void and is stored as 0; any other value must be a
            // positive id.
            const std::optional<qint64> voidOf = f.at(9) == "-" ? 0 : number(f.at(9), 1, kMaxTransactionId);
            e.time = QDateTime::fromString(QString::fromLatin1(f.at(2)), Qt::ISODate);
            e.state = unfield(f.at(7));
            e.giftKey = unfield(f.at(10));
            // An empty gift key marks an entry that is not a gift operation, so only a non-empty
            // key is checked.
            if (!id || !amount || !voidOf || ids.contains(*id) || !states.contains(e.state)
                || (!e.giftKey.isEmpty() && !isFormat1Key(e.giftKey)))
                return bad;
            e.id = *id;
            e.type = unfield(f.at(3));
            e.cents = *amount;
            e.account = unfield(f.at(5));
            e.approval = unfield(f.at(6));
            e.cardType = unfield(f.at(8));
            e.voidOf = *voidOf;
            e.reason = unfield(f.at(11), true);
            ids.insert(e.id);
            journal.data.lastId = std::max(journal.data.lastId, e.id);
            journal.data.entries.append(e);
        } else if (f.first() == "Gift" && f.size() == 4) {
            // A missing or malformed balance becomes -1, so the single check below also rejects
            // it.
            const GiftCard card{unfield(f.at(1)), unfield(f.at(2)), cents(f.at(3)).value_or(-1)};
            if (!isFormat1Key(card.key) || card.cents < 0 || keys.contains(card.key))
                return bad;
            keys.insert(card.key);
            journal.data.gifts.append(card);
        } else {
            return bad;
        }
    }
    // The Salt line takes exactly two fields, so its value is never empty here; emptiness means
    // the line was absent.
    if (journal.format1Salt.isEmpty())
        return Failure{QStringLiteral("its Salt line is missing.")};
    return journal;
}

} // namespace

Result<TextJournal> readTextJournal(const QByteArray &bytes)
{
    // Only this header followed by '\n' selects the first format; readJournal decides about
    // anything else.
    if (bytes.startsWith(QByteArray(kJournalHeaderFormat1 + '\n')))
        return readFormat1(bytes);
    Result<JournalData> data = readJournal(bytes);
    if (!data)
        return data.failure();
    return TextJournal{std::move(*data), {}};
}

QString format1GiftKey(const QString &number, const QString &salt)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(salt.toUtf8());
    hash.addData(QByteArrayView("|"));
    hash.addData(number.toUtf8());
    // The hex digest has 64 digits; keeping the first 24 matches the length isFormat1Key requires.
    return QString::fromLatin1(hash.result().toHex().left(24));
}

} // namespace vtl::simulator
