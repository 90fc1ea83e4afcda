/*
 * Tests how a session records the last transaction in a settings table and the LastReceipt file:
 * amounts under the system locale's decimal point, key order, the date and time text under every
 * locale, and what is shown when the file cannot be written or read. Recorder loads a component,
 * fills its request and result, and saves through the session; the time tests call
 * recordTransaction straight with a fake clock set to 7:53:59 and a chosen locale. A failed write
 * leaves the earlier file and the in-memory record in place, and an unreadable file is replaced by
 * the next save.
 */
#include "app/session.h"
#include "payment/transactionrecord.h"
#include "tests/support/sessionfixture.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace vtl;
using vtl::test::FakeFileOperations;
using vtl::test::SessionFixture;

namespace {

// Each record call overwrites the one result with fixed card details and the given amount,
// account, balance and type, then saves; the file's contents show the cashier "Ann" and receipt
// number "R-7" passed in the constructor.
struct Recorder : SessionFixture
{
    Session session{platform()};
    Recorder()
    {
        QVERIFY(session.loadComponent());
        session.setFields({u"0.00"_qs, u"Ann"_qs, u"R-7"_qs, QString()});
    }
    void record(double amount, const QString &account, double balance = 0, const QString &type = u"CreditSale"_qs)
    {
        component->Request().Amount = amount;
        PaymentResult &r = component->mutableResult();
        r.AccountNumber = account;
        r.Balance = balance;
        r.TransactionType = type;
        r.CardType = u"VISA"_qs;
        r.ApprovalNumber = u"A1B2C3"_qs;
        r.BillingName = u"A=B SHOP"_qs;
        r.TransactionId = u"1001"_qs;
        session.SaveData();
    }
};

QString regional(QString text)
{
    // Every '.' becomes the system locale's decimal point: "12.50" is expected as "12,50" where
    // the locale uses a comma.
    return text.replace(u'.', QLocale::system().decimalPoint());
}

// The time half of a record made at 7:53:59 under the given locale.
QString recordedTime(const QLocale &locale)
{
    test::FakeClock clock;
    clock.now = QDateTime(QDate(2026, 12, 13), QTime(7, 53, 59));
    test::FakeComponent component;
    SettingsTable record;
    // Empty strings for the two text arguments and a fake component: only the time text is looked
    // at.
    recordTransaction(record, QString(), QString(), component, clock, locale);
    const QString date = locale.toString(clock.now.date(), QLocale::ShortFormat) + u' ';
    const QString text = record.text(u"SavedDate"_qs);
    // A missing date prefix is marked in the returned text, so the failing comparison shows what
    // was recorded.
    return text.startsWith(date) ? text.mid(date.size()) : u"(date missing) "_qs + text;
}

// The numbers written in a text, in any script's digits.
QList<int> numbersIn(const QString &text)
{
    // `current` is -1 while no number is being read; the space added to the text ends the last
    // number. "7:53:59 AM" gives [7, 53, 59], and the sort makes the order of hour and minute in a
    // format irrelevant.
    QList<int> numbers;
    int current = -1;
    for (const char32_t c : QString(text + u' ').toUcs4()) {
        if (QChar::isDigit(c))
            current = std::max(current, 0) * 10 + QChar::digitValue(c);
        else if (current >= 0)
            numbers.append(std::exchange(current, -1));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// What is wrong with a recorded time under a locale, or nothing: it must be the locale's
// own time (the numbers and the AM/AM word of its short time) with the seconds added,
// and nothing else: no time zone, no bracket or comma, no doubled or dangling space.
QString faultsOfRecordedTime(const QLocale &locale)
{
    const QString time = recordedTime(locale);
    const QDateTime at(QDate(2026, 12, 13), QTime(7, 53, 59));
    const QString shortTime = locale.toString(at.time(), QLocale::ShortFormat);
    QStringList faults;
    QList<int> expected = numbersIn(shortTime);
    // A short format without seconds gives [7, 53], to which 59 is added; one that has them
    // already keeps its list, so 59 is never counted twice.
    if (!expected.contains(59)) { // some short formats carry the seconds already
        expected.append(59);
        std::sort(expected.begin(), expected.end());
    }
    if (numbersIn(time) != expected)
        faults << u"numbers"_qs;
    // Only a locale whose short time shows the AM word must keep it in the recorded time.
    if (shortTime.contains(locale.amText(), Qt::CaseInsensitive) && !time.contains(locale.amText(), Qt::CaseInsensitive))
        faults << u"AM/PM"_qs;
    if (time.contains(at.timeZoneAbbreviation()))
        faults << u"time zone"_qs;
    if (time.isEmpty() || time.contains(u"  "_qs) || time.front().isSpace() || time.back().isSpace())
        faults << u"spaces"_qs;
    // The AM word may hold a comma of its own.
    const QString withoutAm = QString(time).remove(locale.amText(), Qt::CaseInsensitive);
    // Any opening or closing bracket, and an ASCII, Arabic, full-width or ideographic comma,
    // counts as a fault.
    for (const QChar c : withoutAm) {
        if (c.category() == QChar::Punctuation_Open || c.category() == QChar::Punctuation_Close
            || QStringView(u",\u060C\uFF0C\u3001").contains(c)) {
            faults << u"punctuation"_qs;
            break;
        }
    }
    // A dot may end an abbreviation ("ч."), not the seconds.
    if (time.size() > 1 && (time.back() == u':' || (time.back() == u'.' && time.chopped(1).back().isDigit())))
        faults << u"dangling separator"_qs;
    // A format letter the toolkit cannot format would come out as itself.
    if (locale.script() != QLocale::LatinScript) {
        // ASCII letters in a non-Latin-script time that are not in the AM word mean a format
        // letter was left unformatted.
        for (const QChar c : time) {
            if (c.isLetter() && c.unicode() < 128 && !locale.amText().contains(c, Qt::CaseInsensitive)) {
                faults << u"format letter"_qs;
                break;
            }
        }
    }
    // The result names the locale and the recorded time, so one failure message lists every
    // failing locale readably.
    return faults.isEmpty() ? QString() : locale.name() + u" \""_qs + time + u"\": "_qs + faults.join(u", "_qs);
}

} // namespace

namespace {

} // namespace

class TestTransactionRecord : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void freshRecordOrderAndFile();
    void keepsPlacesOfLoadedKeys();
    void dateUsesRegionalFormatsWithSeconds();
    void timeWithSecondsOnly_data();
    void timeWithSecondsOnly();
    void timeWithSecondsOnlyInEveryLocale();
    void failedRewriteIsReported_data();
    void failedRewriteIsReported();
    void unreadableRecordIsReplacedByNextTransaction();
};

void TestTransactionRecord::formats_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("balanceText");

