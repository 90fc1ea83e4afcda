// Kills a writer that rewrites the program's files with the program's own code (the
// settings files and the simulator's journal) at random moments, over and over, and
// checks after every kill that each file holds one complete generation, old or new, and
// that a kill's leftover temporary copy is gone after the next start.
#include "settings/staletemporaries.h"
#include "tests/support/rewritegenerations.h"
#include "tests/support/testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vtl;
using vtl::test::readFile;
namespace gen = vtl::test::generations;

namespace {

constexpr int kKills = 1000;

struct TrackedFile
{
    QString name;
    std::optional<qint64> (*generation)(const QByteArray &);
    qint64 last = 0;
};

std::optional<qint64> lastReceiptGeneration(const QByteArray &b) { return gen::settingsGeneration(b, gen::lastReceipt); }
std::optional<qint64> receiptGeneration(const QByteArray &b) { return gen::settingsGeneration(b, gen::receiptHeaderFooter); }
std::optional<qint64> emailGeneration(const QByteArray &b) { return gen::settingsGeneration(b, gen::emailSettings); }

// A folder in memory (tmpfs) when the system has one: a kill lands on the same steps of
// a rewrite there, and syncs to a disk would make a thousand of them take minutes.
QString scratchParent()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

const QString journalFile = simulator::journalDatabasePath(gen::kJournalFile);

// Reads the journal database after each kill, from the last generation it found whole on.
class JournalCheck
{
public:
    explicit JournalCheck(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.open();
    }
    ~JournalCheck() { QSqlDatabase::removeDatabase(QStringLiteral("check")); }

    // An empty text when the journal holds generations 0 to G whole and nothing else, G
    // being `newest` or the one before it and never less than before.
    QString check(qint64 newest)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("check")));
        if (!q.exec(QStringLiteral("SELECT count(*), max(id) FROM entries")) || !q.next())
            return q.lastError().text();
        const qint64 count = q.value(0).toLongLong();
        const qint64 g = q.value(1).toLongLong() / 1000;
        if (g < m_last || g < newest - 1 || g > newest)
            return QStringLiteral("the journal holds generation %1 while the files hold %2").arg(g).arg(newest);
        for (qint64 next = m_last + 1; next <= g; ++next)
            m_count += gen::journalEntries(next).size();
        if (count != m_count)
            return QStringLiteral("the journal holds %1 entries instead of %2").arg(count).arg(m_count);
        q.prepare(QStringLiteral("SELECT id, time, type, cents, account, approval, state, card_type FROM entries "
                                 "WHERE id >= ? ORDER BY id"));
        q.addBindValue(m_last * 1000);
        if (!q.exec())
            return q.lastError().text();
        QList<simulator::JournalEntry> read;
        while (q.next())
            read.append({q.value(0).toLongLong(), QDateTime::fromString(q.value(1).toString(), Qt::ISODate),
                         q.value(2).toString(), q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toString(),
                         q.value(6).toString(), q.value(7).toString(), 0, {}, {}});
        QList<simulator::JournalEntry> expected;
        for (qint64 next = m_last; next <= g; ++next)
            expected += gen::journalEntries(next);
        if (read != expected)
            return QStringLiteral("a generation up to %1 is not whole").arg(g);
        m_last = g;
        return {};
    }

private:
    qint64 m_last = 0;
    qint64 m_count = qint64(gen::journalEntries(0).size());
};

} // namespace

class TestCrashInjection : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterLeavesCompleteFiles();
};

