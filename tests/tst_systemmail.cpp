/*
 * Tests a service that hands mail to outside programs: sendmail to send it, xdg-email to open it
 * in the desktop's mail program. FakePrograms supplies shell scripts standing in for those
 * programs, and `@DIR@` in a script stands for their folder, so a script can record its arguments
 * and input there. The service returns at once and tells each failure through a callback later;
 * tests call finishHandovers, or destroy the service, before reading what a program recorded, and
 * wait a little before checking that no late report came.
 */
#include "platform/systemmailservice.h"
#include "tests/support/fakeprograms.h"

#include <QTest>

using namespace vtl;
using vtl::test::FakePrograms;

namespace {

using namespace std::chrono_literals;

// Two recipients, a subject with a leading space and a non-ASCII letter, and a body with CRLF line
// ends and a line starting with "--", so the tests see line ends converted, the letter encoded and
// nothing in the body taken as a program option.
const MailMessage kMail{{u"a@example.com"_qs, u"b@example.com"_qs},
                        u" JOSÉ DOE"_qs,
                        u"Header1\r\n\r\n-- not an option\r\nJOSÉ DOE\r\n"_qs};

// The 2 s limit is the one the "sendmail silent" row names as "2 seconds"; with no fallbacks,
// sendmail is looked for on PATH only.
SystemMailOptions quick()
{
    SystemMailOptions options;
    options.timeLimit = 2000ms;
    options.sendmailFallbacks = {};
    return options;
}

// Writes each argument ending in a NUL byte to sendmail.args and the piped message to sendmail.in,
// so arguments holding spaces come back whole.
const QByteArray kRecordingSendmail = "printf '%s\\0' \"$@\" > '@DIR@/sendmail.args'\n"
                                      "/bin/cat > '@DIR@/sendmail.in'";

} // namespace

class TestSystemMail : public QObject
{
    Q_OBJECT
private slots:
    void sendPipesTheMessageToSendmail();
    void sendmailOnPathThenFallbacks();
    void displayPassesTheMailToXdgEmail();
    void failuresAreToldOnce_data();
    void failuresAreToldOnce();
    void mailHandedOverJustBeforeTheEndIsNotLost();
    void displayedMailProgramIsLeftRunning();
};

void TestSystemMail::sendPipesTheMessageToSendmail()
{
    FakePrograms programs;
    programs.add(u"sendmail"_qs, kRecordingSendmail);
    QStringList reports;
    SystemMailService service(quick());
    service.send(kMail, [&reports](const QString &reason) { reports.append(reason); });
    // The handover runs apart from the caller; it must be over before the recorded files are read.
    service.finishHandovers();

    // "-i" and "--" come before the recipients, so no address can be read as an option.
    QCOMPARE(programs.recordedArguments(u"sendmail.args"_qs),
             (QStringList{u"-i"_qs, u"--"_qs, u"a@example.com"_qs, u"b@example.com"_qs}));
    const QByteArray message = programs.read(u"sendmail.in"_qs);
    // The body's CRLF line ends reach sendmail as LF only.
    QVERIFY(!message.contains('\r'));
    QVERIFY2(message.contains("\nTo: a@example.com, b@example.com\n"), message.constData());
    // É is sent as its UTF-8 bytes in quoted-printable, hence "=C3=89"; the "--" line comes
    // through as body text.
    QVERIFY2(message.contains("\nContent-Transfer-Encoding: quoted-printable\n\n"
                              "Header1\n\n-- not an option\nJOS=C3=89 DOE\n"),
             message.constData());
    QCOMPARE(reports, QStringList());
}

void TestSystemMail::sendmailOnPathThenFallbacks()
{
    FakePrograms fallback;
    fallback.add(u"sendmail"_qs, "exit 0");
    FakePrograms programs(FakePrograms::Path::Alone);
    SystemMailOptions options = quick();
    options.sendmailFallbacks = {fallback.filePath(u"missing"_qs), fallback.filePath(u"sendmail"_qs)};
    SystemMailService service(options);
    // With no sendmail on PATH, the missing fallback is skipped and the next one that exists is
    // chosen.
    QCOMPARE(service.findSendmail(), fallback.filePath(u"sendmail"_qs));
    programs.add(u"sendmail"_qs, "exit 0");
    // Asked again after one appears on PATH, the service picks that one over the fallbacks, so the
    // lookup is done on each call.
    QCOMPARE(service.findSendmail(), programs.filePath(u"sendmail"_qs));
}

void TestSystemMail::displayPassesTheMailToXdgEmail()
{
    FakePrograms programs;
    programs.addArgumentRecorder(u"xdg-email"_qs);
    QStringList reports;
    SystemMailService service(quick());
    service.display(kMail, [&reports](const QString &reason) { reports.append(reason); });
    // display returns before xdg-email runs, so the test waits up to 10 s for the recorded
    // arguments.
    QTRY_VERIFY_WITH_TIMEOUT(programs.exists(u"args"_qs), 10000);

    // Subject and body go over as they are, leading space and CRLF included; only the recipients
    // come last.
    QCOMPARE(programs.recordedArguments(u"args"_qs),
             (QStringList{u"--utf8"_qs, u"--subject"_qs, kMail.subject, u"--body"_qs, kMail.body, u"a@example.com"_qs,
                          u"b@example.com"_qs}));
    QTest::qWait(100);
    QCOMPARE(reports, QStringList());
}

