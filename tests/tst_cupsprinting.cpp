/*
 * Runs receipts and printer queries against a private CUPS scheduler that is started once for the
 * whole test case. Its receipt queue records every byte it is sent. initTestCase starts the
 * scheduler, init empties the record before each test, and cleanupTestCase stops it. Tests add or
 * remove queues with lpadmin through runClient and undo their changes, because later tests expect
 * the receipt queue to be the only queue and the default. jobCount and lastJobFormat read the
 * scheduler's own job list to check how many jobs arrived and in what format.
 */
#include "platform/cupsprinterservice.h"
#include "receipt/receiptprinter.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "tests/support/privatecups.h"
#include "tests/support/receiptdesk.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <cups/cups.h>

using namespace vtl;
using vtl::test::PrivateCups;
// The receipt printer on the test's own scheduler.
using Desk = vtl::test::ReceiptDesk<CupsPrinterService>;

// Receipts through a real CUPS scheduler of the test's own, to a queue whose device
// keeps the bytes it is sent.
class TestCupsPrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readsThePrintersOfTheScheduler();
    void defaultPrinterMatchesNameThenDescription();
    void creditSaleArrivesByteForByte();
    void twoCopiesArriveAsTwoJobs();
    void escPosReceiptArrivesUnchanged();
    void unknownQueueIsRefused();
    void deletedQueueFallsBackToTheDefault();
    void unreachableSchedulerIsReported();

private:
    int jobCount();
    QByteArray lastJobFormat();

    PrivateCups m_cups;
};

void TestCupsPrinting::initTestCase()
{
    if (!PrivateCups::available())
        VTL_NEEDS_TOOL("cupsd is not installed");
    const QString error = m_cups.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestCupsPrinting::cleanupTestCase()
{
    m_cups.stop();
}

void TestCupsPrinting::init()
{
    // Received bytes pile up across jobs. Clearing them here lets each test compare only its own
    // output.
    m_cups.clearReceived();
}

int TestCupsPrinting::jobCount()
{
    QByteArray jobs;
    const QString error = m_cups.runClient(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                                      QStringLiteral("-o"), PrivateCups::kQueue},
                                           &jobs);
    // lpstat lists each job as "<queue>-<id>" followed by its details, and finished jobs are
    // included through "-W all". Counting the "<queue>-" prefix therefore counts the jobs, so two
    // listed jobs give 2. A failed lpstat run returns -1.
    return error.isEmpty() ? int(jobs.count(QByteArray(PrivateCups::kQueue.toUtf8() + '-'))) : -1;
}

// The document format of the queue's newest job, as the scheduler recorded it.
QByteArray TestCupsPrinting::lastJobFormat()
{
    cups_job_t *jobs = nullptr;
    const QByteArray queue = PrivateCups::kQueue.toUtf8();
    // CUPS_WHICHJOBS_ALL includes completed jobs, so a receipt that has already finished is still
    // found.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
    QByteArray format;
    int newest = 0;
    // Job ids grow with each submission, so the highest id is the newest job. With no jobs, the
    // loop never runs and an empty format is returned.
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            format = jobs[i].format;
        }
    }
    cupsFreeJobs(count, jobs);
    return format;
}

