// The simulator's modal windows driven with QTest under the offscreen platform.
#include "simulator/simulator.h"
#include "simulator/simulatorwindows.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vtl::simulator;

namespace {

// Steps for the modal windows the next call opens, one after another: each runs once
// a window of its type is up. A window no step waits for is closed and named in
// `unexpected`, so a test never hangs.
class ModalScript
{
public:
    // The timer fires from whichever event loop runs, so polling goes on while the call under test
    // keeps a modal window open and the test function is blocked.
    ModalScript()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    template<typename Window>
    void then(std::function<void(Window *)> step)
    {
        // Type-erased so steps for different window types fit in one list; the returned bool tells
        // poll whether the step took the window.
        m_steps.append([step = std::move(step)](QWidget *window) {
            // A window of another type is not passed to the step: the predicate gives false, poll
            // closes that window as unexpected, and this step stays the next one to wait for.
            auto *typed = qobject_cast<Window *>(window);
            if (typed)
                step(typed);
            return typed != nullptr;
        });
    }

    // True once every step has run; a script with no steps is finished from the start.
    bool finished() const { return m_done == m_steps.size(); }
    // Object names of the windows poll closed without a step, in the order they appeared.
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *window = QApplication::activeModalWidget();
        // Nothing modal, or not yet shown: wait for the next tick.
        if (!window || !window->isVisible())
            return;
        // Only the next step in order is tried. After it runs, this tick ends; if the step left
        // its window open, the next tick offers that window to the following step, as the journal
        // export test does with its setup window.
        if (m_done < m_steps.size() && m_steps.at(m_done)(window)) {
            ++m_done;
            return;
        }
        // Closing an unwanted window lets the blocked call return, so the test fails on its checks
        // instead of hanging.
        unexpected.append(window->objectName());
        window->close();
    }

    QTimer m_timer;
    // Steps in the order they were added; `m_done` counts those that have run and indexes the next
    // one.
    QList<std::function<bool(QWidget *)>> m_steps;
    qsizetype m_done = 0;
};

void typeInto(QWidget *window, const QString &expectedField, const QString &text)
{
    // The field Enter moved focus to must be the expected one, which tests the window's focus
    // order.
    QWidget *focus = window->focusWidget();
    // A failed check returns from this helper only; QTest records the failure and the caller goes
    // on.
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), expectedField);
    QTest::keyClicks(focus, text);
    // Return moves on to the next field, or in the last field submits the window, which the
    // callers check.
    QTest::keyClick(focus, Qt::Key_Return);
}

std::unique_ptr<Simulator> makeSimulator(const QString &setup = {})
{
    // The card entry uses the real dialogs, which the tests drive through ModalScript.
    auto sim = std::make_unique<Simulator>(std::make_unique<DialogCardEntry>());
    sim->LoadSetup(setup);
    // Each test then sets the request's amount on the prepared transaction.
    sim->PrepareTransaction();
    return sim;
}

