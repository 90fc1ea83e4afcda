#pragma once

#include "payment/amountcheck.h"

#include <QLocale>
#include <QString>
#include <QTest>

namespace vtl::test {

// Amounts at the edges, as a clerk types them (in en_US unless the row names de_DE), and
// what becomes of them: the message the amount check shows, or the amount the component
// is given and the total the record keeps. Shared by the amount check's test and the
// transaction commands' test, so the parser and the commands are held to one table.
// Columns: locale, typed, requirePositive (false: the balance enquiry), message, amount,
// recorded (in the row's locale).
inline void addMoneyEdgeCases()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("requirePositive");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("recorded");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto acceptedIn = [](const QLocale &locale, const char *name, const QString &typed, bool requirePositive,
                               double amount, const QString &recorded) {
        QTest::newRow(name) << locale << typed << requirePositive << QString() << amount << recorded;
    };
    const auto refusedIn = [](const QLocale &locale, const char *name, const QString &typed, const QString &message) {
        QTest::newRow(name) << locale << typed << true << message << 0.0 << QString();
    };
    const auto accepted = [&](const char *name, const QString &typed, bool requirePositive, double amount,
                              const QString &recorded) { acceptedIn(english, name, typed, requirePositive, amount, recorded); };
    const auto refused = [&](const char *name, const QString &typed, const QString &message) {
        refusedIn(english, name, typed, message);
    };

    accepted("plain", u"12.50"_qs, true, 12.5, u"12.50"_qs);
    accepted("exactly a cent", u"0.01"_qs, true, 0.01, u"0.01"_qs);
    accepted("spaces and plus sign", u" +5 "_qs, true, 5.0, u"5.00"_qs);
    accepted("decimal point first", u".5"_qs, true, 0.5, u"0.50"_qs);
    accepted("groups", u"1,250.00"_qs, true, 1250.0, u"1250.00"_qs);
    accepted("groups, no decimals", u"1,250"_qs, true, 1250.0, u"1250.00"_qs);
    accepted("millions", u"1,000,000.25"_qs, true, 1000000.25, u"1000000.25"_qs);
    // Rounded once to cents, half away from zero, on the typed digits.
    accepted("half cent rounds up", u"1.005"_qs, true, 1.01, u"1.01"_qs);
    accepted("half cent, binary below", u"2.675"_qs, true, 2.68, u"2.68"_qs);
    accepted("just below a half cent", u"1.00499999"_qs, true, 1.0, u"1.00"_qs);
    accepted("half cent carries", u"9.995"_qs, true, 10.0, u"10.00"_qs);
    accepted("half cent of a grouped amount", u"1,234.565"_qs, true, 1234.57, u"1234.57"_qs);
    accepted("balance: negative half cent", u"-1.005"_qs, false, -1.01, u"-1.01"_qs);
    accepted("balance: negative rounds to zero", u"-0.004"_qs, false, 0.0, u"0.00"_qs);
    accepted("balance: zero", u"0"_qs, false, 0.0, u"0.00"_qs);
    accepted("balance: negative", u"-5"_qs, false, -5.0, u"-5.00"_qs);
    // Digits that cannot change the amount are no reason to refuse it.
    accepted("many leading zeros", QString(400, u'0') + u"12.50"_qs, true, 12.5, u"12.50"_qs);
    accepted("many decimals", u"7."_qs + QString(2000, u'0') + u'9', true, 7.0, u"7.00"_qs);

    refused("zero", u"0"_qs, kAmountTooSmallMessage);
    refused("below a cent", u"0.009"_qs, kAmountTooSmallMessage);
    refused("rounds to zero", u"0.004"_qs, kAmountTooSmallMessage);
    refused("negative", u"-5"_qs, kAmountTooSmallMessage);
    refused("group separator as decimal", u"12,50"_qs, kOnlyNumbersMessage);
    refused("group in the cents", u"0,01"_qs, kOnlyNumbersMessage);
    refused("groups of one", u"1,2,3"_qs, kOnlyNumbersMessage);
    refused("leading group separator", u",5"_qs, kOnlyNumbersMessage);
    refused("trailing group separator", u"5,"_qs, kOnlyNumbersMessage);
    refused("group separator before point", u"1,.50"_qs, kOnlyNumbersMessage);
    refused("doubled group separator", u"1,,50"_qs, kOnlyNumbersMessage);
    refused("group too long", u"1,234567"_qs, kOnlyNumbersMessage);
    refused("top group too long", u"1234,567"_qs, kOnlyNumbersMessage);
    refused("group in the decimals", u"1.234,5"_qs, kOnlyNumbersMessage);
    refused("letters", u"abc"_qs, kOnlyNumbersMessage);
    refused("empty", QString(), kOnlyNumbersMessage);
    refused("sign only", u"-"_qs, kOnlyNumbersMessage);
    refused("point only", u"."_qs, kOnlyNumbersMessage);
    refused("exponent", u"1e3"_qs, kOnlyNumbersMessage);
    refused("currency sign", u"$5"_qs, kOnlyNumbersMessage);
    refused("two decimal points", u"1.2.3"_qs, kOnlyNumbersMessage);
    refused("nan", u"nan"_qs, kOnlyNumbersMessage);
    refused("infinity", u"inf"_qs, kOnlyNumbersMessage);
    refused("beyond any number", u'1' + QString(309, u'0'), kOnlyNumbersMessage);
    // A group separator after a leading zero is a mistyped decimal, not a thousand times the amount.
    refused("group after a leading zero", u"0,500"_qs, kOnlyNumbersMessage);
    refused("group after a leading zero, cents", u"0,050"_qs, kOnlyNumbersMessage);
    refused("group after leading zeros", u"00,500"_qs, kOnlyNumbersMessage);
    refused("zero-led group in millions", u"0,000,500"_qs, kOnlyNumbersMessage);

    acceptedIn(german, "de_DE: decimal comma", u"12,50"_qs, true, 12.5, u"12,50"_qs);
    acceptedIn(german, "de_DE: groups", u"1.250,00"_qs, true, 1250.0, u"1250,00"_qs);
    acceptedIn(german, "de_DE: leading zero", u"0,50"_qs, true, 0.5, u"0,50"_qs);
    refusedIn(german, "de_DE: group after a leading zero", u"0.500"_qs, kOnlyNumbersMessage);
    refusedIn(german, "de_DE: group after leading zeros", u"00.500"_qs, kOnlyNumbersMessage);
    refusedIn(german, "de_DE: point as decimal", u"12.50"_qs, kOnlyNumbersMessage);
}

} // namespace vtl::test
