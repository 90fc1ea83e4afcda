/*
 * Checks how a session that has recorded a credit sale prints it and hands it to mail. The
 * fixture's printer, mail and message recorders log each job, each handover and each message shown
 * to the clerk. Counter sets the session up with e-mail on, two recipients and a subject. Each
 * test then changes a setting and calls printRecordedReceipt or EmailReceipt. EmailSend and
 * EmailSendWithoutDisplay choose between no mail, a mail displayed for editing and a mail sent
 * outright, while a refused address stops only the mail.
 */
#include "app/session.h"
#include "settings/emailkeys.h"
#include "settings/receiptkeys.h"
#include "tests/support/receiptsamples.h"
#include "tests/support/sessionfixture.h"
#include "tests/support/windowfixture.h"

#include <QTest>

using namespace vtl;
using vtl::test::SessionFixture;

namespace {

// A session that has recorded a credit sale, with e-mail on and two addresses.
struct Counter : SessionFixture
{
    // Held in an optional so a test can end the session with reset() while the fixture and its
    // recorders live on.
    std::optional<Session> session{std::in_place, platform()};

    Counter()
    {
        // loadComponent must succeed before the settings files are loaded. The recorded sale is
        // then set directly, without running a transaction.
        QVERIFY(session->loadComponent());
        session->loadSettingsFiles();
        session->lastReceipt() = test::creditSaleRecord();
        setEmail(EmailKey::EmailSend, u"True"_qs);
        setEmail(EmailKey::EmailToAddress, u"a@example.com; b@example.com"_qs);
        setEmail(EmailKey::EmailSubject, u"Your receipt"_qs);
    }
    // Sets a key of EmailSettings; a null value removes it.
    void setEmail(const QString &key, const QString &value)
    {
        // A data row's QString() therefore stands for a key missing from the settings, which
        // differs from an empty value.
        if (value.isNull())
            session->emailSettings().remove(key);
        else
            session->emailSettings().set(key, value);
    }
};

// The recipients of Counter's address setting, split at the semicolon with the spaces trimmed.
const QStringList kBoth{u"a@example.com"_qs, u"b@example.com"_qs};

} // namespace

class TestEmailReceipt : public QObject
{
    Q_OBJECT
private slots:
    void printReceiptSendsOrDisplays_data();
    void printReceiptSendsOrDisplays();
    void mailGoesWithNoCopiesToPrint();
    void badAddressStopsTheMailNotThePrint_data();
    void badAddressStopsTheMailNotThePrint();
    void sendingNeedsAnAddress();
    void laterFailureIsToldOnce();
    void emailReceiptAloneIgnoresEmailSend();
    void closingTheWindowWaitsForHandovers();
};

void TestEmailReceipt::printReceiptSendsOrDisplays_data()
{
    QTest::addColumn<QString>("emailSend");
    QTest::addColumn<QString>("withoutDisplay");
    QTest::addColumn<QString>("expected"); // "sent", "displayed" or "nothing"

    // EmailSendWithoutDisplay counts as on for 1 or True and as off for 0, False or no key.
    // EmailSend also accepts 1, and any off or missing value means no mail at all.
    QTest::newRow("without display 0") << u"True"_qs << u"0"_qs << u"displayed"_qs;
    QTest::newRow("without display False") << u"True"_qs << u"False"_qs << u"displayed"_qs;
    QTest::newRow("without display absent") << u"True"_qs << QString() << u"displayed"_qs;
    QTest::newRow("without display 1") << u"True"_qs << u"1"_qs << u"sent"_qs;
    QTest::newRow("without display True") << u"True"_qs << u"True"_qs << u"sent"_qs;
    QTest::newRow("e-mail 1 (a check box)") << u"1"_qs << u"1"_qs << u"sent"_qs;
    QTest::newRow("e-mail False") << u"False"_qs << u"1"_qs << u"nothing"_qs;
    QTest::newRow("e-mail 0") << u"0"_qs << u"0"_qs << u"nothing"_qs;
    QTest::newRow("e-mail absent") << QString() << u"1"_qs << u"nothing"_qs;
}

void TestEmailReceipt::printReceiptSendsOrDisplays()
{
    QFETCH(QString, emailSend);
    QFETCH(QString, withoutDisplay);
    QFETCH(QString, expected);

    Counter counter;
    counter.setEmail(EmailKey::EmailSend, emailSend);
    counter.setEmail(EmailKey::EmailSendWithoutDisplay, withoutDisplay);
    counter.session->printRecordedReceipt();

    // Every row prints exactly one job and shows no message, whatever happens to the mail.
    QCOMPARE(counter.messages.take(), QStringList());
    QCOMPARE(counter.printer.jobs.size(), 1);
    if (expected == u"nothing") {
        QCOMPARE(counter.mail.handovers.size(), 0);
        return;
    }
    QCOMPARE(counter.mail.handovers.size(), 1);
    const auto &handover = counter.mail.handovers.at(0);
    QCOMPARE(handover.sent, expected == u"sent");
    QCOMPARE(handover.message.to, kBoth);
    // The subject is the subject setting, a space, and the recorded sale's billing name.
    QCOMPARE(handover.message.subject, u"Your receipt JOHN DOE"_qs);
    // The body has CR LF line ends, starting with the header lines and the receipt number and
    // ending with the name and footer.
    QVERIFY(handover.message.body.startsWith(u"Header1\r\nHeader2\r\nHeader3\r\n\r\nReceipt No.: R-17\r\n"_qs));
    QVERIFY(handover.message.body.endsWith(u"JOHN DOE\r\n\r\nThank You\r\nFor Shopping With Us.\r\n\r\n"_qs));
}

