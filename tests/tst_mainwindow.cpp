/*
 * Tests the main payment window end to end through the shared window fixture. Each slot builds its
 * own Window and starts it with settings text in the receipt settings format. It then drives the
 * window with QTest key and mouse events or menu actions, and checks focus, field text,
 * visibility, and what the fake component, message sink, printer and folder recorded. Dialogs
 * opened from a menu are modal, so a test queues a zero-delay QTimer before triggering the action.
 * That lambda finds the dialog through activeModalWidget and must end it, or the trigger call does
 * not return.
 */
#include "app/formmain.h"
#include "tests/support/windowfixture.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vtl;

using Window = vtl::test::WindowFixture;

namespace {
// The amount field's "0.00" as the regional rules write it.
QString regionalZero()
{
    // The choice rests only on the system locale's decimal point: a comma gives "0,00", any other
    // character gives "0.00".
    return QLocale::system().decimalPoint() == u',' ? u"0,00"_qs : u"0.00"_qs;
}

// How the focus comes into a field.
enum class FocusMove { Tab, Backtab, Enter, LeftClick, SetFocus, SetFocusWhileInactive, WindowActivated, RightClick };
} // namespace
// Registers FocusMove so it can be a QTest data column; the macro has to sit at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(FocusMove)

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Each private slot runs as one test, and a slot ending in _data supplies the rows for the
    // slot of the same name.
    void startsWithComponentMissing();
    void startsAndCreatesFiles();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void selectAllOnlyOnRealFocusMoves_data();
    void selectAllOnlyOnRealFocusMoves();
    void pasteFromContextMenuInsertsAtTheCaret();
    void customerNumberNeverSelectsItsTextOnFocus();
    void merchantListTakesNoEntries();
    void messagesShowPlainText();
    void cleanupResetsForNextCustomer();
    void authOnlyMode();
    void giftBalanceTakesTheDefaultAmount();
    void voidMenuOpensVoidWindow_data();
    void voidMenuOpensVoidWindow();
    void amountMessagesAsTheClerkReadsThem_data();
    void amountMessagesAsTheClerkReadsThem();
    void voidAsksForAnId_data();
    void voidAsksForAnId();
};

