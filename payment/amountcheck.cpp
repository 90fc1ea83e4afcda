#include "payment/amountcheck.h"

#include "settings/numberformat.h"

namespace vtl {

Result<double> checkAmount(const QString &text, bool requirePositive, const QLocale &locale)
{
    const auto typed = parseAmount(text, locale);
    const auto cents = parseAmountInCents(text, locale);
    const bool isNumber = typed && cents;
    if (!isNumber)
        return Failure{kOnlyNumbersMessage};
    const bool belowMinimum = *typed < 0.01;
    if (requirePositive && belowMinimum)
        return Failure{kAmountTooSmallMessage};
    return *cents;
}

} // namespace vtl