// Types into each named field, then presses OK.
void fillAndSubmit(QWidget *window, const QList<std::pair<const char *, QString>> &fields)
{
    for (const auto &[name, text] : fields) {
        auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
        QVERIFY2(edit, name);
        // Each field gets focus directly, so unlike typeInto nothing here depends on the focus
        // order.
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_OK")), Qt::LeftButton);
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
    void setupWindowExportsTheJournal();

    void cardFieldsGiveNothingToAnyClipboard_data();
    void cardFieldsGiveNothingToAnyClipboard();
    void typedTextIsOverwrittenWhenTheWindowCloses_data();
    void typedTextIsOverwrittenWhenTheWindowCloses();
    void declineIsShownInTheSimulatorsWindow();
    void declineIsNotShownUnattended();
};

void TestSimulatorWindows::approvedCreditSale()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 12.5;
    // Made before the sale is run, since RunCreditSale does not return until its window has
    // closed.
    ModalScript script;
    QString title, amountText;
    bool submitted = false;
    script.then<CardEntryDialog>(
        [&](CardEntryDialog *window) {
            title = window->windowTitle();
            amountText = window->findChild<QLabel *>(QStringLiteral("Label_Amount"))->text();
            // A credit sale's window asks for no PIN.
            QVERIFY(!window->findChild<QLineEdit *>(QStringLiteral("Text_Pin")));
            typeInto(window, QStringLiteral("Text_CardNumber"), QStringLiteral("4242424242424242"));
            typeInto(window, QStringLiteral("Text_Expiry"), QStringLiteral("12/34"));
            // Still visible after Return in the expiry field: Enter moved on to the name.
            QVERIFY(window->isVisible()); // Enter moved on, it did not submit
            typeInto(window, QStringLiteral("Text_Name"), QStringLiteral("Pat Example"));
            // Read after Return in the name field, the last one for a credit sale.
            submitted = !window->isVisible(); // Enter in the last field submitted
        });
    // Returns true only for an approved sale.
    QVERIFY(sim->RunCreditSale());
    QVERIFY(script.finished());
    QVERIFY(title.startsWith(QStringLiteral("Credit Sale")));
    QVERIFY2(title.contains(QStringLiteral("12.50")), qPrintable(title));
    QVERIFY2(amountText.contains(QStringLiteral("12.50")), qPrintable(amountText));
    QVERIFY(submitted);
    const vtl::PaymentResult &r = sim->Result();
    QCOMPARE(r.Approved, true);
    QCOMPARE(r.Message, QStringLiteral("APPROVED"));
    QCOMPARE(r.TransactionType, QStringLiteral("CreditSale"));
    QCOMPARE(r.CardType, QStringLiteral("VISA"));
    // Of the 16 digits only the last four are shown: twelve X, then 4242.
    QCOMPARE(r.AccountNumber, QStringLiteral("XXXXXXXXXXXX4242"));
    QCOMPARE(r.BillingName, QStringLiteral("Pat Example"));
    // The approved sale adds one journal entry.
    QCOMPARE(sim->journalEntries().size(), 1);
}

void TestSimulatorWindows::escapeCancels()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 3;
    ModalScript script;
    script.then<CardEntryDialog>(
        [](CardEntryDialog *window) {
            // Typing goes to the field that has focus when the window opens; Escape then cancels
            // with text already entered.
            QTest::keyClicks(window->focusWidget(), QStringLiteral("4242"));
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        });
    QVERIFY(!sim->RunCreditSale());
    QVERIFY(script.finished());
    QCOMPARE(sim->Result().Approved, false);
    QCOMPARE(sim->Result().Message, QStringLiteral("Cancelled by clerk."));
    // A cancelled sale leaves no journal entry.
    QVERIFY(sim->journalEntries().isEmpty());
}

void TestSimulatorWindows::cancelButtonCancels()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 3;
    ModalScript script;
    QString title;
    script.then<CardEntryDialog>(
        [&title](CardEntryDialog *window) {
            title = window->windowTitle();
            // An ACH sale's window has a routing field.
            QVERIFY(window->findChild<QLineEdit *>(QStringLiteral("Text_Routing")));
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")), Qt::LeftButton);
        });
    QVERIFY(!sim->RunACHSale());
    QVERIFY(script.finished());
    QVERIFY(title.startsWith(QStringLiteral("ACH Sale")));
    QCOMPARE(sim->Result().Message, QStringLiteral("Cancelled by clerk."));
}

void TestSimulatorWindows::debitWindowHidesThePin()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 20;
    ModalScript script;
    script.then<CardEntryDialog>(
        [](CardEntryDialog *window) {
            auto *pin = window->findChild<QLineEdit *>(QStringLiteral("Text_Pin"));
            QVERIFY(pin);
            QCOMPARE(pin->echoMode(), QLineEdit::Password);
            typeInto(window, QStringLiteral("Text_CardNumber"), QStringLiteral("4242424242424242"));
            // The expiry is typed without a slash, and the sale is still approved.
            typeInto(window, QStringLiteral("Text_Expiry"), QStringLiteral("1234"));
            // Return in the empty name field only moves on; in a debit window the PIN is the last
            // field.
            typeInto(window, QStringLiteral("Text_Name"), QString());
            // Return in the PIN field submits the window.
            typeInto(window, QStringLiteral("Text_Pin"), QStringLiteral("4321"));
        });
    QVERIFY(sim->RunDebitSale());
    QVERIFY(script.finished());
    QCOMPARE(sim->Result().CardType, QStringLiteral("DEBIT"));
}

