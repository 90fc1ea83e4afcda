// Every window as assistive technology and a keyboard-only clerk meet it: each control
// the focus can reach is named, fields after their labels, and Tab reaches every
// visible control with its focus drawn; every caption shows whole.
#include "payment/formvoid.h"
#include "simulator/simulatorwindows.h"
#include "tests/support/captions.h"
#include "tests/support/windowcatalog.h"
#include "tests/support/windowfixture.h"
#include "widgets/accessiblenames.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vtl;
using Window = vtl::test::WindowFixture;
using Names = QHash<QString, QString>;

namespace {


// The pointer is null when Qt has no accessible interface for the object; the empty name then
// fails every check that needs a name.
QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// A caption as it should be read: without the mnemonic marks and the closing ":".
QString spoken(QString caption)
{
    // "&Amount:" gives "Amount"; "Amount : " is trimmed to "Amount :" before the colon check, then
    // chopped and trimmed again to "Amount".
    caption.remove(u'&');
    caption = caption.trimmed();
    // Only a colon at the very end goes: "Cashier: (optional)" keeps its colon.
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

// The controls of `window` a clerk operates or that take the focus (a field inside a
// list stands for the list), in the order of the focus chain, hidden and disabled ones
// included. The menu bar's own buttons belong to the menu bar, which Alt reaches.
QList<QWidget *> operableControls(QWidget *window)
{
    QList<QWidget *> controls;
    // The focus chain is circular, so a walk from the window's successor ends back at the window;
    // a null link also stops it.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // Buttons, line edits and lists count even with no focus policy, so one that Tab cannot
        // reach is still listed and fails the Tab check in everyControlIsNamed.
        const bool operable = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                              || qobject_cast<QComboBox *>(w) || (w->focusPolicy() & Qt::TabFocus);
        // The window() check keeps widgets of other top-level windows out of the list.
        if (w->window() == window && operable && !w->focusProxy() && !qobject_cast<QMenuBar *>(w->parentWidget()))
            controls.append(w);
    }
    return controls;
}

QLabel *labelOf(const QWidget *field)
{
    // Returns the first label in the field's top-level window whose buddy is the field, or null
    // when no label names it.
    for (QLabel *label : field->window()->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

} // namespace

// Each slot with a _data twin runs once per row of that table.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    // Reuses the window rows; the ownNames column is there, but only everyControlIsNamed fetches
    // it.
    void tabReachesEveryControlWithVisibleFocus_data() { everyControlIsNamed_data(); }
    void tabReachesEveryControlWithVisibleFocus();
    void mainMenuWorksFromTheKeyboard();
    void menuItemsRunOnAltAndTheirLetter_data();
    void menuItemsRunOnAltAndTheirLetter();
    void f10EntersTheMenuBar();
    void enterFlowDrawsTheFocusFrame();
    void captionsReadAsNames_data();
    void captionsReadAsNames();
    void everyCaptionIsWhole_data() { everyControlIsNamed_data(); }
    void everyCaptionIsWhole();
    void alertsAreNamedByTheirText_data();
    void alertsAreNamedByTheirText();
    void secretFieldsReadBackTheLastFourDigits_data();
    void secretFieldsReadBackTheLastFourDigits();
    void voidPrefixSaysWhatItIsFor_data();
    void voidPrefixSaysWhatItIsFor();
    void printerListTextIsNamed();
    void approvalIsToldOnTheAmountField_data();
    void approvalIsToldOnTheAmountField();
};

void TestAccessibility::everyControlIsNamed_data()
{
    // The names of fields that no label names alone; every other field is read as
    // its label's caption, every button and check box as its own.
    QTest::addColumn<QString>("window");
    // Maps a control's objectName to the accessible name it must have; an empty table means every
    // field in that window is named by its label.
    QTest::addColumn<Names>("ownNames");

    QTest::newRow("main") << u"Form_Main"_qs
                          << Names{{u"Text_Amount"_qs, u"Amount"_qs},
                                                     {u"Text_Cashier"_qs, u"Cashier: (optional)"_qs},
                                                     {u"Combo_MerchantAccountDropdown"_qs, u"Merchant account"_qs}};
    QTest::newRow("void") << u"Form_Void"_qs
                          << Names{{u"Text_UniqueTransRef"_qs, u"Enter Transaction ID to Void"_qs}};
    QTest::newRow("setup") << u"Form_Setup"_qs
                           << Names{{u"Text_Header1"_qs, u"Header line 1"_qs},
                                                      {u"Text_Header2"_qs, u"Header line 2"_qs},
                                                      {u"Text_Header3"_qs, u"Header line 3"_qs},
                                                      {u"Text_Header4"_qs, u"Header line 4"_qs},
                                                      {u"Text_Footer1"_qs, u"Footer line 1"_qs},
                                                      {u"Text_Footer2"_qs, u"Footer line 2"_qs},
                                                      {u"Text_Footer3"_qs, u"Footer line 3"_qs},
                                                      {u"Combo_Printers"_qs, u"Receipt printer"_qs},
                                                      {u"Text_CopiesToPrint"_qs, u"Copies to Print"_qs}};
    QTest::newRow("tip settings") << u"Form_TipSettings"_qs
                                  << Names{{u"Text_Tip1"_qs, u"Suggested tip 1 in percent"_qs},
                                                             {u"Text_Tip2"_qs, u"Suggested tip 2 in percent"_qs},
                                                             {u"Text_Tip3"_qs, u"Suggested tip 3 in percent"_qs}};
    QTest::newRow("printer options") << u"Form_PrinterOptions"_qs
                                     << Names{{u"Combo_PrinterLanguage"_qs, u"Printer language"_qs}};
    QTest::newRow("email settings") << u"Form_Email"_qs << Names{};
    QTest::newRow("simulator credit entry")
        << u"credit entry"_qs << Names{{u"Text_CardNumber"_qs, u"Card number"_qs}};
    QTest::newRow("simulator debit entry") << u"debit entry"_qs << Names{{u"Text_Pin"_qs, u"PIN"_qs}};
    QTest::newRow("simulator ACH entry") << u"ACH entry"_qs << Names{};
    QTest::newRow("simulator gift entry") << u"gift entry"_qs << Names{};
    QTest::newRow("simulator setup") << u"simulator setup"_qs << Names{};
    QTest::newRow("simulator decline") << u"simulator decline"_qs << Names{};
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(Names, ownNames);

    test::OpenedWindow o;
    test::openWindow(o, window);
    // openWindow's QVERIFY returns only from openWindow, so a failure there has to stop this test
    // here.
    if (QTest::currentTestFailed())
        return;
    const QList<QWidget *> controls = operableControls(o.window);
    // An empty list would let every check below pass without looking at a single control.
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : controls) {
        const QString id = control->objectName();
        // Every listed control must be reachable by Tab, whatever its kind.
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(u"%1 takes no focus from Tab"_qs.arg(id)));
        const QString name = accessibleName(control);
        QVERIFY2(!name.isEmpty(), qPrintable(u"%1 has no name"_qs.arg(id)));
        // Buttons are checked first, so a button is always named by its own caption, even when the
        // table lists it.
        if (const auto *button = qobject_cast<QAbstractButton *>(control)) {
            QCOMPARE(name, spoken(button->text()));
        } else if (ownNames.contains(id)) {
            QCOMPARE(name, ownNames.value(id));
        } else {
            // Any other field must be a label's buddy and read as that label's spoken caption.
            const QLabel *label = labelOf(control);
            QVERIFY2(label, qPrintable(u"%1 (\"%2\") is no label's buddy"_qs.arg(id, name)));
            QCOMPARE(name, spoken(label->text()));
        }
        if (const auto *list = qobject_cast<QComboBox *>(control)) // its text stays its value
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Value), list->currentText());
    }
    // Every name the table gives belongs to a control of the window.
    for (const auto &[id, name] : ownNames.asKeyValueRange()) {
        auto *field = o.window->findChild<QWidget *>(id);
        // A missing widget gives null, and a focus-proxied one is absent from controls; either
        // fails with the id.
        QVERIFY2(field && controls.contains(field), qPrintable(id));
    }
}