void TestMainWindow::startsWithComponentMissing()
{
    Window w;
    // Set before start so the window's start-up check fails; everything below describes the state
    // a failed start leaves.
    w.componentMissing = true;
    w.start();
    const QStringList shown = w.messages.take();
    QCOMPARE(shown, QStringList{u"Please Register VTLWIN32.ocx. Error No.1:VTLWIN32.ocx was not found."_qs});
    QCOMPARE(w.form->windowTitle(), u"Vantrel Client 2"_qs);
    for (const char *name : {"Combo_MerchantAccountDropdown", "Text_VantrelCustomerNo", "Command_CreditSale",
                             "Command_DebitSale", "Command_ACHSale", "Command_GiftRedeem", "Command_GiftAddValue",
                             "Command_GiftBalance"})
        QVERIFY2(w.child(name)->isVisible(), name);
    // The return buttons start hidden even after a failed start; only the Return menu shows them.
    for (const char *name : {"Command_CreditReturn", "Command_DebitReturn", "Command_ACHReturn"})
        QVERIFY2(!w.child(name)->isVisible(), name);
    // 4680 twips is converted through the form's own logical DPI, so this check of the designed
    // position holds at any DPI.
    QCOMPARE(w.child("Command_GiftRedeem")->x(), twipsToPixels(4680, w.form->logicalDpiX()));
    // A failed start creates no files, unlike startsAndCreatesFiles, which finds the settings file
    // written.
    QVERIFY(QDir(w.folder.path()).entryList(QDir::Files).isEmpty());

    // Every transaction and the menus repeat the message and write nothing.
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    w.form->findChild<QAction *>(u"ReprintReceipt"_qs)->trigger();
    w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();
    // Three actions give three messages; take() returns them, and the next line shows it also
    // empties the list.
    QCOMPARE(w.messages.take().size(), 3);
    QVERIFY(w.messages.messages.isEmpty());
    QVERIFY(QDir(w.folder.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(w.printer.jobs.isEmpty());
}

void TestMainWindow::startsAndCreatesFiles()
{
    Window w;
    w.start();
    QVERIFY(w.messages.messages.isEmpty());
    // Only a successful start appends " v" and the build's version text; a failed start shows the
    // bare title.
    QCOMPARE(w.form->windowTitle(), u"Vantrel Client 2 v"_qs + QStringLiteral(VTL_VERSION_TEXT));
    // The settings file written at start must equal the stored fixture byte for byte.
    QCOMPARE(w.folder.read(kReceiptHeaderFooterFile), test::readFixture(kReceiptHeaderFooterFile));
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);
    QCOMPARE(w.child<QLineEdit>("Text_Amount")->text(), regionalZero());
    QCOMPARE(w.child<QLineEdit>("Text_Amount")->font().pointSizeF(), 13.5);
    // The start-up probe must not call into the component at all, so the recorded call list stays
    // empty.
    QCOMPARE(w.component->calls, QStringList()); // the probe only reads the result
}

void TestMainWindow::enterMovesFocus_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // An empty QByteArray passes no settings, so every row using it sees the window's defaults.
    const QByteArray defaults;
    const QByteArray customer = "DisplayCreditButtons=True\r\nDisplayCustomerFieldsAndButtons=True\r\n";
    const QByteArray debitOnly = "DisplayCreditButtons=False\r\nDisplayDebitButtons=True\r\n";
    QTest::newRow("amount") << defaults << u"Text_Amount"_qs << u"Text_Cashier"_qs;
    QTest::newRow("cashier") << defaults << u"Text_Cashier"_qs << u"Text_ReceiptNo"_qs;
    // With the customer field hidden, Enter from the receipt number skips straight to the first
    // sale button.
    QTest::newRow("receipt, no customer field") << defaults << u"Text_ReceiptNo"_qs << u"Command_CreditSale"_qs;
    QTest::newRow("receipt, customer field") << customer << u"Text_ReceiptNo"_qs << u"Text_VantrelCustomerNo"_qs;
    QTest::newRow("customer") << customer << u"Text_VantrelCustomerNo"_qs << u"Command_CreditSale"_qs;
    // Credit Sale is hidden here, so Enter moves on to the next shown button, Debit Sale.
    QTest::newRow("hidden credit sale") << debitOnly << u"Text_ReceiptNo"_qs << u"Command_DebitSale"_qs;
}

void TestMainWindow::enterMovesFocus()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, from);
    QFETCH(QString, to);

    Window w;
    w.start(settings);
    auto *field = w.form->findChild<QLineEdit *>(from);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(w.focusedName(), to);
    // Enter only moves the focus; it must not click the button it lands on, so no operation is
    // recorded.
    QVERIFY(w.component->operations().isEmpty()); // Enter presses no button
}

void TestMainWindow::selectAllOnlyOnRealFocusMoves_data()
{
    QTest::addColumn<FocusMove>("move");
    QTest::addColumn<bool>("selectsAll");
    QTest::newRow("Tab") << FocusMove::Tab << true;
    QTest::newRow("Backtab") << FocusMove::Backtab << true;
    QTest::newRow("Enter flow") << FocusMove::Enter << true;
    QTest::newRow("left click") << FocusMove::LeftClick << true;
    QTest::newRow("program's setFocus") << FocusMove::SetFocus << true;
    QTest::newRow("program's setFocus while another window is active") << FocusMove::SetFocusWhileInactive << true;
    // Coming back to the window restores the old focus, so the caret set before leaving must
    // survive.
    QTest::newRow("window active again") << FocusMove::WindowActivated << false;
    QTest::newRow("right click") << FocusMove::RightClick << false;
}

