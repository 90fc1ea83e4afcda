/*
 * Unit tests for SettingsTable and SettingsValue. The table tests fix that a key keeps the place
 * of its first insertion, that reading an absent key adds it empty, that keys match letter case
 * exactly, and that moving keys to the end keeps a steady order. The data-driven test fixes how
 * one value reads as a flag and as a 16-bit count.
 */
#include "settings/settingstable.h"

#include <QTest>

using vtl::SettingsTable;
using vtl::SettingsValue;

class TestSettingsTable : public QObject
{
    Q_OBJECT
private slots:
    void keepsFirstInsertionOrder();
    void getOfAbsentKeyInsertsEmpty();
    void keysAreCaseSensitive();
    void orderSurvivesManyReloads();
    void valueReadings_data();
    void valueReadings();
};

void TestSettingsTable::keepsFirstInsertionOrder()
{
    SettingsTable table;
    table.set(QStringLiteral("A"), QStringLiteral("1"));
    table.set(QStringLiteral("B"), QStringLiteral("2"));
    table.set(QStringLiteral("C"), QStringLiteral("3"));
    // Overwriting an existing key changes its value but not its place, so A stays first.
    table.set(QStringLiteral("A"), QStringLiteral("changed"));
    QCOMPARE(table.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // add refuses a key that is already present and reports it by returning false.
    QVERIFY(!table.add(QStringLiteral("B"), QStringLiteral("x")));
    table.remove(QStringLiteral("A"));
    // After remove, add succeeds and appends the key at the end, giving B, C, A.
    QVERIFY(table.add(QStringLiteral("A"), QStringLiteral("back")));
    QCOMPARE(table.keys(), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    QCOMPARE(table.text(QStringLiteral("A")), QStringLiteral("back"));
}

void TestSettingsTable::getOfAbsentKeyInsertsEmpty()
{
    SettingsTable table;
    QVERIFY(table.get(QStringLiteral("VoidPrefix")).isEmpty());
    QVERIFY(table.contains(QStringLiteral("VoidPrefix")));
    // flag on an absent key inserts it too, like get, so VoidPrefix, Missing and Count make the
    // three keys counted below.
    QVERIFY(!table.flag(QStringLiteral("Missing")));
    QCOMPARE(table.get(QStringLiteral("Count")).toCount(), qint16(0));
    QCOMPARE(table.keys().size(), 3);
}

void TestSettingsTable::keysAreCaseSensitive()
{
    SettingsTable table;
    table.set(QStringLiteral("displaygiftbuttons"), QStringLiteral("True"));
    // A differently cased name is a new, absent key: flag reads false and adds it, so the table
    // holds two keys.
    QVERIFY(!table.flag(QStringLiteral("DisplayGiftButtons")));
    QCOMPARE(table.size(), 2);
}

void TestSettingsTable::orderSurvivesManyReloads()
{
    // Enough removals to make the table tidy its order more than once.
    SettingsTable table;
    QStringList expected;
    for (int i = 0; i < 300; ++i)
        table.set(QString::number(i), QString::number(i));
    // Each round moves the 150 even-numbered keys to the end in rising order, 450 moves in all;
    // after the first round the order is odds then evens, and the later rounds keep it.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; i += 2)
            table.replaceAtEnd(QString::number(i), QStringLiteral("r%1").arg(round));
    }
    for (int i = 1; i < 300; i += 2)
        expected.append(QString::number(i));
    for (int i = 0; i < 300; i += 2)
        expected.append(QString::number(i));
    QCOMPARE(table.keys(), expected);
    // Key 4 was last replaced in round 2, while odd keys keep the value they were first given.
    QCOMPARE(table.text(QStringLiteral("4")), QStringLiteral("r2"));
    QCOMPARE(table.text(QStringLiteral("5")), QStringLiteral("5"));
    table.remove(QStringLiteral("5"));
    QVERIFY(!table.keys().contains(QStringLiteral("5")));
    QCOMPARE(table.size(), 299);
}

void TestSettingsTable::valueReadings_data()
{
    QTest::addColumn<SettingsValue>("value");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("countInRange");

    // Flag words ignore letter case, and any word or the empty value counts as 0 with the count
    // still reported in range.
    QTest::newRow("True") << SettingsValue(QStringLiteral("True")) << true << 0 << true;
    QTest::newRow("TRUE") << SettingsValue(QStringLiteral("TRUE")) << true << 0 << true;
    QTest::newRow("false word") << SettingsValue(QStringLiteral("false")) << false << 0 << true;
    QTest::newRow("text 1") << SettingsValue(QStringLiteral("1")) << true << 1 << true;
    QTest::newRow("text 0") << SettingsValue(QStringLiteral("0")) << false << 0 << true;
    QTest::newRow("integer 1") << SettingsValue(qint16(1)) << true << 1 << true;
    QTest::newRow("other number") << SettingsValue(QStringLiteral("-3")) << true << -3 << true;
    QTest::newRow("empty") << SettingsValue() << false << 0 << true;
    QTest::newRow("other word") << SettingsValue(QStringLiteral("Yes")) << false << 0 << true;
    // Fractions round half to even: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half rounds to even down") << SettingsValue(2.5) << true << 2 << true;
    QTest::newRow("half rounds to even up") << SettingsValue(3.5) << true << 4 << true;
    // 40000 is above the qint16 maximum of 32767, so the count is 0 with ok false while the flag
    // still reads true.
    QTest::newRow("out of range") << SettingsValue(QStringLiteral("40000")) << true << 0 << false;
}

void TestSettingsTable::valueReadings()
{
    QFETCH(SettingsValue, value);
    QFETCH(bool, flag);
    QFETCH(int, count);
    QFETCH(bool, countInRange);
    QCOMPARE(value.toFlag(), flag);
    bool ok = false;
    QCOMPARE(int(value.toCount(&ok)), count);
    QCOMPARE(ok, countInRange);
}

QTEST_GUILESS_MAIN(TestSettingsTable)
#include "tst_settingstable.moc"
