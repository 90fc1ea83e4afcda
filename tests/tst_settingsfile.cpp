/*
 * Tests the settings file layer. The settingsfile functions decode bytes, split key=value lines
 * under one of two value rules and serialize tables back. SettingsFiles and Session load, create
 * and rewrite the four files in a working folder. The tests cover first-start defaults, reload
 * order, file modes, the sync-then-rename write and its failures, unreadable files, a read-only
 * folder, removal of leftover temporaries, the symbolic-link rule and the shared-folder warning.
 * Cases that need permission bits to bite run their checks as an unprivileged user and return the
 * result as text. Cases that give files to another user skip unless run as root.
 */
#include "app/mainlayout.h"
#include "settings/emailkeys.h"
#include "settings/lastreceiptkeys.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfile.h"
#include "settings/settingsfiles.h"
#include "simulator/journal.h"
#include "tests/support/sessionfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/unprivileged.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vtl;
using vtl::test::FakeFileOperations;
using vtl::test::Findings;
using vtl::test::modeOf;
using vtl::test::SessionFixture;
using vtl::test::WorkingFolder;

namespace {

// Turns a table into "key=value" strings in key order, so one comparison checks both the order and
// the values.
QStringList entries(SettingsTable &table)
{
    QStringList result;
    for (const QString &key : table.keys())
        result.append(key + u'=' + table.get(key).toText());
    return result;
}

// The four files a start loads or creates; the unreadable-file rows are made from this list.
const QStringList kAllFiles{kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile};

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void readsLines_data();
    void readsLines();
    void recordValuesKeepEquals();
    void writesValuesInFormat();
    void lineEndsInValuesBecomeSpaces_data();
    void lineEndsInValuesBecomeSpaces();
    void decodes_data();
    void decodes();
    void firstKeyWithByteOrderMarkSurvives();
    void firstStartWritesDefaults();
    void reloadKeepsFileOrderBehindOtherKeys();
    void setupFileReadsFirstLine();
    void setupFileIsOwnerOnly_data();
    void setupFileIsOwnerOnly();
    void failedWriteKeepsOldFile();
    void failedSyncOrRenameKeepsOldFile_data();
    void failedSyncOrRenameKeepsOldFile();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void firstStartInReadOnlyFolderRunsOnDefaults();
    void fileModes_data();
    void fileModes();
    void startClearsOnlyItsOwnTemporaries_data();
    void startClearsOnlyItsOwnTemporaries();
    void linksAreFollowedOnlyWhereSafe_data();
    void linksAreFollowedOnlyWhereSafe();
    void sharedFolderIsToldOnce_data();
    void sharedFolderIsToldOnce();
};

