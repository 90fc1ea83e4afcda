/*
 * Drives ReceiptPrinter against FakePrinter, a scripted printing system. The tests set its
 * printers, descriptions, system default, failure strings, failure point and onJob hook, and it
 * records every job's printer, title, text and format. Most tests go through Desk, which bundles
 * that service with a settings store, a transaction record and a printer; desk.print() returns the
 * single error message, or empty on success. The expectations here are: the printer is resolved
 * anew for each receipt, by queue name, then description, then system default; the copy count is
 * checked before the printing system is contacted; each document is built just before it is sent;
 * a failure gives one message and leaves the record unchanged; and PrinterLanguage chooses between
 * plain text and raw ESC/POS with a code page and an optional cut.
 */
#include "receipt/receiptprinter.h"
#include "settings/receiptkeys.h"
#include "settings/settingsfiles.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/receiptdesk.h"
#include "tests/support/testsupport.h"

#include <QTest>

using namespace vtl;
using vtl::test::apply;
using vtl::test::FakePrinter;
// A fake printing system with the receipt printer on it.
using Desk = vtl::test::ReceiptDesk<FakePrinter>;

class TestReceiptPrinter : public QObject
{
    Q_OBJECT
private slots:
    void selectPrinter_data();
    void selectPrinter();
    void selectPrinterByDescription_data();
    void selectPrinterByDescription();
    void printsEachDocumentAsOneJob();
    void printerChosenAfreshForEveryReceipt();
    void eachDocumentIsBuiltAfterThePreviousWasSent();
    void failuresGiveOneMessageAndPrintNothing_data();
    void failuresGiveOneMessageAndPrintNothing();
    void failureAfterSomeDocumentsSaysHowMany_data();
    void failureAfterSomeDocumentsSaysHowMany();
    void noCopiesNeedNoPrinter();
    void printerLanguage_data();
    void printerLanguage();
    void twoPerPageCutsOnlyWhereADocumentEnds();
};

void TestReceiptPrinter::selectPrinter_data()
{
    // The selections are applied in order, each SelectPrinter call must return the matching entry
    // of results, and current is the printer chosen once all have run.
    QTest::addColumn<QStringList>("selections");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QString>("current");

    // With no selection, the current printer is the fake's system default "Office".
    QTest::newRow("starts at the system default") << QStringList() << QList<bool>() << QStringLiteral("Office");
    QTest::newRow("exact name") << QStringList{QStringLiteral("Receipt Printer")} << QList<bool>{true}
                                << QStringLiteral("Receipt Printer");
    // Matching is case-sensitive, and a failed selection leaves the previous choice in place.
    QTest::newRow("letter case differs") << QStringList{QStringLiteral("receipt printer")} << QList<bool>{false}
                                         << QStringLiteral("Office");
    QTest::newRow("empty name") << QStringList{QString()} << QList<bool>{false} << QStringLiteral("Office");
    QTest::newRow("a miss keeps the last choice")
        << QStringList{QStringLiteral("Receipt Printer"), QStringLiteral("Nowhere")} << QList<bool>{true, false}
        << QStringLiteral("Receipt Printer");
    // The system default can also be chosen by its name, which returns true.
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

void TestReceiptPrinter::selectPrinterByDescription_data()
{
    // Each printer entry is split at its first '='; "Counter=" gives a queue with an empty
    // description.
    QTest::addColumn<QStringList>("printers"); // "name=description"
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("chosen"); // the default "Office" when none matches
    QTest::addColumn<bool>("matched");

    QTest::newRow("a queue found by its description")
        << QStringList{u"Office=Back Office Laser"_qs, u"Receipt_Printer=Receipt Printer"_qs} << u"Receipt Printer"_qs
        << u"Receipt_Printer"_qs << true;
    // Office comes first and its description is "Counter", yet the queue named "Counter" wins, so
    // names are checked before any description.
    QTest::newRow("a name wins over an earlier description")
        << QStringList{u"Office=Counter"_qs, u"Counter="_qs} << u"Counter"_qs << u"Counter"_qs << true;
    QTest::newRow("the first of two descriptions")
        << QStringList{u"Till=Desk"_qs, u"Lane=Desk"_qs} << u"Desk"_qs << u"Till"_qs << true;
    QTest::newRow("letter case counts") << QStringList{u"Office="_qs, u"Receipt_Printer=Receipt Printer"_qs}
                                        << u"receipt printer"_qs << u"Office"_qs << false;
    // An empty wanted name matches no queue, even one whose description is empty, so the print
    // falls back to "Office" and SelectPrinter returns false.
    QTest::newRow("empty matches no empty description")
        << QStringList{u"Office="_qs, u"Receipt_Printer="_qs} << QString() << u"Office"_qs << false;
}

void TestReceiptPrinter::selectPrinterByDescription()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, wanted);
    QFETCH(QString, chosen);
    QFETCH(bool, matched);

    Desk desk;
    // The default printers are removed so that only the listed queues exist; the system default
    // stays "Office", as the chosen column's comment says.
    desk.service.printers.clear();
    for (const QString &printer : std::as_const(printers)) {
        const QString name = printer.section(u'=', 0, 0);
        desk.service.printers.append(name);
        desk.service.descriptions.insert(name, printer.section(u'=', 1));
    }
    desk.settings.set(ReceiptKey::DefaultPrinter, wanted);
    QCOMPARE(desk.print(), QString());
    QCOMPARE(desk.service.jobs.size(), 1);
    QCOMPARE(desk.service.jobs.at(0).printer, chosen);
    // Matching by description counts as a match, so SelectPrinter returns true for those rows too.
    QCOMPARE(desk.printer.SelectPrinter(wanted), matched);
}