void TestAccessibility::tabReachesEveryControlWithVisibleFocus()
{
    QFETCH(QString, window);

    test::OpenedWindow o;
    test::openWindow(o, window);
    if (QTest::currentTestFailed())
        return;
    QList<QWidget *> reachable;
    for (QWidget *control : operableControls(o.window)) {
        // Hidden and disabled controls stay in operableControls, but Tab skips them, so they are
        // left out here.
        if (control->isVisibleTo(o.window) && control->isEnabled())
            reachable.append(control);
    }
    // The focus must already be on a reachable control when the window opens; the round starts
    // there and must end there.
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(reachable.contains(first), qPrintable(first ? first->objectName() : u"nothing"_qs));

    // Round the window by Tab: each control is pictured as it looks with the focus and
    // as it looks once the focus has moved on.
    QHash<QWidget *, QImage> focused;
    QHash<QWidget *, QImage> unfocused;
    QList<QWidget *> visited;
    QWidget *current = first;
    // At most reachable.size() + 1 presses: with 3 reachable controls the third press should come
    // back to first and break, and if it never does the loop stops after four and the comparison
    // below fails.
    for (qsizetype step = 0; step <= reachable.size(); ++step) {
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next);
        // A control is pictured without the focus only once Tab has really moved the focus off it;
        // a later picture replaces an earlier one.
        if (next != current)
            unfocused.insert(current, current->grab().toImage());
        focused.insert(next, next->grab().toImage());
        // Whatever the focus reaches must be named, even a control outside the reachable list.
        QVERIFY2(!accessibleName(next).isEmpty(), qPrintable(next->objectName()));
        if (next == first)
            break;
        visited.append(next);
        current = next;
    }
    QCOMPARE(QApplication::focusWidget(), first); // round and back
    visited.append(first);
    if (!unfocused.contains(first)) { // the only control keeps the focus under Tab
        // Clearing the focus gives the unfocused picture that Tab could not produce.
        first->clearFocus();
        unfocused.insert(first, first->grab().toImage());
    }

    QStringList missed;
    for (QWidget *control : std::as_const(reachable)) {
        if (!visited.contains(control))
            missed.append(control->objectName());
    }
    // Every reachable control that Tab skipped is named in one failure.
    QVERIFY2(missed.isEmpty(), qPrintable(u"Tab never reaches "_qs + missed.join(u", "_qs)));
    // Identical pictures with and without the focus mean no focus indicator is drawn.
    for (QWidget *control : std::as_const(visited))
        QVERIFY2(focused.value(control) != unfocused.value(control),
                 qPrintable(u"%1 looks the same with and without the focus"_qs.arg(control->objectName())));
}

