#include "receipt/receiptvalues.h"

#include "settings/numberformat.h"
#include "settings/settingsvalue.h"

namespace vtl {

std::optional<double> numberIn(const SettingsValue &value, const QLocale &locale)
{
    if (value.isEmpty())
        return std::nullopt;
    if (value.isText())
        return parseAmount(value.toText(), locale);
    return value.toDouble();
}

bool isGiftType(const QString &type)
{
    return type == u"GiftBalance" || type == u"GiftRedeem" || type == u"GiftRedeemMax" || type == u"GiftAddValue";
}

} // namespace vtl
