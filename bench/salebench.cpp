// A credit sale as the clerk sees it, from the key press to the receipt's last byte at
// the printer, against `lp` of the same bytes to the same queue, with an empty journal
// and with 100,000 earlier transactions. Both go through a private CUPS scheduler with
// a raw queue, so the ratio shows what the program adds to printing the receipt.
// Run: build/bin/vtl-salebench [sales per phase]
#include "app/formmain.h"
#include "bench/journalfill.h"
#include "platform/clock.h"
#include "platform/componentloader.h"
#include "platform/cupsprinterservice.h"
#include "settings/settingsfiles.h"
#include "tests/support/privatecups.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace vtl;
using namespace vtl::test;

namespace {

const QByteArray kLastLine = "For Shopping With Us.\r\n\r\n";

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Waits for the sink to hold a whole receipt; false after 30 s.
bool receiptArrived(PrivateCups &cups)
{
    QElapsedTimer waited;
    waited.start();
    while (!cups.received().endsWith(kLastLine)) {
        if (waited.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Phase
{
    qint64 earlier = 0;
    double saleMs = 0;
    double lpMs = 0;
};

// `sales` credit sales through the main window, each followed by `lp` of the bytes it
// printed; the medians of both.
bool measure(PrivateCups &cups, qint64 earlier, int sales, Phase &phase)
{
    WorkingFolder folder;
    folder.write(kSetupFile, "Prompt=No\r\n");
    QByteArray settings = readFixture(kReceiptHeaderFooterFile);
    settings.replace("DefaultPrinter=Receipt Printer", QByteArray("DefaultPrinter=" + PrivateCups::kQueue.toUtf8()));
    folder.write(kReceiptHeaderFooterFile, settings);
    if (earlier > 0 && !fillJournal(QDir(folder.path()), earlier)) {
        std::fprintf(stderr, "the journal of %lld entries could not be made\n", static_cast<long long>(earlier));
        return false;
    }
    MessageRecorder messages;
    ComponentLoader loader{QStringList{QStringLiteral(VTL_PLUGIN_DIR)}};
    CupsPrinterService printer;
    SystemClock clock;
    Form_Main form(Platform{[&loader] { return loader.create(); }, &printer, &clock});
    form.Form_Load();
    auto *amount = form.findChild<QLineEdit *>(QStringLiteral("Text_Amount"));
    auto *sale = form.findChild<QPushButton *>(QStringLiteral("Command_CreditSale"));

    // Turn about, so that a change in the machine's load falls on both alike.
    QList<double> saleTimes;
    QList<double> lpTimes;
    for (int i = 0; i < sales; ++i) {
        amount->setText(QStringLiteral("12.34"));
        cups.clearReceived();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(sale, Qt::LeftButton);
        if (!receiptArrived(cups) || !messages.messages.isEmpty()) {
            std::fprintf(stderr, "a sale printed nothing: %s\n", qPrintable(messages.messages.join(u' ')));
            return false;
        }
        saleTimes.append(timer.nsecsElapsed() / 1e6);

        folder.write(QStringLiteral("receipt.prn"), cups.received());
        cups.clearReceived();
        timer.start();
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), PrivateCups::kQueue, QStringLiteral("-o"),
                                        QStringLiteral("raw"), folder.filePath(QStringLiteral("receipt.prn"))});
        if (!lp.waitForFinished(30000) || lp.exitCode() != 0 || !receiptArrived(cups)) {
            std::fprintf(stderr, "lp printed nothing: %s\n", lp.readAllStandardError().constData());
            return false;
        }
        lpTimes.append(timer.nsecsElapsed() / 1e6);
    }
    phase = {earlier, median(saleTimes), median(lpTimes)};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int sales = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    PrivateCups cups;
    if (const QString problem = cups.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "the private CUPS scheduler did not start: %s\n", qPrintable(problem));
        return 1;
    }
    QList<Phase> phases;
    for (const qint64 earlier : {qint64(0), qint64(100'000)}) {
        Phase phase;
        if (!measure(cups, earlier, sales, phase))
            return 1;
        phases.append(phase);
    }
    std::printf("%-18s %14s %12s %10s\n", "earlier entries", "sale ms", "lp ms", "sale/lp");
    for (const Phase &p : phases)
        std::printf("%-18lld %14.1f %12.1f %9.2fx\n", static_cast<long long>(p.earlier), p.saleMs, p.lpMs,
                    p.saleMs / p.lpMs);
    return 0;
}
