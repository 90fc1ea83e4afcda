// The program's command line: the options as read, the folder the files are kept
// in, and the built program answering without a display.
#include "app/commandline.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using vtl::StartOptions;
using vtl::test::modeOf;
using Action = StartOptions::Action;

namespace {

// The program is built beside its plug-in.
const QString kProgram = QStringLiteral(VTL_PLUGIN_DIR "/vantrel-client");
// The four files the program keeps in its folder; filesLandInTheChosenFolder waits for all of
// them, and secondStartOnAHeldFolderIsRefused waits only for the last, LastReceipt.txt.
const QStringList kFiles{QStringLiteral("Setup1.txt"), QStringLiteral("ReceiptHeaderFooter.txt"),
                         QStringLiteral("EmailSettings.txt"), QStringLiteral("LastReceipt.txt")};

// Outcome of one run; status stays -1 when the program did not finish within 30 s or did not exit
// normally, so every test comparing it against 0 or 1 then fails.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with no display at hand: a program that tried to reach one would
// abort instead of answering.
Run runWithoutDisplay(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // xcb, not offscreen: with both display variables removed, xcb has nothing to connect to,
    // whereas offscreen would let a program that opened a window pass unnoticed.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(kProgram, arguments);
    Run run;
    // On a timeout or crash the outputs are left empty too, so no partial text is ever compared.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsTheOptions_data();
    void readsTheOptions();
    void createsAndEntersTheFolder_data();
    void createsAndEntersTheFolder();
    void existingFolderKeepsItsMode();
    void unusableFolder_data();
    void unusableFolder();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void refusesWithOneMessage_data();
    void refusesWithOneMessage();
    void filesLandInTheChosenFolder_data();
    void filesLandInTheChosenFolder();
    void secondStartOnAHeldFolderIsRefused();

private:
    // Becomes XDG_DATA_HOME for the whole test, so the --user-folder row expects its path, <this
    // folder>/VantrelClient2.
    QTemporaryDir m_dataHome;
    // Shared by several tests; each one that needs notes.txt recreates it, and that file serves as
    // a parent no folder can be made under.
    QTemporaryDir m_scratch;
    // enterFolder changes the process's working folder, so init saves it and cleanup restores it;
    // otherwise one row's folder would become the next row's starting point.
    QString m_previous;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    // The application name is the last part of the user folder's path.
    QCoreApplication::setApplicationName(QStringLiteral("VantrelClient2"));
    ::umask(022);
}

void TestCommandLine::init()
{
    m_previous = QDir::currentPath();
}

void TestCommandLine::cleanup()
{
    QDir::setCurrent(m_previous);
}

void TestCommandLine::readsTheOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("privateFolder");
    QTest::addColumn<QString>("errorNames");

    const QString user = m_dataHome.path() + QStringLiteral("/VantrelClient2");
    // With no option the folder is empty and not private: the files stay in the working folder.
    QTest::newRow("nothing: the working folder") << QStringList{} << int(Action::Run) << QString() << false << QString();
    QTest::newRow("--folder DIR") << QStringList{QStringLiteral("--folder"), QStringLiteral("shop")} << int(Action::Run)
                                  << QStringLiteral("shop") << false << QString();
    QTest::newRow("--folder=DIR") << QStringList{QStringLiteral("--folder=/srv/till")} << int(Action::Run)
                                  << QStringLiteral("/srv/till") << false << QString();
    QTest::newRow("--user-folder") << QStringList{QStringLiteral("--user-folder")} << int(Action::Run) << user << true
                                   << QString();
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << int(Action::Help) << QString() << false << QString();
    // A help request wins over a folder option: the action is Help and no folder is taken, even
    // though --user-folder came first.
    QTest::newRow("-h beside a folder") << QStringList{QStringLiteral("--user-folder"), QStringLiteral("-h")}
                                        << int(Action::Help) << QString() << false << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << int(Action::Version) << QString() << false
                               << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << int(Action::Version) << QString() << false << QString();