void TestSimulatorWindows::setupWindowOk()
{
    auto sim = makeSimulator();
    ModalScript script;
    script.then<SetupDialog>(
        [](SetupDialog *window) {
            // Unchecking the box turns Prompt=Yes into Prompt=No in the returned text.
            window->findChild<QCheckBox *>(QStringLiteral("Check_Prompt"))->setChecked(false);
            auto *name = window->findChild<QLineEdit *>(QStringLiteral("Text_TestName"));
            name->setText(QStringLiteral("TRAINEE"));
            auto *journal = window->findChild<QLineEdit *>(QStringLiteral("Text_Journal"));
            journal->setFocus();
            QTest::keyClick(journal, Qt::Key_Return); // the last field submits
        });
    // ShowSetup returns the changed setup text on OK.
    const QString text = sim->ShowSetup(QStringLiteral("Gateway=Test;Prompt=Yes"), nullptr);
    QVERIFY(script.finished());
    // Given keys keep their place with the new value; the window's other fields follow with the
    // values it holds, including the TRAINEE name typed here.
    QCOMPARE(text, QStringLiteral("Gateway=Test;Prompt=No;TestCard=4242424242424242;TestExpiry=12/34;"
                                  "TestName=TRAINEE;Journal=SimulatorJournal.txt"));
}

// The journal named in the window goes out as CSV to the file chosen in the dialog;
// the window says how many transactions, and its text is left as it was.
void TestSimulatorWindows::setupWindowExportsTheJournal()
{
    vtl::test::WorkingFolder folder;
    // Prompt=No makes each sale run without a card window; no script exists during this loop, so a
    // window would block it.
    auto sim = makeSimulator(QStringLiteral("Prompt=No;Journal=Till.txt"));
    for (const double amount : {12.5, 3.0}) {
        // A fresh transaction before each sale, so the two sales stay apart.
        sim->PrepareTransaction();
        sim->Request().Amount = amount;
        QVERIFY(sim->RunCreditSale());
    }
    const QString target = folder.filePath(QStringLiteral("reconcile.csv"));
    QString said;
    ModalScript script;
    script.then<SetupDialog>([](SetupDialog *window) {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("Command_ExportJournal"));
        // The click is made later from the event loop, not inside this step: it opens a modal file
        // dialog, and while the step runs, poll has not returned. Deferred, the step is counted as
        // done and the next tick finds the file dialog.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    });
    script.then<QFileDialog>([&target](QFileDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("Dialog_ExportJournal"));
        // The file-name field of Qt's widget-based file dialog, found by the name Qt gives it.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); // Qt's own dialog
        QVERIFY(name);
        name->setText(target);
        // Return accepts the typed path, which closes the file dialog and starts the export.
        QTest::keyClick(name, Qt::Key_Return);
    });
    // After the file dialog closes, the same setup window is active again and goes to this step.
    script.then<SetupDialog>([&said](SetupDialog *window) {
        said = window->findChild<QLabel *>(QStringLiteral("Label_Export"))->text();
        // Escape cancels, so ShowSetup returns the setup text it was given.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QCOMPARE(sim->ShowSetup(QStringLiteral("Prompt=No;Journal=Till.txt"), nullptr),
             QStringLiteral("Prompt=No;Journal=Till.txt"));
    QVERIFY(script.finished());
    // No window besides the three scripted ones appeared.
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u' ')));
    QCOMPARE(said, QStringLiteral("Transactions exported: 2, to %1.").arg(target));
    const QList<QByteArray> rows = folder.read(QStringLiteral("reconcile.csv")).split('\n');
    // The text ends in a newline, so split gives an empty last element: header, two rows and that
    // element make 4.
    QCOMPARE(rows.size(), 4); // the header, two rows and the end of the last line
    // Amounts are written with two decimals: 12.5 as 12.50.
    QVERIFY(rows.at(1).contains(",CreditSale,12.50,XXXXXXXXXXXX4242,"));
    QVERIFY(rows.at(2).contains(",CreditSale,3.00,XXXXXXXXXXXX4242,"));
    // Mode 0600: only the owner can read or write the exported file.
    QCOMPARE(vtl::test::modeOf(target), 0600u);
}

void TestSimulatorWindows::setupWindowCancelKeepsText()
{
    auto sim = makeSimulator();
    ModalScript script;
    script.then<SetupDialog>(
        [](SetupDialog *window) {
            window->findChild<QCheckBox *>(QStringLiteral("Check_Prompt"))->setChecked(false);
            // Escape throws away the unchecked box, so the text comes back unchanged, the unknown
            // key Other=1 included.
            QTest::keyClick(window, Qt::Key_Escape);
        });
    QCOMPARE(sim->ShowSetup(QStringLiteral("Prompt=Yes;Other=1"), nullptr), QStringLiteral("Prompt=Yes;Other=1"));
    QVERIFY(script.finished());
}

