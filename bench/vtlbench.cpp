// Start-up costs of the counter program, each printed as a ratio against a plain Qt
// baseline measured in the same run:
//   settings load - a 100,000-line ReceiptHeaderFooter.txt through the program's loader,
//                   against reading the same file and splitting it into key and value;
//   main window   - constructing Form_Main and running its load, against a bare
//                   QMainWindow of the same size with the same four menu items; a
//                   second line, for reference, puts it against a plain QMainWindow
//                   holding the same kinds and number of controls.
//   receipt memory - the most heap in use while a receipt of 100 copies goes out, against
//                   the same receipt of one copy (32767 bottom lines a copy).
// Each time figure is the median of several repetitions. The exit status is 0 whether or
// not a goal is met; 1 means the measure itself could not run.

#include "app/formmain.h"
#include "bench/benchplatform.h"
#include "receipt/receiptprinter.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <utility>
#include <vector>

namespace {

constexpr int kSettingsLines = 100000;
constexpr int kSettingsRuns = 9;
constexpr int kWindowWarmUps = 3;
constexpr int kWindowRuns = 15;

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "vtl-bench: %s\n", what);
    std::exit(1);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the program's measure and the baseline's in turn, so drift in the machine's
// speed touches both alike; returns the two medians in milliseconds.
std::pair<double, double> measurePair(int runs, const std::function<double()> &program,
                                      const std::function<double()> &baseline)
{
    std::vector<double> programTimes, baselineTimes;
    for (int i = 0; i < runs; ++i) {
        programTimes.push_back(program());
        baselineTimes.push_back(baseline());
    }
    return {median(programTimes), median(baselineTimes)};
}

void printRatio(const char *name, const char *against, double program, double baseline, double goal)
{
    const double ratio = program / baseline;
    std::printf("%s: %.2fx %s (goal <= %gx)%s   [%.2f ms vs %.2f ms]\n", name, ratio, against, goal,
                ratio <= goal ? "" : "  MISSED", program, baseline);
}

void printReference(const char *name, const char *against, double program, double baseline)
{
    std::printf("%s: %.2fx %s (for reference)   [%.2f ms vs %.2f ms]\n", name, program / baseline, against,
                program, baseline);
}

// The offscreen platform warns on every window it shows that it cannot pass size hints
// on; that says nothing about the program and would bury the figures.
QtMessageHandler g_qtHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(u"propagateSizeHints"))
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, text);
}

double millis(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---- settings load ----

void benchSettingsLoad()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("cannot create a temporary folder");
    const QDir dir(folder.path());

    QByteArray big;
    big.reserve(kSettingsLines * 32);
    for (int i = 1; i <= kSettingsLines; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        big += "Key" + number + "=Value " + number + " of the receipt\r\n";
    }
    const QString bigPath = dir.filePath(vtl::kReceiptHeaderFooterFile);
    if (!writeFile(bigPath, big)
        || !writeFile(dir.filePath(vtl::kSetupFile), "\r\n")
        || !writeFile(dir.filePath(vtl::kLastReceiptFile),
                      vtl::settingsfile::serialize(vtl::SettingsFiles::emptyLastReceipt(), false))
        || !writeFile(dir.filePath(vtl::kEmailSettingsFile),
                      vtl::settingsfile::serialize(vtl::SettingsFiles::defaultEmailSettings(), true)))
        fail("cannot write the settings files");

    vtl::SettingsFiles files(dir);
    const auto program = [&files] {
        vtl::SettingsState state;
        QElapsedTimer timer;
        timer.start();
        const QList<vtl::FileError> errors = files.loadAll(state);
        const double ms = millis(timer);
        if (!errors.isEmpty() || state.ReceiptHeaderFooter.size() != kSettingsLines)
            fail("the loader did not read every line of ReceiptHeaderFooter.txt");
        return ms;
    };
    // What any reader of such a file does at least: read it, decode it, cut it at
    // CR LF and each line at "=".
    const auto baseline = [&bigPath] {
        QElapsedTimer timer;
        timer.start();
        QFile file(bigPath);
        if (!file.open(QIODevice::ReadOnly))
            fail("cannot read ReceiptHeaderFooter.txt");
        const QString text = QString::fromUtf8(file.readAll());
        QList<std::pair<QString, QString>> entries;
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u'=');
            entries.append({parts.at(0), parts.value(1)});
        }
        const double ms = millis(timer);
        if (entries.size() != kSettingsLines)
            fail("the baseline did not read every line");
        return ms;
    };

    program();
    baseline();
    const auto [loaded, plain] = measurePair(kSettingsRuns, program, baseline);
    printRatio("settings load", "the plain read", loaded, plain, 3.0);
}

// ---- main window ----

