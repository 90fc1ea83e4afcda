/*
 * Drives the main form through an approved credit sale whose receipt is printed and mailed, with
 * msmtp acting as sendmail and delivering to a local aiosmtpd server started from a Python script.
 * SmtpSink finds a Python that has aiosmtpd, starts the server, reads the port it prints as its
 * first output line, and later reads back each accepted mail from numbered JSON files in its
 * temporary folder. The test checks recipients, sender, subject, charset and the decoded body,
 * then reprints with display turned on so the mail goes to a recorded xdg-email instead. Finally
 * it mails a billing name carrying CR LF and a header line.
 */
#include "app/formmain.h"
#include "platform/systemmailservice.h"
#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/fakeprograms.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace vtl;
using namespace vtl::test;

namespace {

// An SMTP server of the test's own on 127.0.0.1 (smtpsink.py, on Debian's
// python3-aiosmtpd) that keeps each mail it accepts as a JSON file.
class SmtpSink
{
public:
    // Kills the server and waits for it, so the process has ended before its temporary folder is
    // destroyed with the other members.
    ~SmtpSink()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    // An interpreter that has aiosmtpd; empty when there is none.
    static QString python()
    {
        // Tries the fixed system path first, then whatever python3 is on PATH, skipping an empty
        // lookup result; only an interpreter whose import of aiosmtpd exits normally with code 0
        // is returned.
        for (const QString &candidate : {u"/usr/bin/python3"_qs, QStandardPaths::findExecutable(u"python3"_qs)}) {
            if (candidate.isEmpty())
                continue;
            QProcess probe;
            probe.start(candidate, {u"-c"_qs, u"import aiosmtpd"_qs});
            if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return candidate;
        }
        return QString();
    }

    // Returns "" once the server listens, else what went wrong.
    QString start(const QString &python)
    {
        // Only the server's error output is forwarded, so its standard output carries nothing but
        // the port line read below.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(python, {QStringLiteral(VTL_TEST_SUPPORT "/smtpsink.py"), m_folder.path()});
        if (!m_server.waitForStarted())
            return m_server.errorString();
        // Waits in steps of up to 15 seconds until a whole line has arrived; a line that is not a
        // positive number leaves port at 0 and reports an error.
        while (!m_server.canReadLine()) {
            if (!m_server.waitForReadyRead(15000))
                return u"the SMTP server did not say its port"_qs;
        }
        port = m_server.readLine().trimmed().toInt();
        return port > 0 ? QString() : u"the SMTP server gave no port"_qs;
    }

