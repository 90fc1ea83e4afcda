#include "settings/numberformat.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>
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

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The locale's zero digit as a code point: '0' for most, U+0660 for Arabic-Indic digits.
char32_t zeroOf(const QLocale &locale)
{
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    return zero.isEmpty() ? U'0' : char32_t(zero.first());
}

// `text` with the ten digits that start at `zero` written as 0-9.
QString withAsciiDigits(const QString &text, char32_t zero)
{
    if (zero == U'0')
        return text;
    QString result;
    result.reserve(text.size());
    for (const uint code : text.toUcs4()) {
        if (code >= zero && code <= zero + 9)
            result += QChar(char16_t(u'0' + (code - zero)));
        else
            result += QChar::fromUcs4(code);
    }
    return result;
}

// How the locale groups integer digits, counted from the decimal separator: the
// lowest group and every group above it (3 and 3 in en_US, 3 and 2 in hi_IN).
// Sizes of 0 mean the locale does not group.
struct Grouping
{
    qsizetype lowest = 0;
    qsizetype higher = 0;
};

Grouping groupingOf(const QLocale &locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString sample = withAsciiDigits(grouped.toString(qlonglong(1234567890123)), zeroOf(locale));
    const QStringList parts = sample.split(locale.groupSeparator());
    if (locale.groupSeparator().isEmpty() || parts.size() < 2)
        return {};
    const qsizetype lowest = parts.last().size();
    return {lowest, parts.size() > 2 ? parts.at(parts.size() - 2).size() : lowest};
}

// The integer part without its group separators; nullopt when a separator stands
// where the locale would not put one.
std::optional<QString> ungrouped(QStringView integer, const QLocale &locale)
{
    const QString group = locale.groupSeparator();
    if (group.isEmpty() || !integer.contains(group))
        return allDigits(integer) ? std::optional(integer.toString()) : std::nullopt;
    const Grouping sizes = groupingOf(locale);
    if (sizes.lowest == 0)
        return std::nullopt;
    const QList<QStringView> groups = integer.split(group);
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView part = groups.at(i);
        const qsizetype size = i == groups.size() - 1 ? sizes.lowest : sizes.higher;
        const bool top = i == 0;
        if (part.isEmpty() || !allDigits(part) || (top ? part.size() > size : part.size() != size))
            return std::nullopt;
        // No region writes a separator after a leading zero: "0,500" is a mistyped
        // decimal, never five hundred.
        if (top && part.front() == u'0')
            return std::nullopt;
        digits += part;
    }
    return digits;
}

bool takePrefix(QStringView &rest, QStringView prefix)
{
    if (prefix.isEmpty() || !rest.startsWith(prefix))
        return false;
    rest = rest.sliced(prefix.size());
    return true;
}

// A typed number as its sign and its plain ASCII digits before the decimal separator
// (without leading zeros, "0" when there are none) and after it.
struct DecimalText
{
    bool negative = false;
    QString integer;
    QString fraction;
};