void TestSimulatorWindows::setupWindowRefusesBadExpiry()
{
    auto sim = makeSimulator();
    ModalScript script;
    QString error;
    bool stillOpen = false;
    script.then<SetupDialog>(
        [&](SetupDialog *window) {
            // Four digits with no slash are refused by the setup window.
            window->findChild<QLineEdit *>(QStringLiteral("Text_TestExpiry"))->setText(QStringLiteral("2034"));
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_OK")), Qt::LeftButton);
            // The window is still visible: OK did not close it while the expiry is bad.
            stillOpen = window->isVisible();
            error = window->findChild<QLabel *>(QStringLiteral("Label_Error"))->text();
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")), Qt::LeftButton);
        });
    // Cancelled, ShowSetup returns the empty text it was given.
    QCOMPARE(sim->ShowSetup(QString(), nullptr), QString());
    QVERIFY(script.finished());
    QVERIFY(stillOpen);
    QVERIFY(error.contains(QStringLiteral("MM/YY")));
}

void TestSimulatorWindows::cardFieldsGiveNothingToAnyClipboard_data()
{
    // The number picks the Run call in the switch below.
    QTest::addColumn<int>("operation"); // 0 credit sale, 1 ACH sale, 2 gift balance
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("card number") << 0 << QStringLiteral("Text_CardNumber") << QStringLiteral("4242424242424242");
    QTest::newRow("expiry") << 0 << QStringLiteral("Text_Expiry") << QStringLiteral("11/31");
    QTest::newRow("bank account") << 1 << QStringLiteral("Text_Account") << QStringLiteral("000123456789");
    QTest::newRow("gift card") << 2 << QStringLiteral("Text_GiftCard") << QStringLiteral("6006491234567890");
}

// Every way of selecting and copying a field's text: with the keyboard and the mouse,
// while the field is edited and after it was left.
void TestSimulatorWindows::cardFieldsGiveNothingToAnyClipboard()
{
    QFETCH(int, operation);
    QFETCH(QString, field);
    QFETCH(QString, text);
    vtl::test::WorkingFolder folder;
    // Each clipboard starts with "before"; the test passes only if none holds anything else at the
    // end.
    QClipboard *clipboard = QGuiApplication::clipboard();
    QList<QClipboard::Mode> modes{QClipboard::Clipboard};
    // The selection clipboard, filled by selecting text, is only checked where the platform has
    // one.
    if (clipboard->supportsSelection())
        modes.append(QClipboard::Selection);
    for (QClipboard::Mode mode : modes)
        clipboard->setText(QStringLiteral("before"), mode);

    auto sim = makeSimulator();
    sim->Request().Amount = 5;
    ModalScript script;
    script.then<CardEntryDialog>([&](CardEntryDialog *window) {
        auto *edit = window->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        // Ctrl+A and Ctrl+C, Ctrl+Insert, Shift+End after Home, a double-click and the copy() slot
        // each select or copy the field's text.
        const auto copyEveryWay = [edit] {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
            QTest::mouseDClick(edit, Qt::LeftButton);
            edit->copy();
        };
        copyEveryWay();
        // Moving focus to OK leaves the field, so the second round copies from the left field too.
        window->findChild<QPushButton *>(QStringLiteral("Command_OK"))->setFocus(); // the field left, masked
        copyEveryWay();
        // Cancel ends the transaction, so the sale calls return false.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")), Qt::LeftButton);
    });
    switch (operation) {
    case 0: QVERIFY(!sim->RunCreditSale()); break;
    case 1: QVERIFY(!sim->RunACHSale()); break;
    // Its result is not checked; only the clipboards matter here.
    default: sim->RunGiftBalance(); break;
    }
    QVERIFY(script.finished());
    for (QClipboard::Mode mode : modes)
        QCOMPARE(clipboard->text(mode), QStringLiteral("before"));
}

void TestSimulatorWindows::typedTextIsOverwrittenWhenTheWindowCloses_data()
{
    QTest::addColumn<bool>("submit");
    QTest::addColumn<bool>("bank"); // an ACH sale's window, else a debit sale's
    QTest::newRow("card, submitted") << true << false;
    QTest::newRow("card, cancelled") << false << false;
    QTest::newRow("bank account, submitted") << true << true;
    QTest::newRow("bank account, cancelled") << false << true;
}