void TestMainWindow::selectAllOnlyOnRealFocusMoves()
{
    QFETCH(FocusMove, move);
    QFETCH(bool, selectsAll);

    Window w;
    w.start("DisplayCustomerFieldsAndButtons=True\r\n");
    // All four fields get the same seven-character text, so the checks below work whichever field
    // is compared.
    for (const char *name : {"Text_Amount", "Text_Cashier", "Text_ReceiptNo", "Text_VantrelCustomerNo"})
        w.child<QLineEdit>(name)->setText(u"Ann Lee"_qs);
    auto *cashier = w.child<QLineEdit>("Text_Cashier");
    // The centre of the cashier field in its own coordinates, which lies inside the text.
    const QPoint inText(cashier->width() / 2, cashier->height() / 2);
    // Before the move the caret stands after "Ann" with nothing selected.
    const auto caretAfterAnn = [cashier] {
        // Position 3 sits between "Ann" and " Lee"; the rows that expect no selection check that
        // it is still there.
        cashier->setCursorPosition(3);
        cashier->deselect();
    };

    switch (move) {
    case FocusMove::Tab:
        w.child("Text_Amount")->setFocus();
        QTest::keyClick(w.focused(), Qt::Key_Tab);
        break;
    case FocusMove::Backtab:
        w.child("Text_ReceiptNo")->setFocus();
        QTest::keyClick(w.focused(), Qt::Key_Backtab);
        break;
    case FocusMove::Enter:
        w.child("Text_Amount")->setFocus();
        // Enter from the amount lands on the cashier field, as the "amount" row of enterMovesFocus
        // shows.
        QTest::keyClick(w.focused(), Qt::Key_Return);
        break;
    case FocusMove::LeftClick:
        w.child("Text_Amount")->setFocus();
        caretAfterAnn();
        QTest::mouseClick(cashier, Qt::LeftButton, {}, inText);
        break;
    case FocusMove::SetFocus:
        caretAfterAnn();
        cashier->setFocus();
        break;
    case FocusMove::SetFocusWhileInactive:
    case FocusMove::WindowActivated: {
        // The clerk is in another window (a modal one, say) and comes back.
        (move == FocusMove::WindowActivated ? cashier : w.child("Text_Amount"))->setFocus();
        caretAfterAnn();
        // A separate top-level window takes activation from the form, which is why the cashier
        // must have lost focus.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!cashier->hasFocus());
        if (move == FocusMove::SetFocusWhileInactive)
            cashier->setFocus();
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        break;
    }
    case FocusMove::RightClick:
        w.child("Text_Amount")->setFocus();
        caretAfterAnn();
        // The click goes to the form's window handle, not to the line edit, so it takes the same
        // event path as a real right click.
        QTest::mouseClick(w.form->windowHandle(), Qt::RightButton, {}, cashier->mapTo(w.form.get(), inText));
        QVERIFY(QApplication::activePopupWidget()); // the context menu
        // Closing the popup returns focus to the cashier before the checks.
        QApplication::activePopupWidget()->close();
        break;
    }

    QCOMPARE(w.focused(), static_cast<QWidget *>(cashier));
    if (selectsAll) {
        QCOMPARE(cashier->selectedText(), u"Ann Lee"_qs);
    } else {
        QVERIFY(!cashier->hasSelectedText());
        // 3 is the caret caretAfterAnn placed, which shows that the focus change moved nothing.
        QCOMPARE(cashier->cursorPosition(), 3);
    }
}

void TestMainWindow::pasteFromContextMenuInsertsAtTheCaret()
{
    Window w;
    w.start();
    auto *cashier = w.child<QLineEdit>("Text_Cashier");
    cashier->setText(u"Ann Lee"_qs);
    cashier->setFocus();
    cashier->setCursorPosition(3);
    // Inserted at the caret: "Ann" + " B." + " Lee" gives "Ann B. Lee", which is what the check
    // below expects.
    QApplication::clipboard()->setText(u" B."_qs);

    // Through the window, which turns a right click into a context menu request.
    const QPoint inText = cashier->mapTo(w.form.get(), QPoint(cashier->width() / 2, cashier->height() / 2));
    QTest::mouseClick(w.form->windowHandle(), Qt::RightButton, {}, inText);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // The standard line-edit menu entry can carry its shortcut after the text, so only the
        // start of the text is compared.
        if (action->text().startsWith(u"&Paste"))
            paste = action;
    }
    QVERIFY(paste && paste->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());

    // QTRY_COMPARE lets the event loop run, since the menu action may take effect after the click
    // returns.
    QTRY_COMPARE(cashier->text(), u"Ann B. Lee"_qs);
    QCOMPARE(w.focused(), static_cast<QWidget *>(cashier));
}

