// Every writer on a disk with no room left: the old file stays, nothing is left behind,
// and the failure names the file and the reason. Runs on a small tmpfs mounted for the
// test, so it needs root; otherwise it is skipped with the reason.
#include "app/session.h"
#include "settings/emailkeys.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "simulator/simulator.h"
#include "tests/support/sessionfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace vtl;
using vtl::test::readFile;

namespace {

const QString kJournalFile = QStringLiteral("SimulatorJournal.txt");
const QString kDiskFull = QString::fromLocal8Bit(std::strerror(ENOSPC));

// A tmpfs of a few pages, mounted while the object lives. The program's files go in
// its top folder, the bytes that fill it into "filler/".
class SmallDisk
{
public:
    SmallDisk()
    {
        if (::geteuid() != 0) {
            skipReason = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        const QByteArray where = QFile::encodeName(m_mountPoint.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
            skipReason = QStringLiteral("tmpfs could not be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        QDir(path()).mkdir(QStringLiteral("filler"));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    QString skipReason;
    QString path() const { return m_mountPoint.path(); }
    QDir folder() const { return QDir(path()); }

    // Fills the disk page by page until not one byte more fits, then frees `sparePages`
    // pages again.
    void fill(int sparePages)
    {
        const QByteArray page(4096, 'x');
        QStringList written;
        for (int i = 0;; ++i) {
            const QString name = path() + QStringLiteral("/filler/") + QString::number(i);
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.flush()) {
                file.close();
                // Whatever part of the page fitted stays: the disk is full to its last byte.
                break;
            }
            written.append(name);
        }
        for (int i = 0; i < sparePages && !written.isEmpty(); ++i)
            QFile::remove(written.takeLast());
    }

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};

// More than fits into one page, so that a spare page takes part of it.
SettingsTable bigTable(const QString &prefix)
{
    SettingsTable table;
    for (int i = 0; i < 300; ++i)
        table.set(prefix + QString::number(i), QStringLiteral("a value long enough to need pages"));
    return table;
}

enum class Writer { Setup, LastReceipt, ReceiptHeaderFooter, EmailSettings };

// The program's own settings files, as a start-up leaves them.
void createFiles(const QDir &folder)
{
    SettingsState state;
    QVERIFY(SettingsFiles(folder).loadAll(state).isEmpty());
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void writerKeepsOldFile_data();
    void writerKeepsOldFile();
    void recordFailureIsShownToTheClerk();
    void historyFailureKeepsRecordAndReceipt();
    void startOnFullDiskUsesDefaults();
    void simulatorApprovesNothingWithoutItsJournal_data();
    void simulatorApprovesNothingWithoutItsJournal();
};

void TestFullDisk::writerKeepsOldFile_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("sparePages");
    const std::pair<Writer, QString> writers[] = {{Writer::Setup, kSetupFile},
                                                  {Writer::LastReceipt, kLastReceiptFile},
                                                  {Writer::ReceiptHeaderFooter, kReceiptHeaderFooterFile},
                                                  {Writer::EmailSettings, kEmailSettingsFile}};
    for (const auto &[writer, name] : writers) {
        QTest::addRow("%s, no byte free", qPrintable(name)) << writer << name << 0;
        QTest::addRow("%s, one page free", qPrintable(name)) << writer << name << 1;
    }
}

void TestFullDisk::writerKeepsOldFile()
{
    QFETCH(Writer, writer);
    QFETCH(QString, fileName);
    QFETCH(int, sparePages);
    SmallDisk disk;
    if (!disk.skipReason.isEmpty())
        QSKIP(qPrintable(disk.skipReason));
    createFiles(disk.folder());
    const QByteArray before = readFile(disk.folder().filePath(fileName));
    const QStringList filesBefore = disk.folder().entryList(QDir::Files | QDir::Hidden);
    disk.fill(sparePages);

    // The settings windows save through the session, which words the failure for the
    // clerk; the record's failure is shown by SaveData (see below).
    test::SessionFixture fixture;
    Session session(fixture.platform(), {}, disk.folder());
    SettingsFiles files(disk.folder());
    Status result;
    switch (writer) {
    case Writer::Setup:
        result = session.writeSetupFile(QString(20000, u's'));
        break;
    case Writer::LastReceipt: {
        const Status written = files.writeLastReceipt(bigTable(QStringLiteral("Saved")));
        if (!written.ok())
            result = Failure{fileName + QStringLiteral(": ") + written.error()};
        break;
    }
    case Writer::ReceiptHeaderFooter:
        result = session.writeReceiptHeaderFooter(bigTable(QStringLiteral("StringHeader")));
        break;
    case Writer::EmailSettings:
        result = session.writeEmailSettings(bigTable(QStringLiteral("Email")));
        break;
    }
    QVERIFY2(!result.ok(), "a write onto a full disk reported success");
    QVERIFY2(result.error().contains(fileName) && result.error().contains(kDiskFull), qPrintable(result.error()));
    QCOMPARE(readFile(disk.folder().filePath(fileName)), before);
    QCOMPARE(disk.folder().entryList(QDir::Files | QDir::Hidden), filesBefore); // no temporary left
}

void TestFullDisk::recordFailureIsShownToTheClerk()
{
    SmallDisk disk;
    if (!disk.skipReason.isEmpty())
        QSKIP(qPrintable(disk.skipReason));
    test::SessionFixture fixture;
    Session session(fixture.platform(), {}, disk.folder());
    session.loadSettingsFiles();
    const QByteArray before = readFile(disk.folder().filePath(kLastReceiptFile));
    QVERIFY(session.loadComponent().ok());
    fixture.component->mutableResult().Approved = true;
    fixture.component->mutableResult().BillingName = QString(20000, u'n');
    disk.fill(0);

    session.SaveData();
    // One message; the history, on the same full disk, adds its own reason to it.
    const QStringList shown = fixture.messages.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(kLastReceiptFile + QStringLiteral(" could not be saved: ") + kDiskFull
                                      + QStringLiteral(". The previous file is kept.")),
             qPrintable(shown.first()));
    QCOMPARE(readFile(disk.folder().filePath(kLastReceiptFile)), before);
}

void TestFullDisk::historyFailureKeepsRecordAndReceipt()
{
    SmallDisk disk;
    if (!disk.skipReason.isEmpty())
        QSKIP(qPrintable(disk.skipReason));
    test::SessionFixture fixture;
    Session session(fixture.platform(), {}, disk.folder());
    session.loadSettingsFiles();
    QVERIFY(session.history().isOpen());
    QVERIFY(session.loadComponent().ok());
    fixture.component->mutableResult().Approved = true;
    fixture.component->mutableResult().TransactionType = QStringLiteral("CreditSale");
    fixture.component->mutableResult().TransactionId = QStringLiteral("7001");
    // Room for the record's rewrite, not for the history's log.
    disk.fill(2);

    session.SaveData();
    session.PrintReceipt();
    const QStringList shown = fixture.messages.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(kHistoryFile) && shown.first().contains(kDiskFull)
                 && shown.first().contains(kLastReceiptFile),
             qPrintable(shown.first()));
    QVERIFY(readFile(disk.folder().filePath(kLastReceiptFile)).contains("SavedTransID=7001"));
    QCOMPARE(fixture.printer.jobs.size(), 1);
}

void TestFullDisk::startOnFullDiskUsesDefaults()
{
    SmallDisk disk;
    if (!disk.skipReason.isEmpty())
        QSKIP(qPrintable(disk.skipReason));
    test::SessionFixture fixture;
    disk.fill(0);
    Session session(fixture.platform(), {}, disk.folder());
    session.loadSettingsFiles();

    const QStringList shown = fixture.messages.take();
    QVERIFY2(!shown.isEmpty(), "a start on a full disk showed nothing");
    for (const QString &message : shown) {
        QVERIFY2(message.contains(QStringLiteral(" could not be created: ") + kDiskFull), qPrintable(message));
    }
    // Missing files are reported and the defaults serve from memory; nothing is left half-made.
    QCOMPARE(session.receiptSettings().text(ReceiptKey::DisplayCreditButtons), QStringLiteral("True"));
    QCOMPARE(session.emailSettings().text(EmailKey::EmailSend), QStringLiteral("False"));
    for (const QString &name : disk.folder().entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!readFile(disk.folder().filePath(name)).isEmpty(), qPrintable(name + QStringLiteral(" is empty")));
}

void TestFullDisk::simulatorApprovesNothingWithoutItsJournal_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("credit sale") << QStringLiteral("sale");
    QTest::newRow("declined sale") << QStringLiteral("declined");
    QTest::newRow("gift add value") << QStringLiteral("gift");
    QTest::newRow("void") << QStringLiteral("void");
    QTest::newRow("close batch") << QStringLiteral("close");
}