// CR, LF and CR LF each end a line, lines without "=" are skipped, and with UpToSecondEquals the
// value stops at a second "=".
void TestSettingsFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("CR LF") << QByteArray("A=1\r\nB=2\r\n") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("lone CR ends a line") << QByteArray("A=1\rB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("lone LF ends a line") << QByteArray("A=1\nB=2\n") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("LF line appended to a CR LF file")
        << QByteArray("StringHeader1=Shop\r\nVoidPrefix=ABC\n") << QStringList{u"StringHeader1=Shop"_qs, u"VoidPrefix=ABC"_qs};
    QTest::newRow("LF after CR LF is an empty line") << QByteArray("A=1\r\n\nB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    // LF followed by CR is two line ends with an empty line between them, and the empty line is
    // skipped.
    QTest::newRow("LF CR is two line ends") << QByteArray("A=1\n\rB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("last line without end") << QByteArray("A=1\r\nB=2") << QStringList{u"A=1"_qs, u"B=2"_qs};
    QTest::newRow("second = cuts the value") << QByteArray("StringHeader1=A=B\r\n")
                                             << QStringList{u"StringHeader1=A"_qs};
    // Spaces are kept in both key and value, so " Key " is a different key from "Key".
    QTest::newRow("nothing trimmed") << QByteArray(" Key = v \r\nCharacterToUseAtBottom= \r\n")
                                     << QStringList{u" Key = v "_qs, u"CharacterToUseAtBottom= "_qs};
    QTest::newRow("line without = is skipped") << QByteArray("junk\r\n\r\nA=1\r\n") << QStringList{u"A=1"_qs};
    // A line starting with "=" still counts and gives a key of empty text.
    QTest::newRow("empty key") << QByteArray("=x\r\n") << QStringList{u"=x"_qs};
    // A repeated key takes the later value and also moves to the later place, so B comes before A.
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
    // With false the record writer keeps "=" inside a value, and RestOfLine reads everything after
    // the first "=" back.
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
    // Numbers are written in their shortest form with the locale's decimal separator. 25.0 gives
    // "25", 0.1 + 0.2 gives "0.3", 1234567.0 has neither exponent nor group separators, and an
    // empty value leaves nothing after "=".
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
    // With true the settings writer turns each "=" in a value into "-", so "a=b" becomes "a-b".
    QCOMPARE(settingsfile::serialize(table, true), expected);
}

void TestSettingsFile::lineEndsInValuesBecomeSpaces_data()
{
    QTest::addColumn<bool>("settingsWriter");
    QTest::newRow("settings files") << true;
    QTest::newRow("transaction record") << false;
}

// A value can no longer hold a line end, so the writers turn each into a space and the
// file reads back with the same keys.
void TestSettingsFile::lineEndsInValuesBecomeSpaces()
{
    // True picks the settings writer and UpToSecondEquals on reading; false picks the record
    // writer and RestOfLine.
    QFETCH(bool, settingsWriter);
    SettingsTable table;
    table.set(u"StringHeader1"_qs, u"Corner\r\nShop"_qs);
    table.set(u"SavedBillingName"_qs, u"A\nB\rC"_qs);
    table.set(u"Last"_qs, u"x\n"_qs);
    const QByteArray bytes = settingsfile::serialize(table, settingsWriter);
    // Each CR and each LF becomes one space, so "\r\n" becomes two spaces and the trailing LF of
    // "x\n" a trailing space.
    QCOMPARE(bytes, QByteArray("StringHeader1=Corner  Shop\r\nSavedBillingName=A B C\r\nLast=x \r\n"));

    SettingsTable reread;
    settingsfile::load(reread, bytes, settingsWriter ? ValueRule::UpToSecondEquals : ValueRule::RestOfLine);
    QCOMPARE(reread.keys(), table.keys());
    QCOMPARE(reread.text(u"SavedBillingName"_qs), u"A B C"_qs);
}

// Valid UTF-8 decodes as UTF-8, other bytes as Windows-1252, and a single leading byte order mark
// is removed before that choice.
void TestSettingsFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << u"Café €"_qs;
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80") << u"Café €"_qs;
    QTest::newRow("mark, then UTF-8") << QByteArray("\xef\xbb\xbf" "IntCopiesToPrint=2") << u"IntCopiesToPrint=2"_qs;
    QTest::newRow("mark, then Windows-1252")
        << QByteArray("\xef\xbb\xbf" "IntCopiesToPrint=2\r\nStringHeader1=Caf\xe9") << u"IntCopiesToPrint=2\r\nStringHeader1=Café"_qs;
    // A second mark stays in the text as U+FEFF.
    QTest::newRow("only the first mark is dropped") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf" "A=1") << u"\uFEFFA=1"_qs;
}

void TestSettingsFile::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(settingsfile::decode(bytes), text);
}

// Decoding drops one leading mark, so a first key whose own text starts with U+FEFF could lose it;
// the reread keys and the setup text must still equal what was written.
void TestSettingsFile::firstKeyWithByteOrderMarkSurvives()
{
    WorkingFolder folder;
    SettingsState state;
    SettingsFiles files;
    // Loads once so the folder holds the default files before the writes replace two of them.
    files.loadAll(state);

    SettingsTable table;
    table.set(u"\uFEFFIntCopiesToPrint"_qs, u"2"_qs);
    table.set(u"\uFEFFSecond"_qs, u"3"_qs);
    QVERIFY(files.writeReceiptHeaderFooter(table).ok());
    QVERIFY(files.writeSetup(u"\uFEFFPrompt=No"_qs).ok());
    SettingsState reloaded;
    QVERIFY(files.loadAll(reloaded).isEmpty());
    QCOMPARE(reloaded.ReceiptHeaderFooter.keys(), table.keys());
    QCOMPARE(reloaded.StringSetup, u"\uFEFFPrompt=No"_qs);

    // An ordinary first key gets no mark.
    QVERIFY(settingsfile::serialize(SettingsFiles::defaultEmailSettings(), true).startsWith("EmailSend="));
}

