#pragma once

#include "settings/settingsfile.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vtl::simulator {

// One transaction as the journal keeps it. Never a full card number, expiry or PIN.
struct JournalEntry
{
    qint64 id = 0;
    QDateTime time;
    QString type;      // the transaction type text ("CreditSale", "Void", …)
    qint64 cents = 0;  // the amount in cents (for a void: the voided amount)
    QString account;   // masked; empty when none was entered
    QString approval;  // empty when declined
    QString state;     // see the k…State constants
    QString cardType;
    qint64 voidOf = 0; // a void: the id it voided
    QString giftKey;   // a gift operation: the card's key
    QString reason;    // a declined operation: why (words joined by "_" on disk)

    bool operator==(const JournalEntry &) const = default;
};

inline const QString kOpenState = QStringLiteral("open");
inline const QString kVoidedState = QStringLiteral("voided");
inline const QString kSettledState = QStringLiteral("settled");
inline const QString kDeclinedState = QStringLiteral("declined");

// A gift card's balance, found by a salted hash of its number, shown masked.
struct GiftCard
{
    QString key;
    QString masked;
    qint64 cents = 0;

    bool operator==(const GiftCard &) const = default;
};

// The simulator's journal file: a header, a salt, the last transaction id, one line
// per transaction and one per gift card, each of space-separated fields ("-" for an
// empty one). Rewritten whole through writeAtomically.
class Journal
{
public:
    // A missing file is an empty journal. False (with `error`) when the file cannot be
    // read or holds a line the journal does not know; it is then never rewritten.
    bool load(const QString &path, QString *error);
    // Reads the journal from `bytes`; false (with `why`) as load() describes.
    bool parse(const QByteArray &bytes, QString *why);
    WriteResult save() const;

    QString path() const { return m_path; }
    QByteArray serialize() const;

    QList<JournalEntry> &entries() { return m_entries; }
    const QList<JournalEntry> &entries() const { return m_entries; }
    QList<GiftCard> &giftCards() { return m_gifts; }
    const QList<GiftCard> &giftCards() const { return m_gifts; }

    JournalEntry *find(qint64 id);
    // The key of a gift card number in this journal.
    QString giftKey(const QString &number) const;
    // The card of `key`, or nullptr.
    GiftCard *giftCard(const QString &key);
    // Adds a card at 0 when it is new.
    GiftCard &giftCardFor(const QString &number);

    // A new id above every one given before: the last id + 1, or `floor` when higher.
    qint64 takeId(qint64 floor);
    qint64 lastId() const { return m_lastId; }

private:
    QString m_path;
    QString m_salt;
    qint64 m_lastId = 0;
    QList<JournalEntry> m_entries;
    QList<GiftCard> m_gifts;
};

} // namespace vtl::simulator