void TestSystemMail::failuresAreToldOnce_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QString>("program"); // empty: no program on PATH at all
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected"); // @DIR@ stands for the programs' folder

    QTest::newRow("no sendmail") << true << QString() << QByteArray()
                                 << u"The receipt was not e-mailed: no sendmail program was found. Install a mail "
                                    "transfer agent, for example msmtp-mta."_qs;
    // Exit code 75 and the first non-empty line of the error output, trimmed, make up the details;
    // the empty first line and the second line are left out.
    QTest::newRow("sendmail refuses")
        << true << u"sendmail"_qs
        << QByteArray("/bin/cat > /dev/null\nprintf '\\n  first problem\\nsecond problem\\n' >&2\nexit 75")
        << u"The receipt was not e-mailed: the mail transfer agent did not accept it. Details: sendmail ended with "
           "exit code 75 (first problem)."_qs;
    // Sleeping 60 s outlasts the 2 s limit from quick(), so the limit, not the program, ends this
    // case.
    QTest::newRow("sendmail silent") << true << u"sendmail"_qs << QByteArray("exec /bin/sleep 60")
                                     << u"The receipt was not e-mailed: the mail transfer agent (sendmail) gave no "
                                        "answer within 2 seconds."_qs;
    // The shell kills itself with a segmentation signal, which the service must tell apart from a
    // non-zero exit.
    QTest::newRow("sendmail crashes") << true << u"sendmail"_qs << QByteArray("kill -SEGV $$")
                                      << u"The receipt was not e-mailed: the mail transfer agent (sendmail) stopped "
                                         "unexpectedly."_qs;
    QTest::newRow("no xdg-email") << false << QString() << QByteArray()
                                  << u"The receipt was not opened in a mail program: xdg-email was not found. Install "
                                     "xdg-utils and a mail program."_qs;
    // The words of the desktop, not of xdg-email's inner workings, come first.
    QTest::newRow("no mail program for xdg-email")
        << false << u"xdg-email"_qs
        << QByteArray("printf 'grep: /usr/share/applications//: Is a directory\\n' >&2\nexit 3")
        << u"The receipt was not opened in a mail program: no mail program is set up to open new mail. Choose one "
           "as the desktop's default e-mail application (in the desktop's settings, under default applications), "
           "then try again. Details: xdg-email ended with exit code 3 (grep: /usr/share/applications//: Is a "
           "directory)."_qs;
    QTest::newRow("mail program does not open")
        << false << u"xdg-email"_qs << QByteArray("exit 4")
        << u"The receipt was not opened in a mail program: the desktop's default e-mail application did not open. "
           "Check that it starts, or choose another one in the desktop's settings, then try again. Details: "
           "xdg-email ended with exit code 4."_qs;
}

void TestSystemMail::failuresAreToldOnce()
{
    QFETCH(bool, send);
    QFETCH(QString, program);
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);

    // With no program added, nothing is found at all, since only the fake programs' folder is
    // searched.
    FakePrograms programs(FakePrograms::Path::Alone);
    if (!program.isEmpty())
        programs.add(program, script);
    QStringList reports;
    {
        SystemMailService service(quick());
        const auto report = [&reports](const QString &reason) { reports.append(reason); };
        send ? service.send(kMail, report) : service.display(kMail, report);
        // The caller goes on at once; the failure comes later.
        QCOMPARE(reports, QStringList());
        // Exactly one report within 10 s; finishing the handovers and running pending events
        // afterwards lets a second report show up before the comparison below.
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 10000);
        service.finishHandovers();
        QCoreApplication::processEvents();
    }
    // The service is destroyed before this check, so a report made while it ends would also fail
    // the comparison.
    QCOMPARE(reports, QStringList{QString(expected).replace(u"@DIR@"_qs, programs.path())});
}

void TestSystemMail::mailHandedOverJustBeforeTheEndIsNotLost()
{
    FakePrograms programs;
    // The sleep keeps the program busy well after the service below is destroyed.
    programs.add(u"sendmail"_qs, "/bin/sleep 0.5\n" + kRecordingSendmail);
    QStringList reports;
    {
        SystemMailService service(quick());
        service.send(kMail, [&reports](const QString &reason) { reports.append(reason); });
    } // the program ends without returning to its event loop
    // The whole message reached the program, so destroying the service waited for the handover to
    // finish instead of cutting it off.
    QVERIFY(programs.read(u"sendmail.in"_qs).endsWith("JOS=C3=89 DOE\n"));
    QCOMPARE(reports, QStringList());
}

void TestSystemMail::displayedMailProgramIsLeftRunning()
{
    // A mail program still open when its time limit passes or the program ends is
    // neither a failure nor stopped.
    FakePrograms programs;
    // The program runs 2 s, past the 500 ms limit and past the service's end, then exits with 1;
    // neither its running long nor that exit code may be reported.
    programs.add(u"xdg-email"_qs, "/bin/sleep 2\nprintf done > '@DIR@/done'\nexit 1");
    QStringList reports;
    {
        SystemMailOptions options = quick();
        options.timeLimit = 500ms;
        SystemMailService service(options);
        service.display(kMail, [&reports](const QString &reason) { reports.append(reason); });
        QTest::qWait(800);
    }
    // The "done" file proves the program was not stopped when the time limit passed or the service
    // was destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(programs.exists(u"done"_qs), 10000);
    // A report triggered by the program's exit would arrive in this pause.
    QTest::qWait(100);
    QCOMPARE(reports, QStringList());
}

QTEST_GUILESS_MAIN(TestSystemMail)
#include "tst_systemmail.moc"
