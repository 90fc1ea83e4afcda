#include "payment/amountcheck.h"

#include "settings/numberformat.h"

namespace vtl {

Result<double> checkAmount(const QString &text, bool requirePositive, const QLocale &locale)
{
    const auto typed = parseAmount(text, locale);
    const auto cents = parseAmountInCents(text, locale);
    if (!typed || !cents)
        return Failure{kOnlyNumbersMessage};
    if (requirePositive && *typed < 0.01)
        return Failure{kAmountTooSmallMessage};
    return *cents;
}

} // namespace vtl