void TestAccessibility::mainMenuWorksFromTheKeyboard()
{
    // Alt alone opens the menu bar, the arrows choose, Enter runs. Right once goes from
    // Setup to Return, which shows Credit Return.
    Window w;
    // Started with the default settings, so the return buttons stay hidden until Return runs.
    w.start();
    auto *creditReturn = w.child("Command_CreditReturn");
    QVERIFY(!creditReturn->isVisible());
    // Alt goes to the focused field; the bar then makes its first item, Setup, the chosen one.
    QTest::keyClick(w.focused(), Qt::Key_Alt);
    QMenuBar *bar = w.form->menuBar();
    QCOMPARE(bar->activeAction(), w.child<QAction>("Setup"));
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Return"));
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(creditReturn->isVisible());

    // The mnemonic marks are not read.
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(bar);
    // The names are read in the bar's order, so a moved, added or renamed item also fails the
    // comparison.
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i)
        names.append(menu->child(i)->text(QAccessible::Name));
    QCOMPARE(names, (QStringList{u"Setup"_qs, u"Return"_qs, u"Reprint Receipt"_qs, u"Void"_qs, u"History"_qs}));
}

void TestAccessibility::menuItemsRunOnAltAndTheirLetter_data()
{
    // The letter pressed with Alt; Alt+X names no menu item and must do nothing.
    QTest::addColumn<Qt::Key>("letter");
    QTest::addColumn<QString>("opens"); // the modal window it opens, if any
    QTest::newRow("Alt+S, Setup") << Qt::Key_S << u"Form_Setup"_qs;
    QTest::newRow("Alt+R, Return") << Qt::Key_R << QString();
    QTest::newRow("Alt+P, Reprint Receipt") << Qt::Key_P << QString();
    QTest::newRow("Alt+V, Void") << Qt::Key_V << u"Form_Void"_qs;
    QTest::newRow("Alt+H, History") << Qt::Key_H << u"Form_Transactions"_qs;
    QTest::newRow("Alt+X, no item") << Qt::Key_X << QString();
}