std::optional<DecimalText> readDecimal(const QString &text, const QLocale &locale)
{
    const QString typed = withAsciiDigits(text.trimmed(), zeroOf(locale));
    QStringView rest(typed);
    DecimalText number;
    number.negative = takePrefix(rest, locale.negativeSign()) || takePrefix(rest, u"-");
    if (!number.negative && !takePrefix(rest, locale.positiveSign()))
        takePrefix(rest, u"+");

    const qsizetype point = rest.indexOf(locale.decimalPoint());
    const QStringView fraction = point < 0 ? QStringView() : rest.sliced(point + locale.decimalPoint().size());
    const auto integer = ungrouped(point < 0 ? rest : rest.first(point), locale);
    if (!integer || !allDigits(fraction) || (integer->isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // Only so many digits can make a difference to a double: an integer part longer
    // than the largest double's is beyond any number, and fraction digits after the
    // first thousand can move the result by one unit in its last place at most. The
    // rest would only cost time, seconds for a file holding megabytes of digits.
    constexpr qsizetype kLargestIntegerDigits = 309;
    constexpr qsizetype kFractionDigits = 1000;
    const qsizetype leadingZeros = std::find_if(integer->cbegin(), integer->cend(), [](QChar c) { return c != u'0'; })
                                   - integer->cbegin();
    number.integer = integer->sliced(leadingZeros);
    if (number.integer.size() > kLargestIntegerDigits)
        return std::nullopt;
    if (number.integer.isEmpty())
        number.integer = QStringLiteral("0");
    number.fraction = fraction.first(std::min(fraction.size(), kFractionDigits)).toString();
    return number;
}

std::optional<double> toFiniteDouble(const QString &plain)
{
    bool ok = false;
    const double value = plain.toDouble(&ok); // the C locale: "-123.45"
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Adds one to a string of decimal digits.
void increment(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != u'9') {
            digits[i] = QChar(char16_t(digits.at(i).unicode() + 1));
            return;
        }
        digits[i] = u'0';
    }
    digits.prepend(u'1');
}

// `value` rounded to 15 significant digits and written out in full, never with an
// exponent, which the amount reader (rightly) refuses: 999999999999999.9 is
// "1000000000000000" and 0.00001 is "0.00001".
struct PlainDigits
{
    bool negative = false;
    QByteArray integer;
    QByteArray fraction;
};

PlainDigits plainDigits(double value)
{
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::scientific, 14);
    const QByteArrayView scientific(buffer.data(), written.ptr - buffer.data()); // "d.ddddddddddddddde±XX"
    const qsizetype e = scientific.indexOf('e');
    QByteArray digits = scientific.first(1).toByteArray() + scientific.sliced(2, e - 2);
    const int exponent = scientific.sliced(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    PlainDigits plain;
    plain.negative = value < 0;
    if (exponent < 0) {
        plain.integer = "0";
        plain.fraction = QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        plain.integer = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        plain.integer = digits.first(exponent + 1);
        plain.fraction = digits.sliced(exponent + 1);
    }
    return plain;
}

} // namespace

QString formatGeneral(double value, const QLocale &locale)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0"); // never "-0"
    const auto [negative, integer, fraction] = plainDigits(value);
    QString text = negative ? locale.negativeSign() : QString();
    text += QLatin1StringView(integer);
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + QLatin1StringView(fraction);
    return text;
}

QString formatTwoDecimals(double value, const QLocale &locale)
{
    const QLocale plain = withoutGroups(locale);
    const QString text = plain.toString(value, 'f', 2);
    const QString negativeZero = locale.negativeSign() + plain.toString(0.0, 'f', 2);
    return withAsciiDigits(text == negativeZero ? text.mid(locale.negativeSign().size()) : text, zeroOf(locale));
}

QString formatCurrency(double value, const QLocale &locale)
{
    const QString amount = locale.toCurrencyString(std::fabs(value), locale.currencySymbol(), 2);
    const bool negative = value < 0 && locale.toString(std::fabs(value), 'f', 2) != locale.toString(0.0, 'f', 2);
    return withAsciiDigits(negative ? u'(' + amount + u')' : amount, zeroOf(locale));
}

std::optional<double> parseAmount(const QString &text, const QLocale &locale)
{
    const auto number = readDecimal(text, locale);
    if (!number)
        return std::nullopt;
    return toFiniteDouble((number->negative ? QStringLiteral("-") : QString()) + number->integer + u'.'
                          + number->fraction + u'0');
}

std::optional<double> parseAmountInCents(const QString &text, const QLocale &locale)
{
    const auto number = readDecimal(text, locale);
    if (!number)
        return std::nullopt;
    QString cents = number->integer + number->fraction.leftJustified(2, u'0', true);
    if (number->fraction.size() > 2 && number->fraction.at(2) >= u'5')
        increment(cents);
    const bool zero = std::all_of(cents.cbegin(), cents.cend(), [](QChar c) { return c == u'0'; });
    cents.insert(cents.size() - 2, u'.');
    return toFiniteDouble((number->negative && !zero ? QStringLiteral("-") : QString()) + cents);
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
