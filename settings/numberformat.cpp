#include "settings/numberformat.h"

#include <cmath>

namespace vtl {

namespace {

QLocale withoutGroups(const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString formatGeneral(double value, const QLocale &locale)
{
    if (value == 0.0)
        return QStringLiteral("0"); // never "-0"
    return withoutGroups(locale).toString(value, 'g', 15);
}

QString formatTwoDecimals(double value, const QLocale &locale)
{
    QString text = withoutGroups(locale).toString(value, 'f', 2);
    const QString negativeZero = locale.negativeSign() + withoutGroups(locale).toString(0.0, 'f', 2);
    return text == negativeZero ? text.mid(locale.negativeSign().size()) : text;
}

QString formatCurrency(double value, const QLocale &locale)
{
    const QString amount = locale.toCurrencyString(std::fabs(value), locale.currencySymbol(), 2);
    const bool negative = value < 0 && locale.toString(std::fabs(value), 'f', 2) != locale.toString(0.0, 'f', 2);
    return negative ? u'(' + amount + u')' : amount;
}

std::optional<double> parseAmount(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();

    QString plain; // normalised to "[-]digits[.digits]" for the C locale
    qsizetype i = 0;
    if (trimmed.startsWith(locale.negativeSign()) || trimmed.startsWith(u'-')) {
        plain += u'-';
        i = trimmed.startsWith(locale.negativeSign()) ? locale.negativeSign().size() : 1;
    } else if (trimmed.startsWith(locale.positiveSign()) || trimmed.startsWith(u'+')) {
        i = trimmed.startsWith(locale.positiveSign()) ? locale.positiveSign().size() : 1;
    }

    bool seenDecimal = false;
    int digits = 0;
    while (i < trimmed.size()) {
        const QChar c = trimmed.at(i);
        if (isDigit(c)) {
            plain += c;
            ++digits;
            ++i;
        } else if (!seenDecimal && QStringView(trimmed).mid(i).startsWith(decimal)) {
            plain += u'.';
            seenDecimal = true;
            i += decimal.size();
        } else if (!seenDecimal && digits > 0 && !group.isEmpty()
                   && QStringView(trimmed).mid(i).startsWith(group)) {
            i += group.size(); // group separators only between integer digits
            if (i >= trimmed.size() || !isDigit(trimmed.at(i)))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint16> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace vtl
