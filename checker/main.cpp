// vantrel-component-check: runs the conformance suite against a payment component,
// each step in a child process of its own (this program, with --step), so that a
// component that crashes or hangs fails that step and the suite goes on.
#include "checker/conformance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

using vtl::checker::RuleOutcome;
using vtl::checker::Step;

// Room beyond the time limit for the child to start and to report.
constexpr qint64 kGraceMs = 5000;

// The command line as main parsed it. step is empty in the parent, which is how the two roles are
// told apart; the parent passes every other field on to each child as arguments.
struct Options
{
    QString componentPath;
    QString setupText;
    qint64 limitMs = 60000;
    bool interactive = false;
    QString step; // set in a child
};

// The child's lines: "call\tNAME" before each call, "rule\tpass|fail\tRULE\tREASON" after.
void writeLine(FILE *to, const QStringList &fields)
{
    // Each record is flushed at once, so the parent holds every line written before a crash or a
    // hang. A line left in the buffer would be lost with the process, and the parent would name an
    // earlier call.
    const QByteArray line = fields.join(u'\t').toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), to);
    std::fflush(to);
}

QString oneLine(QString text)
{
    // Fields are split at tabs and records end at a newline, so a tab, newline or carriage return
    // inside a name or reason would break the record. Each becomes a space, so a reason with a tab
    // between two words stays one field.
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

// Runs in the child: it sets up the channel to the parent, runs the step and reports the window
// rule. It returns 2 when the channel cannot be set up or the id is not a step, and the parent
// reads that as the exit code.
int runChild(const Options &options)
{
    // A component may write to standard output itself. The lines for the parent keep
    // standard output's descriptor to themselves; anything else goes to standard error.
    std::fflush(stdout);
    // The duplicate must be taken before dup2 replaces descriptor 1; otherwise the protocol stream
    // would point at standard error too.
    FILE *protocol = ::fdopen(::dup(STDOUT_FILENO), "w");
    if (!protocol || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;
    // Any window that opens although Interactive is 0 is closed, and the step fails.
    QStringList windows;
    // Every 20 ms, while events are processed, the watchdog records the title of each visible
    // top-level window and closes it. The titles feed the rule reported after the step.
    QTimer watchdog;
    if (!options.interactive) {
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&windows] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible()) {
                    windows.append(window->windowTitle());
                    window->close();
                }
            }
        });
        watchdog.start(20);
    }
    vtl::checker::StepContext ctx;
    ctx.componentPath = options.componentPath;
    ctx.setupText = options.setupText;
    ctx.limitMs = options.limitMs;
    ctx.interactive = options.interactive;
    ctx.calling = [protocol](const QString &call) { writeLine(protocol, {QStringLiteral("call"), oneLine(call)}); };
    ctx.report = [protocol](const RuleOutcome &outcome) {
        writeLine(protocol, {QStringLiteral("rule"), outcome.passed ? QStringLiteral("pass") : QStringLiteral("fail"),
                   oneLine(outcome.rule), oneLine(outcome.reason)});
    };
    if (!vtl::checker::runStep(options.step, ctx))
        return 2;
    // This rule is reported only after the step ends, so a window opened at any point during the
    // step counts.
    if (!options.interactive)
        ctx.report({options.step + QStringLiteral(": opens no window while Interactive is 0"), windows.isEmpty(),
                    QStringLiteral("it opened ") + windows.join(QStringLiteral(", "))});
    return 0;
}

// Drives the parent. It runs each step's child in turn, prints every outcome the children send or
// that a lost child implies, and keeps the pass and fail counts that decide the exit code.
class Suite
{
public:
    explicit Suite(const Options &options) : m_options(options) {}

    void print(const RuleOutcome &outcome)
    {
        // Counts every printed outcome, including those Suite makes up for a lost child. The
        // reason is printed only for a failure.
        ++(outcome.passed ? m_passed : m_failed);
        QTextStream out(stdout);
        if (outcome.passed)
            out << "pass  " << outcome.rule << Qt::endl;
        else
            out << "FAIL  " << outcome.rule << ": " << outcome.reason << Qt::endl;
    }

    // Runs one step in a child; false when the step's own rule failed.
    bool run(const Step &step, const QString &folder)
    {
        QProcess child;
        child.setWorkingDirectory(folder);
        // Only standard output is read as records. The child's standard error, which also carries
        // what the component printed, goes straight to this process's standard error.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!m_options.interactive) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Without Interactive the child draws its windows offscreen, so nothing appears on
            // screen while the watchdog closes them.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(env);
        }
        // The limit is passed back in seconds: 60000 ms becomes "60" and 1500 ms becomes "1.5",
        // and the child's main multiplies it back.
        QStringList arguments{QStringLiteral("--step"), step.id, QStringLiteral("--setup"), m_options.setupText,
                              QStringLiteral("--time-limit"), QString::number(m_options.limitMs / 1000.0)};
        if (m_options.interactive)
            arguments.append(QStringLiteral("--interactive"));
        arguments.append(m_options.componentPath);
        // The child is this same program, told by --step to run the one step.
        child.start(QCoreApplication::applicationFilePath(), arguments);