void TestReceiptPrinter::printsEachDocumentAsOneJob()
{
    Desk desk;

    // The default Desk prints one copy titled "Receipt" on "Receipt Printer", and its text is the
    // reference credit-sale receipt.
    QCOMPARE(desk.print(), QString());
    QCOMPARE(desk.service.jobs.size(), 1);
    QCOMPARE(desk.service.jobs.at(0).printer, QStringLiteral("Receipt Printer"));
    QCOMPARE(desk.service.jobs.at(0).title, QStringLiteral("Receipt"));
    QCOMPARE(desk.service.jobs.at(0).text, test::creditSaleReceipt());

    // A printer name that is not installed leaves the receipt on the current printer.
    desk.service.jobs.clear();
    desk.settings.set(ReceiptKey::DefaultPrinter, QStringLiteral("Back Office"));
    desk.settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("2"));
    // A new ReceiptPrinter carries no earlier selection; "Back Office" is not installed, so both
    // copies go to the system default "Office" as two identical jobs.
    ReceiptPrinter fresh(desk.service);
    QCOMPARE(fresh.PrintReceipt(desk.settings, desk.record).error(), QString());
    QCOMPARE(desk.service.jobs.size(), 2);
    for (const FakePrinter::Job &job : std::as_const(desk.service.jobs)) {
        QCOMPARE(job.printer, QStringLiteral("Office"));
        QCOMPARE(job.text, test::creditSaleReceipt());
    }
}

void TestReceiptPrinter::printerChosenAfreshForEveryReceipt()
{
    Desk desk;
    // Prints one receipt and returns the printer its single job went to, or the error message, so
    // a failing QCOMPARE shows what went wrong.
    const auto printedOn = [&]() -> QString {
        desk.service.jobs.clear();
        const QString message = desk.print();
        return message.isEmpty() && desk.service.jobs.size() == 1 ? desk.service.jobs.at(0).printer : message;
    };

    QCOMPARE(printedOn(), QStringLiteral("Receipt Printer"));
    // This sequence shows the printer is chosen afresh each time: the deleted queue falls back to
    // Office, a new system default is followed, the reinstalled queue is used again, and a changed
    // DefaultPrinter setting takes effect without a new ReceiptPrinter.
    desk.service.printers.removeAll(QStringLiteral("Receipt Printer")); // the queue was deleted
    QCOMPARE(printedOn(), QStringLiteral("Office"));
    desk.service.printers.append(QStringLiteral("Label"));
    desk.service.systemDefault = QStringLiteral("Label");
    QCOMPARE(printedOn(), QStringLiteral("Label"));
    desk.service.printers.append(QStringLiteral("Receipt Printer"));
    QCOMPARE(printedOn(), QStringLiteral("Receipt Printer"));
    desk.settings.set(ReceiptKey::DefaultPrinter, QStringLiteral("Back Office")); // changed in Setup
    QCOMPARE(printedOn(), QStringLiteral("Label"));
}