void TestSimulatorWindows::typedTextIsOverwrittenWhenTheWindowCloses()
{
    QFETCH(bool, submit);
    QFETCH(bool, bank);
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 5;
    const QString number = bank ? QStringLiteral("000123456789") : QStringLiteral("4242424242424242");
    // Copies of a QString share the field's text buffer, so text overwritten in place inside the
    // field shows in these copies too.
    QStringList held; // each field's text as the field itself holds it, shared
    ModalScript script;
    script.then<CardEntryDialog>([&](CardEntryDialog *window) {
        const QList<std::pair<const char *, QString>> fields =
            bank ? QList<std::pair<const char *, QString>>{{"Text_Account", number},
                                                           {"Text_Routing", QStringLiteral("021000021")},
                                                           {"Text_Name", QStringLiteral("Pat Example")}}
                 : QList<std::pair<const char *, QString>>{{"Text_CardNumber", number},
                                                           {"Text_Expiry", QStringLiteral("11/31")},
                                                           {"Text_Name", QStringLiteral("Pat Example")},
                                                           {"Text_Pin", QStringLiteral("9753")}};
        for (const auto &[name, text] : fields) {
            auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
            edit->setFocus();
            QTest::keyClicks(edit, text);
            held.append(edit->text());
            // Both the text and the displayed text are kept, so a masked display is checked as
            // well.
            held.append(edit->displayText());
        }
        // Taken before closing: the field held the number then, so the later check reflects what
        // closing did.
        QCOMPARE(held.at(0), number);
        QTest::mouseClick(window->findChild<QPushButton *>(submit ? QStringLiteral("Command_OK")
                                                                  : QStringLiteral("Command_Cancel")),
                          Qt::LeftButton);
    });
    // OK makes the sale succeed and Cancel makes it fail.
    QCOMPARE(bank ? sim->RunACHSale() : sim->RunDebitSale(), submit);
    QVERIFY(script.finished());
    // Two entries per field: three fields for a bank account give 6, four for a card give 8.
    QCOMPARE(held.size(), bank ? 6 : 8);
    for (const QString &text : std::as_const(held))
        QVERIFY2(text.count(u'0') == text.size(), qPrintable(text));
}

void TestSimulatorWindows::declineIsShownInTheSimulatorsWindow()
{
    vtl::test::WorkingFolder folder;
    auto sim = makeSimulator();
    sim->Request().Amount = 12.5;
    QString title, message;
    ModalScript script;
    script.then<CardEntryDialog>([](CardEntryDialog *window) {
        // Without the name field, submitted with OK, for a card number the checks below expect to
        // be declined.
        fillAndSubmit(window, {{"Text_CardNumber", QStringLiteral("4000000000000002")},
                               {"Text_Expiry", QStringLiteral("12/34")}});
    });
    // The decline is shown in its own window after the card window.
    script.then<DeclineDialog>([&](DeclineDialog *window) {
        title = window->windowTitle();
        message = window->findChild<QLabel *>(QStringLiteral("Label_Message"))->text();
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("Label_Operation"))->text().contains(u"Credit Sale"));
        // The decline window offers only OK.
        QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("Command_Cancel")));
        // Return on the focused OK button closes the window.
        QTest::keyClick(window->focusWidget(), Qt::Key_Return); // OK has the focus
        QVERIFY(!window->isVisible());
    });
    QVERIFY(!sim->RunCreditSale());
    QVERIFY(script.finished());
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(message, QStringLiteral("Card declined."));
    QCOMPARE(sim->Result().Message, message);
    QVERIFY(!title.isEmpty());
    QVERIFY(title != QStringLiteral("VantrelClient2"));
    // The decline still adds a journal entry, marked with the declined state.
    QCOMPARE(sim->journalEntries().last().state, kDeclinedState);
}

void TestSimulatorWindows::declineIsNotShownUnattended()
{
    vtl::test::WorkingFolder folder;
    // Prompt=No runs the sale with the test card from the setup text, without a card window.
    auto sim = makeSimulator(QStringLiteral("Prompt=No;TestCard=4000000000000002"));
    sim->Request().Amount = 12.5;
    // With no steps, any window that opens is closed and listed in `unexpected`.
    ModalScript script; // waits for no window
    QVERIFY(!sim->RunCreditSale());
    QCOMPARE(sim->Result().Message, QStringLiteral("Card declined."));
    // The decline was reported through the result only, without a window.
    QVERIFY(script.unexpected.isEmpty());
}

QTEST_MAIN(TestSimulatorWindows)
#include "tst_simulatorwindows.moc"
