// One program per folder: the folder's lock refuses a second holder, in this process
// or another, and is free again the moment its holder dies, however it dies.
#include "platform/folderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using vtl::FolderLock;

namespace {

const char kHoldArgument[] = "--hold-folder";

// Started as another process: takes the folder, says so, and waits to be killed.
int holdFolder(const QString &folder)
{
    const vtl::Result<FolderLock> lock = FolderLock::take(folder);
    std::puts(lock ? "held" : "refused");
    std::fflush(stdout);
    if (!lock)
        return 1;
    for (;;)
        ::pause();
}

} // namespace

class TestFolderLock : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderInThisProcessIsRefused();
    void heldByAnotherProgramUntilItIsKilled();
    void refusesWhatIsNotAPlainFile_data();
    void refusesWhatIsNotAPlainFile();
};

void TestFolderLock::secondHolderInThisProcessIsRefused()
{
    QTemporaryDir folder;
    vtl::Result<FolderLock> first = FolderLock::take(folder.path());
    QVERIFY2(first.ok(), qPrintable(first.error()));
    const vtl::Result<FolderLock> second = FolderLock::take(folder.path());
    QVERIFY(!second.ok());
    QCOMPARE(second.code(), EWOULDBLOCK);
    QVERIFY2(second.error().contains(QDir(folder.path()).absolutePath()), qPrintable(second.error()));

    // Released when the holder goes away.
    first = vtl::Result<FolderLock>(vtl::Failure{});
    QVERIFY(FolderLock::take(folder.path()).ok());
}

// The holder is another process, as a second till would be; once it is killed the
// folder is free at once: no stale lock to clear by hand.
void TestFolderLock::heldByAnotherProgramUntilItIsKilled()
{
    QTemporaryDir folder;
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldArgument), folder.path()});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(holder.canReadLine() || holder.state() == QProcess::NotRunning);
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    const vtl::Result<FolderLock> refused = FolderLock::take(folder.path());
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().contains(QStringLiteral("already running")), qPrintable(refused.error()));

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(FolderLock::fileName())));
    const vtl::Result<FolderLock> taken = FolderLock::take(folder.path());
    QVERIFY2(taken.ok(), qPrintable(taken.error()));
}

void TestFolderLock::refusesWhatIsNotAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link") << QStringLiteral("link");
    QTest::newRow("pipe") << QStringLiteral("pipe");
}

// A link or a pipe put where the lock file goes is neither followed nor waited on.
void TestFolderLock::refusesWhatIsNotAPlainFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QByteArray lockPath = QFile::encodeName(dir.filePath(FolderLock::fileName()));
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(target, dir.filePath(FolderLock::fileName())));
    else
        QCOMPARE(::mkfifo(lockPath.constData(), 0600), 0);

    const vtl::Result<FolderLock> lock = FolderLock::take(folder.path());
    QVERIFY(!lock.ok());
    QVERIFY2(lock.error().contains(dir.absolutePath()), qPrintable(lock.error()));
    QVERIFY(!QFile::exists(target));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kHoldArgument) == 0)
        return holdFolder(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestFolderLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderlock.moc"