void TestReceiptPrinter::eachDocumentIsBuiltAfterThePreviousWasSent()
{
    Desk desk;
    desk.settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("3"));
    // A header changed while a job goes out shows on the documents built after it.
    desk.service.onJob = [&](const FakePrinter::Job &) {
        desk.settings.set(ReceiptKey::StringHeader1, QStringLiteral("After job %1").arg(desk.service.jobs.size()));
    };

    QCOMPARE(desk.print(), QString());
    QStringList firstLines;
    for (const FakePrinter::Job &job : std::as_const(desk.service.jobs))
        firstLines.append(QString::fromUtf8(job.text.left(job.text.indexOf("\r\n"))));
    QCOMPARE(firstLines, (QStringList{QStringLiteral("Header1"), QStringLiteral("After job 1"),
                                      QStringLiteral("After job 2")}));
}

void TestReceiptPrinter::failuresGiveOneMessageAndPrintNothing_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("systemDefault");
    QTest::addColumn<QString>("unreachable");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("outage");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("message");

    const QStringList installed{QStringLiteral("Receipt Printer"), QStringLiteral("Office")};
    const QString office = QStringLiteral("Office");
    const QString badDescriptor = QStringLiteral("Bad file descriptor"); // libcups without a scheduler
    const QString notRunning = QStringLiteral("The receipt was not printed: the printing system (CUPS) is not "
                                              "running or cannot be reached (Bad file descriptor).");
    // unreachable fails before any job is sent, while outage fails when a job is submitted; both
    // must give the same message.
    QTest::newRow("printing system unreachable")
        << installed << office << badDescriptor << QString() << QString() << QStringLiteral("1") << notRunning;
    QTest::newRow("printing system gone at the job")
        << installed << office << QString() << QString() << badDescriptor << QStringLiteral("2") << notRunning;
    QTest::newRow("no printer installed") << QStringList() << QString() << QString() << QString() << QString()
                                          << QStringLiteral("1")
                                          << QStringLiteral("The receipt was not printed: no printer is installed.");
    // With no match and no default, the message names the printer that was asked for.
    QTest::newRow("no default and no match")
        << QStringList{QStringLiteral("Label Printer")} << QString() << QString() << QString() << QString()
        << QStringLiteral("1")
        << QStringLiteral("The receipt was not printed: the printer \"Receipt Printer\" is not installed and "
                          "there is no default printer.");
    // Although two copies were asked for, the first refusal stops the run with a single message
    // that names the printer and gives the reason in parentheses.
    QTest::newRow("job refused")
        << installed << office << QString() << QStringLiteral("Printer is stopped") << QString() << QStringLiteral("2")
        << QStringLiteral("The receipt was not printed: the printer \"Receipt Printer\" did not take the job "
                          "(Printer is stopped).");
    // The copy count must be a whole number that fits in a 16-bit signed integer; the message
    // names the key and the file and quotes the text as it was typed.
    QTest::newRow("copies out of range")
        << installed << office << QString() << QString() << QString() << QStringLiteral("100000")
        << QStringLiteral("IntCopiesToPrint in ReceiptHeaderFooter.txt is not a whole number from -32768 to "
                          "32767: 100000");
    QTest::newRow("copies not a number")
        << installed << office << QString() << QString() << QString() << QStringLiteral("abc")
        << QStringLiteral("IntCopiesToPrint in ReceiptHeaderFooter.txt is not a whole number from -32768 to "
                          "32767: abc");
    // The count is validated first, so a bad count is reported even when the printing system is
    // also unreachable.
    QTest::newRow("bad count wins over an unreachable system")
        << installed << office << badDescriptor << QString() << QString() << QStringLiteral("-40000")
        << QStringLiteral("IntCopiesToPrint in ReceiptHeaderFooter.txt is not a whole number from -32768 to "
                          "32767: -40000");
}

void TestReceiptPrinter::failuresGiveOneMessageAndPrintNothing()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, systemDefault);
    QFETCH(QString, unreachable);
    QFETCH(QString, refusal);
    QFETCH(QString, outage);
    QFETCH(QString, copies);
    QFETCH(QString, message);

    Desk desk;
    desk.service.printers = printers;
    desk.service.systemDefault = systemDefault;
    desk.service.unreachable = unreachable;
    desk.service.refusal = refusal;
    desk.service.outage = outage;
    desk.settings.set(ReceiptKey::IntCopiesToPrint, copies);
    // The record's keys are saved so the test can prove a failed print writes nothing back to it.
    const QStringList recordBefore = desk.record.keys();

    QCOMPARE(desk.print(), message); // one message, not one per copy
    QVERIFY(desk.service.jobs.isEmpty());
    QCOMPARE(desk.record.keys(), recordBefore);
    QCOMPARE(desk.record.text(QStringLiteral("SavedTransID")), QStringLiteral("990011")); // kept for a reprint
}

