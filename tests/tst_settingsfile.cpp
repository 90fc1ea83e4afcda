#include "settings/settingsfile.h"
#include "settings/settingsfiles.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtl;
using vtl::test::WorkingFolder;

namespace {

QStringList entries(SettingsTable &table)
{
    QStringList result;
    for (const QString &key : table.keys())
        result.append(key + u'=' + table.get(key).toText());
    return result;
}

// Runs `write` where the folder cannot be written to, also when the tests run as root:
// root ignores folder permissions, so the write then runs in a child that has dropped to
// an unprivileged user. Returns the result's error text ("" for success).
QString writeIntoReadOnlyFolder(const QString &folder, const std::function<WriteResult()> &write)
{
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    QString error;
    if (::geteuid() != 0) {
        error = write().error;
    } else {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return QStringLiteral("pipe failed");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const WriteResult result = write();
            const QByteArray text = result.ok ? QByteArray() : result.error.toUtf8() + " ";
            if (::write(pipeFds[1], text.constData(), text.size()) < 0)
                ::_exit(4);
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        QByteArray text;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        error = QString::fromUtf8(text).trimmed();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    return error;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void readsLines_data();
    void readsLines();
    void recordValuesKeepEquals();
    void writesValuesInFormat();
    void decodesLegacyCodePage();
    void firstStartWritesDefaults();
    void reloadKeepsFileOrderBehindOtherKeys();
    void setupFileIsOwnerOnlyAndReadsFirstLine();
    void failedWriteKeepsOldFile();
};

void TestSettingsFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("CR LF") << QByteArray("A=1\r\nB=2\r\n") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("lone CR ends a line") << QByteArray("A=1\rB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("lone LF stays") << QByteArray("A=1\nB\r\n") << QStringList{u"A=1\nB"_qs};
    QTest::newRow("last line without end") << QByteArray("A=1\r\nB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("second = cuts the value") << QByteArray("StringHeader1=A=B\r\n")
                                             << QStringList{u"StringHeader1=A"_qs};
    QTest::newRow("nothing trimmed") << QByteArray(" Key = v \r\nCharacterToUseAtBottom= \r\n")
                                     << QStringList{u" Key = v "_qs, u"CharacterToUseAtBottom= "_qs};
    QTest::newRow("line without = is skipped") << QByteArray("junk\r\n\r\nA=1\r\n") << QStringList{u"A=1"_qs};
    QTest::newRow("empty key") << QByteArray("=x\r\n") << QStringList{u"=x"_qs};
    QTest::newRow("twice the same key: file order, last value")
        << QByteArray("A=1\r\nB=2\r\nA=3\r\n") << QStringList{u"B=2"_qs, u"A=3"_qs};
}

void TestSettingsFile::readsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    SettingsTable table;
    settingsfile::load(table, bytes, ValueRule::UpToSecondEquals);
    QCOMPARE(entries(table), expected);
}

void TestSettingsFile::recordValuesKeepEquals()
{
    SettingsTable table;
    table.set(u"SavedBillingName"_qs, u"A=B SHOP"_qs);
    const QByteArray bytes = settingsfile::serialize(table, false);
    QCOMPARE(bytes, QByteArray("SavedBillingName=A=B SHOP\r\n"));
    SettingsTable reread;
    settingsfile::load(reread, bytes, ValueRule::RestOfLine);
    QCOMPARE(reread.text(u"SavedBillingName"_qs), u"A=B SHOP"_qs);
}

void TestSettingsFile::writesValuesInFormat()
{
    SettingsTable table;
    table.set(u"Text"_qs, u"a=b"_qs);
    table.set(u"Flag"_qs, qint16(1));
    table.set(u"Balance"_qs, 25.0);
    table.set(u"Half"_qs, 12.5);
    table.set(u"Sum"_qs, 0.1 + 0.2);
    table.set(u"Big"_qs, 1234567.0);
    table.set(u"Empty"_qs, SettingsValue());
    const QString decimal = QLocale::system().decimalPoint();
    const QByteArray expected = (u"Text=a-b\r\nFlag=1\r\nBalance=25\r\nHalf=12"_qs + decimal + u"5\r\nSum=0"_qs
                                 + decimal + u"3\r\nBig=1234567\r\nEmpty=\r\n"_qs)
                                    .toUtf8();
    QCOMPARE(settingsfile::serialize(table, true), expected);
}

void TestSettingsFile::decodesLegacyCodePage()
{
    QCOMPARE(settingsfile::decode("Caf\xc3\xa9 \xe2\x82\xac"), u"Café €"_qs);
    QCOMPARE(settingsfile::decode("Caf\xe9 \x80"), u"Café €"_qs); // Windows-1252
    QCOMPARE(settingsfile::decode("\xef\xbb\xbf" "A=1"), u"A=1"_qs);
}

void TestSettingsFile::firstStartWritesDefaults()
{
    WorkingFolder folder;
    SettingsState state;
    QVERIFY(SettingsFiles().loadAll(state).isEmpty());
    for (const QString &name : {kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile})
        QCOMPARE(folder.read(name), test::readFixture(name));
    QVERIFY(state.LastReceipt.isEmpty());
    QVERIFY(state.StringSetup.isEmpty());
    QCOMPARE(state.ReceiptHeaderFooter.size(), 27);
    QCOMPARE(state.ReceiptHeaderFooter.text(u"CharacterToUseAtBottom"_qs), u" "_qs);
    QCOMPARE(state.ReceiptHeaderFooter.text(u"DefaultPrinter"_qs), u"Receipt Printer"_qs);
    QCOMPARE(state.EmailSettings.keys(),
             (QStringList{u"EmailSend"_qs, u"EmailToAddress"_qs, u"EmailSubject"_qs, u"EmailSendWithoutDisplay"_qs}));

    // A second start reads what the first one wrote and changes no file.
    SettingsState again;
    QVERIFY(SettingsFiles().loadAll(again).isEmpty());
    QCOMPARE(again.LastReceipt.size(), 11);
    QCOMPARE(folder.read(kReceiptHeaderFooterFile), test::readFixture(kReceiptHeaderFooterFile));
}

void TestSettingsFile::reloadKeepsFileOrderBehindOtherKeys()
{
    WorkingFolder folder;
    folder.write(kEmailSettingsFile, "EmailSend=True\r\nEmailSubject=Receipt\r\n");
    SettingsState state;
    state.EmailSettings.set(u"EmailSubject"_qs, u"changed in memory"_qs);
    state.EmailSettings.set(u"OnlyInMemory"_qs, u"kept"_qs);
    SettingsFiles().loadAll(state);
    SettingsFiles().loadAll(state);
    QCOMPARE(entries(state.EmailSettings),
             (QStringList{u"OnlyInMemory=kept"_qs, u"EmailSend=True"_qs, u"EmailSubject=Receipt"_qs}));
}

void TestSettingsFile::setupFileIsOwnerOnlyAndReadsFirstLine()
{
    WorkingFolder folder;
    SettingsState state;
    SettingsFiles files;
    files.loadAll(state);
    struct stat created {};
    QCOMPARE(::stat(QFile::encodeName(folder.filePath(kSetupFile)).constData(), &created), 0);
    QCOMPARE(created.st_mode & 0777, 0600u);

    QVERIFY(files.writeSetup(u"Prompt=No;Key=a=b\nsecond"_qs).ok);
    QCOMPARE(folder.read(kSetupFile), QByteArray("Prompt=No;Key=a=b\nsecond\r\n"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder.filePath(kSetupFile)).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);

    folder.write(kSetupFile, "first\rsecond\r\n");
    files.loadAll(state);
    QCOMPARE(state.StringSetup, u"first"_qs);
    folder.write(kSetupFile, QByteArray());
    files.loadAll(state);
    QCOMPARE(state.StringSetup, QString());
}

void TestSettingsFile::failedWriteKeepsOldFile()
{
    WorkingFolder folder;
    SettingsState state;
    SettingsFiles files;
    files.loadAll(state);
    const QByteArray before = folder.read(kReceiptHeaderFooterFile);
    state.ReceiptHeaderFooter.set(u"StringHeader1"_qs, u"Changed"_qs);

    const QString error = writeIntoReadOnlyFolder(folder.path(), [&] {
        return files.writeReceiptHeaderFooter(state.ReceiptHeaderFooter);
    });
    QVERIFY2(!error.isEmpty(), "the write into a read-only folder reported success");
    QCOMPARE(folder.read(kReceiptHeaderFooterFile), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4); // no temporary left behind
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