// In an empty folder, loading writes each of the four files exactly as its fixture and reports no
// error.
void TestSettingsFile::firstStartWritesDefaults()
{
    WorkingFolder folder;
    SettingsState state;
    QVERIFY(SettingsFiles().loadAll(state).isEmpty());
    for (const QString &name : {kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile, kEmailSettingsFile})
        QCOMPARE(folder.read(name), test::readFixture(name));
    // The record and setup files are created, yet the first start keeps both empty in memory.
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
    // The second start reads the 11 empty-valued keys the first start wrote to the record file.
    QCOMPARE(again.LastReceipt.size(), 11);
    QCOMPARE(folder.read(kReceiptHeaderFooterFile), test::readFixture(kReceiptHeaderFooterFile));
}

// Keys only in memory stay in front, keys from the file follow in file order, and the file's
// values replace the ones in memory.
void TestSettingsFile::reloadKeepsFileOrderBehindOtherKeys()
{
    WorkingFolder folder;
    folder.write(kEmailSettingsFile, "EmailSend=True\r\nEmailSubject=Receipt\r\n");
    SettingsState state;
    state.EmailSettings.set(u"EmailSubject"_qs, u"changed in memory"_qs);
    state.EmailSettings.set(u"OnlyInMemory"_qs, u"kept"_qs);
    SettingsFiles().loadAll(state);
    // Loading twice must give the same order, so a reload does not keep pushing keys around.
    SettingsFiles().loadAll(state);
    QCOMPARE(entries(state.EmailSettings),
             (QStringList{u"OnlyInMemory=kept"_qs, u"EmailSend=True"_qs, u"EmailSubject=Receipt"_qs}));
}

void TestSettingsFile::setupFileReadsFirstLine()
{
    WorkingFolder folder;
    SettingsState state;
    SettingsFiles files;
    // The setup text is written as given, inner LF included, followed by one CR LF.
    QVERIFY(files.writeSetup(u"Prompt=No;Key=a=b\nsecond"_qs).ok());
    QCOMPARE(folder.read(kSetupFile), QByteArray("Prompt=No;Key=a=b\nsecond\r\n"));
    files.loadAll(state);
    // Only the first line is read, and it is kept whole, including ";" and every "=".
    QCOMPARE(state.StringSetup, u"Prompt=No;Key=a=b"_qs);

    // A lone CR ends the first line as well.
    folder.write(kSetupFile, "first\rsecond\r\n");
    files.loadAll(state);
    QCOMPARE(state.StringSetup, u"first"_qs);
    // An empty file gives empty setup text.
    folder.write(kSetupFile, QByteArray());
    files.loadAll(state);
    QCOMPARE(state.StringSetup, QString());
}

void TestSettingsFile::setupFileIsOwnerOnly_data()
{
    // -1 means no file exists yet; ours false gives the file to another user; modeAfterLoad is
    // what loading leaves.
    QTest::addColumn<int>("modeBefore"); // -1: no file yet
    QTest::addColumn<bool>("ours");
    QTest::addColumn<int>("modeAfterLoad");

    QTest::newRow("created") << -1 << true << 0600;
    QTest::newRow("copied from a backup") << 0644 << true << 0600;
    QTest::newRow("group may write") << 0660 << true << 0600;
    QTest::newRow("others may read") << 0604 << true << 0600;
    // A file its owner cannot write keeps its mode.
    QTest::newRow("read-only for its owner") << 0400 << true << 0400;
    QTest::newRow("another user's") << 0644 << false << 0644;
}