void TestReceiptPrinter::failureAfterSomeDocumentsSaysHowMany_data()
{
    QTest::addColumn<QString>("copies");
    QTest::addColumn<bool>("twoPerPage");
    // The number of jobs the fake accepts before the refusal or outage strikes.
    QTest::addColumn<int>("jobsBeforeFailure");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("outage");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused at the second of three")
        << QStringLiteral("3") << false << 1 << QStringLiteral("Printer is stopped") << QString()
        << QStringLiteral("Only 1 of 3 receipt documents were printed: the printer \"Receipt Printer\" did not take "
                          "the job (Printer is stopped).");
    // Five copies two to a page make three documents (2 + 2 + 1); the failure hits the third, so
    // the message counts documents, "2 of 3", not copies.
    QTest::newRow("system gone at the third of three pages of pairs")
        << QStringLiteral("5") << true << 2 << QString() << QStringLiteral("Bad file descriptor")
        << QStringLiteral("Only 2 of 3 receipt documents were printed: the printing system (CUPS) is not running or "
                          "cannot be reached (Bad file descriptor).");
}

void TestReceiptPrinter::failureAfterSomeDocumentsSaysHowMany()
{
    QFETCH(QString, copies);
    QFETCH(bool, twoPerPage);
    QFETCH(int, jobsBeforeFailure);
    QFETCH(QString, refusal);
    QFETCH(QString, outage);
    QFETCH(QString, message);

    Desk desk;
    desk.service.jobsBeforeFailure = jobsBeforeFailure;
    desk.service.refusal = refusal;
    desk.service.outage = outage;
    desk.settings.set(ReceiptKey::IntCopiesToPrint, copies);
    // The setting is stored as the text "True" or "False".
    desk.settings.set(ReceiptKey::Print2PerPage, twoPerPage ? "True" : "False");

    QCOMPARE(desk.print(), message);
    QCOMPARE(desk.service.jobs.size(), jobsBeforeFailure);
}

// With zero copies, no printer is looked up, so even a system with no printers gives no error and
// no jobs.
void TestReceiptPrinter::noCopiesNeedNoPrinter()
{
    Desk desk;
    desk.service.printers.clear();
    desk.settings.set(ReceiptKey::IntCopiesToPrint, QStringLiteral("0"));
    QCOMPARE(desk.print(), QString());
    QVERIFY(desk.service.jobs.isEmpty());
}


void TestReceiptPrinter::printerLanguage_data()
{
    // Entries whose key starts with "Saved" go to the transaction record, and all others go to the
    // settings.
    QTest::addColumn<QStringList>("entries"); // settings, and record values for keys starting "Saved"
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<DocumentFormat>("format");
    // These are the settings keys that print() itself writes when they are missing, appended after
    // the existing keys: a missing PrinterLanguage is added, and under ESC/POS a missing
    // PrinterCodePage and CutPaper are added too.
    QTest::addColumn<QStringList>("keysAdded"); // by the print's own reads, at the end

    const QByteArray plain = test::creditSaleReceipt();
    const QStringList accents{u"StringHeader1=Café Müller €"_qs, u"StringHeader2=東京 Store"_qs};
    const QByteArray accented =
        QByteArray(plain).replace("Header1", "Caf\x82 M\x81ller \xD5").replace("Header2", "?? Store");

    QTest::newRow("keys absent: plain text") << QStringList() << plain << DocumentFormat::PlainText
                                             << QStringList{u"PrinterLanguage"_qs};
    // An empty language means plain text, and the code page and cut settings are then ignored;
    // nothing is added because every key is present.
    QTest::newRow("empty language: plain text, whatever the page and cut")
        << QStringList{u"PrinterLanguage="_qs, u"PrinterCodePage=PC866"_qs, u"CutPaper=1"_qs} << plain
        << DocumentFormat::PlainText << QStringList();
    QTest::newRow("unknown language: plain text")
        << QStringList{u"PrinterLanguage=Thermal"_qs} << plain << DocumentFormat::PlainText << QStringList();
    QTest::newRow("ESC/POS, default page, no cut")
        << QStringList{u"PrinterLanguage=ESC/POS"_qs} << test::escPosStartPC858() + plain << DocumentFormat::Raw
        << QStringList{u"PrinterCodePage"_qs, u"CutPaper"_qs};
    // The language name is matched case-insensitively, and the cut bytes are appended after the
    // receipt.
    QTest::newRow("ESC/POS in PC858 with the cut: accents, euro, a character the page lacks")
        << QStringList{u"PrinterLanguage=esc/pos"_qs, u"PrinterCodePage=PC858"_qs, u"CutPaper=True"_qs} + accents
        << test::escPosStartPC858() + accented + test::escPosCut() << DocumentFormat::Raw << QStringList();
    // With PC437, the accents keep their bytes, but the euro, which that page lacks, comes out as
    // '?'.
    QTest::newRow("ESC/POS in PC437: no euro there")
        << QStringList{u"PrinterLanguage=ESC/POS"_qs, u"PrinterCodePage=PC437"_qs, u"CutPaper=0"_qs} + accents
        << test::escPosStart(0) + QByteArray(accented).replace("\xD5", "?") << DocumentFormat::Raw
        << QStringList();
    // ESC p 0 2 5 opens a cash drawer, GS V 1 cuts the paper; a line break in a value
    // would make a line the receipt does not have.
    const QStringList commands{u"SavedBillingName=JOHN\x1Bp\x00\x02\x05 DOE\x1DV\x01\r\nPAID"_qs,
                               u"StringHeader1=Header\x1B@1\x7F\x9B"_qs};
    const QByteArray harmless =
        QByteArray(plain).replace("JOHN DOE", "JOHN?p??? DOE?V???PAID").replace("Header1", "Header?@1??");
    QTest::newRow("control characters in a name and a header: plain text")
        << commands << harmless << DocumentFormat::PlainText << QStringList{u"PrinterLanguage"_qs};
    // An empty code page gives the same PC858 start as an absent one.
    QTest::newRow("control characters in a name and a header: ESC/POS")
        << QStringList{u"PrinterLanguage=ESC/POS"_qs, u"PrinterCodePage="_qs, u"CutPaper=1"_qs} + commands
        << test::escPosStartPC858() + harmless + test::escPosCut() << DocumentFormat::Raw << QStringList();
}