void TestCupsPrinting::readsThePrintersOfTheScheduler()
{
    // A second queue that is never printed to, so the scheduler lists two names.
    QVERIFY2(m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Another_Queue"),
                                                          QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9")})
                 .isEmpty(),
             "second queue");
    CupsPrinterService service;
    const Result<QStringList> printers = service.installedPrinters();
    QVERIFY2(printers, qPrintable(printers.error()));
    // The names come back in the scheduler's order, Another_Queue first, and the default stays on
    // the receipt queue.
    QCOMPARE(*printers, (QStringList{QStringLiteral("Another_Queue"), PrivateCups::kQueue}));
    QCOMPARE(service.defaultPrinter(), PrivateCups::kQueue);

    ReceiptPrinter printer(service);
    QCOMPARE(printer.currentPrinter(), PrivateCups::kQueue);
    // SelectPrinter compares queue names with letter case, so the lowercase spelling is rejected.
    QVERIFY(!printer.SelectPrinter(QStringLiteral("another_queue")));
    QVERIFY(printer.SelectPrinter(QStringLiteral("Another_Queue")));
    QCOMPARE(printer.currentPrinter(), QStringLiteral("Another_Queue"));
    // Removed again so that later tests see only the receipt queue.
    QVERIFY(m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Another_Queue")}).isEmpty());
}

// A queue name holds no spaces: "Receipt Printer" finds the queue by its description,
// what printer settings show as its name. A name match wins over a description.
void TestCupsPrinting::defaultPrinterMatchesNameThenDescription()
{
    // "Office" comes first in the scheduler's order, is the default, and is described
    // by the receipt queue's name; its device answers nobody, so nothing is printed there.
    const QString office = QStringLiteral("Office");
    QVERIFY(m_cups.runClient(QStringLiteral("lpadmin"),
                             {QStringLiteral("-p"), office, QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"),
                              QStringLiteral("-D"), PrivateCups::kQueue, QStringLiteral("-E")})
                .isEmpty());
    QVERIFY(m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-d"), office}).isEmpty());
    // The scope guard runs even when a check below fails and returns early. It puts the default
    // back on the receipt queue and deletes Office.
    const auto restore = qScopeGuard([this, &office] {
        m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-d"), PrivateCups::kQueue});
        m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-x"), office});
    });

    CupsPrinterService service;
    // Each entry pairs a queue name with its description, in the scheduler's order.
    const Result<QList<DescribedPrinter>> described = service.describedPrinters();
    QVERIFY2(described, qPrintable(described.error()));
    QCOMPARE(described->size(), 2);
    QCOMPARE(described->at(0).name, office);
    QCOMPARE(described->at(0).description, PrivateCups::kQueue);
    QCOMPARE(described->at(1).name, PrivateCups::kQueue);
    QCOMPARE(described->at(1).description, PrivateCups::kDescription);
    QCOMPARE(service.defaultPrinter(), office);

    Desk desk;
    // No queue is named kDescription, but the receipt queue is described so. The receipt therefore
    // lands there, even though Office is the default and comes first.
    QCOMPARE(desk.settings.text(ReceiptKey::DefaultPrinter), PrivateCups::kDescription);
    QCOMPARE(desk.print(), QString());
    QCOMPARE(desk.printer.currentPrinter(), PrivateCups::kQueue);
    const QByteArray expected = test::creditSaleReceipt();
    m_cups.waitForBytes(expected.size());
    QCOMPARE(m_cups.received(), expected);

    ReceiptPrinter printer(service);
    QVERIFY(printer.SelectPrinter(PrivateCups::kQueue)); // not Office, described so before it
    QCOMPARE(printer.currentPrinter(), PrivateCups::kQueue);
    ReceiptPrinter other(service);
    // A rejected selection leaves the current printer at the scheduler's default, Office.
    QVERIFY(!other.SelectPrinter(QStringLiteral("receipt printer"))); // letter case counts
    QCOMPARE(other.currentPrinter(), office);
}

void TestCupsPrinting::creditSaleArrivesByteForByte()
{
    Desk desk; // the settings' "Receipt Printer" is the queue's description
    QCOMPARE(desk.print(), QString());
    const QByteArray expected = test::creditSaleReceipt();
    m_cups.waitForBytes(expected.size());
    QCOMPARE(m_cups.received(), expected);
    // A receipt in the plain printer language is submitted as text/plain.
    QCOMPARE(lastJobFormat(), QByteArray("text/plain"));
}

void TestCupsPrinting::twoCopiesArriveAsTwoJobs()
{
    Desk desk;
    // Here the queue is named directly rather than through its description.
    desk.settings.set(QStringLiteral("DefaultPrinter"), PrivateCups::kQueue);
    // Two copies become two separate jobs, each carrying the whole receipt, so the device receives
    // the bytes twice.
    desk.settings.set(QStringLiteral("IntCopiesToPrint"), QStringLiteral("2"));
    // Jobs from earlier tests stay in the list, so the count is taken before printing and compared
    // as a difference.
    const int jobsBefore = jobCount();
    QVERIFY(jobsBefore >= 0);

    QCOMPARE(desk.print(), QString());
    const QByteArray expected = test::creditSaleReceipt() + test::creditSaleReceipt();
    m_cups.waitForBytes(expected.size());
    QCOMPARE(m_cups.received(), expected);
    QCOMPARE(jobCount(), jobsBefore + 2);
}

void TestCupsPrinting::escPosReceiptArrivesUnchanged()
{
    Desk desk;
    desk.settings.set(ReceiptKey::PrinterLanguage, QStringLiteral("ESC/POS"));
    desk.settings.set(ReceiptKey::CutPaper, QStringLiteral("1"));
    desk.settings.set(ReceiptKey::StringHeader1, QStringLiteral("Café Müller €"));

    QCOMPARE(desk.print(), QString());
    // Initialise, PC858, the text in PC858 (NUL and escape bytes included), feed and cut.
    const QByteArray expected = test::escPosStartPC858()
                                + QByteArray(test::creditSaleReceipt()).replace("Header1", "Caf\x82 M\x81ller \xD5")
                                + test::escPosCut();
    m_cups.waitForBytes(expected.size());
    QCOMPARE(m_cups.received(), expected);
    // A raw job keeps the scheduler's filters from altering the printer command bytes on their way
    // to the device.
    QCOMPARE(lastJobFormat(), QByteArray("application/vnd.cups-raw"));
}

void TestCupsPrinting::unknownQueueIsRefused()
{
    CupsPrinterService service;
    // This queue does not exist on the scheduler, so submission fails and must give a non-empty
    // reason.
    const Status printed = service.printDocument(QStringLiteral("No_Such_Queue"), QStringLiteral("Receipt"), "x\r\n",
                                                 DocumentFormat::PlainText);
    QVERIFY(!printed);
    QVERIFY(!printed.error().isEmpty());
}

void TestCupsPrinting::deletedQueueFallsBackToTheDefault()
{
    const QString other = QStringLiteral("Counter_Queue");
    QVERIFY(m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-p"), other, QStringLiteral("-v"),
                                                         QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-E")})
                .isEmpty());
    Desk desk;
    desk.settings.set(ReceiptKey::DefaultPrinter, other);
    // While the queue exists, the receipt goes to it and it becomes the current printer.
    QCOMPARE(desk.print(), QString());
    QCOMPARE(desk.printer.currentPrinter(), other);

    // The same session, after the queue was deleted: the receipt goes to the default.
    QVERIFY(m_cups.runClient(QStringLiteral("lpadmin"), {QStringLiteral("-x"), other}).isEmpty());
    // The stored selection now names a deleted queue. Printing still succeeds, and the bytes
    // arrive at the receipt queue.
    QCOMPARE(desk.print(), QString());
    const QByteArray expected = test::creditSaleReceipt();
    m_cups.waitForBytes(expected.size());
    QCOMPARE(m_cups.received(), expected);
}

void TestCupsPrinting::unreachableSchedulerIsReported()
{
    // CUPS_SERVER is pointed at a socket path that does not exist. cupsSetServer(nullptr) drops
    // libcups' remembered server so the variable is read again.
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath() + QStringLiteral(".gone")));
    cupsSetServer(nullptr);
    CupsPrinterService service;
    const Result<QStringList> printers = service.installedPrinters();
    ReceiptPrinter printer(service);
    // The default header and footer and the sample credit sale leave the unreachable scheduler as
    // the only cause of failure.
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    SettingsTable record = test::creditSaleRecord();
    const QString message = printer.PrintReceipt(settings, record).error();
    // The environment is restored before any check runs, so a failing check cannot leave later
    // tests on the dead socket.
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);

    QVERIFY(!printers);
    QVERIFY(!printers.error().isEmpty());
    QVERIFY2(message.startsWith(QStringLiteral("The receipt was not printed: the printing system (CUPS) is not "
                                               "running or cannot be reached (")),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCupsPrinting)
#include "tst_cupsprinting.moc"
