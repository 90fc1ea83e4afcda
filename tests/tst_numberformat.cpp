#include "payment/amountcheck.h"
#include "settings/numberformat.h"

#include <QTest>

using namespace vtl;

namespace {
bool german()
{
    return QLocale::system().language() == QLocale::German;
}
// Writes an en_US number text in the regional form: "1,234.5" -> "1.234,5" in German.
QString regional(QString text)
{
    if (!german())
        return text;
    text.replace(u',', u'\x01').replace(u'.', u',').replace(u'\x01', u'.');
    return text;
}
} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT
private slots:
    void generalFormat_data();
    void generalFormat();
    void twoDecimals();
    void currency();
    void amountCheck_data();
    void amountCheck();
};

void TestNumberFormat::generalFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << 25.0 << u"25"_qs;
    QTest::newRow("half") << 12.5 << u"12.5"_qs;
    QTest::newRow("float sum") << 0.1 + 0.2 << u"0.3"_qs;
    QTest::newRow("no groups") << 1234567.25 << u"1234567.25"_qs;
    QTest::newRow("auth amount") << 0.05 << u"0.05"_qs;
    QTest::newRow("zero") << 0.0 << u"0"_qs;
    QTest::newRow("negative") << -3.75 << u"-3.75"_qs;
}

void TestNumberFormat::generalFormat()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatGeneral(value), regional(expected));
}

void TestNumberFormat::twoDecimals()
{
    QCOMPARE(formatTwoDecimals(12.5), regional(u"12.50"_qs));
    QCOMPARE(formatTwoDecimals(1234.5), regional(u"1234.50"_qs));
    QCOMPARE(formatTwoDecimals(0), regional(u"0.00"_qs));
    QCOMPARE(formatTwoDecimals(0.05), regional(u"0.05"_qs));
}

void TestNumberFormat::currency()
{
    const QString positive = formatCurrency(1234.5);
    const QString negative = formatCurrency(-1234.5);
    QCOMPARE(negative, u'(' + positive + u')');
    QVERIFY(positive.contains(QLocale::system().currencySymbol()));
    QVERIFY(positive.contains(regional(u"1,234.50"_qs)));
    QVERIFY(formatCurrency(0.5).contains(regional(u"0.50"_qs)));
}

void TestNumberFormat::amountCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("requirePositive");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("amount");

    QTest::newRow("plain") << u"12.50"_qs << true << QString() << 12.5;
    QTest::newRow("groups and spaces") << u" 1,234.50 "_qs << true << QString() << 1234.5;
    QTest::newRow("plus sign") << u"+5"_qs << true << QString() << 5.0;
    QTest::newRow("letters") << u"abc"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("empty") << QString() << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("exponent") << u"1e3"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("currency sign") << u"$5"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("two decimal points") << u"1.2.3"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("nan") << u"nan"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("infinity") << u"inf"_qs << true << kOnlyNumbersMessage << 0.0;
    QTest::newRow("zero") << u"0"_qs << true << kAmountTooSmallMessage << 0.0;
    QTest::newRow("below a cent") << u"0.009"_qs << true << kAmountTooSmallMessage << 0.0;
    QTest::newRow("negative") << u"-5"_qs << true << kAmountTooSmallMessage << 0.0;
    QTest::newRow("negative, balance enquiry") << u"-5"_qs << false << QString() << -5.0;
    QTest::newRow("zero, balance enquiry") << u"0"_qs << false << QString() << 0.0;
}

void TestNumberFormat::amountCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, requirePositive);
    QFETCH(QString, message);
    QFETCH(double, amount);
    const AmountCheck check = checkAmount(regional(text), requirePositive);
    QCOMPARE(check.message, message);
    if (message.isEmpty())
        QCOMPARE(check.amount.value_or(-999), amount);
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
