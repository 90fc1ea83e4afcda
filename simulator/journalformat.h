#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vtl::simulator {

// One transaction as the journal keeps it. Never a full card number, expiry or PIN.
struct JournalEntry
{
    qint64 id = 0;
    QDateTime time;
    QString type;      // a TransactionType name
    qint64 cents = 0;  // the amount in cents (for a void: the voided amount)
    QString account;   // masked; empty when none was entered
    QString approval;  // empty when declined
    QString state;     // see the k…State constants
    QString cardType;
    qint64 voidOf = 0; // a void: the id it voided
    QString giftKey;   // a gift operation: the card's key
    QString reason;    // a declined operation: why

    bool operator==(const JournalEntry &) const = default;
};

inline const QString kOpenState = QStringLiteral("open");
inline const QString kVoidedState = QStringLiteral("voided");
inline const QString kSettledState = QStringLiteral("settled");
inline const QString kDeclinedState = QStringLiteral("declined");

// A gift card's balance, found by a keyed hash of its number, shown masked.
struct GiftCard
{
    QString key;
    QString masked;
    qint64 cents = 0;

    bool operator==(const GiftCard &) const = default;
};

// What a journal file holds.
struct JournalData
{
    qint64 lastId = 0; // no entry's id is above it
    QList<JournalEntry> entries;
    QList<GiftCard> gifts;

    bool operator==(const JournalData &) const = default;
};

// The largest transaction id the journal takes, so that the next one never overflows.
inline constexpr qint64 kMaxTransactionId = 999'999'999'999'999;

// The first line of a journal, which names its format.
inline const QByteArray kJournalHeader = QByteArrayLiteral("# Vantrel Client 2 payment simulator journal, format 2");
inline const QByteArray kJournalHeaderFormat1 =
    QByteArrayLiteral("# Vantrel Client 2 payment simulator journal, format 1");

// The journal text: the header and comment lines, a LastId line, one Transaction line
// per entry and one Gift line per card, each of space-separated fields. Text fields
// are written in printable ASCII: "%" followed by two upper-case hex digits stands
// for each byte of their UTF-8 form that is not printable ASCII, or is a space or "%";
// an empty field is "-" (and a field of just "-" is "%2D").
QByteArray writeJournal(const JournalData &data);

// Reads exactly what writeJournal writes, with ids, amounts and balances within the
// limits the simulator keeps; anything else fails with the number of the first line
// that is not so.
Result<JournalData> readJournal(const QByteArray &bytes);

} // namespace vtl::simulator