void TestFullDisk::simulatorApprovesNothingWithoutItsJournal()
{
    QFETCH(QString, operation);
    SmallDisk disk;
    if (!disk.skipReason.isEmpty())
        QSKIP(qPrintable(disk.skipReason));
    const QString journalPath = disk.folder().filePath(kJournalFile);
    simulator::Simulator sim(nullptr);
    QCOMPARE(sim.LoadSetup(QStringLiteral("Prompt=No;Journal=") + journalPath), 0);
    sim.Request().Amount = 12.5;
    QVERIFY(sim.RunCreditSale());
    const QString saleId = sim.Result().TransactionId;
    const QList<simulator::JournalEntry> before = sim.journalEntries();
    QCOMPARE(before.size(), 1);
    disk.fill(0);

    sim.PrepareTransaction();
    sim.Request().Amount = 12.5;
    bool approved = false;
    QString message;
    if (operation == u"sale") {
        approved = sim.RunCreditSale();
    } else if (operation == u"declined") {
        sim.LoadSetup(QStringLiteral("Prompt=No;TestCard=4000000000000002;Journal=") + journalPath);
        approved = sim.RunCreditSale();
    } else if (operation == u"gift") {
        sim.RunGiftAddValue();
        approved = sim.Result().Approved;
    } else if (operation == u"void") {
        sim.Request().TransactionIdToVoid = saleId;
        approved = sim.RunVoid();
    } else {
        message = sim.RunCloseBatch();
    }
    QVERIFY(!approved);
    QVERIFY(!sim.Result().Approved);
    QVERIFY(sim.Result().ApprovalNumber.isEmpty());
    if (message.isEmpty())
        message = sim.Result().Message;
    // SQLite names a disk that takes no more pages for its shared files as an I/O error;
    // a first gift operation stops at its key file.
    QVERIFY2((message.contains(simulator::journalDatabasePath(journalPath)) || message.contains(journalPath + u".key"))
                 && (message.contains(kDiskFull) || message.contains(QStringLiteral("disk I/O error"))),
             qPrintable(message));
    QVERIFY(QDir(disk.path() + QStringLiteral("/filler")).removeRecursively());
    QCOMPARE(sim.journalEntries(), before);
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
