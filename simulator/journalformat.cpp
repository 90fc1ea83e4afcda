/*
 * Reads and writes the simulator's text journal: fixed comment lines, a LastId line, one
 * Transaction line per entry and one Gift line per gift card, with fields separated by single
 * spaces. writeJournal lays these lines out from a JournalData. readJournal parses each line with
 * the field parsers below, then rewrites what it parsed with writeJournal and accepts the bytes
 * only when the rewrite matches them exactly. Each field parser therefore takes only the form its
 * writer produces, so an accepted journal has a single spelling.
 */
#include "simulator/journalformat.h"

#include "simulator/cardrules.h"

#include <QSet>
#include <optional>

namespace vtl::simulator {

namespace {

// The header every journal starts with, which readJournal compares byte for byte; as a
// function-local static it is built once, on first use.
const QList<QByteArray> &commentLines()
{
    static const QList<QByteArray> lines{
        kJournalHeader,
        QByteArrayLiteral("# Transaction id time type amount account approval state cardtype voidof giftkey reason"),
        QByteArrayLiteral("# Gift key account balance"),
        QByteArrayLiteral("# Text fields: %XX for a byte that is not printable ASCII, a space or %; - when empty"),
    };
    return lines;
}

// Marks an empty text field, an invalid time or a void-of id of 0.
const QByteArray kEmpty = QByteArrayLiteral("-");

QByteArray encodeField(const QString &value)
{
    if (value.isEmpty())
        return kEmpty;
    // A real one-character "-" would read back as empty, so it is escaped: "-" -> "%2D".
    if (value == u"-")
        return QByteArrayLiteral("%2D");
    // With the letters, digits and "-._~" that are never escaped: every printable
    // ASCII character but "%".
    static const QByteArray kLiteral = QByteArrayLiteral("!\"#$&'()*+,/:;<=>?@[\\]^`{|}");
    // Space, "%", control and non-ASCII bytes become %XX, so a field never holds the space that
    // separates fields: "a b" -> "a%20b".
    return value.toUtf8().toPercentEncoding(kLiteral);
}

// The text of a field exactly as encodeField writes it; std::nullopt for any other form.
std::optional<QString> decodeField(const QByteArray &token)
{
    if (token == kEmpty)
        return QString();
    QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(token));
    // Not UTF-8, a bad or needless escape, a bare space or control byte.
    if (encodeField(value) != token)
        return std::nullopt;
    return value;
}

// Digits without a leading zero, at most `max`.
std::optional<qint64> parseNumber(const QByteArray &text, qint64 max)
{
    // Allowing at most 18 digits keeps value * 10 + digit within qint64 while it accumulates; "0"
    // alone is accepted, "07" is not.
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.at(0) == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= max ? std::optional<qint64>(value) : std::nullopt;
}

// A transaction id: 1 up to the largest id.
std::optional<qint64> parseId(const QByteArray &text)
{
    const std::optional<qint64> id = parseNumber(text, kMaxTransactionId);
    // Zero parses as a number but is refused as an id.
    return id && *id > 0 ? id : std::nullopt;
}

QByteArray centsText(qint64 cents)
{
    // The two digits after the point are the last two decimal places: 1234 -> "12.34", 5 ->
    // "0.05".
    return QByteArray::number(cents / 100) + '.' + char('0' + cents % 100 / 10) + char('0' + cents % 10);
}

// "units.cc" up to the amount limit.
std::optional<qint64> parseCents(const QByteArray &text)
{
    const qsizetype dot = text.indexOf('.');
    // Needs at least one character before the first point and exactly two after it: "12.34" has
    // dot 2 and size 5, and 5 - 2 = 3.
    if (dot < 1 || text.size() - dot != 3)
        return std::nullopt;
    // Whole units are capped at the limit's units here; the total is checked again below because
    // the cents can still push it past the limit.
    const std::optional<qint64> units = parseNumber(text.left(dot), kAmountLimitCents / 100);
    const QByteArray part = text.mid(dot + 1);
    if (!units || part.at(0) < '0' || part.at(0) > '9' || part.at(1) < '0' || part.at(1) > '9')
        return std::nullopt;
    const qint64 cents = *units * 100 + (part.at(0) - '0') * 10 + (part.at(1) - '0');
    return cents <= kAmountLimitCents ? std::optional<qint64>(cents) : std::nullopt;
}

QByteArray timeText(const QDateTime &time)
{
    // An invalid time is written as "-", and parseTime reads that back as a default QDateTime.
    return time.isValid() ? time.toString(Qt::ISODate).toLatin1() : kEmpty;
}

std::optional<QDateTime> parseTime(const QByteArray &text)
{
    if (text == kEmpty)
        return QDateTime();
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    // The round trip refuses any ISO spelling that timeText would not write back identically.
    if (!time.isValid() || timeText(time) != text)
        return std::nullopt;
    return time;
}

bool isGiftKey(const QString &key)
{
    // Exactly 64 lowercase hexadecimal characters; uppercase letters are refused.
    if (key.size() != 64)
        return false;
    for (const QChar c : key)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

std::optional<JournalEntry> parseEntry(const QList<QByteArray> &f)
{
    // Field 0 is the word "Transaction"; fields 1 to 11 are id, time, type, amount, account,
    // approval, state, card type, void of, gift key and reason.
    const std::optional<qint64> id = parseId(f.at(1));
    const std::optional<QDateTime> time = parseTime(f.at(2));
    const std::optional<QString> type = decodeField(f.at(3));
    const std::optional<qint64> cents = parseCents(f.at(4));
    const std::optional<QString> account = decodeField(f.at(5));
    const std::optional<QString> approval = decodeField(f.at(6));
    const std::optional<QString> state = decodeField(f.at(7));
    const std::optional<QString> cardType = decodeField(f.at(8));
    // "-" means the entry voids nothing and is kept as 0; any other value must be a valid id.
    const std::optional<qint64> voidOf = f.at(9) == kEmpty ? std::optional<qint64>(0) : parseId(f.at(9));
    const std::optional<QString> giftKey = decodeField(f.at(10));
    const std::optional<QString> reason = decodeField(f.at(11));
    if (!id || !time || !type || !cents || !account || !approval || !state || !cardType || !voidOf || !giftKey
        || !reason)
        return std::nullopt;
    static const QStringList states{kOpenState, kVoidedState, kSettledState, kDeclinedState};
    // The state must be one of the four known ones; the gift key may be empty, but when given it
    // must be well formed.
    if (!states.contains(*state) || (!giftKey->isEmpty() && !isGiftKey(*giftKey)))
        return std::nullopt;
    return JournalEntry{*id, *time, *type, *cents, *account, *approval, *state, *cardType, *voidOf, *giftKey, *reason};
}

std::optional<GiftCard> parseGift(const QList<QByteArray> &f)
{
    const std::optional<QString> key = decodeField(f.at(1));
    const std::optional<QString> masked = decodeField(f.at(2));
    const std::optional<qint64> cents = parseCents(f.at(3));
    // Unlike a transaction's gift key, a gift line's key may not be empty.
    if (!key || !isGiftKey(*key) || !masked || !cents)
        return std::nullopt;
    return GiftCard{*key, *masked, *cents};
}

} // namespace

QByteArray writeJournal(const JournalData &data)
{
    QList<QByteArray> lines = commentLines();
    // LastId comes after the header and before any Transaction line; readJournal relies on this
    // order to check each id against it.
    lines.append("LastId " + QByteArray::number(data.lastId));
    for (const JournalEntry &e : data.entries) {
        lines.append(QList<QByteArray>{"Transaction", QByteArray::number(e.id), timeText(e.time), encodeField(e.type),
                                       centsText(e.cents), encodeField(e.account), encodeField(e.approval),
                                       encodeField(e.state), encodeField(e.cardType),
                                       e.voidOf ? QByteArray::number(e.voidOf) : kEmpty, encodeField(e.giftKey),
                                       encodeField(e.reason)}
                         .join(' '));
    }
    for (const GiftCard &g : data.gifts)
        lines.append(QList<QByteArray>{"Gift", encodeField(g.key), encodeField(g.masked), centsText(g.cents)}.join(' '));
    // Every line, the last one included, ends with "\n".
    return lines.join('\n') + '\n';
}

Result<JournalData> readJournal(const QByteArray &bytes)
{
    const auto bad = [](qsizetype number) { return Failure{QStringLiteral("line %1 is not understood.").arg(number)}; };
    // A journal that ends in "\n" splits into one extra, empty element, which the loop skips by
    // stopping one short.
    const QList<QByteArray> lines = bytes.split('\n');
    JournalData data;
    QSet<qint64> ids;
    QSet<QString> keys;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const QList<QByteArray> f = line.split(' ');
        // The first lines must be the header, verbatim.
        if (i < commentLines().size()) {
            if (line != commentLines().at(i))
                return bad(i + 1);
        } else if (f.first() == "LastId" && f.size() == 2) {
            const std::optional<qint64> lastId = parseNumber(f.at(1), kMaxTransactionId);
            if (!lastId)
                return bad(i + 1);
            data.lastId = *lastId;
        } else if (f.first() == "Transaction" && f.size() == 12) {
            const std::optional<JournalEntry> entry = parseEntry(f);
            // An id above the LastId read so far, or one already seen, makes the line fail.
            if (!entry || entry->id > data.lastId || ids.contains(entry->id))
                return bad(i + 1);
            ids.insert(entry->id);
            data.entries.append(*entry);
        } else if (f.first() == "Gift" && f.size() == 4) {
            const std::optional<GiftCard> card = parseGift(f);
            // Two gift lines may not share a key.
            if (!card || keys.contains(card->key))
                return bad(i + 1);
            keys.insert(card->key);
            data.gifts.append(*card);
        } else {
            return bad(i + 1);
        }
    }
    // Whatever else the writer would not have written as it stands: lines out of order,
    // a missing line ending.
    const QList<QByteArray> written = writeJournal(data).split('\n');
    for (qsizetype i = 0; i < std::max(lines.size(), written.size()); ++i)
        if (i >= lines.size() || i >= written.size() || lines.at(i) != written.at(i))
            return bad(std::min(i, lines.size() - 1) + 1);
    return data;
}

} // namespace vtl::simulator