// A Setup1.txt of ours becomes readable by its owner only at start-up, and every
// rewrite writes it so.
void TestSettingsFile::setupFileIsOwnerOnly()
{
    QFETCH(int, modeBefore);
    QFETCH(bool, ours);
    QFETCH(int, modeAfterLoad);
    // Changing a file's owner needs root, so that row is skipped for other users.
    if (!ours && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");

    WorkingFolder folder;
    const QString path = folder.filePath(kSetupFile);
    if (modeBefore >= 0) {
        folder.write(kSetupFile, "Prompt=No\r\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(modeBefore)), 0);
        if (!ours)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    SettingsState state;
    SettingsFiles files;
    QVERIFY(files.loadAll(state).isEmpty());
    QCOMPARE(modeOf(path), unsigned(modeAfterLoad));
    // The loaded text shows that tightening the mode did not lose the content.
    QCOMPARE(state.StringSetup, modeBefore >= 0 ? u"Prompt=No"_qs : QString());

    if (!(modeAfterLoad & S_IWUSR))
        return; // a file its owner made read-only is not replaced
    QVERIFY(files.writeSetup(u"Prompt=Yes"_qs).ok());
    // The rewrite comes out owner-only as well, whatever mode the file had before.
    QCOMPARE(modeOf(path), 0600u);
}

void TestSettingsFile::failedWriteKeepsOldFile()
{
    WorkingFolder folder;
    SettingsState state;
    SettingsFiles files;
    files.loadAll(state);
    const QByteArray before = folder.read(kReceiptHeaderFooterFile);
    state.ReceiptHeaderFooter.set(u"StringHeader1"_qs, u"Changed"_qs);

    // Root ignores permission bits, so the write runs as an unprivileged user who owns the folder
    // but cannot create files in it once it is 0555.
    test::handToUnprivileged(folder.path());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0555);
    // The child says what the write reported, so that a crash of the child is not taken
    // for the failure the write must report.
    const QString reported = test::runUnprivileged([&] {
        const Status result = files.writeReceiptHeaderFooter(state.ReceiptHeaderFooter);
        return result.ok() ? u"success"_qs : u"failure: "_qs + result.error();
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    // The error must name the system's reason for the failure.
    QVERIFY2(reported.startsWith(u"failure: "_qs) && reported.contains(u"Permission denied"_qs), qPrintable(reported));
    QCOMPARE(folder.read(kReceiptHeaderFooterFile), before);
    // Four entries are the four settings files alone, with no temporary copy beside them.
    QCOMPARE(folder.entries().size(), 4); // no temporary left behind
}

// steps lists the file operations the fake recorded; a failed sync stops before any rename is
// tried.
void TestSettingsFile::failedSyncOrRenameKeepsOldFile_data()
{
    using Failing = FakeFileOperations::Failing;
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sync fails") << Failing::Sync << QStringList{u"sync"_qs} << u"Input/output error"_qs;
    QTest::newRow("rename fails") << Failing::Rename << QStringList{u"sync"_qs, u"rename"_qs}
                                  << u"No space left on device"_qs;
    QTest::newRow("both succeed") << Failing::Nothing << QStringList{u"sync"_qs, u"rename"_qs} << QString();
}

// The new file is synced before it is renamed over the old one; when either step
// fails the write says why, and the old file stays whole with nothing beside it.
void TestSettingsFile::failedSyncOrRenameKeepsOldFile()
{
    QFETCH(FakeFileOperations::Failing, failing);
    QFETCH(QStringList, steps);
    QFETCH(QString, reason);

    WorkingFolder folder;
    FakeFileOperations operations;
    // The fake operations are passed in so that sync and rename can be made to fail on demand.
    SettingsFiles files(QDir::current(), operations);
    SettingsState state;
    files.loadAll(state);
    const QByteArray before = folder.read(kReceiptHeaderFooterFile);
    state.ReceiptHeaderFooter.set(ReceiptKey::StringHeader1, u"Changed"_qs);

    // Steps recorded while loading are cleared so only the write's own steps are compared.
    operations.steps.clear();
    operations.failing = failing;
    const Status result = files.writeReceiptHeaderFooter(state.ReceiptHeaderFooter);
    QCOMPARE(operations.steps, steps);
    QCOMPARE(result.ok(), reason.isEmpty());
    QCOMPARE(result.error(), reason);
    // The old file is unchanged exactly when the write failed; on success it holds the new value.
    QCOMPARE(folder.read(kReceiptHeaderFooterFile) == before, !reason.isEmpty());
    QCOMPARE(folder.entries().size(), 4);
}

// Each of the four files is tried with no access, write access only, and a folder where the file
// should be.
void TestSettingsFile::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("access");
    for (const QString &name : kAllFiles) {
        for (const QString &access : {u"none"_qs, u"write only"_qs, u"folder in its place"_qs})
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(access)) << name << access;
    }
}

// A file that is there but cannot be read is reported, its defaults stand in for it,
// and it is not rewritten: neither at start-up nor at a reload. (A write-only file
// could be replaced, so that case shows no rewrite is tried.)
void TestSettingsFile::unreadableFileIsLeftAlone()
{
    QFETCH(QString, file);
    QFETCH(QString, access);
    const bool folderInItsPlace = access == u"folder in its place";

    SessionFixture fixture;
    // Files with the clerk's own values, so that a load or a rewrite with defaults shows.
    fixture.folder.write(kSetupFile, "Prompt=No\r\n");
    fixture.folder.write(kLastReceiptFile, "SavedTransID=1001\r\n");
    fixture.folder.write(kReceiptHeaderFooterFile, "DisplayCreditButtons=False\r\nStringHeader1=Corner Shop\r\n");
    fixture.folder.write(kEmailSettingsFile, "EmailSend=True\r\n");
    const QString path = fixture.folder.filePath(file);
    // A folder with the file's name is one more way the file can exist but not be read.
    if (folderInItsPlace) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    }
    const QByteArray before = fixture.folder.read(file);
    test::handToUnprivileged(fixture.folder.path());
    if (access == u"none")
        test::denyToUnprivileged(path);
    else if (access == u"write only")
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);

    // The child loads twice and expects two identical messages, one for each load, so the report
    // repeats at a reload.
    const QString findings = test::runUnprivileged([&] {
        Findings f;
        Session session(fixture.platform());
        session.loadSettingsFiles();
        session.loadSettingsFiles(); // the reload after a Setup save
        const QStringList shown = fixture.messages.take();
        const QString reason = folderInItsPlace ? u"a folder stands in its place"_qs : u"Permission denied"_qs;
        f.expect(shown.size() == 2 && shown.at(0) == shown.at(1)
                     && shown.at(0).startsWith(file + u" could not be read: "_qs + reason + u". "_qs),
                 u"messages: "_qs + shown.join(u" | "_qs));

        const bool settings = file == kReceiptHeaderFooterFile;
        // An unreadable receipt settings file leaves the 27 defaults. A readable one gives only
        // its two written keys, since loading does not add defaults.
        f.expect(session.receiptSettings().size() == (settings ? 27 : 2), u"receipt settings size"_qs);
        f.expect(session.receiptSettings().flag(ReceiptKey::DisplayCreditButtons) == settings,
                 u"DisplayCreditButtons"_qs);
        f.expect(session.receiptSettings().text(ReceiptKey::StringHeader1)
                     == (settings ? u"Header1"_qs : u"Corner Shop"_qs),
                 u"StringHeader1"_qs);
        const bool email = file == kEmailSettingsFile;
        f.expect(session.emailSettings().size() == (email ? 4 : 1), u"e-mail settings size"_qs);
        // The default turns e-mail off, while the clerk's file turns it on, so the flag shows
        // which one was used.
        f.expect(session.emailSettings().flag(EmailKey::EmailSend) == !email, u"EmailSend"_qs);
        // An unreadable record gives an empty record, the same as a first start.
        f.expect(session.lastReceipt().size() == (file == kLastReceiptFile ? 0 : 1), u"record size"_qs);
        f.expect(session.setupText() == (file == kSetupFile ? QString() : u"Prompt=No"_qs), u"setup text"_qs);
        return f.text();
    });
    QVERIFY2(findings.isEmpty(), qPrintable(findings));

    if (folderInItsPlace) {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        // An unchanged mode shows nothing tried to make the file owner-only.
        QCOMPARE(modeOf(path), access == u"write only" ? 0200u : ::geteuid() == 0 ? 0600u : 0u);
        test::restoreAccess(path);
        // Access is restored first so the test can read the file and show its bytes were not
        // rewritten.
        QCOMPARE(fixture.folder.read(file), before);
    }
    // The four files and the transaction history.
    QCOMPARE(fixture.folder.entries().size(), 5);
}