// The menu items run on Alt and their letter, and no Alt+letter types into the field.
void TestAccessibility::menuItemsRunOnAltAndTheirLetter()
{
    QFETCH(Qt::Key, letter);
    QFETCH(QString, opens);

    Window w;
    w.start();
    auto *amount = w.child<QLineEdit>("Text_Amount");
    amount->setText(u"12"_qs);
    amount->setFocus();
    QString opened;
    // Queued before the key press: if the item opens a modal dialog, the dialog's own event loop
    // runs this timer, which records the dialog's objectName and rejects it so that keyClick
    // returns.
    QTimer::singleShot(0, w.form.get(), [&opened] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = modal->objectName();
            modal->reject();
        }
    });
    // Alt with the letter goes to the focused amount field, as a clerk's keys would.
    QTest::keyClick(amount, letter, Qt::AltModifier);
    QTest::qWait(0); // a window that did not open leaves the check above unrun

    QCOMPARE(opened, opens);
    // A typed character would change the field, so "12" staying proves no Alt+letter reached it as
    // text.
    QCOMPARE(amount->text(), u"12"_qs);
    // Only Alt+R shows the return buttons, and only Alt+P sends one job to the fake printer.
    QCOMPARE(w.child("Command_CreditReturn")->isVisible(), letter == Qt::Key_R);
    QCOMPARE(w.printer.jobs.size(), letter == Qt::Key_P ? 1 : 0);
}

// F10 enters the menu bar as Alt does, with the chosen item drawn as chosen; Escape
// goes back to the field.
void TestAccessibility::f10EntersTheMenuBar()
{
    Window w;
    w.start();
    QMenuBar *bar = w.form->menuBar();
    // Pictured before F10, so a chosen item drawn as chosen can be told apart from the idle bar.
    const QImage before = bar->grab().toImage();
    QTest::keyClick(w.focused(), Qt::Key_F10);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Setup"));
    const QImage onSetup = bar->grab().toImage();
    QVERIFY2(onSetup != before, "the chosen item is not drawn as chosen");
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Return"));
    // Moving the choice to Return must change the picture again.
    QVERIFY(bar->grab().toImage() != onSetup);
    QTest::keyClick(bar, Qt::Key_Escape);
    // Escape leaves no item chosen and gives the focus back to the amount field, where the started
    // window had it.
    QCOMPARE(bar->activeAction(), nullptr);
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);

    // A second round checks that F10 also runs an item: Right goes to Return, and Enter shows
    // Credit Return.
    QTest::keyClick(w.focused(), Qt::Key_F10);
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(w.child("Command_CreditReturn")->isVisible());
}

// Enter in the last field lands on Credit Sale with its focus frame drawn, as Tab would.
void TestAccessibility::enterFlowDrawsTheFocusFrame()
{
    Window w;
    w.start();
    auto *creditSale = w.child<QPushButton>("Command_CreditSale");
    // Pictured before any Enter, while another field holds the focus.
    const QImage unfocused = creditSale->grab().toImage();
    // The focus starts in Text_Amount, and each Return moves it to the next field, from the last
    // one to Credit Sale.
    for (const char *field : {"Text_Amount", "Text_Cashier", "Text_ReceiptNo"}) {
        QCOMPARE(w.focusedName(), QString::fromLatin1(field));
        QTest::keyClick(w.focused(), Qt::Key_Return);
    }
    QCOMPARE(w.focused(), creditSale);
    // A picture the focus leaves unchanged means no frame is drawn.
    QVERIFY2(creditSale->grab().toImage() != unfocused, "no focus frame");
}

// Every caption of every window shows whole at the default font.
void TestAccessibility::everyCaptionIsWhole()
{
    QFETCH(QString, window);
    // Runs over the same window rows as everyControlIsNamed.
    test::verifyCaptionsWhole(window);
}

