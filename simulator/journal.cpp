#include "simulator/journal.h"

#include "settings/staletemporaries.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

namespace vtl::simulator {

namespace {

const QString kHeader = QStringLiteral("# Vantrel Client 2 payment simulator journal, format 1");
const QString kEmpty = QStringLiteral("-");
// Ids are counted on from the highest one; this leaves room for ages of them.
constexpr qint64 kMaxId = 999'999'999'999'999;

QString field(const QString &value)
{
    if (value.isEmpty())
        return kEmpty;
    QString v = value;
    v.replace(QLatin1Char(' '), QLatin1Char('_'));
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

QString unfield(const QString &value, bool spaces = false)
{
    if (value == kEmpty)
        return {};
    if (spaces) {
        QString v = value;
        return v.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    return value;
}

QString centsText(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

bool parseCents(const QString &text, qint64 *cents)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 1 || text.size() - dot != 3)
        return false;
    bool okWhole = false, okPart = false;
    const qint64 whole = text.left(dot).toLongLong(&okWhole);
    const qint64 part = text.mid(dot + 1).toLongLong(&okPart);
    // Far above any amount, and far enough below the 64-bit limit that sums of a few
    // amounts cannot overflow.
    constexpr qint64 kMaxWhole = 999'999'999'999'999;
    if (!okWhole || !okPart || whole < 0 || whole > kMaxWhole || part < 0)
        return false;
    *cents = whole * 100 + part;
    return true;
}

} // namespace

bool Journal::load(const QString &path, QString *error)
{
    m_path = path;
    removeStaleTemporaries(path);
    QFile file(path);
    if (!file.exists()) {
        parse(QByteArray(), nullptr);
        m_salt = QString::number(QRandomGenerator::system()->generate64(), 16);
        return true;
    }
    QString why;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (parse(file.readAll(), &why))
        return true;
    if (error)
        *error = QStringLiteral("The simulator journal %1 could not be read: %2").arg(path, why);
    return false;
}

bool Journal::parse(const QByteArray &bytes, QString *why)
{
    m_salt.clear();
    m_lastId = 0;
    m_entries.clear();
    m_gifts.clear();

    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };

    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    int number = 0;
    for (QString line : lines) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto bad = [&]() { return fail(QStringLiteral("line %1 is not understood.").arg(number)); };
        if (line.contains(QLatin1Char('\r'))) // no field holds a line end
            return bad();
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.first() == QStringLiteral("Salt") && f.size() == 2) {
            m_salt = f.at(1);
        } else if (f.first() == QStringLiteral("LastId") && f.size() == 2) {
            bool ok = false;
            m_lastId = std::max(m_lastId, f.at(1).toLongLong(&ok));
            if (!ok || m_lastId > kMaxId)
                return bad();
        } else if (f.first() == QStringLiteral("Transaction") && f.size() == 12) {
            JournalEntry e;
            bool ok = false;
            e.id = f.at(1).toLongLong(&ok);
            if (!ok || e.id <= 0 || e.id > kMaxId)
                return bad();
            e.time = QDateTime::fromString(f.at(2), Qt::ISODate);
            if (!e.time.isValid())
                return bad();
            e.time = e.time.addMSecs(-e.time.time().msec()); // the journal keeps whole seconds
            e.type = f.at(3);
            if (!parseCents(f.at(4), &e.cents))
                return bad();
            e.account = unfield(f.at(5));
            e.approval = unfield(f.at(6));
            e.state = f.at(7);
            e.cardType = unfield(f.at(8));
            e.voidOf = f.at(9) == kEmpty ? 0 : f.at(9).toLongLong(&ok);
            if (!ok)
                return bad();
            e.giftKey = unfield(f.at(10));
            e.reason = unfield(f.at(11), true);
            m_lastId = std::max(m_lastId, e.id);
            m_entries.append(e);
        } else if (f.first() == QStringLiteral("Gift") && f.size() == 4) {
            GiftCard card{f.at(1), unfield(f.at(2)), 0};
            if (!parseCents(f.at(3), &card.cents))
                return bad();
            m_gifts.append(card);
        } else {
            return bad();
        }
    }
    if (m_salt.isEmpty())
        return fail(QStringLiteral("its Salt line is missing."));
    return true;
}

QByteArray Journal::serialize() const
{
    QStringList lines{kHeader,
                      QStringLiteral("# Transaction id time type amount account approval state cardtype voidof giftkey reason"),
                      QStringLiteral("# Gift key account balance"),
                      QStringLiteral("Salt ") + m_salt,
                      QStringLiteral("LastId ") + QString::number(m_lastId)};
    for (const JournalEntry &e : m_entries) {
        lines.append(QStringList{QStringLiteral("Transaction"), QString::number(e.id),
                                 e.time.toString(Qt::ISODate), field(e.type), centsText(e.cents),
                                 field(e.account), field(e.approval), field(e.state), field(e.cardType),
                                 e.voidOf ? QString::number(e.voidOf) : kEmpty, field(e.giftKey),
                                 field(e.reason)}
                         .join(QLatin1Char(' ')));
    }
    for (const GiftCard &g : m_gifts)
        lines.append(QStringList{QStringLiteral("Gift"), field(g.key), field(g.masked), centsText(g.cents)}.join(
            QLatin1Char(' ')));
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

WriteResult Journal::save() const
{
    return settingsfile::writeAtomically(m_path, serialize());
}

JournalEntry *Journal::find(qint64 id)
{
    for (JournalEntry &e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

QString Journal::giftKey(const QString &number) const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(m_salt.toUtf8());
    hash.addData(QByteArrayView("|"));
    hash.addData(number.toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(24));
}

GiftCard *Journal::giftCard(const QString &key)
{
    for (GiftCard &g : m_gifts)
        if (g.key == key)
            return &g;
    return nullptr;
}

GiftCard &Journal::giftCardFor(const QString &number)
{
    const QString key = giftKey(number);
    if (GiftCard *card = giftCard(key))
        return *card;
    m_gifts.append(GiftCard{key, number.size() > 4 ? QString(number.size() - 4, QLatin1Char('X')) + number.right(4) : number, 0});
    return m_gifts.last();
}

qint64 Journal::takeId(qint64 floor)
{
    m_lastId = std::max(m_lastId + 1, floor);
    return m_lastId;
}

} // namespace vtl::simulator
