/*
 * Reads the fuzz input as UTF-8 and runs it through the amount parser in each of a fixed list of
 * locales, skipping locales that refuse it. For each accepted value it checks four things. The
 * value must be finite. Its general and two-decimal texts must read back in the same locale. The
 * cent amount parsed from the same input must be whole cents, within half a cent of the value, and
 * unchanged after its own two-decimal text is read again. After the loop the raw text is also read
 * as a settings value's flag and count, so a crash there counts too; the first failure text is
 * returned, or an empty string.
 */
#include "fuzz/fuzzchecks.h"

#include "settings/numberformat.h"
#include "settings/settingsvalue.h"

#include <QList>
#include <cmath>

namespace vtl::fuzz {

namespace {

// Function-local static, built once on the first call and shared by every later check.
const QList<QLocale> &locales()
{
    // Separators of one and of several characters, and digits other than 0-9.
    static const QList<QLocale> all{QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::French, QLocale::France),
                                    QLocale(QLocale::German, QLocale::Switzerland),
                                    QLocale(QLocale::English, QLocale::India),
                                    QLocale(QLocale::Arabic, QLocale::Egypt),
                                    QLocale(QLocale::Persian, QLocale::Iran),
                                    QLocale(QLocale::Bangla, QLocale::Bangladesh)};
    return all;
}

// The tolerance is the absolute slack plus 1e-14 times |b|, so it grows with size; with absolute 0
// and b = 1e6, a difference up to 1e-8 still passes.
bool near(double a, double b, double absolute)
{
    return std::fabs(a - b) <= absolute + 1e-14 * std::fabs(b);
}

// Gives text such as `de_DE: "1,5" was charged as 1.5`, with the locale name first.
QString failure(const QLocale &locale, const QString &text, const QString &what)
{
    return QStringLiteral("%1: \"%2\" %3").arg(locale.name(), text, what);
}

} // namespace

QString checkAmount(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    for (const QLocale &locale : locales()) {
        // A text this locale refuses is not a failure; only accepted values are checked further.
        const std::optional<double> value = parseAmount(text, locale);
        if (!value)
            continue;
        if (!std::isfinite(*value))
            return failure(locale, text, QStringLiteral("was read as a number that is not finite"));

        // Numbers the program writes itself read back as the same number, to the 15
        // significant digits it writes.
        const QString general = formatGeneral(*value, locale);
        const std::optional<double> generalBack = parseAmount(general, locale);
        // With an absolute slack of 0, only the relative 1e-14 term absorbs rounding to 15
        // significant digits.
        if (!generalBack || !near(*generalBack, *value, 0.0))
            return failure(locale, text, QStringLiteral("was written as \"%1\", which did not read back").arg(general));
        const QString twoDecimals = formatTwoDecimals(*value, locale);
        const std::optional<double> back = parseAmount(twoDecimals, locale);
        // Two decimals may round by up to half a cent, hence 0.005: 1.234 is written as 1.23,
        // which is 0.004 away.
        if (!back || !near(*back, *value, 0.005))
            return failure(locale, text, QStringLiteral("was written as \"%1\", which did not read back").arg(twoDecimals));

        // The amount a transaction charges: whole cents, at most half a cent away from
        // the typed number, and read back unchanged from its two-decimal text.
        const std::optional<double> charged = parseAmountInCents(text, locale);
        if (!charged)
            return failure(locale, text, QStringLiteral("was read as a number but not in cents"));
        // Scaled by 100, the charge must lie within 1e-6 relative of a whole number: 12.34 gives
        // about 1234.0000000000002 and passes, while 12.345 would give 1234.5 and fail.
        if (!near(*charged, *value, 0.005) || std::fabs(*charged * 100 - std::round(*charged * 100)) > 1e-6 * std::fabs(*charged * 100))
            return failure(locale, text, QStringLiteral("was charged as %1").arg(*charged, 0, 'g', 17));
        const QString chargedText = formatTwoDecimals(*charged, locale);
        // Compares the optionals, so a refused read (nullopt) also fails.
        if (parseAmountInCents(chargedText, locale) != charged)
            return failure(locale, text, QStringLiteral("was charged as \"%1\", which did not read back").arg(chargedText));

        // The result is discarded; the call only runs the conversion on every accepted value.
        roundToInt16(*value);
    }
    // Runs once on the raw text, whether or not any locale accepted it.
    const SettingsValue setting(text);
    setting.toFlag();
    setting.toCount();
    return {};
}

} // namespace vtl::fuzz