void TestAccessibility::captionsReadAsNames_data()
{
    // Each row pairs a caption with the name accessibleCaption must give it: mnemonic marks and a
    // closing colon go, and a doubled '&' reads as one.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("closing colon") << u"Copies to Print:"_qs << u"Copies to Print"_qs;
    QTest::newRow("colon inside") << u"Cashier: (optional)"_qs << u"Cashier: (optional)"_qs;
    QTest::newRow("colon and space") << u"Amount : "_qs << u"Amount"_qs;
    QTest::newRow("mnemonic") << u"&Amount:"_qs << u"Amount"_qs;
    QTest::newRow("shown ampersand") << u"Fish && Chips"_qs << u"Fish & Chips"_qs;
}

void TestAccessibility::captionsReadAsNames()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(accessibleCaption(caption), name);
}

void TestAccessibility::alertsAreNamedByTheirText_data()
{
    QTest::addColumn<QString>("window"); // "message" for a message box
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title"); // stays on the screen
    QTest::newRow("message") << u"message"_qs << u"Only numbers are allowed."_qs << u"VantrelClient2"_qs;
    QTest::newRow("message with markup and lines")
        << u"message"_qs << u"Printer <Front>\nis offline"_qs << u"VantrelClient2"_qs;
    QTest::newRow("simulator decline")
        << u"simulator decline"_qs << u"Declined by the issuer"_qs << u"Payment Simulator"_qs;
}

void TestAccessibility::alertsAreNamedByTheirText()
{
    QFETCH(QString, window);
    QFETCH(QString, text);
    QFETCH(QString, title);

    // Filled in by look while the alert is on the screen, since a message box is gone once
    // showMessage returns.
    struct Seen
    {
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString title;
    } seen;
    const auto look = [&seen](QWidget *alert) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(alert);
        seen = {face->role(), face->text(QAccessible::Name), alert->windowTitle()};
    };
    if (window == u"message") {
        // showMessage blocks until the box closes, so the look is queued first and runs inside the
        // box's event loop; close ends that loop.
        QTimer::singleShot(0, qApp, [&look] {
            QWidget *box = QApplication::activeModalWidget();
            // A failed QVERIFY here returns only from the lambda; seen then stays empty, and the
            // comparisons below fail instead.
            QVERIFY(box);
            look(box);
            box->close();
        });
        showMessage(nullptr, text);
    } else {
        test::OpenedWindow o;
        test::openWindow(o, window);
        if (QTest::currentTestFailed())
            return;
        look(o.window);
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        // The decline dialog also describes itself by the text of its operation label.
        QCOMPARE(QAccessible::queryAccessibleInterface(o.window)->text(QAccessible::Description),
                 o.window->findChild<QLabel *>(u"Label_Operation"_qs)->text());
    }
    QCOMPARE(seen.role, QAccessible::AlertMessage);
    // The name is the text as passed, markup and line break included.
    QCOMPARE(seen.name, text);
    QCOMPARE(seen.title, title);
}

void TestAccessibility::secretFieldsReadBackTheLastFourDigits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("readBack");
    // Every digit but the last four becomes X and separators stay: "4111 1111 1111 1234" reads
    // "XXXX XXXX XXXX 1234", while "411" has no more than four digits and reads as typed.
    QTest::newRow("card number") << u"credit entry"_qs << u"Text_CardNumber"_qs << u"4111111111111111"_qs
                                 << u"XXXXXXXXXXXX1111"_qs;
    QTest::newRow("card number in groups") << u"credit entry"_qs << u"Text_CardNumber"_qs
                                           << u"4111 1111 1111 1234"_qs << u"XXXX XXXX XXXX 1234"_qs;
    QTest::newRow("card number, first digits") << u"credit entry"_qs << u"Text_CardNumber"_qs << u"411"_qs
                                               << u"411"_qs;
    // "12/28" has four digits and reads whole; "12/2028" has six, so its first two give "XX/2028".
    QTest::newRow("expiry") << u"credit entry"_qs << u"Text_Expiry"_qs << u"12/28"_qs << u"12/28"_qs;
    QTest::newRow("expiry, long year") << u"credit entry"_qs << u"Text_Expiry"_qs << u"12/2028"_qs
                                       << u"XX/2028"_qs;
    QTest::newRow("debit card number") << u"debit entry"_qs << u"Text_CardNumber"_qs << u"5555555555554444"_qs
                                       << u"XXXXXXXXXXXX4444"_qs;
    QTest::newRow("gift card number") << u"gift entry"_qs << u"Text_GiftCard"_qs << u"6035-7199-0000-0001"_qs
                                      << u"XXXX-XXXX-XXXX-0001"_qs;
    QTest::newRow("account number") << u"ACH entry"_qs << u"Text_Account"_qs << u"000123456789"_qs
                                    << u"XXXXXXXX6789"_qs;
}

