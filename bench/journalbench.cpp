// The journal work of one credit sale with 0, 100,000 and 1,000,000 earlier entries,
// as ratios to the empty journal measured in the same run, and the peak memory of each
// phase. Run: build/bin/vtl-journalbench [sales per phase]
#include "bench/journalfill.h"
#include "simulator/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vtl::simulator;

namespace {

// The kernel's peak resident size of this process (VmHWM), in KiB. Writing "5" to
// clear_refs starts it again from the current size, so that each phase shows its own.
long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Phase
{
    qint64 earlier;
    double medianMs;
    long peakKib;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int sales = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QList<Phase> phases;
    for (const qint64 earlier : {qint64(0), qint64(100'000), qint64(1'000'000)}) {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        if (earlier > 0 && !fillJournal(folder, earlier)) {
            std::fprintf(stderr, "the journal of %lld entries could not be made\n", static_cast<long long>(earlier));
            return 1;
        }
        QDir::setCurrent(dir.path());
        resetPeak();
        Simulator sim(nullptr);
        sim.LoadSetup(QStringLiteral("Prompt=No"));
        QList<double> times;
        for (int i = 0; i < sales; ++i) {
            sim.PrepareTransaction();
            sim.Request().Amount = 12.34;
            QElapsedTimer clock;
            clock.start();
            if (!sim.RunCreditSale()) {
                std::fprintf(stderr, "a sale failed: %s\n", qPrintable(sim.ErrorDescription()));
                return 1;
            }
            times.append(clock.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        phases.append({earlier, times.at(times.size() / 2), peakKib()});
        QDir::setCurrent(QDir::tempPath());
    }
    std::printf("%-18s %12s %8s %14s\n", "earlier entries", "median ms", "ratio", "peak RSS KiB");
    for (const Phase &p : phases)
        std::printf("%-18lld %12.3f %7.2fx %14ld\n", static_cast<long long>(p.earlier), p.medianMs,
                    p.medianMs / phases.first().medianMs, p.peakKib);
    return 0;
}
