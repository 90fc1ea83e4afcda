#include "settings/settingsvalue.h"

#include "settings/numberformat.h"

namespace vtl {

QString SettingsValue::toText() const
{
    if (const auto *text = std::get_if<QString>(&m_value))
        return *text;
    if (const auto *number = std::get_if<std::int16_t>(&m_value))
        return QString::number(*number);
    if (const auto *number = std::get_if<double>(&m_value))
        return formatGeneral(*number);
    return QString();
}

double SettingsValue::toDouble(bool *ok) const
{
    // ok starts true and is reset only when no alternative yields a number, so empty and
    // unparsable text both read 0 with ok false.
    if (ok)
        *ok = true;
    if (const auto *number = std::get_if<std::int16_t>(&m_value))
        return *number;
    if (const auto *number = std::get_if<double>(&m_value))
        return *number;
    if (const auto *text = std::get_if<QString>(&m_value)) {
        if (const auto parsed = parseAmount(*text))
            return *parsed;
    }
    if (ok)
        *ok = false;
    return 0.0;
}

bool SettingsValue::toFlag() const
{
    if (const auto *text = std::get_if<QString>(&m_value)) {
        const QString word = text->trimmed();
        if (word.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
    }
    bool isNumber = false;
    // Words other than True and False go through the number rules: text that parses as a non-zero
    // number is on, anything else off.
    const double number = toDouble(&isNumber);
    return isNumber && number != 0.0;
}

std::int16_t SettingsValue::toCount(bool *ok) const
{
    bool isNumber = false;
    const double number = toDouble(&isNumber);
    // A value that is not a number rounds from 0 and so reports ok; 40000 fits no 16-bit integer
    // and gives 0 with ok false.
    const auto rounded = roundToInt16(isNumber ? number : 0.0);
    if (ok)
        *ok = rounded.has_value();
    return rounded.value_or(0);
}

} // namespace vtl
