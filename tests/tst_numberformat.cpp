/*
 * Checks how amounts are written and read across four fixed locales: formatGeneral,
 * formatTwoDecimals and formatCurrency write numbers, while parseAmount and checkAmount read them
 * back, either with an explicit locale or with the process default. Numbers are compared through
 * shown, which prints 17 significant digits, so two doubles that differ only in the last bit still
 * fail, with readable output. Written numbers never have an exponent or group separators and use
 * only the digits 0-9, even in Arabic. Reading also accepts the locale's own digits and group
 * separators. The currency test reads the process default locale through regional(), and
 * DefaultLocale pins that default for one test, restoring it when the test's scope ends.
 */
#include "payment/amountcheck.h"
#include "settings/numberformat.h"
#include "settings/settingsvalue.h"
#include "tests/support/moneycases.h"

#include <QTest>
#include <cmath>

using namespace vtl;

namespace {

// Locales are fixed here so the rows that name one do not depend on the machine's regional
// settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kArabic(QLocale::Arabic, QLocale::Egypt);
const QLocale kHindi(QLocale::Hindi, QLocale::India);

// Writes an en_US number text in the regional form: "1,234.5" -> "1.234,5" in German.
QString regional(QString text)
{
    // Only a German default locale is rewritten; under any other default the en_US text is
    // returned unchanged.
    if (QLocale().language() != QLocale::German)
        return text;
    // The swap goes through a placeholder so the two separators do not overwrite each other:
    // "1,234.50" -> "1\x01234.50" -> "1\x01234,50" -> "1.234,50".
    text.replace(u',', u'\x01').replace(u'.', u',').replace(u'\x01', u'.');
    return text;
}

bool onlyAsciiDigits(const QString &text)
{
    // Works on whole code points, so any character Qt classes as a digit but outside '0'-'9' (for
    // example an Arabic-Indic digit) fails, while separators such as U+066B pass.
    for (const uint code : text.toUcs4()) {
        if (QChar::isDigit(code) && (code < u'0' || code > u'9'))
            return false;
    }
    return true;
}

// A parsed number for comparing and failure output: "refused" or all its digits.
QString shown(std::optional<double> number)
{
    // With 17 significant digits, any two different doubles print differently, so this comparison
    // is exact.
    return number ? QString::number(*number, 'g', 17) : QStringLiteral("refused");
}
QString shownCheck(const Result<double> &checked)
{
    // An error result is shown as "refused", just like an empty parse.
    return shown(checked ? std::optional(*checked) : std::nullopt);
}

// Pins the default locale for one test and puts the previous one back.
struct DefaultLocale
{
    // Default-constructed before the constructor body runs, so it captures the default locale in
    // effect before setDefault replaces it.
    QLocale previous;
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous); }
};

} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void generalFormat_data();
    void generalFormat();
    void twoDecimals_data();
    void twoDecimals();
    void currency();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
    void amountEdges_data();
    void amountEdges();
    void regionalSeparatorsAndDigits_data();
    void regionalSeparatorsAndDigits();
    void defaultLocaleIsFollowed();
};

void TestNumberFormat::generalFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << kEnglish << 25.0 << u"25"_qs;
    QTest::newRow("half") << kEnglish << 12.5 << u"12.5"_qs;
    QTest::newRow("float sum") << kEnglish << 0.1 + 0.2 << u"0.3"_qs;
    QTest::newRow("no groups") << kEnglish << 1234567.25 << u"1234567.25"_qs;
    // Never an exponent, which the amount reader refuses.
    QTest::newRow("rounds up to 1e15") << kEnglish << 999999999999999.9 << u"1000000000000000"_qs;
    QTest::newRow("huge") << kEnglish << 1.5e20 << u"150000000000000000000"_qs;
    QTest::newRow("tiny") << kEnglish << -0.0000125 << u"-0.0000125"_qs;
    QTest::newRow("auth amount") << kEnglish << 0.05 << u"0.05"_qs;
    QTest::newRow("zero") << kEnglish << 0.0 << u"0"_qs;
    QTest::newRow("negative zero") << kEnglish << -0.0 << u"0"_qs;
    QTest::newRow("negative") << kEnglish << -3.75 << u"-3.75"_qs;
    QTest::newRow("de: half") << kGerman << 12.5 << u"12,5"_qs;
    QTest::newRow("de: no groups") << kGerman << 1234567.25 << u"1234567,25"_qs;
    // The regional separator, but the digits 0-9.
    QTest::newRow("ar: auth amount") << kArabic << 0.05 << u"0\u066B05"_qs;
    QTest::newRow("ar: tip") << kArabic << 10.0 << u"10"_qs;
    QTest::newRow("ar: no groups") << kArabic << 1234567.25 << u"1234567\u066B25"_qs;
}

