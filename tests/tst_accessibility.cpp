// Every window as assistive technology and a keyboard-only clerk meet it: each control
// the focus can reach is named, fields after their labels, and Tab reaches every
// visible control with its focus drawn; every caption shows whole.
#include "tests/support/windowcatalog.h"
#include "tests/support/windowfixture.h"
#include "widgets/accessiblenames.h"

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


QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// A caption as it should be read: without the mnemonic marks and the closing ":".
QString spoken(QString caption)
{
    caption.remove(u'&');
    caption = caption.trimmed();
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
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        const bool operable = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                              || qobject_cast<QComboBox *>(w) || (w->focusPolicy() & Qt::TabFocus);
        if (w->window() == window && operable && !w->focusProxy() && !qobject_cast<QMenuBar *>(w->parentWidget()))
            controls.append(w);
    }
    return controls;
}

QLabel *labelOf(const QWidget *field)
{
    for (QLabel *label : field->window()->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

// How a caption of `control` is cut, or nothing when it shows whole: its text against
// the room the style leaves it (a wrapping label: its lines against its height).
QString cutCaption(QWidget *control)
{
    QString text;
    QRect room;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height() ? u"%1 px high of %2"_qs.arg(needed).arg(label->height()) : QString();
        }
        text = label->text();
        room = label->contentsRect().marginsRemoved(QMargins(label->margin(), 0, label->margin(), 0));
        if (label->indent() > 0)
            room.setLeft(room.left() + label->indent());
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        text = button->text();
        const bool box = qobject_cast<QCheckBox *>(button) != nullptr;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        room = button->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                              &option, button);
    } else {
        return QString();
    }
    text.remove(u'&');
    const int needed = control->fontMetrics().horizontalAdvance(text);
    return needed > room.width() ? u"%1 px wide of %2"_qs.arg(needed).arg(room.width()) : QString();
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyControlIsNamed_data();
    void everyControlIsNamed();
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
};

void TestAccessibility::everyControlIsNamed_data()
{
    // The names of fields that no label names alone; every other field is read as
    // its label's caption, every button and check box as its own.
    QTest::addColumn<QString>("window");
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
    if (QTest::currentTestFailed())
        return;
    const QList<QWidget *> controls = operableControls(o.window);
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : controls) {
        const QString id = control->objectName();
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(u"%1 takes no focus from Tab"_qs.arg(id)));
        const QString name = accessibleName(control);
        QVERIFY2(!name.isEmpty(), qPrintable(u"%1 has no name"_qs.arg(id)));
        if (const auto *button = qobject_cast<QAbstractButton *>(control)) {
            QCOMPARE(name, spoken(button->text()));
        } else if (ownNames.contains(id)) {
            QCOMPARE(name, ownNames.value(id));
        } else {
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
        if (control->isVisibleTo(o.window) && control->isEnabled())
            reachable.append(control);
    }
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(reachable.contains(first), qPrintable(first ? first->objectName() : u"nothing"_qs));

    // Round the window by Tab: each control is pictured as it looks with the focus and
    // as it looks once the focus has moved on.
    QHash<QWidget *, QImage> focused;
    QHash<QWidget *, QImage> unfocused;
    QList<QWidget *> visited;
    QWidget *current = first;
    for (qsizetype step = 0; step <= reachable.size(); ++step) {
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next);
        if (next != current)
            unfocused.insert(current, current->grab().toImage());
        focused.insert(next, next->grab().toImage());
        QVERIFY2(!accessibleName(next).isEmpty(), qPrintable(next->objectName()));
        if (next == first)
            break;
        visited.append(next);
        current = next;
    }
    QCOMPARE(QApplication::focusWidget(), first); // round and back
    visited.append(first);
    if (!unfocused.contains(first)) { // the only control keeps the focus under Tab
        first->clearFocus();
        unfocused.insert(first, first->grab().toImage());
    }

    QStringList missed;
    for (QWidget *control : std::as_const(reachable)) {
        if (!visited.contains(control))
            missed.append(control->objectName());
    }
    QVERIFY2(missed.isEmpty(), qPrintable(u"Tab never reaches "_qs + missed.join(u", "_qs)));
    for (QWidget *control : std::as_const(visited))
        QVERIFY2(focused.value(control) != unfocused.value(control),
                 qPrintable(u"%1 looks the same with and without the focus"_qs.arg(control->objectName())));
}

void TestAccessibility::mainMenuWorksFromTheKeyboard()
{
    // Alt alone opens the menu bar, the arrows choose, Enter runs. Right once goes from
    // Setup to Return, which shows Credit Return.
    Window w;
    w.start();
    auto *creditReturn = w.child("Command_CreditReturn");
    QVERIFY(!creditReturn->isVisible());
    QTest::keyClick(w.focused(), Qt::Key_Alt);
    QMenuBar *bar = w.form->menuBar();
    QCOMPARE(bar->activeAction(), w.child<QAction>("Setup"));
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Return"));
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(creditReturn->isVisible());

    // The mnemonic marks are not read.
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(bar);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i)
        names.append(menu->child(i)->text(QAccessible::Name));
    QCOMPARE(names, (QStringList{u"Setup"_qs, u"Return"_qs, u"Reprint Receipt"_qs, u"Void"_qs, u"History"_qs}));
}

void TestAccessibility::menuItemsRunOnAltAndTheirLetter_data()
{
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
    QTimer::singleShot(0, w.form.get(), [&opened] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = modal->objectName();
            modal->reject();
        }
    });
    QTest::keyClick(amount, letter, Qt::AltModifier);
    QTest::qWait(0); // a window that did not open leaves the check above unrun

    QCOMPARE(opened, opens);
    QCOMPARE(amount->text(), u"12"_qs);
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
    const QImage before = bar->grab().toImage();
    QTest::keyClick(w.focused(), Qt::Key_F10);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Setup"));
    const QImage onSetup = bar->grab().toImage();
    QVERIFY2(onSetup != before, "the chosen item is not drawn as chosen");
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), w.child<QAction>("Return"));
    QVERIFY(bar->grab().toImage() != onSetup);
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(bar->activeAction(), nullptr);
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);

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
    const QImage unfocused = creditSale->grab().toImage();
    for (const char *field : {"Text_Amount", "Text_Cashier", "Text_ReceiptNo"}) {
        QCOMPARE(w.focusedName(), QString::fromLatin1(field));
        QTest::keyClick(w.focused(), Qt::Key_Return);
    }
    QCOMPARE(w.focused(), creditSale);
    QVERIFY2(creditSale->grab().toImage() != unfocused, "no focus frame");
}

// Every caption of every window shows whole at the default font.
void TestAccessibility::everyCaptionIsWhole()
{
    QFETCH(QString, window);
    test::OpenedWindow o;
    test::openWindow(o, window);
    if (QTest::currentTestFailed())
        return;
    QStringList cut;
    for (QWidget *control : o.window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(o.window) || qobject_cast<QMenuBar *>(control->parentWidget()))
            continue;
        if (const QString how = cutCaption(control); !how.isEmpty())
            cut.append(control->objectName() + u": "_qs + how);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_qs)));
}

void TestAccessibility::captionsReadAsNames_data()
{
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

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