// Nothing can be created, yet the program runs on the defaults from memory.
void TestSettingsFile::firstStartInReadOnlyFolderRunsOnDefaults()
{
    SessionFixture fixture;
    test::handToUnprivileged(fixture.folder.path());
    ::chmod(QFile::encodeName(fixture.folder.path()).constData(), 0555);
    // The folder is 0555 and owned by the unprivileged user, so the child can create nothing in
    // it.
    const QString findings = test::runUnprivileged([&] {
        Findings f;
        Session session(fixture.platform());
        session.loadSettingsFiles();
        // One message for the folder, saying what to do, not one for each file.
        const QStringList shown = fixture.messages.take();
        // The message must name the folder and the reason and point to both command-line options.
        f.expect(shown.size() == 1 && shown.first().contains(fixture.folder.path())
                     && shown.first().contains(u"Permission denied"_qs) && shown.first().contains(u"--folder DIR"_qs)
                     && shown.first().contains(u"--user-folder"_qs),
                 u"messages: "_qs + shown.join(u" | "_qs));

        MainLayout layout;
        layout.recordDesignPositions();
        layout.beginLayout();
        layout.finishLayout(session.receiptSettings());
        // The layout takes its button visibility from the default settings held in memory.
        f.expect(layout.control(MainControl::Command_CreditSale).visible, u"Credit Sale is hidden"_qs);

        // Printing still gives one job and shows no message, even though nothing can be saved.
        session.PrintReceipt();
        f.expect(fixture.printer.jobs.size() == 1, u"receipt jobs: "_qs + QString::number(fixture.printer.jobs.size()));
        f.expect(fixture.messages.take().isEmpty(), u"printing said something"_qs);
        return f.text();
    });
    ::chmod(QFile::encodeName(fixture.folder.path()).constData(), 0755);
    QVERIFY2(findings.isEmpty(), qPrintable(findings));
    // The folder stays empty, since nothing could be created in it.
    QVERIFY(fixture.folder.entries().isEmpty());
}