void TestNumberFormat::generalFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatGeneral(value, locale), expected);
}

void TestNumberFormat::twoDecimals_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half") << kEnglish << 12.5 << u"12.50"_qs;
    QTest::newRow("no groups") << kEnglish << 1234.5 << u"1234.50"_qs;
    QTest::newRow("zero") << kEnglish << 0.0 << u"0.00"_qs;
    QTest::newRow("auth amount") << kEnglish << 0.05 << u"0.05"_qs;
    QTest::newRow("negative") << kEnglish << -3.5 << u"-3.50"_qs;
    QTest::newRow("negative zero") << kEnglish << -0.0 << u"0.00"_qs;
    QTest::newRow("negative, rounds to zero") << kEnglish << -0.004 << u"0.00"_qs;
    QTest::newRow("de: negative, rounds to zero") << kGerman << -0.004 << u"0,00"_qs;
    QTest::newRow("de: no groups") << kGerman << 1234.5 << u"1234,50"_qs;
    QTest::newRow("ar: no groups") << kArabic << 1234.5 << u"1234\u066B50"_qs;
    QTest::newRow("ar: negative, rounds to zero") << kArabic << -0.004 << u"0\u066B00"_qs;
}

void TestNumberFormat::twoDecimals()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatTwoDecimals(value, locale), expected);
}

void TestNumberFormat::currency()
{
    const QString positive = formatCurrency(1234.5);
    const QString negative = formatCurrency(-1234.5);
    // A negative amount is exactly the positive text wrapped in parentheses, not prefixed with a
    // minus.
    QCOMPARE(negative, u'(' + positive + u')');
    QVERIFY(positive.contains(QLocale().currencySymbol()));
    QVERIFY(positive.contains(regional(u"1,234.50"_qs)));
    QVERIFY(formatCurrency(0.5).contains(regional(u"0.50"_qs)));
    // -0.004 rounds to zero, so it must read the same as 0, with no parentheses.
    QCOMPARE(formatCurrency(-0.004, kEnglish), formatCurrency(0.0, kEnglish));

    const QString arabic = formatCurrency(1234.5, kArabic);
    // Unlike the general and two-decimal forms, currency text keeps the U+066C group separator.
    QVERIFY2(arabic.contains(u"1\u066C234\u066B50"_qs), qPrintable(arabic));
    QVERIFY2(onlyAsciiDigits(arabic), qPrintable(arabic));
}

void TestNumberFormat::writtenNumbersReadBack_data()
{
    QTest::addColumn<QLocale>("locale");
    // Each row is named by locale.name(), e.g. "de_DE".
    for (const QLocale &locale : {kEnglish, kGerman, kArabic, kHindi})
        QTest::newRow(qPrintable(locale.name())) << locale;
}

// What the program writes (the authorise-only amount, tips, balances) it can read again.
void TestNumberFormat::writtenNumbersReadBack()
{
    QFETCH(QLocale, locale);
    for (const double value : {0.05, 12.5, 1234567.25, -3.75, 10.0}) {
        const QString general = formatGeneral(value, locale);
        const QString twoDecimals = formatTwoDecimals(value, locale);
        QVERIFY2(onlyAsciiDigits(general) && onlyAsciiDigits(twoDecimals), qPrintable(general + u' ' + twoDecimals));
        QCOMPARE(shown(parseAmount(general, locale)), shown(value));
        QCOMPARE(shown(parseAmount(twoDecimals, locale)), shown(value));
    }
    // General format keeps 15 significant digits of any size.
    for (const double value : {999999999999999.9, 1e-7, -3e300}) {
        const std::optional<double> back = parseAmount(formatGeneral(value, locale), locale);
        // Fifteen significant digits allow a relative error of 1e-14, from 1e-7 up to -3e300.
        QVERIFY2(back && std::fabs(*back - value) <= 1e-14 * std::fabs(value), qPrintable(formatGeneral(value, locale)));
    }
    // With requirePositive true, checkAmount must accept what formatGeneral wrote for 0.05 in
    // every locale, with an empty error.
    const Result<double> auth = checkAmount(formatGeneral(0.05, locale), true, locale);
    QCOMPARE(auth.error(), QString());
    QCOMPARE(shownCheck(auth), shown(0.05));
}

void TestNumberFormat::amountEdges_data()
{
    // The columns and rows (locale, typed, requirePositive, message, amount, recorded) come from
    // the shared table in test support.
    test::addMoneyEdgeCases();
}

