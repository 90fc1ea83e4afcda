#include "payment/transactionrecord.h"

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
    lastReceipt.set(QStringLiteral("SavedCashier"), cashier);
    lastReceipt.set(QStringLiteral("SavedReceiptNo"), receiptNo);
    lastReceipt.set(QStringLiteral("SavedDate"), recordDateText(clock, locale));
    lastReceipt.set(QStringLiteral("SavedAmountTotal"), formatTwoDecimals(component.Request().Amount, locale));
    lastReceipt.set(QStringLiteral("SavedMaskedAccount"), result.AccountNumber.right(6));
    lastReceipt.set(QStringLiteral("SavedAccountCardType"), result.CardType);
    lastReceipt.set(QStringLiteral("SavedTransactionType"), result.TransactionType);
    lastReceipt.set(QStringLiteral("SavedApprovalNumberResult"), result.ApprovalNumber);
    lastReceipt.set(QStringLiteral("SavedBillingName"), result.BillingName);
    lastReceipt.set(QStringLiteral("SavedTransID"), result.TransactionId);
    lastReceipt.set(QStringLiteral("SavedAmountBalance"), result.Balance);
}

} // namespace vtl