// A screen reader hears what was typed into a secret field, masked to its last four
// digits, while it is edited and after; the program still gets the whole text.
void TestAccessibility::secretFieldsReadBackTheLastFourDigits()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, readBack);

    test::OpenedWindow o;
    test::openWindow(o, window);
    if (QTest::currentTestFailed())
        return;
    auto *edit = o.window->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(edit);
    // The first round checks while the field has the focus and ends by tabbing away; the second
    // checks the same reading after the focus has left.
    for (const char *when : {"while edited", "after leaving"}) {
        QVERIFY2(face->textInterface(), when);
        QAccessibleTextInterface *text = face->textInterface();
        QCOMPARE(face->role(), QAccessible::EditableText);
        // The field must not be marked as a password edit; it is read as ordinary editable text.
        QVERIFY2(!face->state().passwordEdit, when);
        QCOMPARE(face->text(QAccessible::Value), readBack);
        // Masking keeps the length, so the count, the whole text and a cursor at typed.size() all
        // agree with readBack.
        QCOMPARE(text->characterCount(), int(readBack.size()));
        QCOMPARE(text->text(0, text->characterCount()), readBack);
        QCOMPARE(text->cursorPosition(), int(typed.size()));
        int start = -1;
        int end = -1;
        // Read by line, the masked text comes back whole as one line.
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), readBack);
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
    }
    QCOMPARE(edit->text(), typed);
    QVERIFY(labelOf(edit));
    QCOMPARE(face->text(QAccessible::Name), spoken(labelOf(edit)->text())); // still named after its label
}

void TestAccessibility::voidPrefixSaysWhatItIsFor_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("fieldDescription");
    // The label's name states the prefix or its absence; the field gets a description only when
    // there is a prefix.
    QTest::newRow("prefix") << u"S7-"_qs << u"Transaction ID prefix S7-"_qs
                            << u"The prefix S7- goes in front of this Transaction ID."_qs;
    QTest::newRow("no prefix") << QString() << u"No Transaction ID prefix"_qs << QString();
}

void TestAccessibility::voidPrefixSaysWhatItIsFor()
{
    QFETCH(QString, prefix);
    QFETCH(QString, labelName);
    QFETCH(QString, fieldDescription);

    Window w;
    // The prefix reaches the window as a VoidPrefix line written into ReceiptHeaderFooter.txt
    // before start; with no prefix nothing is written.
    w.start(prefix.isEmpty() ? QByteArray() : "VoidPrefix=" + prefix.toUtf8() + "\r\n");
    // Built on the stack with the main window as parent and never shown; it is declared after w,
    // so it is destroyed first.
    Form_Void window(w.form->session(), w.form.get());
    auto *label = window.findChild<QLabel *>(u"Label_VoidPrefix"_qs);
    QCOMPARE(label->text(), prefix); // shown as it was
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(face->text(QAccessible::Name), labelName);
    // The label's description is the same general sentence in both rows.
    QCOMPARE(face->text(QAccessible::Description), u"The prefix goes in front of the Transaction ID."_qs);
    auto *field = window.findChild<QLineEdit *>(u"Text_UniqueTransRef"_qs);
    QAccessibleInterface *fieldFace = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(fieldFace->text(QAccessible::Name), u"Enter Transaction ID to Void"_qs);
    QCOMPARE(fieldFace->text(QAccessible::Description), fieldDescription);
}

