/*
 * Validates an amount typed in regional format. If either parse fails, the result is the
 * numbers-only message. The minimum is checked on the typed value, not on the cents, so 0.005 is
 * refused even though it rounds to one cent.
 */
#include "payment/amountcheck.h"

#include "settings/numberformat.h"

namespace vtl {

AmountCheck checkAmount(const QString &text, bool requirePositive, const QLocale &locale)
{
    const auto typed = parseAmount(text, locale);
    const auto cents = parseAmountInCents(text, locale);
    if (!typed || !cents)
        return {std::nullopt, kOnlyNumbersMessage};
    if (requirePositive && *typed < 0.01)
        return {std::nullopt, kAmountTooSmallMessage};
    return {cents, QString()};
}

} // namespace vtl