void TestCrashInjection::killedWriterLeavesCompleteFiles()
{
    QTemporaryDir dir(scratchParent() + QStringLiteral("/vtl-crash-XXXXXX"));
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    QCOMPARE(gen::writeGeneration(folder, 0), QString());

    // In the order each generation writes them.
    std::vector<TrackedFile> files{{kSetupFile, gen::setupGeneration},
                                   {kLastReceiptFile, lastReceiptGeneration},
                                   {kReceiptHeaderFooterFile, receiptGeneration},
                                   {kEmailSettingsFile, emailGeneration}};
    QStringList names{journalFile};
    for (const TrackedFile &file : files)
        names.append(file.name);
    names.sort();
    // What SQLite keeps beside its database while it is in use, and after a kill.
    const QStringList sqliteFiles{journalFile + QStringLiteral("-wal"), journalFile + QStringLiteral("-shm")};
    JournalCheck journal(folder.filePath(journalFile));

    QProcess writer;
    writer.setProgram(QStringLiteral(VTL_REWRITER));
    writer.setArguments({folder.path()});
    QRandomGenerator random(20250503);
    QElapsedTimer clock;
    clock.start();
    int filesChecked = 0;
    int temporariesLeft = 0;
    qint64 generationTime = 2000; // µs, measured as the runs go
    for (int kill = 1; kill <= kKills; ++kill) {
        // Most kills land anywhere within the next two generations after the writer
        // wrote its first; every tenth lands anywhere from its start on.
        writer.start();
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QElapsedTimer sinceStart;
        sinceStart.start();
        if (kill % 10 != 0) {
            QVERIFY2(writer.waitForReadyRead(10000), qPrintable(QString::fromLocal8Bit(writer.readAllStandardError())));
            QThread::usleep(random.bounded(2 * generationTime));
        } else {
            QThread::usleep(random.bounded(4 * generationTime + 20000));
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the writer stopped by itself: ") + QString::fromLocal8Bit(writer.readAllStandardError())));
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        if (lines.size() > 2)
            generationTime = (generationTime * 3 + sinceStart.nsecsElapsed() / 1000 / (lines.size() - 1)) / 4;

        // Every file is there; besides them at most the one temporary copy of this kill.
        QStringList present = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
        for (const QString &name : sqliteFiles)
            present.removeOne(name);
        for (const QString &name : names)
            QVERIFY2(present.removeOne(name), qPrintable(QStringLiteral("kill %1: %2 is missing").arg(kill).arg(name)));
        QVERIFY2(present.size() <= 1, qPrintable(QStringLiteral("kill %1: left over: %2").arg(kill).arg(present.join(u' '))));
        temporariesLeft += present.size();

        // Each file holds one complete generation, never older than before; in the order
        // they are written, the files hold the newest generation or the one before it.
        std::optional<qint64> previous;
        std::optional<qint64> newest;
        for (TrackedFile &file : files) {
            const QByteArray bytes = readFile(folder.filePath(file.name));
            const std::optional<qint64> g = file.generation(bytes);
            QVERIFY2(g, qPrintable(QStringLiteral("kill %1: %2 is not a complete generation (%3 bytes)")
                                        .arg(kill).arg(file.name).arg(bytes.size())));
            QVERIFY2(*g >= file.last, qPrintable(QStringLiteral("kill %1: %2 went back").arg(kill).arg(file.name)));
            if (!newest)
                newest = g;
            QVERIFY2((!previous || *g <= *previous) && *g >= *newest - 1,
                     qPrintable(QStringLiteral("kill %1: %2 holds generation %3 after %4")
                                    .arg(kill).arg(file.name).arg(*g).arg(*previous)));
            file.last = *g;
            previous = g;
            ++filesChecked;
        }
        // The journal holds every generation its transactions committed, each whole, up to
        // the newest one or the one before it.
        const QString complete = journal.check(*newest);
        QVERIFY2(complete.isEmpty(), qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(complete)));
        ++filesChecked;
    }
    const double seconds = clock.elapsed() / 1000.0;

    // The next start clears what the last kill left.
    SettingsState state;
    QVERIFY(SettingsFiles(folder).loadAll(state).isEmpty());
    {
        simulator::Journal opened;
        QVERIFY(opened.open(folder.filePath(gen::kJournalFile)).ok());
    }
    QStringList after = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : sqliteFiles)
        after.removeOne(name);
    QCOMPARE(after, names);

    qInfo("%d kills in %.1f s, %d files checked: none missing, empty or partial; %lld generations written; "
          "%d kills left a temporary copy, each removed at the next start",
          kKills, seconds, filesChecked, static_cast<long long>(files.front().last), temporariesLeft);
}

QTEST_GUILESS_MAIN(TestCrashInjection)
#include "tst_crashinjection.moc"