        // This name is used in the timeout and crash reasons until the first call line arrives.
        QString call = QStringLiteral("starting");
        bool stepReported = false;
        bool stepPassed = false;
        QElapsedTimer sinceCall;
        sinceCall.start();
        QByteArray pending;
        // Bytes are collected until a newline, since a read may end in the middle of a record.
        // Only whole lines are parsed and removed, and lines of any other kind are ignored.
        const auto readLines = [&] {
            pending += child.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QStringList fields = QString::fromUtf8(pending.left(end)).split(u'\t');
                pending.remove(0, end + 1);
                if (fields.value(0) == u"call") {
                    call = fields.value(1);
                    // The clock measures time since the last call started, so each call gets the
                    // full limit; rule lines do not restart it.
                    sinceCall.restart();
                } else if (fields.value(0) == u"rule" && fields.size() >= 3) {
                    const RuleOutcome outcome{fields.value(2), fields.value(1) == u"pass", fields.value(3)};
                    // The step's own rule decides run's result; other rules are only printed and
                    // counted.
                    if (outcome.rule == step.rule) {
                        stepReported = true;
                        stepPassed = outcome.passed;
                    }
                    print(outcome);
                }
            }
        };
        bool stopped = false;
        while (child.state() != QProcess::NotRunning) {
            // Waits at most 100 ms for output, so the time check below runs about ten times a
            // second even while the child is silent.
            child.waitForReadyRead(100);
            readLines();
            // With a 60 s limit, the child is killed once one call has run past 65 s, which leaves
            // 5 s of grace for starting and reporting.
            if (sinceCall.elapsed() > m_options.limitMs + kGraceMs) {
                child.kill();
                child.waitForFinished(-1);
                stopped = true;
                break;
            }
        }
        // Drains records written just before the exit or the kill.
        readLines();
        // A reported step rule wins even if the process crashed or was killed afterwards.
        if (stepReported)
            return stepPassed;
        // No step rule arrived, so the reason is built from the last call named and from whether
        // the child was killed, crashed or exited on its own.
        QString reason;
        if (stopped)
            reason = QStringLiteral("%1 did not return within %2 s; the component was stopped")
                         .arg(call)
                         .arg(m_options.limitMs / 1000.0);
        else if (child.exitStatus() == QProcess::CrashExit || child.error() == QProcess::Crashed)
            reason = QStringLiteral("it crashed in %1").arg(call);
        else
            reason = QStringLiteral("it ended the process in %1 (exit code %2)").arg(call).arg(child.exitCode());
        print({step.rule, false, reason});
        return false;
    }

    int runAll()
    {
        // One temporary folder is the working directory for every step; it is removed with this
        // object when runAll returns.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            QTextStream(stderr) << "vantrel-component-check: no temporary folder: " << folder.errorString() << Qt::endl;
            return 2;
        }
        QTextStream in(stdin);
        for (const Step &step : vtl::checker::steps()) {
            // A step without a prompt starts without waiting, even when run interactively.
            if (m_options.interactive && !step.prompt.isEmpty()) {
                QTextStream(stdout) << "Next: " << step.prompt << ". Press Enter to start." << Qt::endl;
                in.readLine();
            }
            // A failed entry-points step means the component cannot be loaded, so the remaining
            // steps are skipped. Any other failure goes on to the next step.
            if (!run(step, folder.path()) && step.id == u"entry-points") {
                QTextStream(stdout) << "The component cannot be loaded; the other rules were not run." << Qt::endl;
                break;
            }
        }
        QTextStream(stdout) << m_passed << " passed, " << m_failed << " failed" << Qt::endl;
        // Exit 0 needs no failures and at least one pass, so a run with 0 passed and 0 failed
        // exits 1.
        return m_failed == 0 && m_passed > 0 ? 0 : 1;
    }

private:
    const Options &m_options;
    int m_passed = 0;
    int m_failed = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // The children need a GUI application for the component's windows; the parent only
    // starts them and reads what they say.
    bool child = false;
    // The role must be known before the application object exists, and the parser needs that
    // object, so --step is found by a plain scan of the arguments.
    for (int i = 1; i < argc; ++i)
        child = child || qstrcmp(argv[i], "--step") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (child)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-component-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VTL_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loads a payment component as Vantrel Client 2 does and checks that it keeps the rules "
                       "the program relies on. Exits 0 only when every rule passes."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The component's library file."));
    const QCommandLineOption setup(QStringLiteral("setup"), QStringLiteral("The component's setup text for testing."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption limit(QStringLiteral("time-limit"),
                                   QStringLiteral("The longest a call may take, in seconds (default 60)."),
                                   QStringLiteral("SECONDS"), QStringLiteral("60"));
    const QCommandLineOption interactive(
        QStringLiteral("interactive"),
        QStringLiteral("Run with Interactive = 1 and prompt before each step, for a component that needs a card "
                       "presented."));
    QCommandLineOption step(QStringLiteral("step"), QStringLiteral("Runs one step (the checker's own child)."),
                            QStringLiteral("ID"));
    step.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({setup, limit, interactive, step});
    parser.process(*app);

    bool limitOk = false;
    const double seconds = parser.value(limit).toDouble(&limitOk);
    // Exactly one path and a positive number of seconds are required. Anything else prints the
    // help to standard error and exits 2.
    if (parser.positionalArguments().size() != 1 || !limitOk || seconds <= 0) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    Options options;
    // The path is made absolute because each child runs in the temporary folder, where a relative
    // path would no longer find the file.
    options.componentPath = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    options.setupText = parser.value(setup);
    // Seconds become milliseconds, truncated: 2.5 gives 2500.
    options.limitMs = qint64(seconds * 1000.0);
    options.interactive = parser.isSet(interactive);
    options.step = parser.value(step);
    // A non-empty step id makes this process a child, which sends records to the parent instead of
    // printing results.
    if (!options.step.isEmpty())
        return runChild(options);
    return Suite(options).runAll();
}
