/*
 * Runs the whole program against a private CUPS scheduler and checks the exact bytes each receipt
 * puts in its queue. Each test writes the shop files into a fresh working folder, then starts a
 * Form_Main through Counter with a real CupsPrinterService and a fake clock. It drives the window
 * by clicks and menu actions and reads the saved record back from the session. It rebuilds the
 * expected receipt from that record and compares it with what the queue received. initTestCase
 * starts the one scheduler that every test shares, so a test clears what the queue received before
 * it prints anything it will compare.
 */
#include "app/formmain.h"
#include "platform/cupsprinterservice.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/privatecups.h"
#include "tests/support/receiptsamples.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vtl;
using namespace vtl::test;

namespace {

// The receipt of an approved sale as a customer gets it with the default receipt lines.
QByteArray expectedReceipt(SettingsTable &record, const QByteArray &agreement)
{
    // Reads a key from the saved record as UTF-8, so the expected bytes carry the values the
    // simulator actually returned.
    const auto v = [&record](const char *key) { return record.text(QString::fromLatin1(key)).toUtf8(); };
    // An optional line vanishes when its value is empty; otherwise it is prefix, value, suffix and
    // CRLF. For example, SavedCashier "Ann" gives "\r\nCashier: Ann \r\n", and an empty cashier
    // gives nothing at all.
    const auto line = [&v](const char *key, const QByteArray &before, const QByteArray &after) {
        return v(key).isEmpty() ? QByteArray() : before + v(key) + after + "\r\n";
    };
    // These three header lines must match the fixture's header settings; the thermal test swaps
    // "Header1" in the result for its encoded replacement.
    return "Header1\r\nHeader2\r\nHeader3\r\n\r\n" + line("SavedCashier", "\r\nCashier: ", " ")
           + line("SavedReceiptNo", "Receipt No.: ", "") + line("SavedTransID", "Trans No.: ", "")
           + ""
           "\r\nDate: " + v("SavedDate") + "\r\n\r\n"
           "Acct: " + v("SavedMaskedAccount") + "\r\n"
           "CardType: " + v("SavedAccountCardType") + "\r\n"
           "Transaction Type: " + v("SavedTransactionType") + "\r\n"
           "Approval Code: " + v("SavedApprovalNumberResult") + "\r\n\r\n"
           "                            Total: $" + v("SavedAmountTotal") + "\r\n\r\n\r\n"
           + agreement + v("SavedBillingName") + "\r\n\r\n"
           "Thank You\r\nFor Shopping With Us.\r\n\r\n";
}

// The signature block printed on a sale; the void's receipt is rebuilt with an empty agreement
// instead.
const QByteArray kCardIssuerAgreement = "       I AGREE TO PAY ABOVE\r\n"
                                        "    TOTAL AMOUNT ACCORDING\r\n"
                                        "   TO CARD ISSUER AGREEMENT\r\n\r\n\r\n"
                                        "X__________________________________\r\n\r\n";

// The simulator without its windows, and the shop's receipt settings printing to the
// test's own queue.
void writeShopFiles(const WorkingFolder &folder, QByteArray settings = test::readFixture(kReceiptHeaderFooterFile))
{
    folder.write(kSetupFile, "Prompt=No\r\n");
    // Points the shop's printer at the private queue. If the fixture lacks this exact text, the
    // replace changes nothing.
    settings.replace("DefaultPrinter=Receipt Printer", QByteArray("DefaultPrinter=" + PrivateCups::kQueue.toUtf8()));
    folder.write(kReceiptHeaderFooterFile, settings);
}

// One running copy of the program: the plugin loader, the printer service and the clock outlive
// the form that uses them.
struct Counter
{
    ComponentLoader loader{QStringList{QStringLiteral(VTL_PLUGIN_DIR)}};
    CupsPrinterService printer;
    FakeClock clock;
    // Held by pointer so that reset() stops the program in the middle of a test, as a restart
    // does.
    std::unique_ptr<Form_Main> form;