// Each file is tried under umask 022 and under 0.
void TestSettingsFile::fileModes_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("created");
    for (const int mask : {022, 0}) {
        // With umask 022 this gives 0644, with 0 it gives 0666.
        const int byUmask = 0666 & ~mask;
        // The setup file and the record are created 0600 under both umasks.
        QTest::addRow("%s, umask %03o", qPrintable(kSetupFile), mask) << mask << kSetupFile << 0600;
        QTest::addRow("%s, umask %03o", qPrintable(kLastReceiptFile), mask) << mask << kLastReceiptFile << 0600;
        QTest::addRow("%s, umask %03o", qPrintable(kReceiptHeaderFooterFile), mask)
            << mask << kReceiptHeaderFooterFile << byUmask;
        QTest::addRow("%s, umask %03o", qPrintable(kEmailSettingsFile), mask) << mask << kEmailSettingsFile << byUmask;
    }
}

// The record holds the cardholder's name: like the setup text it is created readable
// by its owner only, whatever the umask; the settings files follow the umask. A
// rewrite keeps the mode the owner gave an existing file, except that Setup1.txt is
// always made private.
void TestSettingsFile::fileModes()
{
    QFETCH(int, umask);
    QFETCH(QString, file);
    QFETCH(int, created);
    WorkingFolder folder;
    // The process umask is changed, and the errors are checked only after it is restored.
    const mode_t previous = ::umask(mode_t(umask));
    SettingsState state;
    SettingsFiles files;
    const QList<FileError> errors = files.loadAll(state);
    QCOMPARE(modeOf(folder.filePath(file)), unsigned(created));

    // The file gets 0640, then all four files are rewritten; only the setup file must come back as
    // 0600.
    QCOMPARE(::chmod(QFile::encodeName(folder.filePath(file)).constData(), 0640), 0);
    QVERIFY(files.writeSetup(u"Prompt=No"_qs).ok());
    QVERIFY(files.writeLastReceipt(state.LastReceipt).ok());
    QVERIFY(files.writeReceiptHeaderFooter(state.ReceiptHeaderFooter).ok());
    QVERIFY(files.writeEmailSettings(state.EmailSettings).ok());
    ::umask(previous);
    QVERIFY(errors.isEmpty());
    QCOMPARE(modeOf(folder.filePath(file)), file == kSetupFile ? 0600u : 0640u);
}