void TestMainWindow::customerNumberNeverSelectsItsTextOnFocus()
{
    Window w;
    w.start("DisplayCustomerFieldsAndButtons=True\r\n");
    auto *number = w.child<QLineEdit>("Text_VantrelCustomerNo");
    number->setText(u"C-42"_qs);
    w.child("Text_ReceiptNo")->setFocus();
    QTest::keyClick(w.focused(), Qt::Key_Tab);
    QCOMPARE(w.focused(), static_cast<QWidget *>(number));
    // Tabbing into the other fields selects their text, but the customer number must keep nothing
    // selected.
    QVERIFY(!number->hasSelectedText());
}

void TestMainWindow::cleanupResetsForNextCustomer()
{
    Window w;
    // ACH is on so that the Return menu shows Command_ACHReturn, which the reset must hide again.
    w.start("DisplayACHButtons=True\r\n");
    w.child<QLineEdit>("Text_Amount")->setText(u"12"_qs);
    w.child<QLineEdit>("Text_Cashier")->setText(u"Ann"_qs);
    w.child<QLineEdit>("Text_ReceiptNo")->setText(u"R-7"_qs);
    w.child<QLineEdit>("Text_VantrelCustomerNo")->setText(u"C-42"_qs);
    w.form->findChild<QAction *>(u"Return"_qs)->trigger();
    QVERIFY(w.child("Command_ACHReturn")->isVisible());

    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton); // declined: silent
    QCOMPARE(w.component->customersSeen.last().CustomerNumber, u"C-42"_qs); // passed though hidden

    auto *amount = w.child<QLineEdit>("Text_Amount");
    // Reset rules: the amount goes back to the regional zero, fully selected and focused; the
    // cashier is kept; the receipt and customer numbers are cleared; the return buttons are
    // hidden.
    QCOMPARE(amount->text(), regionalZero());
    QCOMPARE(amount->selectedText(), regionalZero());
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);
    QCOMPARE(w.child<QLineEdit>("Text_Cashier")->text(), u"Ann"_qs);
    QVERIFY(w.child<QLineEdit>("Text_ReceiptNo")->text().isEmpty());
    QVERIFY(w.child<QLineEdit>("Text_VantrelCustomerNo")->text().isEmpty());
    QVERIFY(!w.child("Command_ACHReturn")->isVisible());
    QVERIFY(w.messages.messages.isEmpty());
}

void TestMainWindow::authOnlyMode()
{
    Window w;
    w.start("AuthOnly=True\r\n");
    // The expected text takes the comma form only when the system language is German.
    const QString expected = QLocale::system().language() == QLocale::German ? u"0,05"_qs : u"0.05"_qs;
    auto *amount = w.child<QLineEdit>("Text_Amount");
    QCOMPARE(amount->text(), expected);
    QCOMPARE(w.child<QPushButton>("Command_CreditSale")->text(), u"Save CC Only"_qs);

    w.component->outcomes.insert(u"RunCreditAuth"_qs, {false, {}, std::nullopt, {}});
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    // In auth-only mode the sale button runs RunCreditAuth, exactly once, instead of a sale.
    QCOMPARE(w.component->operations(), QStringList{u"RunCreditAuth"_qs});
    QCOMPARE(w.component->requestsSeen.last().Amount, 0.05);
    QCOMPARE(amount->text(), expected);
    QVERIFY(!amount->hasSelectedText());

    // Switching the mode off leaves the caption until the next start.
    w.form->session().receiptSettings().set(u"AuthOnly"_qs, qint16(0));
    w.form->Cleanup();
    QCOMPARE(w.child<QPushButton>("Command_CreditSale")->text(), u"Save CC Only"_qs);
    QCOMPARE(amount->text(), regionalZero());
}

// Gift Balance takes any number, the amount field's own "0.00" included, before and
// after a transaction.
void TestMainWindow::giftBalanceTakesTheDefaultAmount()
{
    Window w;
    w.start("DisplayGiftButtons=True\r\n");
    // The first run comes before any transaction and the second after one, and each adds exactly
    // one operation.
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(w.child<QPushButton>("Command_GiftBalance"), Qt::LeftButton);
        QCOMPARE(w.messages.take(), QStringList());
        QCOMPARE(w.component->operations().size(), run + 1);
        // The default "0.00" is sent as 0.0 with no message, unlike a sale, where zero asks for an
        // amount greater than 0.
        QCOMPARE(w.component->requestsSeen.last().Amount, 0.0);
    }
}