// A QMainWindow with the four menu items and, when `controls` is set, one editable
// combo box, four labels, four fields and nine buttons placed as the counter's are.
QMainWindow *plainWindow(bool controls)
{
    auto *window = new QMainWindow;
    for (const char *caption : {"Setup", "Return", "Reprint Receipt", "Void"})
        window->menuBar()->addAction(QString::fromLatin1(caption));
    if (!controls)
        return window;
    auto *client = new QWidget(window);
    window->setCentralWidget(client);
    auto *combo = new QComboBox(client);
    combo->setEditable(true);
    combo->setGeometry(8, 8, 300, 32);
    for (int i = 0; i < 4; ++i) {
        new QLabel(QStringLiteral("Amount:"), client);
        new QLineEdit(client);
    }
    for (int i = 0; i < 9; ++i)
        (new QPushButton(QStringLiteral("Credit Sale"), client))->setAutoDefault(false);
    int y = 48;
    for (QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child == combo)
            continue;
        child->setGeometry(8, y, 150, 24);
        y += 8;
    }
    return window;
}

void benchMainWindow()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("cannot create a temporary folder");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());

    int messages = 0;
    vtl::setMessageHook([&messages](QWidget *, const QString &) { ++messages; });

    vtl::bench::IdlePlatform services;
    QSize windowSize;
    const auto program = [&services, &windowSize] {
        QElapsedTimer timer;
        timer.start();
        auto *window = new vtl::Form_Main(services.platform());
        window->Form_Load();
        QCoreApplication::processEvents();
        const double ms = millis(timer);
        windowSize = window->size();
        delete window;
        QCoreApplication::processEvents();
        return ms;
    };
    const auto plain = [&windowSize](bool controls) {
        QElapsedTimer timer;
        timer.start();
        QMainWindow *window = plainWindow(controls);
        window->resize(windowSize);
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
        const double ms = millis(timer);
        delete window;
        QCoreApplication::processEvents();
        return ms;
    };
    const auto baseline = [&plain] { return plain(false); };
    const auto sameControls = [&plain] { return plain(true); };

    // The first load writes the four files; the runs measured start with them present,
    // as every start after the first does.
    for (int i = 0; i < kWindowWarmUps; ++i) {
        program();
        baseline();
        sameControls();
    }
    const auto [form, bare] = measurePair(kWindowRuns, program, baseline);
    printRatio("main window", "a bare window", form, bare, 1.2);
    const auto [formAgain, withControls] = measurePair(kWindowRuns, program, sameControls);
    printReference("main window", "a plain window with the same controls", formAgain, withControls);
    if (messages)
        std::printf("  (the program showed %d messages while loading)\n", messages);

    vtl::setMessageHook({});
    QDir::setCurrent(previous);
}

// ---- receipt memory ----

// Heap in use, small blocks and separately mapped large ones, as the C library counts it.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Takes every job and notes the most heap in use while a job goes out, when the
// documents built so far are all still held.
class PeakHeapPrinter final : public vtl::PrinterService
{
public:
    std::size_t peak = 0;
    vtl::Result<QStringList> installedPrinters() override { return QStringList{QStringLiteral("Receipt Printer")}; }
    QString defaultPrinter() override { return QStringLiteral("Receipt Printer"); }
    vtl::Status printDocument(const QString &, const QString &, const QByteArray &, vtl::DocumentFormat) override
    {
        peak = std::max(peak, heapInUse());
        return {};
    }
};

// Bytes of heap above the level before the print, at its highest.
double receiptPeakHeap(int copies)
{
    vtl::SettingsTable settings = vtl::SettingsFiles::defaultReceiptHeaderFooter();
    settings.set(vtl::ReceiptKey::IntCopiesToPrint, QString::number(copies));
    settings.set(vtl::ReceiptKey::NumberOfSpacesAtBottom, QStringLiteral("32767"));
    vtl::SettingsTable record = vtl::SettingsFiles::emptyLastReceipt();
    PeakHeapPrinter printer;
    vtl::ReceiptPrinter receipts(printer);
    const std::size_t before = heapInUse();
    printer.peak = before;
    if (!receipts.PrintReceipt(settings, record))
        fail("the receipt was not printed");
    return double(printer.peak - before);
}

void benchReceiptMemory()
{
    const double one = receiptPeakHeap(1);
    const double hundred = receiptPeakHeap(100);
    const double ratio = hundred / one;
    std::printf("receipt memory: %.2fx for 100 copies against 1 copy (goal <= 1.5x)%s   [%.0f KB vs %.0f KB]\n",
                ratio, ratio <= 1.5 ? "" : "  MISSED", hundred / 1024, one / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_qtHandler = qInstallMessageHandler(quietHandler);

    benchSettingsLoad();
    benchMainWindow();
    benchReceiptMemory();
    return 0;
}