    // Each error row expects Action::Error, no folder and no private flag, with only the text the
    // message must hold varying.
    const auto error = [](const char *name, QStringList arguments, const char *names) {
        QTest::newRow(name) << arguments << int(Action::Error) << QString() << false << QString::fromLatin1(names);
    };
    error("--folder without a value", {QStringLiteral("--folder")}, "folder");
    // An empty value is reported by option name rather than left as an empty folder.
    error("--folder with an empty value", {QStringLiteral("--folder"), QString()}, "--folder");
    error("--folder twice", {QStringLiteral("--folder=a"), QStringLiteral("--folder=b")}, "more than once");
    error("both folders", {QStringLiteral("--folder=a"), QStringLiteral("--user-folder")}, "together");
    error("unknown option", {QStringLiteral("--colour")}, "colour");
    // Qt's own -platform option gets no special treatment: it is refused like any unknown option.
    error("Qt's own options are not taken", {QStringLiteral("-platform"), QStringLiteral("xcb")}, "platform");
    error("a stray argument", {QStringLiteral("shop")}, "shop");
}

void TestCommandLine::readsTheOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, folder);
    QFETCH(bool, privateFolder);
    QFETCH(QString, errorNames);

    // parseCommandLine takes the list as argv gives it, program name first.
    arguments.prepend(QStringLiteral("vantrel-client"));
    const StartOptions options = vtl::parseCommandLine(arguments);
    QCOMPARE(int(options.action), action);
    QCOMPARE(options.folder, folder);
    QCOMPARE(options.privateFolder, privateFolder);
    QVERIFY2(options.error.contains(errorNames), qPrintable(options.error));
    // The error must fit on one line, since the program prints it as a single line.
    QVERIFY(!options.error.contains(u'\n'));
}

void TestCommandLine::createsAndEntersTheFolder_data()
{
    QTest::addColumn<bool>("privateFolder");
    QTest::addColumn<mode_t>("mode");
    QTest::newRow("--folder") << false << mode_t(0755);
    // A private folder gets 0700, but only the last level; the parents made with it keep 0755.
    QTest::newRow("--user-folder") << true << mode_t(0700);
}

void TestCommandLine::createsAndEntersTheFolder()
{
    QFETCH(bool, privateFolder);
    QFETCH(mode_t, mode);
    QTemporaryDir top;
    QDir::setCurrent(top.path());

    // An empty error() means success; the three nested levels are made relative to the working
    // folder set just above.
    QCOMPARE(vtl::enterFolder(QStringLiteral("data/shop/counter"), privateFolder).error(), QString());
    const QString folder = top.filePath(QStringLiteral("data/shop/counter"));
    // currentPath reports the resolved path, so the comparison uses the canonical form of the
    // expected folder.
    QCOMPARE(QDir::currentPath(), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(modeOf(folder), mode);
    QCOMPARE(modeOf(top.filePath(QStringLiteral("data/shop"))), mode_t(0755)); // only the folder itself is private
}

void TestCommandLine::existingFolderKeepsItsMode()
{
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ExeGroup);

    QCOMPARE(vtl::enterFolder(folder, true).error(), QString());
    QCOMPARE(QDir::currentPath(), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(modeOf(folder), mode_t(0770));
}

void TestCommandLine::unusableFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    // notes.txt is a plain file, so making a folder below it fails; the message must name the full
    // path, the reason and the system's "Not a directory".
    QTest::newRow("below a file") << QStringLiteral("notes.txt/shop") << QStringLiteral("cannot be created");
    // Entering the file itself fails in a different step, so the expected reason differs.
    QTest::newRow("a file") << QStringLiteral("notes.txt") << QStringLiteral("cannot be entered");
}

void TestCommandLine::unusableFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    QVERIFY(m_scratch.isValid());
    QFile notes(m_scratch.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    QDir::setCurrent(m_scratch.path());

    const QString message = vtl::enterFolder(folder, false).error();
    QVERIFY2(message.contains(m_scratch.filePath(folder)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Not a directory")), qPrintable(message));
    QVERIFY(!message.contains(u'\n'));
    // A failed attempt leaves the working folder where it was.
    QCOMPARE(QDir::currentPath(), QFileInfo(m_scratch.path()).canonicalFilePath());
}

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    // --version must print exactly this one line; --help only needs to mention --user-folder.
    QTest::newRow("--version") << QStringLiteral("--version") << QByteArray("Vantrel Client 2 " VTL_VERSION_TEXT "\n");
    QTest::newRow("--help") << QStringLiteral("--help") << QByteArray("--user-folder");
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    const Run run = runWithoutDisplay({option});
    QCOMPARE(run.status, 0);
    QVERIFY2(option == u"--help" ? run.out.contains(expected) : run.out == expected, run.out.constData());
    // Nothing may reach standard error, so a warning about a missing display would also fail the
    // test.
    QCOMPARE(run.err, QByteArray());
}

void TestCommandLine::refusesWithOneMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("names");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")} << QByteArray("colour");
    // The path is absolute and sits below the file notes.txt, which the test body creates before
    // the run, so creating the folder fails.
    QTest::newRow("folder that cannot be created")
        << QStringList{QStringLiteral("--folder"), m_scratch.filePath(QStringLiteral("notes.txt/shop"))}
        << QFile::encodeName(m_scratch.filePath(QStringLiteral("notes.txt/shop")));
}