void TestNumberFormat::amountEdges()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(bool, requirePositive);
    QFETCH(QString, message);
    QFETCH(double, amount);
    QFETCH(QString, recorded);

    const Result<double> check = checkAmount(typed, requirePositive, locale);
    QCOMPARE(check.error(), message);
    // Rows that expect an error only check its message.
    if (!message.isEmpty())
        return;
    QCOMPARE(shownCheck(check), shown(amount));
    // A zero result must be +0 unless the expected amount is itself negative.
    QVERIFY(!std::signbit(*check) || amount < 0); // never -0
    // recorded is the two-decimal text stored for the accepted amount.
    QCOMPARE(formatTwoDecimals(*check, locale), recorded);
}

void TestNumberFormat::regionalSeparatorsAndDigits_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("expected");

    // An empty optional means the text must be refused.
    const std::optional<double> refused;
    // The mirror of the en_US cases of the shared table.
    QTest::newRow("de: groups") << kGerman << u"1.250,00"_qs << std::optional(1250.0);
    QTest::newRow("de: groups, no decimals") << kGerman << u"1.250"_qs << std::optional(1250.0);
    QTest::newRow("de: decimal comma") << kGerman << u"12,50"_qs << std::optional(12.5);
    QTest::newRow("de: comma first") << kGerman << u",5"_qs << std::optional(0.5);
    QTest::newRow("de: group separator as decimal") << kGerman << u"12.50"_qs << refused;
    QTest::newRow("de: group in the cents") << kGerman << u"0.01"_qs << refused;
    QTest::newRow("de: groups of one") << kGerman << u"1.2.3"_qs << refused;
    QTest::newRow("de: leading group separator") << kGerman << u".5"_qs << refused;
    QTest::newRow("de: trailing group separator") << kGerman << u"5."_qs << refused;
    QTest::newRow("de: doubled group separator") << kGerman << u"1..50"_qs << refused;
    QTest::newRow("de: en_US groups") << kGerman << u"1,250.00"_qs << refused;
    // Group sizes come from the locale: 3 at the bottom, then 2 in hi_IN.
    QTest::newRow("hi: lakh") << kHindi << u"1,00,000.50"_qs << std::optional(100000.5);
    QTest::newRow("hi: thousand") << kHindi << u"1,000"_qs << std::optional(1000.0);
    QTest::newRow("hi: western groups") << kHindi << u"100,000"_qs << refused;
    // Both the locale's digits and 0-9; the locale's separators only.
    QTest::newRow("ar: own digits") << kArabic << u"\u0661\u0662\u066B\u0665\u0660"_qs << std::optional(12.5);
    QTest::newRow("ar: digits 0-9") << kArabic << u"12\u066B50"_qs << std::optional(12.5);
    QTest::newRow("ar: groups") << kArabic << u"\u0661\u066C\u0662\u0665\u0660"_qs << std::optional(1250.0);
    QTest::newRow("ar: own minus sign") << kArabic << u"\u061C-\u0665"_qs << std::optional(-5.0);
    QTest::newRow("ar: plain minus sign") << kArabic << u"-5"_qs << std::optional(-5.0);
    // The same digits as the "groups" row, but with the separator after two digits, leaving a
    // 3-digit group on top.
    QTest::newRow("ar: misplaced group") << kArabic << u"\u0661\u0662\u066C\u0665\u0660"_qs << refused;
    // '.' is neither separator in this locale, so it is refused like any other stray character.
    QTest::newRow("ar: full stop is no separator") << kArabic << u"12.50"_qs << refused;
}

void TestNumberFormat::regionalSeparatorsAndDigits()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(shown(parseAmount(typed, locale)), shown(expected));
    const Result<double> check = checkAmount(typed, false, locale);
    // With requirePositive false, every parse refusal is reported as kOnlyNumbersMessage and every
    // success has an empty error.
    QCOMPARE(check.error(), expected ? QString() : kOnlyNumbersMessage);
}

// Without a locale argument the default locale rules, so the program follows the
// user's regional settings (and a test can pin them).
void TestNumberFormat::defaultLocaleIsFollowed()
{
    // Stays in force until the end of this function, when the destructor restores the previous
    // default.
    DefaultLocale arabic(kArabic);
    QCOMPARE(formatGeneral(0.05), u"0\u066B05"_qs);
    QCOMPARE(shownCheck(checkAmount(formatGeneral(0.05), true)), shown(0.05));
    // SettingsValue writes a whole-number tip as "10", with ASCII digits and no decimals, even
    // under Arabic.
    QCOMPARE(SettingsValue(10.0).toText(), u"10"_qs); // a tip written to a fresh file
    // Reading a setting accepts the locale's own digits and decimal separator: this text gives
    // 18.5.
    QCOMPARE(SettingsValue(u"\u0661\u0668\u066B\u0665"_qs).toDouble(), 18.5);
    // Under an Arabic default, "12,50" is refused; this shows checkAmount without a locale uses
    // the default locale and not en_US.
    QCOMPARE(checkAmount(u"12,50"_qs, true).error(), kOnlyNumbersMessage);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
