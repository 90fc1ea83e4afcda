#include "payment/transactionrecord.h"

#include "settings/lastreceiptkeys.h"

#include "settings/numberformat.h"

#include <QRegularExpression>

namespace vtl {

namespace {

// The regional long time format carries the time zone; the record wants the time
// with seconds and nothing more.
QString timeWithSeconds(const QTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(time, format.trimmed());
}

// Regional short date, one space, regional time with seconds; date and time come from
// separate readings of the clock.
QString recordDateText(Clock &clock, const QLocale &locale)
{
    const QString date = locale.toString(clock.currentDate(), QLocale::ShortFormat);
    return date + u' ' + timeWithSeconds(clock.currentTime(), locale);
}

} // namespace

void recordTransaction(SettingsTable &lastReceipt, const QString &cashier, const QString &receiptNo,
                       PaymentComponent &component, Clock &clock, const QLocale &locale)
{
    const PaymentResult &result = component.Result();
    lastReceipt.set(RecordKey::SavedCashier, cashier);
    lastReceipt.set(RecordKey::SavedReceiptNo, receiptNo);
    lastReceipt.set(RecordKey::SavedDate, recordDateText(clock, locale));
    lastReceipt.set(RecordKey::SavedAmountTotal, formatTwoDecimals(component.Request().Amount, locale));
    lastReceipt.set(RecordKey::SavedMaskedAccount, result.AccountNumber.right(6));
    lastReceipt.set(RecordKey::SavedAccountCardType, result.CardType);
    lastReceipt.set(RecordKey::SavedTransactionType, result.TransactionType);
    lastReceipt.set(RecordKey::SavedApprovalNumberResult, result.ApprovalNumber);
    lastReceipt.set(RecordKey::SavedBillingName, result.BillingName);
    lastReceipt.set(RecordKey::SavedTransID, result.TransactionId);
    lastReceipt.set(RecordKey::SavedAmountBalance, result.Balance);
}

} // namespace vtl
