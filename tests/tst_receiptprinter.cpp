#include "receipt/receiptprinter.h"
#include "settings/settingsfiles.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/receiptsamples.h"

#include <QTest>

using namespace vtl;
using vtl::test::FakePrinter;

class TestReceiptPrinter : public QObject
{
    Q_OBJECT
private slots:
    void selectPrinter_data();
    void selectPrinter();
    void printsEachDocumentAsOneJob();
    void failuresGiveOneMessageAndPrintNothing_data();
    void failuresGiveOneMessageAndPrintNothing();
    void noCopiesNeedNoPrinter();
};

void TestReceiptPrinter::selectPrinter_data()
{
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QString>("current");

    QTest::newRow("starts at the system default") << QStringList() << QList<bool>() << QStringLiteral("Office");
    QTest::newRow("exact name") << QStringList{QStringLiteral("Receipt Printer")} << QList<bool>{true}
                                << QStringLiteral("Receipt Printer");
    QTest::newRow("letter case differs") << QStringList{QStringLiteral("receipt printer")} << QList<bool>{false}
                                         << QStringLiteral("Office");
    QTest::newRow("empty name") << QStringList{QString()} << QList<bool>{false} << QStringLiteral("Office");
    QTest::newRow("a miss keeps the last choice")
        << QStringList{QStringLiteral("Receipt Printer"), QStringLiteral("Nowhere")} << QList<bool>{true, false}
        << QStringLiteral("Receipt Printer");
    QTest::newRow("choosing the default by name") << QStringList{QStringLiteral("Receipt Printer"), QStringLiteral("Office")}
                                                  << QList<bool>{true, true} << QStringLiteral("Office");
}

void TestReceiptPrinter::selectPrinter()
{
    QFETCH(QStringList, selections);
    QFETCH(QList<bool>, results);
    QFETCH(QString, current);

    FakePrinter service;
    ReceiptPrinter printer(service);
    for (qsizetype i = 0; i < selections.size(); ++i)
        QCOMPARE(printer.SelectPrinter(selections.at(i)), results.at(i));
    QCOMPARE(printer.currentPrinter(), current);
}

void TestReceiptPrinter::printsEachDocumentAsOneJob()
{
    FakePrinter service;
    ReceiptPrinter printer(service);
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    SettingsTable record = test::creditSaleRecord();

    QCOMPARE(printer.PrintReceipt(settings, record), QString());
    QCOMPARE(service.jobs.size(), 1);
    QCOMPARE(service.jobs.at(0).printer, QStringLiteral("Receipt Printer"));
    QCOMPARE(service.jobs.at(0).title, QStringLiteral("Receipt"));
    QCOMPARE(service.jobs.at(0).text, test::creditSaleReceipt());

    // A printer name that is not installed leaves the receipt on the current printer.
    service.jobs.clear();
    settings.set(QStringLiteral("DefaultPrinter"), QStringLiteral("Back Office"));
    settings.set(QStringLiteral("IntCopiesToPrint"), QStringLiteral("2"));
    ReceiptPrinter fresh(service);
    QCOMPARE(fresh.PrintReceipt(settings, record), QString());
    QCOMPARE(service.jobs.size(), 2);
    for (const FakePrinter::Job &job : std::as_const(service.jobs)) {
        QCOMPARE(job.printer, QStringLiteral("Office"));
        QCOMPARE(job.text, test::creditSaleReceipt());
    }
}

void TestReceiptPrinter::failuresGiveOneMessageAndPrintNothing_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("systemDefault");
    QTest::addColumn<QString>("unreachable");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QStringList>("messageNames");

    const QStringList installed{QStringLiteral("Receipt Printer"), QStringLiteral("Office")};
    QTest::newRow("printing system unreachable")
        << installed << QStringLiteral("Office") << QStringLiteral("Connection refused") << QString()
        << QStringLiteral("1") << QStringList{QStringLiteral("cannot be reached"), QStringLiteral("Connection refused")};
    QTest::newRow("no printer installed") << QStringList() << QString() << QString() << QString() << QStringLiteral("1")
                                          << QStringList{QStringLiteral("no printer is installed")};
    QTest::newRow("no default and no match")
        << QStringList{QStringLiteral("Label Printer")} << QString() << QString() << QString() << QStringLiteral("1")
        << QStringList{QStringLiteral("\"Receipt Printer\" is not installed"), QStringLiteral("no default printer")};
    QTest::newRow("job refused") << installed << QStringLiteral("Office") << QString()
                                 << QStringLiteral("Printer is stopped") << QStringLiteral("2")
                                 << QStringList{QStringLiteral("Receipt Printer"), QStringLiteral("Printer is stopped")};
    QTest::newRow("copies out of range") << installed << QStringLiteral("Office") << QString() << QString()
                                         << QStringLiteral("100000")
                                         << QStringList{QStringLiteral("IntCopiesToPrint"), QStringLiteral("100000")};
    QTest::newRow("bad count wins over an unreachable system")
        << installed << QStringLiteral("Office") << QStringLiteral("Connection refused") << QString()
        << QStringLiteral("-40000") << QStringList{QStringLiteral("IntCopiesToPrint")};
}

void TestReceiptPrinter::failuresGiveOneMessageAndPrintNothing()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, systemDefault);
    QFETCH(QString, unreachable);
    QFETCH(QString, refusal);
    QFETCH(QString, copies);
    QFETCH(QStringList, messageNames);

    FakePrinter service;
    service.printers = printers;
    service.systemDefault = systemDefault;
    service.unreachable = unreachable;
    service.refusal = refusal;
    ReceiptPrinter printer(service);
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    settings.set(QStringLiteral("IntCopiesToPrint"), copies);
    SettingsTable record = test::creditSaleRecord();
    const QStringList recordBefore = record.keys();

    const QString message = printer.PrintReceipt(settings, record);
    QVERIFY(!message.isEmpty());
    for (const QString &name : messageNames)
        QVERIFY2(message.contains(name), qPrintable(message));
    QVERIFY(!message.contains(u'\n')); // one message, not one per copy
    QVERIFY(service.jobs.isEmpty());
    QCOMPARE(record.keys(), recordBefore);
    QCOMPARE(record.text(QStringLiteral("SavedTransID")), QStringLiteral("990011")); // kept for a reprint
}

void TestReceiptPrinter::noCopiesNeedNoPrinter()
{
    FakePrinter service;
    service.printers.clear();
    ReceiptPrinter printer(service);
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    settings.set(QStringLiteral("IntCopiesToPrint"), QStringLiteral("0"));
    SettingsTable record = test::creditSaleRecord();
    QCOMPARE(printer.PrintReceipt(settings, record), QString());
    QVERIFY(service.jobs.isEmpty());
}

QTEST_GUILESS_MAIN(TestReceiptPrinter)
#include "tst_receiptprinter.moc"