// The printer list's text part, where a printer's name is typed, is named as the list.
void TestAccessibility::printerListTextIsNamed()
{
    test::OpenedWindow o;
    test::openWindow(o, u"Form_Setup"_qs);
    if (QTest::currentTestFailed())
        return;
    auto *list = o.window->findChild<QComboBox *>(u"Combo_Printers"_qs);
    QAccessibleInterface *listFace = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface *textFace = QAccessible::queryAccessibleInterface(list->lineEdit());
    // The text part must be a child of the list's interface: looking up its index and then the
    // child at that index gives back the same interface.
    QCOMPARE(listFace->child(listFace->indexOfChild(textFace)), textFace);
    QCOMPARE(textFace->text(QAccessible::Name), u"Receipt printer"_qs);
    list->lineEdit()->setText(u"Front desk"_qs);
    // Its value follows what is typed, while its name stays the list's.
    QCOMPARE(textFace->text(QAccessible::Value), u"Front desk"_qs);
}

void TestAccessibility::approvalIsToldOnTheAmountField_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("operation");
    // returns and approved set what the fake component gives back for operation; amount is typed
    // before the click; told is the description expected, with the amount trimmed, so " 7.25 "
    // gives "Approved: 7.25".
    QTest::addColumn<bool>("returns");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("told");
    QTest::newRow("approved sale") << u"Command_CreditSale"_qs << u"RunCreditSale"_qs << false << true
                                   << u"12.50"_qs << u"Approved: 12.50"_qs;
    QTest::newRow("declined sale") << u"Command_CreditSale"_qs << u"RunCreditSale"_qs << true << false
                                   << u"12.50"_qs << QString();
    QTest::newRow("approved debit sale") << u"Command_DebitSale"_qs << u"RunDebitSale"_qs << true << false
                                         << u" 7.25 "_qs << u"Approved: 7.25"_qs;
    QTest::newRow("declined debit sale") << u"Command_DebitSale"_qs << u"RunDebitSale"_qs << false << false
                                         << u"7.25"_qs << QString();
    // With "abc" as the amount nothing is told, whatever the fake would return.
    QTest::newRow("amount refused") << u"Command_CreditSale"_qs << u"RunCreditSale"_qs << true << true
                                    << u"abc"_qs << QString();
}

// After an approval the amount field, where the focus goes back, describes it; a screen
// reader speaks the new description. A decline tells nothing there, and the clerk's
// next entry drops the old word.
void TestAccessibility::approvalIsToldOnTheAmountField()
{
    QFETCH(QString, button);
    QFETCH(QString, operation);
    QFETCH(bool, returns);
    QFETCH(bool, approved);
    QFETCH(QString, amount);
    QFETCH(QString, told);

    Window w;
    // Every control is shown, so Command_DebitSale is there to click.
    w.start(test::kEverythingShown);
    PaymentResult result;
    result.Approved = approved;
    // Registers the outcome the fake component has for this operation.
    w.component->outcomes.insert(operation, {returns, result, std::nullopt, {}});
    auto *field = w.child<QLineEdit>("Text_Amount");
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
    const QString labelText = w.child<QLabel>("Label_Amount")->text();
    // Two identical rounds, so the description after the second is what one sale gives, with
    // nothing left over or added from the first.
    for (const char *round : {"first", "second"}) {
        field->setText(amount);
        QTest::mouseClick(w.child<QPushButton>(button), Qt::LeftButton);
        // Drops the messages the sale showed, so they do not pile up across rounds.
        w.messages.take();
        QCOMPARE(w.focused(), field);
        QVERIFY2(face->text(QAccessible::Description) == told, round);
    }
    // The approval goes into the description; the name stays the field's own.
    QCOMPARE(face->text(QAccessible::Name), u"Amount"_qs);
    QCOMPARE(w.child<QLabel>("Label_Amount")->text(), labelText); // nothing changes on the screen

    // One typed character clears the description, whether or not an approval was told.
    QTest::keyClicks(field, u"3"_qs);
    QCOMPARE(face->text(QAccessible::Description), QString());
}

// Creates the application the windows need and runs every slot of the class.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