void TestMainWindow::voidMenuOpensVoidWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("voided");
    QTest::addColumn<QString>("sentId");
    // The id sent is the prefix followed by the typed text, for example "S7-" + "55" = "S7-55";
    // with no prefix the typed id goes alone.
    QTest::newRow("prefix, declined") << QByteArray("VoidPrefix=S7-\r\n") << u"55"_qs << false << u"S7-55"_qs;
    QTest::newRow("prefix, voided") << QByteArray("VoidPrefix=STORE7-\r\n") << u"1001"_qs << true
                                    << u"STORE7-1001"_qs;
    QTest::newRow("no prefix, voided") << QByteArray() << u"1001"_qs << true << u"1001"_qs;
}

// The Void window sends the prefix and the typed id, with the main window's cashier,
// receipt and customer numbers as they stand; the main window is not reset afterwards.
void TestMainWindow::voidMenuOpensVoidWindow()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, typed);
    QFETCH(bool, voided);
    QFETCH(QString, sentId);

    Window w;
    // The row's settings come first, then the customer fields and one copy, so an approved void
    // prints exactly one job.
    w.start(settings + "DisplayCustomerFieldsAndButtons=True\r\nIntCopiesToPrint=1\r\n");
    const QStringList fields{u"Text_Amount"_qs, u"Text_Cashier"_qs, u"Text_ReceiptNo"_qs, u"Text_VantrelCustomerNo"_qs};
    const QStringList entered{u"12"_qs, u"Ann"_qs, u"R-7"_qs, u"C-42"_qs};
    for (int i = 0; i < fields.size(); ++i)
        w.child<QLineEdit>(fields.at(i))->setText(entered.at(i));
    PaymentResult result;
    result.Approved = voided;
    result.TransactionType = u"Void"_qs;
    result.TransactionId = u"2002"_qs;
    // The declined text contains the sent id, so the message check proves the component's text is
    // shown unchanged.
    result.Message = voided ? u"Transaction voided."_qs : u"Transaction "_qs + sentId + u" not found."_qs;
    w.component->outcomes.insert(u"RunVoid"_qs, {voided, result, std::nullopt, {}});

    // Read back from the live settings, so the label check also covers the row with no prefix.
    const QString prefix = w.form->session().receiptSettings().text(u"VoidPrefix"_qs);
    // Zero delay runs this inside the Void dialog's modal loop; a failed check inside returns only
    // from the lambda.
    QTimer::singleShot(0, w.form.get(), [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Void"_qs);
        QCOMPARE(dialog->findChild<QLabel *>(u"Label_VoidPrefix"_qs)->text(), prefix);
        auto *id = dialog->findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs);
        // Waits until the dialog has put the focus in the id field before typing.
        QTRY_COMPARE(QApplication::focusWidget(), id);
        QTest::keyClicks(id, typed);
        QTest::keyClick(id, Qt::Key_Escape); // closes nothing
        QVERIFY(dialog->isVisible());
        // With an id typed, this click must end the dialog's loop, or the trigger below never
        // returns.
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"Command_Void"_qs), Qt::LeftButton);
    });
    w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();

    const PaymentRequest &request = w.component->requestsSeen.last();
    QCOMPARE(request.TransactionIdToVoid, sentId);
    // A void carries no amount, whatever the amount field holds.
    QCOMPARE(request.Amount, 0.0);
    QCOMPARE(request.Cashier, u"Ann"_qs);
    QCOMPARE(request.ReceiptNumber, u"R-7"_qs);
    QCOMPARE(w.component->customersSeen.last().CustomerNumber, u"C-42"_qs);
    QCOMPARE(w.messages.take(), QStringList{result.Message});
    QCOMPARE(w.printer.jobs.size(), voided ? 1 : 0);
    // Only an approved void stores the result's id, 2002, as the last receipt's transaction id; a
    // declined one leaves it empty.
    QCOMPARE(w.form->session().lastReceipt().text(u"SavedTransID"_qs), voided ? u"2002"_qs : QString());
    if (voided)
        QCOMPARE(w.form->session().lastReceipt().text(u"SavedAmountTotal"_qs), regionalZero());
    for (int i = 0; i < fields.size(); ++i) // no reset after a void
        QCOMPARE(w.child<QLineEdit>(fields.at(i))->text(), entered.at(i));
    // Even without a reset, the focus goes back to the amount field.
    QCOMPARE(w.form->focusWidget(), w.child("Text_Amount"));
}