// The kept rows show that only the exact temporary name counts: a leading dot, the file's name,
// ".vtl-new-" and the suffix. A five-character suffix or a missing dot is enough to keep a file.
void TestSettingsFile::startClearsOnlyItsOwnTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    for (const char *name : {"Setup1.txt.backup", "Setup1.txt.original", "ReceiptHeaderFooter.txt.backup2",
                             "ReceiptHeaderFooter.txt.before", "EmailSettings.txt.bak", "LastReceipt.txt.2024Q1",
                             "SimulatorJournal.txt.backup", "SimulatorJournal.txt.2024-01",
                             "SimulatorJournal.txt.key.backup", ".Setup1.txt.vtl-new-AbC12", "Setup1.txt.vtl-new-AbC123"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char *name : {".Setup1.txt.vtl-new-AbC123", ".LastReceipt.txt.vtl-new-000000",
                             ".ReceiptHeaderFooter.txt.vtl-new-zZ9aA1", ".EmailSettings.txt.vtl-new-qwerty",
                             ".SimulatorJournal.txt.vtl-new-XyZ123", ".SimulatorJournal.txt.key.vtl-new-k3yk3y"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

// A start (the settings files loaded, the simulator's journal opened) removes the
// temporary copies a killed rewrite left, and nothing else: the clerk's own copies
// beside the files stay, whatever their names.
void TestSettingsFile::startClearsOnlyItsOwnTemporaries()
{
    QFETCH(QString, name);
    QFETCH(bool, kept);
    WorkingFolder folder;
    folder.write(name, "Prompt=No\r\n");
    SettingsState state;
    // Loading clears the settings files' temporaries, and opening the journal clears the journal's
    // own, so both kinds are covered.
    SettingsFiles(QDir::current()).loadAll(state);
    simulator::Journal journal;
    QVERIFY(journal.open(folder.filePath(u"SimulatorJournal.txt"_qs)).ok());
    QCOMPARE(QFileInfo::exists(folder.filePath(name)), kept);
}

void TestSettingsFile::linksAreFollowedOnlyWhereSafe_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("folderMode");
    // When true, the folder is given to the user id kOther; otherwise it stays with root.
    QTest::addColumn<bool>("folderOfAnother"); // the folder belongs to another user
    // When true, the folder's group is kOther's; otherwise it is root's group.
    QTest::addColumn<bool>("folderGroupShared"); // the folder's group is one others are in
    QTest::addColumn<bool>("linkOfAnother");
    QTest::addColumn<bool>("followed");
    for (const QString &file : {kSetupFile, kLastReceiptFile, kReceiptHeaderFooterFile}) {
        const auto row = [&file](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", qPrintable(file), name) << file;
        };
        // Column order: folder mode, folder of another, shared group, link of another, followed.
        row("own link, folder others write") << 0777 << false << false << false << true;
        row("folder owner's link, folder others write") << 0777 << true << false << true << true;
        row("another's link, folder others write") << 0777 << false << false << true << false;
        // The sticky bit does not make a link of another user acceptable.
        row("another's link, sticky folder others write") << 01777 << false << false << true << false;
        // A group folder counts as shared when its group is not the owner's own.
        row("another's link, folder a shared group writes") << 0770 << false << true << true << false;
        row("another's link, folder only its owner writes") << 0755 << false << false << true << true;
        row("another's link, folder its owner's own group writes") << 0770 << false << false << true << true;
    }
}

// The protected-symlinks rule, whatever the machine's own setting: in a folder other
// users can write, a link is followed only when it belongs to the user running the
// program or to the folder's owner. Another link is refused by name, and nothing is
// read, written or made private through it; a link the clerk made keeps working.
void TestSettingsFile::linksAreFollowedOnlyWhereSafe()
{
    QFETCH(QString, file);
    QFETCH(int, folderMode);
    QFETCH(bool, folderOfAnother);
    QFETCH(bool, folderGroupShared);
    QFETCH(bool, linkOfAnother);
    QFETCH(bool, followed);
    // Giving a link to another user needs root, so these rows are skipped for other users.
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    // The user id these rows treat as another user.
    constexpr uid_t kOther = 65534;

    // The target lies outside the working folder, so a write through the link shows up only there.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"target.txt"_qs);
    const QByteArray original = "StringHeader1=Theirs\r\n";
    {
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(original);
    }
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);

    WorkingFolder folder;
    const QByteArray link = QFile::encodeName(folder.filePath(file));
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
    // lchown changes the link itself, not its target.
    if (linkOfAnother)
        QCOMPARE(::lchown(link.constData(), kOther, kOther), 0);
    const QByteArray dir = QFile::encodeName(folder.path());
    // The folder's owner and group are set independently by the two columns; root is the owner and
    // group when they are false.
    QCOMPARE(::chown(dir.constData(), folderOfAnother ? kOther : 0, folderGroupShared ? kOther : 0), 0);
    QCOMPARE(::chmod(dir.constData(), mode_t(folderMode)), 0);

    SettingsState state;
    SettingsFiles files;
    // Only errors about the file under test are kept, since the other files in the folder are
    // ordinary.
    const QList<FileError> errors = files.loadAll(state);
    QStringList about;
    for (const FileError &error : errors) {
        if (error.fileName == file)
            about.append(error.reason);
    }
    SettingsTable ours;
    test::apply(ours, {u"StringHeader1=Ours"_qs});
    // Each file is written through its own writer.
    const Status written = file == kSetupFile         ? files.writeSetup(u"StringHeader1=Ours"_qs)
                           : file == kLastReceiptFile ? files.writeLastReceipt(ours)
                                                      : files.writeReceiptHeaderFooter(ours);
    ::chmod(dir.constData(), 0700);

    // The link must still be a link: neither the load nor the write may put a plain file in its
    // place.
    QVERIFY(QFileInfo(folder.filePath(file)).isSymLink());
    if (followed) {
        QVERIFY2(about.isEmpty(), qPrintable(about.join(u" | "_qs)));
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QVERIFY(test::readFile(target).contains("Ours"));
        return;
    }
    const QString refusal = folder.filePath(file) + u" is a link made by another user"_qs;
    // The refusal names the link and appears once, when loading.
    QVERIFY2(about.size() == 1 && about.first().startsWith(refusal), qPrintable(about.join(u" | "_qs)));
    QVERIFY(!written.ok());
    QVERIFY2(written.error().startsWith(refusal), qPrintable(written.error()));
    QCOMPARE(test::readFile(target), original);
    // The target keeps 0644, so nothing was made owner-only through the link.
    QCOMPARE(modeOf(target), 0644u);
    // Nothing was read through the refused link.
    QCOMPARE(state.StringSetup, QString());
    QCOMPARE(state.LastReceipt.size(), 0);
}

void TestSettingsFile::sharedFolderIsToldOnce_data()
{
    QTest::addColumn<int>("folderMode");
    // told means exactly one warning across two loads.
    QTest::addColumn<bool>("told");
    QTest::newRow("only its owner writes") << 0755 << false;
    QTest::newRow("others write") << 0777 << true;
    // The sticky bit does not spare a folder others can write from the warning.
    QTest::newRow("others write, sticky") << 01777 << true;
}

// A folder other users can write is told at the first load, not again at a reload.
void TestSettingsFile::sharedFolderIsToldOnce()
{
    QFETCH(int, folderMode);
    QFETCH(bool, told);
    SessionFixture fixture;
    QCOMPARE(::chmod(QFile::encodeName(fixture.folder.path()).constData(), mode_t(folderMode)), 0);
    Session session(fixture.platform());
    session.loadSettingsFiles();
    // The second load stands for a reload and must add no second warning.
    session.loadSettingsFiles();
    ::chmod(QFile::encodeName(fixture.folder.path()).constData(), 0700);
    const QStringList shown = fixture.messages.take();
    QCOMPARE(shown.size(), told ? 1 : 0);
    if (told)
        QVERIFY2(shown.first().contains(fixture.folder.path()) && shown.first().contains(u"Other users can write"_qs),
                 qPrintable(shown.first()));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
