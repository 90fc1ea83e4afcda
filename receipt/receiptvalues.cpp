/*
 * Turns settings and record values into numbers by regional rules, and into text a receipt can
 * show.
 */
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

QString printable(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = u'?';
    }
    return text;
}

} // namespace vtl
