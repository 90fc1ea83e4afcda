// Whole-process start-up of the counter program, against a bare QMainWindow with the
// same menu bar (vtl-barewindow), both started as processes on an Xvfb of the
// benchmark's own and measured in the same run, turn about:
//   start       - from starting the process to the X server mapping its main window;
//   peak memory - the process's peak resident size (VmHWM) once its window is up.
// For reference a third line starts the program with libcups preloaded, as it was
// when the program was linked to it. Each figure is the median of several starts.
// The exit status is 0 whether or not a goal is met; 1 means the measure could not run.

#include "bench/privatex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWarmUps = 2;
constexpr int kRuns = 15;
constexpr int kMapTimeoutMs = 30000;
constexpr int kSettleMs = 300;
const QString kProgramTitle = QStringLiteral("Vantrel Client 2 v" VTL_VERSION_TEXT);

// Ends the run. Thrown rather than exiting on the spot, so that unwinding stops the
// program being measured and the Xvfb, which would otherwise outlive the benchmark.
struct BenchFailure
{
    QString what;
};

[[noreturn]] void fail(const QString &what)
{
    throw BenchFailure{what};
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

// The peak resident size of a running process, in MiB.
double peakMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

struct Start
{
    double ms = 0;
    double peakMiB = 0;
    QString title;
    QSize size;
    int windows = 0;
};

struct Program
{
    QString file;
    QStringList arguments;
    QProcessEnvironment environment;
};

Start startOnce(vtl::bench::PrivateX &x, const Program &program)
{
    x.drain();
    QProcess process;
    process.setProcessEnvironment(program.environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const auto running = [&process] { return !process.waitForFinished(0) && process.state() == QProcess::Running; };

    Start start;
    QElapsedTimer timer;
    timer.start();
    process.start(program.file, program.arguments);
    if (!process.waitForStarted())
        fail(QStringLiteral("cannot start %1: %2").arg(program.file, process.errorString()));
    const xcb_window_t window = x.waitForMap(kMapTimeoutMs, running);
    start.ms = double(timer.nsecsElapsed()) / 1e6;
    if (!window)
        fail(QStringLiteral("%1 showed no window").arg(program.file));

    // Let it settle, and see whether anything else (a message) opens.
    start.windows = 1;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kSettleMs)
        start.windows += x.waitForMap(kSettleMs, running) ? 1 : 0;
    start.title = x.title(window);
    start.size = x.size(window);
    start.peakMiB = peakMiB(process.processId());

    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished();
    return start;
}

struct Figures
{
    std::vector<double> ms, peak;
    void add(const Start &s)
    {
        ms.push_back(s.ms);
        peak.push_back(s.peakMiB);
    }
};

void printRatio(const char *what, double program, double baseline, const char *unit, double goal)
{
    const double ratio = program / baseline;
    std::printf("%s: %.2fx a bare QMainWindow (goal <= %gx)%s   [%.1f %s vs %.1f %s]\n", what, ratio, goal,
                ratio <= goal ? "" : "  MISSED", program, unit, baseline, unit);
}

void printReference(const char *what, double program, double baseline, const char *unit)
{
    std::printf("%s: %.2fx a bare QMainWindow (for reference)   [%.1f %s vs %.1f %s]\n", what, program / baseline,
                program, unit, baseline, unit);
}

} // namespace

int run()
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    const QDir dir(scratch.path());
    dir.mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    vtl::bench::PrivateX x;
    if (const QString problem = x.start(); !problem.isEmpty())
        fail(problem);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("LD_PRELOAD"));
    QProcessEnvironment preloaded = env;
    preloaded.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libcups.so.2"));

    // The first start writes the four files; the starts measured find them, as every
    // start after the first does.
    const QStringList folder{QStringLiteral("--folder"), dir.filePath(QStringLiteral("files"))};
    const Program program{QStringLiteral(VTL_PROGRAM_FILE), folder, env};
    const Program withCups{QStringLiteral(VTL_PROGRAM_FILE), folder, preloaded};
    const Start first = startOnce(x, program);
    if (first.title != kProgramTitle || first.windows != 1)
        fail(QStringLiteral("the program did not start cleanly: window \"%1\" and %2 windows in all (a message?)")
                 .arg(first.title)
                 .arg(first.windows));
    const Program bare{QStringLiteral(VTL_BARE_WINDOW_FILE),
                       {QString::number(first.size.width()), QString::number(first.size.height())}, env};

    for (int i = 0; i < kWarmUps; ++i) {
        startOnce(x, bare);
        startOnce(x, withCups);
    }
    Figures programFigures, bareFigures, cupsFigures;
    for (int i = 0; i < kRuns; ++i) {
        programFigures.add(startOnce(x, program));
        bareFigures.add(startOnce(x, bare));
        cupsFigures.add(startOnce(x, withCups));
    }

    std::printf("whole process on a private Xvfb (%s), median of %d starts each, window %dx%d:\n",
                qPrintable(x.display()), kRuns, first.size.width(), first.size.height());
    printRatio("start to visible main window", median(programFigures.ms), median(bareFigures.ms), "ms", 1.15);
    printRatio("peak memory", median(programFigures.peak), median(bareFigures.peak), "MiB", 1.1);
    printReference("start, libcups loaded at start", median(cupsFigures.ms), median(bareFigures.ms), "ms");
    printReference("peak memory, libcups loaded at start", median(cupsFigures.peak), median(bareFigures.peak), "MiB");
    return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run();
    } catch (const BenchFailure &failure) {
        std::fprintf(stderr, "vtl-startbench: %s\n", qPrintable(failure.what));
        return 1;
    }
}
