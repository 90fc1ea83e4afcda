// The simulator's modal windows driven with QTest under the offscreen platform.
#include "simulator/simulator.h"
#include "simulator/simulatorwindows.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vtl::simulator;

namespace {

// Runs `step` on the modal window once it is up; the window was opened by the call
// that follows this one.
template<typename Window>
void whenShown(std::function<void(Window *)> step, bool *ran)
{
    QTimer::singleShot(0, qApp, [step = std::move(step), ran] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!window) {
            if (auto *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        *ran = true;
        step(window);
    });
}

void typeInto(QWidget *window, const QString &expectedField, const QString &text)
{
    QWidget *focus = window->focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), expectedField);
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

std::unique_ptr<Simulator> makeSimulator()
{
    auto sim = std::make_unique<Simulator>(std::make_unique<DialogCardEntry>());
    sim->LoadSetup(QString());
    sim->PrepareTransaction();
    return sim;
}

} // namespace

class TestSimulatorWindows : public QObject
{
    Q_OBJECT
private slots:
    void approvedCreditSale();
    void escapeCancels();
    void cancelButtonCancels();
    void debitWindowHidesThePin();
    void setupWindowOk();
    void setupWindowCancelKeepsText();
    void setupWindowRefusesBadExpiry();
};

void TestSimulatorWindows::approvedCreditSale()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 12.5;
    bool ran = false;
    QString title, amountText;
    bool submitted = false;
    whenShown<CardEntryDialog>(
        [&](CardEntryDialog *window) {
            title = window->windowTitle();
            amountText = window->findChild<QLabel *>(QStringLiteral("Label_Amount"))->text();
            QVERIFY(!window->findChild<QLineEdit *>(QStringLiteral("Text_Pin")));
            typeInto(window, QStringLiteral("Text_CardNumber"), QStringLiteral("4242424242424242"));
            typeInto(window, QStringLiteral("Text_Expiry"), QStringLiteral("12/34"));
            QVERIFY(window->isVisible()); // Enter moved on, it did not submit
            typeInto(window, QStringLiteral("Text_Name"), QStringLiteral("Pat Example"));
            submitted = !window->isVisible(); // Enter in the last field submitted
        },
        &ran);
    QVERIFY(sim->RunCreditSale());
    QVERIFY(ran);
    QVERIFY(title.startsWith(QStringLiteral("Credit Sale")));
    QVERIFY2(title.contains(QStringLiteral("12.50")), qPrintable(title));
    QVERIFY2(amountText.contains(QStringLiteral("12.50")), qPrintable(amountText));
    QVERIFY(submitted);
    const vtl::PaymentResult &r = sim->Result();
    QCOMPARE(r.Approved, true);
    QCOMPARE(r.Message, QStringLiteral("APPROVED"));
    QCOMPARE(r.TransactionType, QStringLiteral("CreditSale"));
    QCOMPARE(r.CardType, QStringLiteral("VISA"));
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
    QCOMPARE(r.BillingName, QStringLiteral("Pat Example"));
    QCOMPARE(sim->journalEntries().size(), 1);
}

void TestSimulatorWindows::escapeCancels()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 3;
    bool ran = false;
    whenShown<CardEntryDialog>(
        [](CardEntryDialog *window) {
            QTest::keyClicks(window->focusWidget(), QStringLiteral("4242"));
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        },
        &ran);
    QVERIFY(!sim->RunCreditSale());
    QVERIFY(ran);
    QCOMPARE(sim->Result().Approved, false);
    QCOMPARE(sim->Result().Message, QStringLiteral("Cancelled by clerk."));
    QVERIFY(sim->journalEntries().isEmpty());
}

void TestSimulatorWindows::cancelButtonCancels()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 3;
    bool ran = false;
    QString title;
    whenShown<CardEntryDialog>(
        [&title](CardEntryDialog *window) {
            title = window->windowTitle();
            QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("Text_Routing")));
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")), Qt::LeftButton);
        },
        &ran);
    QVERIFY(!sim->RunACHSale());
    QVERIFY(ran);
    QVERIFY(title.startsWith(QStringLiteral("ACH Sale")));
    QCOMPARE(sim->Result().Message, QStringLiteral("Cancelled by clerk."));
}

void TestSimulatorWindows::debitWindowHidesThePin()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 20;
    bool ran = false;
    whenShown<CardEntryDialog>(
        [](CardEntryDialog *window) {
            auto *pin = window->findChild<QLineEdit *>(QStringLiteral("Text_Pin"));
            QVERIFY(pin);
            QCOMPARE(pin->echoMode(), QLineEdit::Password);
            typeInto(window, QStringLiteral("Text_CardNumber"), QStringLiteral("4242424242424242"));
            typeInto(window, QStringLiteral("Text_Expiry"), QStringLiteral("1234"));
            typeInto(window, QStringLiteral("Text_Name"), QString());
            typeInto(window, QStringLiteral("Text_Pin"), QStringLiteral("4321"));
        },
        &ran);
    QVERIFY(sim->RunDebitSale());
    QVERIFY(ran);
    QCOMPARE(sim->Result().CardType, QStringLiteral("DEBIT"));
}

void TestSimulatorWindows::setupWindowOk()
{
    auto sim = makeSimulator();
    bool ran = false;
    whenShown<SetupDialog>(
        [](SetupDialog *window) {
            window->findChild<QCheckBox *>(QStringLiteral("Check_Prompt"))->setChecked(false);
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("Text_TestName"));
            name->setText(QStringLiteral("TRAINEE"));
            auto *journal = window->findChild<QLineEdit *>(QStringLiteral("Text_Journal"));
            journal->setFocus();
            QTest::keyClick(journal, Qt::Key_Return); // the last field submits
        },
        &ran);
    const QString text = sim->ShowSetup(QStringLiteral("Gateway=Test;Prompt=Yes"), nullptr);
    QVERIFY(ran);
    QCOMPARE(text, QStringLiteral("Gateway=Test;Prompt=No;TestCard=4242424242424242;TestExpiry=12/34;"
                                  "TestName=TRAINEE;Journal=SimulatorJournal.txt"));
}

void TestSimulatorWindows::setupWindowCancelKeepsText()
{
    auto sim = makeSimulator();
    bool ran = false;
    whenShown<SetupDialog>(
        [](SetupDialog *window) {
            window->findChild<QCheckBox *>(QStringLiteral("Check_Prompt"))->setChecked(false);
            QTest::keyClick(window, Qt::Key_Escape);
        },
        &ran);
    QCOMPARE(sim->ShowSetup(QStringLiteral("Prompt=Yes;Other=1"), nullptr), QStringLiteral("Prompt=Yes;Other=1"));
    QVERIFY(ran);
}

void TestSimulatorWindows::setupWindowRefusesBadExpiry()
{
    auto sim = makeSimulator();
    bool ran = false;
    QString error;
    bool stillOpen = false;
    whenShown<SetupDialog>(
        [&](SetupDialog *window) {
            window->findChild<QLineEdit *>(QStringLiteral("Text_TestExpiry"))->setText(QStringLiteral("2034"));
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_OK")), Qt::LeftButton);
            stillOpen = window->isVisible();
            error = window->findChild<QLabel *>(QStringLiteral("Label_Error"))->text();
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")), Qt::LeftButton);
        },
        &ran);
    QCOMPARE(sim->ShowSetup(QString(), nullptr), QString());
    QVERIFY(ran);
    QVERIFY(stillOpen);
    QVERIFY(error.contains(QStringLiteral("MM/YY")));
}

QTEST_MAIN(TestSimulatorWindows)
#include "tst_simulatorwindows.moc"