void TestEmailReceipt::mailGoesWithNoCopiesToPrint()
{
    Counter counter;
    // With zero copies nothing is printed, yet the mail still goes out.
    counter.session->receiptSettings().set(ReceiptKey::IntCopiesToPrint, u"0"_qs);
    counter.session->printRecordedReceipt();
    QCOMPARE(counter.printer.jobs.size(), 0);
    QCOMPARE(counter.mail.handovers.size(), 1);
    QCOMPARE(counter.messages.take(), QStringList());
}

void TestEmailReceipt::badAddressStopsTheMailNotThePrint_data()
{
    QTest::addColumn<QString>("withoutDisplay");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("named");

    // Each row holds one address the session refuses: a display-name form, an entry starting with
    // a dash, and an entry with a line break and another header line. The message quotes the entry
    // as it was written.
    QTest::newRow("display, display name") << u"False"_qs << u"a@example.com; Jane <j@example.com>"_qs
                                           << u"Jane <j@example.com>"_qs;
    QTest::newRow("send, option") << u"True"_qs << u"-fattacker@example.com"_qs << u"-fattacker@example.com"_qs;
    QTest::newRow("send, smuggled header") << u"True"_qs << u"a@example.com\r\nBcc: x@example.com"_qs
                                           << u"a@example.com\r\nBcc: x@example.com"_qs;
}

void TestEmailReceipt::badAddressStopsTheMailNotThePrint()
{
    QFETCH(QString, withoutDisplay);
    QFETCH(QString, to);
    QFETCH(QString, named);

    Counter counter;
    counter.setEmail(EmailKey::EmailSendWithoutDisplay, withoutDisplay);
    counter.setEmail(EmailKey::EmailToAddress, to);
    counter.session->printRecordedReceipt();

    QCOMPARE(counter.mail.handovers.size(), 0);
    QCOMPARE(counter.printer.jobs.size(), 1);
    const QStringList shown = counter.messages.take();
    QCOMPARE(shown.size(), 1);
    // Only the mail is stopped: the print job above still went out, and exactly one message names
    // the entry in quotes.
    QVERIFY2(shown.at(0).startsWith(u"The receipt was not e-mailed: \""_qs + named + u'"'), qPrintable(shown.at(0)));
}

void TestEmailReceipt::sendingNeedsAnAddress()
{
    Counter counter;
    // Only separators and spaces, so splitting leaves no address to send to.
    counter.setEmail(EmailKey::EmailToAddress, u" ; "_qs);
    counter.setEmail(EmailKey::EmailSendWithoutDisplay, u"True"_qs);
    counter.session->printRecordedReceipt();
    QCOMPARE(counter.mail.handovers.size(), 0);
    QCOMPARE(counter.messages.take(),
             QStringList{u"The receipt was not e-mailed: Email To Address holds no address to send it to."_qs});

    // Shown for editing, the mail opens without a recipient.
    counter.setEmail(EmailKey::EmailSendWithoutDisplay, u"False"_qs);
    // Displayed for editing, an empty recipient list is accepted, and the receipt is printed a
    // second time.
    counter.session->printRecordedReceipt();
    QCOMPARE(counter.mail.handovers.size(), 1);
    QCOMPARE(counter.mail.handovers.at(0).message.to, QStringList());
    QCOMPARE(counter.printer.jobs.size(), 2);
}

void TestEmailReceipt::laterFailureIsToldOnce()
{
    Counter counter;
    counter.setEmail(EmailKey::EmailSendWithoutDisplay, u"True"_qs);
    counter.session->printRecordedReceipt();
    QCOMPARE(counter.printer.jobs.size(), 1);
    QCOMPARE(counter.messages.take(), QStringList());

    // A handover reports a later failure through failed(). Its text reaches the clerk unchanged
    // and is taken once.
    counter.mail.handovers.at(0).failed(u"sendmail ended with exit code 75"_qs);
    QCOMPARE(counter.messages.take(), QStringList{u"sendmail ended with exit code 75"_qs});

    // A report arriving after the session ended has no one to tell.
    counter.session->printRecordedReceipt();
    // reset() destroys the session while the mail recorder keeps the handover. Calling failed() on
    // it afterwards must add no message.
    counter.session.reset();
    counter.mail.handovers.at(1).failed(u"too late"_qs);
    QCOMPARE(counter.messages.take(), QStringList());
}

void TestEmailReceipt::emailReceiptAloneIgnoresEmailSend()
{
    // The settings window's Test Email mails whatever EmailSend says, and prints nothing.
    Counter counter;
    counter.setEmail(EmailKey::EmailSend, u"False"_qs);
    counter.session->EmailReceipt();
    QCOMPARE(counter.mail.handovers.size(), 1);
    QCOMPARE(counter.printer.jobs.size(), 0);
}

void TestEmailReceipt::closingTheWindowWaitsForHandovers()
{
    test::WindowFixture window;
    window.start();
    // Starting a handover leaves it open, so finish has not been called yet.
    window.form->session().EmailReceipt();
    QCOMPARE(window.mail.handovers.size(), 1);
    QCOMPARE(window.mail.finishCalls, 0);
    // Closing the form calls the mail's finish exactly once, so open handovers are waited on
    // before the window goes.
    window.form->close();
    QCOMPARE(window.mail.finishCalls, 1);
}

QTEST_MAIN(TestEmailReceipt)
#include "tst_emailreceipt.moc"