    // "XX" plus the last four characters replaces a longer account, while a four-character account
    // is kept; the total always has two decimals, the balance only as many as it needs: 25 gives
    // "25", 12.5 gives "12.5".
    QTest::newRow("twelve and a half") << 12.5 << u"XXXXXXXXXXXX4242"_qs << 0.0 << u"12.50"_qs << u"XX4242"_qs << u"0"_qs;
    QTest::newRow("over a thousand") << 1234.5 << u"4242"_qs << 0.0 << u"1234.50"_qs << u"4242"_qs << u"0"_qs;
    QTest::newRow("void") << 0.0 << QString() << 0.0 << u"0.00"_qs << QString() << u"0"_qs;
    QTest::newRow("gift balance") << 10.0 << u"XXXXXXXXXXXX1234"_qs << 25.0 << u"10.00"_qs << u"XX1234"_qs << u"25"_qs;
    QTest::newRow("partial balance") << 10.0 << u"1234"_qs << 12.5 << u"10.00"_qs << u"1234"_qs << u"12.5"_qs;
}

void TestTransactionRecord::formats()
{
    QFETCH(double, amount);
    QFETCH(QString, account);
    QFETCH(double, balance);
    QFETCH(QString, total);
    QFETCH(QString, masked);
    QFETCH(QString, balanceText);

    Recorder r;
    r.record(amount, account, balance);
    QCOMPARE(r.session.lastReceipt().text(u"SavedAmountTotal"_qs), regional(total));
    QCOMPARE(r.session.lastReceipt().text(u"SavedMaskedAccount"_qs), masked);
    // The balance is kept in the table as a number, not as text.
    QVERIFY(r.session.lastReceipt().get(u"SavedAmountBalance"_qs).isDouble());
    // The file line holds the balance in the locale's decimal point and ends in CRLF.
    QVERIFY(r.folder.read(kLastReceiptFile).contains((u"SavedAmountBalance="_qs + regional(balanceText) + u"\r\n"_qs).toUtf8()));
}