void TestReceiptPrinter::printerLanguage()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, document);
    QFETCH(DocumentFormat, format);
    QFETCH(QStringList, keysAdded);

    Desk desk;
    for (const QString &entry : std::as_const(entries))
        apply(entry.startsWith(u"Saved") ? desk.record : desk.settings, {entry});
    // Captured before printing so that the keys the print adds must match keysAdded exactly, in
    // order and at the end.
    const QStringList keysBefore = desk.settings.keys();

    QCOMPARE(desk.print(), QString());
    QCOMPARE(desk.service.jobs.size(), 1);
    QCOMPARE(desk.service.jobs.at(0).text, document);
    QCOMPARE(desk.service.jobs.at(0).format, format);
    QCOMPARE(desk.service.jobs.at(0).title, u"Receipt"_qs);
    QCOMPARE(desk.settings.keys(), keysBefore + keysAdded);
}

void TestReceiptPrinter::twoPerPageCutsOnlyWhereADocumentEnds()
{
    // Three copies two to a page: a pair with the printed cut line between its copies,
    // then the odd copy. The paper is cut after each of the two documents only.
    const QStringList run{u"IntCopiesToPrint=3"_qs, u"Print2PerPage=True"_qs};
    Desk plain;
    apply(plain.settings, run);
    QCOMPARE(plain.print(), QString());
    Desk thermal;
    apply(thermal.settings, run + QStringList{u"PrinterLanguage=ESC/POS"_qs, u"CutPaper=1"_qs});
    QCOMPARE(thermal.print(), QString());

    const QByteArray copy = test::creditSaleReceipt();
    // The printed cut line placed between the two copies on a page.
    const QByteArray cutLine(" \r\n\r\n\r\n____________Cut Here______________\r\n\r\n\r\n");
    const QList<FakePrinter::Job> &plainJobs = plain.service.jobs;
    const QList<FakePrinter::Job> &thermalJobs = thermal.service.jobs;
    QCOMPARE(plainJobs.size(), 2);
    QCOMPARE(plainJobs.at(0).text, copy + cutLine + copy);
    // The odd copy is sent as its own document, still followed by the cut line.
    QCOMPARE(plainJobs.at(1).text, copy + cutLine); // the odd copy's page goes out at once
    QCOMPARE(thermalJobs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(thermalJobs.at(i).text, test::escPosStartPC858() + plainJobs.at(i).text + test::escPosCut());
        // Exactly one GS V per job: the paper is cut after each document, never between the two
        // copies of a pair.
        QCOMPARE(thermalJobs.at(i).text.count("\x1DV"), 1);
        QCOMPARE(thermalJobs.at(i).format, DocumentFormat::Raw);
    }
}

QTEST_GUILESS_MAIN(TestReceiptPrinter)
#include "tst_receiptprinter.moc"