    QList<QJsonObject> mails() const
    {
        QList<QJsonObject> list;
        // Reads 1.json, 2.json and so on, stopping at the first file that fails to open, so the
        // count returned is the number of consecutive mails from 1.
        for (int n = 1;; ++n) {
            QFile file(m_folder.filePath(QStringLiteral("%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return list;
            list.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

    int port = 0;

private:
    QTemporaryDir m_folder;
    QProcess m_server;
};

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

QString decodedBody(const QJsonObject &mail)
{
    // The sink stores the body as base64 text; its bytes are decoded as UTF-8 so non-ASCII names
    // compare as characters.
    return QString::fromUtf8(QByteArray::fromBase64(mail.value(u"body"_qs).toString().toLatin1()));
}

// The mail of an approved credit sale with the default receipt lines.
QString expectedBody(SettingsTable &record)
{
    const auto v = [&record](const QString &key) { return record.text(key); };
    QString body = u"Header1\nHeader2\nHeader3\n\nReceipt No.: R-17\nTrans No.: "_qs + v(RecordKey::SavedTransID)
           + u"\n\nDate: "_qs + v(RecordKey::SavedDate) + u"\nAcct: "_qs + v(RecordKey::SavedMaskedAccount)
           + u"\nCardType: "_qs + v(RecordKey::SavedAccountCardType)
           + u"\nTransaction Type: CreditSale\nApproval Code: "_qs + v(RecordKey::SavedApprovalNumberResult)
           + u"\n\n                            Total: $12.50\n\n"
             "       I AGREE TO PAY ABOVE\n    TOTAL AMOUNT ACCORDING\n   TO CARD ISSUER AGREEMENT\n\n"
             "X__________________________________\n"_qs
           + v(RecordKey::SavedBillingName) + u"\n\nThank You\nFor Shopping With Us.\n\n"_qs;
    // Written with bare newlines for readability, then each one becomes CR LF to match the mail as
    // sent; for example "Header1\n" becomes "Header1\r\n".
    return body.replace(u'\n', u"\r\n"_qs);
}

} // namespace

class TestMailEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void creditSaleIsMailedAndPrinted();
};

void TestMailEndToEnd::creditSaleIsMailedAndPrinted()
{
    const QString python = SmtpSink::python();
    const QString msmtp = QStandardPaths::findExecutable(u"msmtp"_qs);
    if (python.isEmpty() || msmtp.isEmpty())
        VTL_NEEDS_TOOL("needs python3-aiosmtpd and msmtp");
    SmtpSink sink;
    const QString problem = sink.start(python);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // msmtp, with a configuration of the test's own, is the sendmail on PATH.
    FakePrograms programs;
    // The fake sendmail runs msmtp with the configuration written next to it and passes along
    // every argument it was given.
    programs.add(u"sendmail"_qs, "exec '" + QFile::encodeName(msmtp) + "' -C '@DIR@/msmtprc' \"$@\"");
    QFile configuration(programs.filePath(u"msmtprc"_qs));
    QVERIFY(configuration.open(QIODevice::WriteOnly));
    configuration.write("account default\nhost 127.0.0.1\nport " + QByteArray::number(sink.port)
                        + "\nfrom shop@example.com\nauth off\ntls off\n");
    configuration.close();
    configuration.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    programs.addArgumentRecorder(u"xdg-email"_qs);

    WorkingFolder folder;
    MessageRecorder messages;
    // The test name becomes the billing name, checked below, so subject, body and arguments all
    // carry non-ASCII letters.
    folder.write(kSetupFile, u"Prompt=No;TestName=JOSÉ ÅNGSTRÖM\r\n"_qs.toUtf8());
    // Two addresses joined by "; " must arrive as two separate recipients;
    // EmailSendWithoutDisplay=1 sends without showing the mail first.
    folder.write(kEmailSettingsFile, "EmailSend=1\r\nEmailToAddress=clerk@example.com; owner@example.org\r\n"
                                     "EmailSubject=Your receipt\r\nEmailSendWithoutDisplay=1\r\n");
    ComponentLoader loader{QStringList{QStringLiteral(VTL_PLUGIN_DIR)}};
    FakePrinter printer;
    FakeClock clock;
    SystemMailService mail;
    Form_Main form(Platform{[&loader] { return loader.create(); }, &printer, &clock, &mail});
    form.Form_Load();
    // Loading the form must show no messages; any that were shown are printed as the failure text.
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.messages.join(u'\n')));

    // A credit sale, approved by the simulator: the receipt prints and the mail arrives.
    form.findChild<QLineEdit *>(u"Text_Amount"_qs)->setText(u"12.50"_qs);
    form.findChild<QLineEdit *>(u"Text_ReceiptNo"_qs)->setText(u"R-17"_qs);
    QTest::mouseClick(form.findChild<QPushButton *>(u"Command_CreditSale"_qs), Qt::LeftButton);
    QCOMPARE(printer.jobs.size(), 1);
    SettingsTable &record = form.session().lastReceipt();
    QCOMPARE(record.text(RecordKey::SavedBillingName), u"JOSÉ ÅNGSTRÖM"_qs);
    // Delivery through sendmail and SMTP happens outside the click, so the count is polled for up
    // to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(sink.mails().size(), 1, 20000);
    QJsonObject received = sink.mails().at(0);
    QCOMPARE(strings(received.value(u"rcpt_tos"_qs)), (QStringList{u"clerk@example.com"_qs, u"owner@example.org"_qs}));
    QCOMPARE(received.value(u"mail_from"_qs).toString(), u"shop@example.com"_qs);
    QCOMPARE(received.value(u"subject"_qs).toString(), u"Your receipt JOSÉ ÅNGSTRÖM"_qs);
    QCOMPARE(received.value(u"content_type"_qs).toString(), u"text/plain"_qs);
    QCOMPARE(received.value(u"charset"_qs).toString(), u"utf-8"_qs);
    QCOMPARE(decodedBody(received), expectedBody(record));
    QCOMPARE(messages.take(), QStringList());

    // Shown for editing instead, the same mail goes to the desktop's mail program.
    form.session().emailSettings().set(EmailKey::EmailSendWithoutDisplay, u"0"_qs);
    // With display now off, reprinting gives a second print job and hands the same subject and
    // body to xdg-email instead of sendmail.
    form.findChild<QAction *>(u"ReprintReceipt"_qs)->trigger();
    QCOMPARE(printer.jobs.size(), 2);
    // Polls until the recorder has written the arguments file, for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(programs.exists(u"args"_qs), 10000);
    QCOMPARE(programs.recordedArguments(u"args"_qs),
             (QStringList{u"--utf8"_qs, u"--subject"_qs, u"Your receipt JOSÉ ÅNGSTRÖM"_qs, u"--body"_qs, expectedBody(record),
                          u"clerk@example.com"_qs, u"owner@example.org"_qs}));

    // A billing name carrying a header reaches the named recipients only, as text.
    form.session().emailSettings().set(EmailKey::EmailSendWithoutDisplay, u"1"_qs);
    // A name containing CR LF and a Bcc line, mailed directly through the session.
    record.set(RecordKey::SavedBillingName, u"JANE\r\nBcc: intruder@example.com"_qs);
    form.session().EmailReceipt();
    QTRY_COMPARE_WITH_TIMEOUT(sink.mails().size(), 2, 20000);
    received = sink.mails().at(1);
    QCOMPARE(strings(received.value(u"rcpt_tos"_qs)), (QStringList{u"clerk@example.com"_qs, u"owner@example.org"_qs}));
    QStringList headers = strings(received.value(u"headers"_qs));
    headers.removeOne(u"From"_qs); // the sender, added by msmtp from its configuration
    QCOMPARE(headers,
             (QStringList{u"Date"_qs, u"Message-ID"_qs, u"To"_qs, u"Subject"_qs, u"MIME-Version"_qs,
                          u"Content-Type"_qs, u"Content-Transfer-Encoding"_qs}));
    // The header list above holds no Bcc, the recipients are still the two configured, and the CR
    // LF shows in the subject as two spaces.
    QCOMPARE(received.value(u"subject"_qs).toString(), u"Your receipt JANE  Bcc: intruder@example.com"_qs);

    form.close();
    // Closing the form, like the sale, must leave no messages behind.
    QCOMPARE(messages.take(), QStringList());
}

QTEST_MAIN(TestMailEndToEnd)
#include "tst_mailendtoend.moc"
