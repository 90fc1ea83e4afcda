/*
 * Turns one transaction record's bytes into a HistoryEntry. It loads them as a settings table
 * under the rest-of-line rule, copies the named text fields and converts the amount text to cents.
 * It attaches the raw record and both settings tables as serialized bytes, so the row carries what
 * a reprint needs. historyDays reads the retention period from the receipt settings, falling back
 * to a default.
 */
#include "history/historyrecord.h"

#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"

#include "settings/settingsfile.h"
#include "settings/settingstable.h"

#include <QLocale>
#include <cmath>

namespace vtl {

namespace {

// Used when HistoryDays is missing, not a whole number, or negative.
constexpr int kDefaultHistoryDays = 90;

// The record keeps the amount in the regional format it was recorded in; a record
// carried over from another setting of the region is read in the C format too.
qint64 centsOf(const QString &amount)
{
    bool ok = false;
    double value = QLocale().toDouble(amount, &ok);
    if (!ok)
        value = QLocale::c().toDouble(amount, &ok);
    // The current locale is tried first, then C; text neither accepts gives 0 cents rather than a
    // failure. For example "12.50" gives 1250.
    return ok ? std::llround(value * 100) : 0;
}

} // namespace

int historyDays(const SettingsTable &receiptHeaderFooter)
{
    const SettingsValue *value = receiptHeaderFooter.find(ReceiptKey::HistoryDays);
    bool ok = false;
    const int days = value ? value->toText().trimmed().toInt(&ok) : 0;
    // Negative or unparsable text gives 90; "0" is kept as 0.
    return ok && days >= 0 ? days : kDefaultHistoryDays;
}

HistoryEntry historyEntry(const QByteArray &record, const QDateTime &time, const SettingsTable &receiptHeaderFooter,
                          const SettingsTable &emailSettings)
{
    SettingsTable table;
    settingsfile::load(table, record, ValueRule::RestOfLine);
    HistoryEntry e;
    e.time = time;
    e.type = table.text(RecordKey::SavedTransactionType);
    e.cents = centsOf(table.text(RecordKey::SavedAmountTotal));
    e.maskedAccount = table.text(RecordKey::SavedMaskedAccount);
    e.cardType = table.text(RecordKey::SavedAccountCardType);
    e.approval = table.text(RecordKey::SavedApprovalNumberResult);
    e.transactionId = table.text(RecordKey::SavedTransID);
    e.receiptNo = table.text(RecordKey::SavedReceiptNo);
    e.cashier = table.text(RecordKey::SavedCashier);
    e.record = record;
    // Both tables go in as bytes, so the store can keep each distinct pair once.
    e.receiptSettings = settingsfile::serialize(receiptHeaderFooter, true);
    e.emailSettings = settingsfile::serialize(emailSettings, true);
    return e;
}

} // namespace vtl