void TestTransactionRecord::freshRecordOrderAndFile()
{
    Recorder r;
    // No file is there yet, so the table starts empty and the keys come in the order the record
    // writes them.
    r.session.loadSettingsFiles(); // a fresh record file; the table stays empty
    r.record(12.5, u"XXXXXXXXXXXX4242"_qs);
    // The second record replaces the first's values, so each key appears once with the 7.00 sale's
    // values.
    r.record(7, u"XXXXXXXXXXXX1111"_qs); // two in a row: one entry per key, the second's values
    const QString date = r.session.lastReceipt().text(u"SavedDate"_qs);
    const QByteArray expected = (u"SavedCashier=Ann\r\nSavedReceiptNo=R-7\r\nSavedDate="_qs + date
                                 + u"\r\nSavedAmountTotal="_qs + regional(u"7.00"_qs)
                                 + u"\r\nSavedMaskedAccount=XX1111\r\nSavedAccountCardType=VISA\r\n"
                                   "SavedTransactionType=CreditSale\r\nSavedApprovalNumberResult=A1B2C3\r\n"
                                   "SavedBillingName=A=B SHOP\r\nSavedTransID=1001\r\nSavedAmountBalance=0\r\n"_qs)
                                    .toUtf8();
    QCOMPARE(r.folder.read(kLastReceiptFile), expected);

    // After a restart the billing name comes back whole.
    Session restarted(r.platform());
    restarted.loadSettingsFiles();
    // "A=B SHOP" contains '=', so the billing name comes back whole only if each line is split at
    // its first '='.
    QCOMPARE(restarted.lastReceipt().text(u"SavedBillingName"_qs), u"A=B SHOP"_qs);
}

void TestTransactionRecord::keepsPlacesOfLoadedKeys()
{
    Recorder r;
    r.folder.write(kLastReceiptFile, "Extra=kept\r\nSavedTransID=old\r\n");
    r.session.loadSettingsFiles();
    r.record(1, u"4242"_qs);
    const QStringList keys = r.session.lastReceipt().keys();
    // Keys already in the loaded file keep their places; keys the record adds come after them.
    QCOMPARE(keys.mid(0, 3), (QStringList{u"Extra"_qs, u"SavedTransID"_qs, u"SavedCashier"_qs}));
    // The eleven keys a record writes, SavedTransID among them, plus the loaded "Extra".
    QCOMPARE(keys.size(), 12);
}

void TestTransactionRecord::dateUsesRegionalFormatsWithSeconds()
{
    Recorder r;
    r.record(1, u"4242"_qs);
    const QString date = r.session.lastReceipt().text(u"SavedDate"_qs);
    const QString expectedDate = QLocale::system().toString(QDate(2026, 3, 7), QLocale::ShortFormat);
    QVERIFY2(date.startsWith(expectedDate + u' '), qPrintable(date));
    // Either form of the hour is accepted, with or without a leading zero, as the locale gives it.
    QVERIFY2(date.contains(u"05:09") || date.contains(u"5:09"), qPrintable(date));
    // The ":09" seconds must follow the minutes even where the short time format has none.
    QVERIFY2(date.contains(u":09"), qPrintable(date)); // seconds
    QVERIFY2(!date.contains(u"UTC") && !date.contains(u"GMT"), qPrintable(date));
}

void TestTransactionRecord::timeWithSecondsOnly_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("time");
    // Computed through the locale, so the expected AM text is the locale's own; the my_MM row is
    // computed so it uses that locale's digits.
    QTest::newRow("en_US") << u"en_US"_qs << QLocale(u"en_US"_qs).toString(QTime(7, 53, 59), u"h:mm:ss AP"_qs);
    QTest::newRow("de_DE") << u"de_DE"_qs << u"07:53:59"_qs;
    QTest::newRow("es_ES, zone in brackets") << u"es_ES"_qs << u"7:53:59"_qs;
    QTest::newRow("be_BY, zone after a comma") << u"be_BY"_qs << u"07:53:59"_qs;
    QTest::newRow("my_MM, zone first") << u"my_MM"_qs << QLocale(u"my_MM"_qs).toString(QTime(7, 53, 59), u"HH:mm:ss"_qs);
}