void TestMainWindow::amountMessagesAsTheClerkReadsThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << u"abc"_qs << u"Only numbers are allowed."_qs;
    // Empty text counts as no number and gets the same message as letters.
    QTest::newRow("empty") << QString() << u"Only numbers are allowed."_qs;
    QTest::newRow("zero") << u"0"_qs << u"Enter an Amount greater than 0."_qs;
    // Text that parses as a number but is not above 0 gets the second message.
    QTest::newRow("negative") << u"-5"_qs << u"Enter an Amount greater than 0."_qs;
}

void TestMainWindow::amountMessagesAsTheClerkReadsThem()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Window w;
    w.start();
    w.child<QLineEdit>("Text_Amount")->setText(typed);
    QTest::mouseClick(w.child<QPushButton>("Command_CreditSale"), Qt::LeftButton);
    QCOMPARE(w.messages.take(), QStringList{message});
    // Validation stops the sale before anything reaches the component.
    QVERIFY(w.component->operations().isEmpty());
}

void TestMainWindow::voidAsksForAnId_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << QString();
    QTest::newRow("spaces") << u"   "_qs;
}

// Without an id the Void window asks for one and stays open; the prefix alone is no
// transaction to void.
void TestMainWindow::voidAsksForAnId()
{
    QFETCH(QString, typed);
    Window w;
    // A prefix is set so the test shows that the prefix on its own is not enough.
    w.start("VoidPrefix=S7-\r\n");
    // A snapshot of the calls so far; a refused void must add none.
    const QStringList callsBefore = w.component->calls;
    // Set only at the end of the check, so an early return from a failed check inside the lambda
    // leaves it false.
    bool asked = false;
    QTimer::singleShot(0, w.form.get(), [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        const auto check = [&] {
            auto *id = dialog->findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs);
            QTRY_COMPARE(QApplication::focusWidget(), id);
            QTest::keyClicks(id, typed);
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"Command_Void"_qs), Qt::LeftButton);
            QCOMPARE(w.messages.take(), QStringList{u"Enter the Transaction ID to void."_qs});
            // The message is parented to the Void dialog, so it appears over that window and not
            // over the main one.
            QCOMPARE(w.messages.lastParent.data(), dialog);
            QVERIFY(dialog->isVisible());
            QCOMPARE(QApplication::focusWidget(), id);
            QCOMPARE(w.component->calls, callsBefore);
            asked = true;
        };
        check();
        // The Void click left the dialog open, so it is rejected here to let the trigger call
        // return.
        dialog->reject();
    });
    w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger();
    QVERIFY(asked);
}

void TestMainWindow::merchantListTakesNoEntries()
{
    Window w;
    w.start("DisplayMerchantAccountDropdown=True\r\n");
    auto *list = w.child<QComboBox>("Combo_MerchantAccountDropdown");
    QVERIFY(list->isVisible());
    list->setFocus();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, u"Store 2"_qs);
    QTest::keyClick(list, Qt::Key_Return);
    // The typed text shows in the list's edit field, but Return adds no item, so the count stays
    // 0.
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentText(), u"Store 2"_qs);
}

void TestMainWindow::messagesShowPlainText()
{
    // A component's message holding markup characters, shown as it came.
    const QString text = u"Declined: <b>limit</b> < 5 & card held"_qs;
    // Copies what the box showed, since the box is gone once Ok is clicked.
    struct Seen
    {
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::Information;
        qsizetype buttons = 0;
    };
    std::optional<Seen> seen;
    // Queued before showMessage so it runs inside the box's modal loop; with no box open, seen
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = Seen{box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->buttons().size()};
        box->button(QMessageBox::Ok)->click();
    });
    showMessage(nullptr, text);
    QVERIFY(seen);
    QCOMPARE(seen->title, u"VantrelClient2"_qs);
    // Plain text keeps "<b>", "<" and "&" literal; with automatic format the tags would be taken
    // as rich text.
    QCOMPARE(seen->format, Qt::PlainText);
    QCOMPARE(seen->text, text);
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    // Exactly one button, the Ok the lambda clicked.
    QCOMPARE(seen->buttons, 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