    void start()
    {
        // The platform gets a factory for the component, not a component, so each form creates its
        // own on demand.
        form = std::make_unique<Form_Main>(Platform{
            [this] { return loader.create(); }, &printer, &clock});
        // The window is loaded and shown before any field is filled; waiting for it to be exposed
        // lets the test clicks reach it.
        form->Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Looks a field up by its object name.
    QLineEdit *field(const char *name) { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saleReprintAndVoidReachThePrinter();
    void thermalPrinterGetsTheSaleInEscPos();

private:
    // Shared by every test in the case; it holds whatever bytes arrived since the last
    // clearReceived().
    PrivateCups m_cups;
};

void TestEndToEnd::initTestCase()
{
    // Without the scheduler nothing here can print, so the whole case is not run and
    // VTL_NEEDS_TOOL is given the reason.
    if (!PrivateCups::available())
        VTL_NEEDS_TOOL("the CUPS scheduler is not installed");
    // An empty string means the scheduler started; otherwise the text is the failure shown.
    const QString problem = m_cups.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestEndToEnd::saleReprintAndVoidReachThePrinter()
{
    WorkingFolder folder;
    MessageRecorder messages;
    writeShopFiles(folder);

    // A credit sale, approved by the simulator with its test card.
    Counter counter;
    counter.start();
    // A clean start shows no message.
    QCOMPARE(messages.take(), QStringList());
    counter.field("Text_Amount")->setText(u"12.50"_qs);
    counter.field("Text_Cashier")->setText(u"Ann"_qs);
    counter.field("Text_ReceiptNo")->setText(u"R-17"_qs);
    QTest::mouseClick(counter.form->findChild<QPushButton *>(u"Command_CreditSale"_qs), Qt::LeftButton);
    QCOMPARE(messages.take(), QStringList());

    // The expected receipt is built from the record only after the sale, so the date, ids and
    // approval code are whatever this run produced.
    SettingsTable &record = counter.form->session().lastReceipt();
    QCOMPARE(record.text(u"SavedTransactionType"_qs), u"CreditSale"_qs);
    QCOMPARE(record.text(u"SavedMaskedAccount"_qs), u"XX4242"_qs);
    QCOMPARE(record.text(u"SavedAmountTotal"_qs), u"12.50"_qs);
    const QString saleId = record.text(u"SavedTransID"_qs);
    const QByteArray receipt = expectedReceipt(record, kCardIssuerAgreement);
    // Printing goes through the scheduler and does not arrive at once, so the test waits for the
    // receipt's full length before comparing.
    QVERIFY(m_cups.waitForBytes(receipt.size()));
    QCOMPARE(m_cups.received(), receipt);
    // Cleared so that the reprint is compared on its own.
    m_cups.clearReceived();

    // After a restart, Reprint Receipt prints the same receipt from the record file.
    counter.form.reset();
    Counter restarted;
    restarted.start();
    restarted.form->findChild<QAction *>(u"ReprintReceipt"_qs)->trigger();
    QVERIFY(m_cups.waitForBytes(receipt.size()));
    QCOMPARE(m_cups.received(), receipt);
    m_cups.clearReceived();

    // A void by identifier prints the void's receipt and says so.
    QTimer::singleShot(0, restarted.form.get(), [&saleId] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs)->setText(saleId);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"Command_Void"_qs), Qt::LeftButton);
    });
    restarted.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();
    // Exactly one message, naming the voided id.
    QCOMPARE(messages.take(), QStringList{u"Transaction %1 voided."_qs.arg(saleId)});
    SettingsTable &voidRecord = restarted.form->session().lastReceipt();
    QCOMPARE(voidRecord.text(u"SavedTransactionType"_qs), u"Void"_qs);
    QCOMPARE(voidRecord.text(u"SavedAmountTotal"_qs), u"0.00"_qs);
    // The void's receipt has no signature block.
    const QByteArray voidReceipt = expectedReceipt(voidRecord, QByteArray());
    QVERIFY(m_cups.waitForBytes(voidReceipt.size()));
    QCOMPARE(m_cups.received(), voidReceipt);
}

void TestEndToEnd::thermalPrinterGetsTheSaleInEscPos()
{
    WorkingFolder folder;
    MessageRecorder messages;
    QByteArray settings = test::readFixture(kReceiptHeaderFooterFile);
    // A non-ASCII character in the header forces the encoder to pick code-page bytes.
    settings.replace("StringHeader1=Header1", "StringHeader1=Café");
    // Appended after the fixture's own keys.
    settings.append("PrinterLanguage=ESC/POS\r\nCutPaper=1\r\n");
    writeShopFiles(folder, settings);
    // Drops anything an earlier test left in the shared queue.
    m_cups.clearReceived();

    Counter counter;
    counter.start();
    counter.field("Text_Amount")->setText(u"12.50"_qs);
    QTest::mouseClick(counter.form->findChild<QPushButton *>(u"Command_CreditSale"_qs), Qt::LeftButton);
    QCOMPARE(messages.take(), QStringList());

    // Initialise, select PC858, "Café" in PC858, the rest of the receipt, feed and cut.
    SettingsTable &record = counter.form->session().lastReceipt();
    QCOMPARE(record.text(u"SavedTransactionType"_qs), u"CreditSale"_qs);
    // Expected: the start sequence, then the plain receipt with its header in code-page bytes,
    // then the cut that CutPaper=1 asks for.
    const QByteArray expected = test::escPosStartPC858()
                                + expectedReceipt(record, kCardIssuerAgreement).replace("Header1", "Caf\x82")
                                + test::escPosCut();
    QVERIFY(m_cups.waitForBytes(expected.size()));
    QCOMPARE(m_cups.received(), expected);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
