#include "payment/amountcheck.h"

#include "settings/numberformat.h"

namespace vtl {

AmountCheck checkAmount(const QString &text, bool requirePositive, const QLocale &locale)
{
    const auto amount = parseAmount(text, locale);
    if (!amount)
        return {std::nullopt, kOnlyNumbersMessage};
    if (requirePositive && *amount < 0.01)
        return {std::nullopt, kAmountTooSmallMessage};
    return {amount, QString()};
}

} // namespace vtl
