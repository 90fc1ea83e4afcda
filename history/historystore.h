#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vtl {

// The file beside the settings files that keeps every recorded transaction.
inline const QString kHistoryFile = QStringLiteral("History.db");

// One recorded transaction as the history keeps it: what the record holds, the
// customer number typed with it, and the settings its receipt was printed with, so
// that a reprint gives the same receipt.
struct HistoryEntry
{
    qint64 id = 0; // given by the history
    QDateTime time;
    QString type;
    qint64 cents = 0;
    QString maskedAccount;
    QString cardType;
    QString approval;
    QString transactionId;
    QString receiptNo;
    QString cashier;
    QString customerNo;
    // For a void: the transaction it voided.
    QString voidOf;
    // Set once a later void names this transaction.
    bool voided = false;
    // LastReceipt.txt as it was written for this transaction.
    QByteArray record;
    // ReceiptHeaderFooter.txt and EmailSettings.txt as they stood.
    QByteArray receiptSettings;
    QByteArray emailSettings;
};

// Which rows the Transactions window shows: a range of days, both included, and what
// the clerk typed, matched against the amount, the account's last digits, the receipt
// and customer numbers and the cashier.
struct HistoryFilter
{
    QDate from;
    QDate to;
    QString search;
};

// The transaction history: an SQLite file readable by its owner only, one database
// transaction per operation.
class HistoryStore
{
public:
    HistoryStore();
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    Status open(const QString &path);
    bool isOpen() const;
    QString path() const { return m_path; }

    // Adds `entry`; a void also marks the transaction it names as voided.
    Status add(const HistoryEntry &entry);
    // True when a row holds exactly this record.
    Result<bool> holdsRecord(const QByteArray &record);
    // Removes the rows recorded before `cutoff`.
    Status removeBefore(const QDateTime &cutoff);
    // The matching rows, newest first, without their record and settings.
    Result<QList<HistoryEntry>> find(const HistoryFilter &filter);
    // One row with its record and settings.
    Result<HistoryEntry> entry(qint64 id);

private:
    Status prepareSchema();
    Status exec(const QString &statement);
    Failure failure(const QString &what, const QString &why) const;

    QString m_connection;
    QString m_path;
};

} // namespace vtl