void TestTransactionRecord::timeWithSecondsOnly()
{
    QFETCH(QString, locale);
    QFETCH(QString, time);
    QCOMPARE(recordedTime(QLocale(locale)), time);
}

void TestTransactionRecord::timeWithSecondsOnlyInEveryLocale()
{
    QStringList faults;
    // Every locale Qt knows; the faults are gathered so one run lists them all.
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (const QString fault = faultsOfRecordedTime(locale); !fault.isEmpty())
            faults << fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_qs)));
}

void TestTransactionRecord::failedRewriteIsReported_data()
{
    using Failing = FakeFileOperations::Failing;
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QString>("reason");
    // An empty reason only requires the message's fixed start, so any error text passes.
    QTest::newRow("folder in its place") << true << Failing::Nothing << QString();
    QTest::newRow("sync fails") << false << Failing::Sync << u"Input/output error"_qs;
    QTest::newRow("rename fails") << false << Failing::Rename << u"No space left on device"_qs;
}

void TestTransactionRecord::failedRewriteIsReported()
{
    QFETCH(bool, folderInItsPlace);
    QFETCH(FakeFileOperations::Failing, failing);
    QFETCH(QString, reason);

    Recorder r;
    // A folder at the file's path stops any rewrite; otherwise a first record makes the file that
    // the failing second write must leave as it was.
    if (folderInItsPlace)
        QVERIFY(QDir(r.folder.path()).mkdir(kLastReceiptFile));
    else
        r.record(1, u"1111"_qs);
    const QByteArray before = r.folder.read(kLastReceiptFile);
    // Set after the first record, so only the second write fails.
    r.fileOperations.failing = failing;
    r.record(12.5, u"4242"_qs);

    const QStringList shown = r.messages.take();
    // One failed save shows exactly one message.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(u"LastReceipt.txt could not be saved: "_qs + reason), qPrintable(shown.first()));
    QVERIFY(shown.first().endsWith(u"The previous file is kept."_qs));
    if (folderInItsPlace)
        QVERIFY(QFileInfo(r.folder.filePath(kLastReceiptFile)).isDir());
    else
        QCOMPARE(r.folder.read(kLastReceiptFile), before);
    // Nothing else is left in the folder beside the record file or folder.
    QCOMPARE(r.folder.entries().size(), 1);
    // The record itself is kept, so the receipt can still be printed.
    QCOMPARE(r.session.lastReceipt().text(u"SavedMaskedAccount"_qs), u"4242"_qs);
}

// The record file holds only the transaction before, which the next one replaces in
// any case; so a record that cannot be read (here: write-only) does not stop the next
// transaction being kept for a reprint after a restart.
void TestTransactionRecord::unreadableRecordIsReplacedByNextTransaction()
{
    Recorder r;
    r.folder.write(kLastReceiptFile, "SavedTransID=999\r\n");
    // An unprivileged user is needed because the write-only mode set next keeps that user from
    // reading the file.
    test::handToUnprivileged(r.folder.path());
    // Mode 0200 lets the owner write the file but not read it.
    QCOMPARE(::chmod(QFile::encodeName(r.folder.filePath(kLastReceiptFile)).constData(), 0200), 0);
    // The checks run as the unprivileged user and return their findings as text; empty text means
    // every expectation held.
    const QString findings = test::runUnprivileged([&] {
        test::Findings f;
        r.session.loadSettingsFiles();
        const QStringList shown = r.messages.take();
        f.expect(shown.size() == 1 && shown.first().startsWith(u"LastReceipt.txt could not be read: "_qs),
                 u"start-up: "_qs + shown.join(u" | "_qs));
        r.record(12.5, u"4242"_qs);
        // Saving replaces the unreadable file without showing any message.
        f.expect(r.messages.take().isEmpty(), u"the record was not saved"_qs);
        Session restarted(r.platform());
        restarted.loadSettingsFiles();
        // The new file is readable, so the restart shows nothing and finds the new record.
        f.expect(r.messages.take().isEmpty(), u"the restart still cannot read the record"_qs);
        f.expect(restarted.lastReceipt().text(u"SavedMaskedAccount"_qs) == u"4242"_qs, u"the record after a restart"_qs);
        return f.text();
    });
    QVERIFY2(findings.isEmpty(), qPrintable(findings));
}

QTEST_MAIN(TestTransactionRecord)
#include "tst_transactionrecord.moc"
