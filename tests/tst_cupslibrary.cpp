// Printing when libcups cannot be opened: the program runs on, and every printing
// call, and so the clerk's message, says why.
#include "platform/cupslibrary.h"
#include "platform/cupsprinterservice.h"
#include "tests/support/receiptdesk.h"

#include <QTest>

using vtl::CupsLibrary;
using vtl::CupsPrinterService;

class TestCupsLibrary : public QObject
{
    Q_OBJECT
private slots:
    void opensTheSystemLibrary();
    void unloadableLibrary_data();
    void unloadableLibrary();
    void receiptMessageSaysWhy();
};

void TestCupsLibrary::opensTheSystemLibrary()
{
    CupsLibrary library;
    const vtl::Result<const vtl::CupsFunctions *> cups = library.functions();
    QVERIFY2(cups, qPrintable(cups.error()));
    QVERIFY((*cups)->getDests2 && (*cups)->cancelJob2);
    // The comparison is of the table pointers. A second call hands back the very table the first
    // call produced, rather than opening the library again.
    QCOMPARE(*library.functions(), *cups); // opened once
}

void TestCupsLibrary::unloadableLibrary_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // There are two ways to fail: a file that cannot be loaded at all, and a real library that
    // loads but has no cupsGetDests2. Each reason names the file it tried.
    QTest::newRow("missing") << QByteArrayLiteral("libcups-absent.so.2")
                             << QStringLiteral("the printing library could not be loaded: libcups-absent.so.2");
    QTest::newRow("another library") << QByteArrayLiteral("libc.so.6")
                                     << QStringLiteral("the printing library libc.so.6 lacks the function cupsGetDests2");
}

void TestCupsLibrary::unloadableLibrary()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    // The service opens this file instead of the system's libcups, so every call below meets the
    // failed load.
    CupsPrinterService service(file);

    const vtl::Result<QStringList> printers = service.installedPrinters();
    QVERIFY(!printers);
    const QString error = printers.error();
    // Only the start of the error is checked, so any text after the reason may vary.
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    // Without a library, the default printer is just an empty string.
    QCOMPARE(service.defaultPrinter(), QString());
    const QString refusal = service.printDocument(QStringLiteral("Receipt_Printer"), QStringLiteral("Receipt"), "text",
                                                  vtl::DocumentFormat::PlainText)
                                .error();
    // Printing is refused with the same reason as the listing, so each entry point reports why the
    // library is missing.
    QVERIFY2(refusal.startsWith(reason), qPrintable(refusal));
}

void TestCupsLibrary::receiptMessageSaysWhy()
{
    // The desk builds its service from this file name, so the whole receipt path runs into the
    // unloadable library.
    vtl::test::ReceiptDesk<CupsPrinterService> desk(QByteArrayLiteral("libcups-absent.so.2"));
    const QString message = desk.print();
    QVERIFY2(message.startsWith(QStringLiteral("The receipt was not printed: the printing system (CUPS) is not "
                                               "running or cannot be reached (the printing library could not be "
                                               "loaded: libcups-absent.so.2")),
             qPrintable(message));
    // Somewhere after the reason, the clerk's message must also mention libcups2.
    QVERIFY2(message.contains(QStringLiteral("libcups2")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCupsLibrary)
#include "tst_cupslibrary.moc"