void TestCommandLine::refusesWithOneMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, names);
    QFile notes(m_scratch.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    const Run run = runWithoutDisplay(arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    // A refusal prints nothing on standard output and one line on standard error, prefixed with
    // the program's name, then exits with status 1.
    QVERIFY2(run.err.startsWith("vantrel-client: ") && run.err.contains(names), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
}

void TestCommandLine::filesLandInTheChosenFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<mode_t>("mode");
    // A relative --folder is resolved against the working folder the program starts in, hence
    // start/shop/counter.
    QTest::newRow("--folder") << QStringList{QStringLiteral("--folder"), QStringLiteral("shop/counter")}
                              << QStringLiteral("start/shop/counter") << mode_t(0755);
    QTest::newRow("--user-folder") << QStringList{QStringLiteral("--user-folder")}
                                   << QStringLiteral("data/VantrelClient2") << mode_t(0700);
}

// The whole program: it starts (finding its plug-in beside it, or it would write no
// file) with its four files in the folder asked for, not in the folder it started in,
// and without libcups loaded.
void TestCommandLine::filesLandInTheChosenFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(mode_t, mode);
    QTemporaryDir top;
    const QDir dir(top.path());
    QVERIFY(dir.mkdir(QStringLiteral("start")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets the full window start without a display, unlike runWithoutDisplay.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.filePath(QStringLiteral("start")));
    program.start(kProgram, arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    const QDir expected(dir.filePath(folder));
    const auto allWritten = [&expected] {
        return std::all_of(kFiles.begin(), kFiles.end(), [&expected](const QString &f) { return expected.exists(f); });
    };
    // Waits up to 30 s for all four files, or stops early if the program has exited.
    QTRY_VERIFY_WITH_TIMEOUT(allWritten() || program.state() == QProcess::NotRunning, 30000);
    // The state is read before the memory map and the kill, so an early exit is told apart from
    // the kill that follows.
    const bool running = program.state() == QProcess::Running;
    // /proc/<pid>/maps lists the libraries mapped into the running program; if it cannot be opened
    // the text stays empty and the plug-in check fails.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    program.kill();
    program.waitForFinished();
    // On an early exit the program's standard error becomes the failure message.
    QVERIFY2(running, program.readAllStandardError().constData());
    QVERIFY(allWritten());
    QCOMPARE(modeOf(expected.path()), mode);
    // Started, the plug-in is in and the printing library is not: it comes with the
    // first print.
    QVERIFY(mapped.contains("/VTLWIN32.ocx"));
    QVERIFY(!mapped.contains("libcups"));
    const QDir start(dir.filePath(QStringLiteral("start")));
    // None of the four file names may exist in the starting folder.
    QCOMPARE(start.entryList(kFiles, QDir::AllEntries), QStringList());
}

// Two programs on one folder would overwrite each other's files and journal: the
// second says so once, naming the folder, and ends with status 1.
void TestCommandLine::secondStartOnAHeldFolderIsRefused()
{
    QTemporaryDir top;
    const QDir dir(top.path());
    const QString folder = dir.filePath(QStringLiteral("counter"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(kProgram, {QStringLiteral("--folder"), folder});
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    // The last file appearing shows the first program has started and holds the folder; the wait
    // also ends if it exits.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(folder).filePath(kFiles.last())) || first.state() == QProcess::NotRunning,
                             30000);
    QCOMPARE(first.state(), QProcess::Running);

    // The second start runs with no display, so it must refuse before reaching for one; the first
    // is killed only after the second has finished.
    const Run second = runWithoutDisplay({QStringLiteral("--folder"), folder});
    first.kill();
    first.waitForFinished();
    QCOMPARE(second.status, 1);
    QCOMPARE(second.err.count('\n'), 1);
    QVERIFY2(second.err.contains("already running"), second.err.constData());
    QVERIFY2(second.err.contains(QFile::encodeName(folder)), second.err.constData());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
