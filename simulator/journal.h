#pragma once

#include "core/result.h"
#include "simulator/journalformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace vtl::simulator {

// The database a setup's journal name stands for: a ".txt" name's base name with
// ".db" (SimulatorJournal.txt -> SimulatorJournal.db), a ".db" name itself, any other
// name with ".db" appended.
QString journalDatabasePath(const QString &journalPath);

// How long an operation waits for another program that holds the journal.
inline constexpr int kJournalBusyTimeoutMs = 5000;

// The simulator's journal: an SQLite database (one row per transaction, one per gift
// card) with the key for its gift cards (see journalkey.h). Programs on one folder share
// it; each operation is one database transaction, between begin() and commit(), which
// holds the write lock from its first read on, so that what it checked cannot change
// before it is written. Whatever is not committed is rolled back when the object goes.
class Journal
{
public:
    Journal();
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Opens the journal of the setup's name `path` (see journalDatabasePath), creating it
    // readable by its owner only. A text journal under `path` (either format) is carried
    // over whole on first use and renamed beside itself; notice() then says so. Fails,
    // leaving every file as it was, when the text journal or the database cannot be read.
    Status open(const QString &path, int busyTimeoutMs = kJournalBusyTimeoutMs);
    QString path() const { return m_databasePath; }
    // What the clerk is told once: a text journal carried over, or one that could not be.
    QString notice() const { return m_notice; }

    // Takes the write lock; does nothing within an operation already begun.
    Status begin();
    Status commit();

    // Within an operation.
    Result<std::optional<JournalEntry>> find(qint64 id);
    Status setState(qint64 id, const QString &state);
    // Settles every open entry; the number settled.
    Result<int> settleOpen();
    // Adds `entry` under a new id above every one given before (the last + 1, or `floor`
    // when higher) and returns the id.
    Result<qint64> append(JournalEntry entry, qint64 floor);
    Result<std::optional<GiftCard>> giftCard(const QString &key);
    Status setGiftCard(const GiftCard &card);

    // Makes the gift card key ready, creating its file on first use (within an operation,
    // so that two programs never make two keys). Fails when the key file could not be
    // read, or is gone while the journal holds gift cards: a new key would lose them.
    Status ensureKey();
    bool hasKey() const { return !m_key.isEmpty(); }
    // The key under which the journal knows the card `number`; needs the key. A card
    // carried over from a first-format journal keeps that format's key.
    Result<QString> giftKey(const QString &number);

    // The whole journal, by id, for inspection and export.
    Result<QList<JournalEntry>> entries();
    Result<QList<GiftCard>> giftCards();

private:
    Status prepareSchema();
    Status importText();
    Status importData(const JournalData &data, const QString &format1Salt, const QByteArray &digest);
    Failure failure(const QString &what, const QString &why) const;

    QString m_connection;
    QString m_textPath;
    QString m_databasePath;
    QString m_notice;
    int m_busyTimeoutMs = kJournalBusyTimeoutMs;
    QByteArray m_key;
    std::optional<Failure> m_keyFailure;
    bool m_inTransaction = false;
};

// A journal as CSV (RFC 4180, CR LF line ends): a header row, then one row per entry
// (id, time, type, amount, masked account, approval, state, card type, void of, reason).
QByteArray journalCsv(const QList<JournalEntry> &entries);

// Writes the journal of the setup's name `journalPath` as CSV to `target`, atomically
// (a new file readable by its owner only); the number of transactions written.
Result<qsizetype> exportJournal(const QString &journalPath, const QString &target);

} // namespace vtl::simulator
