/*
 * Drives the Setup, Tip Settings, Printer Options and Email Settings windows as a clerk would,
 * through a WindowFixture that starts the main window over a working folder with a fake printer,
 * mail handover, payment component and message capture. Each modal window is entered with
 * whileOpen, which queues its checks on a zero-delay timer before the call that opens the window,
 * so they run inside that window's modal loop. The ControlRow tables give, per control, the
 * starting file value, what the control shows, what is entered and what is saved. The tests then
 * compare the files in the folder, the session's settings in memory and the main window's layout.
 */
#include "app/formmain.h"
#include "dialogs/formemail.h"
#include "dialogs/formprinteroptions.h"
#include "dialogs/formsetup.h"
#include "dialogs/formtipsettings.h"
#include "receipt/escpos.h"
#include "settings/emailkeys.h"
#include "settings/receiptkeys.h"
#include "tests/support/receiptsamples.h"
#include "tests/support/windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace vtl;
using Window = vtl::test::WindowFixture;

namespace {

// The text the tests expect when a number field is left holding something that is not a number.
const QString kNotANumber = u"You Must Enter a Number."_qs;
// The text the tests expect when sending without display is on and the address is too short.
const QString kAddressRequired = u"Email To Address is required when Send without Displaying is checked."_qs;

// Finds a control by object name; a missing name is logged and null is returned, so the log names
// the control a later check trips over.
template <typename T = QWidget>
T *child(const QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// The window system activates a new window, and the toolkit then hands it the focus.
bool becomesActive(QWidget *window)
{
    // qWaitFor keeps processing events until the window is active or its timeout ends, and then
    // returns false.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Runs `inside` while the modal window that `open` starts is up. Whatever `inside`
// does (a failed check included), a window still open afterwards is closed, so the
// test never hangs in the modal loop.
template <typename Dialog>
void whileOpen(const std::function<void()> &open, const std::function<void(Dialog *)> &inside)
{
    // Set inside the timer callback and checked only after open() returns, so it tells whether a
    // window of the expected type really came up.
    bool ran = false;
    // Queued before open() is called, so it fires only once open() is running the new window's
    // modal event loop, where activeModalWidget is that window.
    QTimer::singleShot(0, qApp, [&] {
        // A QPointer so that a window deleted while inside runs reads as null rather than as a
        // stale pointer.
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal.data());
        // A modal window of another type, or one that never becomes active, skips inside and
        // leaves ran false.
        if (dialog && becomesActive(dialog)) {
            inside(dialog);
            ran = true;
        }
        // Rejecting a window that inside left open ends its modal loop, so open() returns to the
        // test.
        if (auto *still = qobject_cast<QDialog *>(modal.data()); still && still->isVisible())
            still->reject();
    });
    open();
    QVERIFY2(ran, "the window did not open");
}

void withSetup(Window &w, const std::function<void(Form_Setup *)> &inside)
{
    // The main window's Setup action opens the Setup window modally; whileOpen's timer runs inside
    // that loop.
    whileOpen<Form_Setup>([&w] { w.form->findChild<QAction *>(u"Setup"_qs)->trigger(); }, inside);
}

void withTips(Form_Setup *setup, const std::function<void(Form_TipSettings *)> &inside)
{
    // Nested whileOpen calls work because the inner timer fires in the inner window's own modal
    // loop, with Setup still open under it.
    whileOpen<Form_TipSettings>([setup] { child<QPushButton>(setup, u"Command_TipSettings"_qs)->click(); }, inside);
}

void withPrinterOptions(Form_Setup *setup, const std::function<void(Form_PrinterOptions *)> &inside)
{
    whileOpen<Form_PrinterOptions>([setup] { child<QPushButton>(setup, u"Command_PrinterOptions"_qs)->click(); },
                                   inside);
}

void withEmail(Form_Setup *setup, const std::function<void(Form_Email *)> &inside)
{
    whileOpen<Form_Email>([setup] { child<QPushButton>(setup, u"Command_EmailSettings"_qs)->click(); }, inside);
}

void click(const QWidget *window, const QString &name)
{
    // Sends real mouse press and release events at the control's centre, so focus changes and the
    // checks that run when a field is left happen as for a clerk's click.
    QTest::mouseClick(child(window, name), Qt::LeftButton);
}

// Keys go where a clerk's keys go: to the control that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

QString focusedName()
{
    // Returns an empty string when nothing has the focus.
    const QWidget *focused = QApplication::focusWidget();
    // An editable list's text field stands for the list.
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}

QByteArray crlf(const QStringList &lines)
{
    // Every line ends in CRLF, the last one included: {"A=1", "B=2"} gives "A=1\r\nB=2\r\n", and
    // an empty list gives a single "\r\n".
    return (lines.join(u"\r\n"_qs) + u"\r\n"_qs).toUtf8();
}

// One control of a settings window: the key it shows, what the file holds at start,
// what the control shows, what the clerk enters and what is saved under the key.
struct ControlRow
{
    // The control's object name as a Latin-1 literal, also used as the message of a failed check.
    const char *control;
    QString key;
    // Written to the file before start; check boxes take words such as True or False, or 1.
    QString fileValue;
    QString shown; // a field's or list's text, or "1"/"0" for a check box
    // For a check box, "1" checks it and anything else clears it; for a list, the item with this
    // text is chosen.
    QString entered;
    // The expected file text after Save, which can differ from what was entered, as the '=' to '-'
    // rows below show.
    QString saved;
};

// The member pointer picks the column: fileValue builds the starting file and saved builds the
// expected one, each line written as key=value.
QStringList fileLines(const QList<ControlRow> &rows, QString ControlRow::*value)
{
    QStringList lines;
    for (const ControlRow &row : rows)
        lines.append(row.key + u'=' + row.*value);
    return lines;
}

// Checks that each control shows its own key's value, then enters the row's new value.
void checkShownThenEnter(const QWidget *window, const QList<ControlRow> &rows)
{
    // Rows are handled in table order, so each control is checked before the one after it is
    // touched.
    for (const ControlRow &row : rows) {
        QWidget *control = child(window, QString::fromLatin1(row.control));
        // A failed check ends this helper only; the failure is still recorded against the running
        // test.
        QVERIFY2(control, row.control);
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            // A check box shows "1" when checked and "0" when not, whatever word the file used.
            QVERIFY2(box->isChecked() == (row.shown == u"1"), row.control);
            box->setChecked(row.entered == u"1");
        } else if (auto *list = qobject_cast<QComboBox *>(control)) {
            QCOMPARE(list->currentText(), row.shown);
            // findText gives -1 for text not in the list, which leaves the list with no current
            // item.
            list->setCurrentIndex(list->findText(row.entered));
        } else {
            // A control that is neither a check box nor a list is taken to be a line edit.
            auto *field = qobject_cast<QLineEdit *>(control);
            QCOMPARE(field->text(), row.shown);
            field->setText(row.entered);
        }
    }
}

// The default locale for the life of a test; the previous one comes back afterwards.
class DefaultLocale
{
public:
    // m_previous is built from the current default before this body runs, so it holds the locale
    // to restore.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    // Default-constructed, which copies the default locale in force when the guard is made.
    QLocale m_previous;
};

void writeCreditSaleRecord(const test::WorkingFolder &folder)
{
    // A recorded credit sale with a total saved as the last receipt, so that reprinting and
    // closing the batch have a transaction to work from.
    SettingsTable record = test::creditSaleRecord();
    record.set(u"SavedAmountTotal"_qs, u"10.00"_qs);
    folder.write(kLastReceiptFile, settingsfile::serialize(record, false));
}

} // namespace

class TestSettingsWindows : public QObject
{
    Q_OBJECT
private slots:
    void windowsOpenWithTheirCaptionFocusAndTabOrder_data();
    void windowsOpenWithTheirCaptionFocusAndTabOrder();
    void setupShowsAndStoresEverySetting();
    void setupReadsAbsentKeysInItsOrder();
    void setupSaveWithoutChange();
    void merchantListChangeMovesTheMainWindow_data();
    void merchantListChangeMovesTheMainWindow();
    void countFieldRefusesToBeLeft_data();
    void countFieldRefusesToBeLeft();
    void testPrinterAndCloseBatchUseTheSettingsInMemory();
    void cancelKeepsChangesMadeInMemory();
    void failedWriteLeavesTheWindowOpen_data();
    void failedWriteLeavesTheWindowOpen();
    void emailShowsAndStoresEverySetting();
    void tipSettingsShowAndStoreEachKey();
    void numberChecksFollowTheRegion_data();
    void numberChecksFollowTheRegion();
    void printerOptionsShowAndStoreInMemory_data();
    void printerOptionsShowAndStoreInMemory();
    void emailAddressRule_data();
    void emailAddressRule();
    void clerkChangesAHeaderByKeyboardAlone();
    void messagesStandOverTheWindowTheClerkIsIn();
};

// Each row names a window, its caption before the version text, and the object names the Tab key
// visits from the first focus onward.
void TestSettingsWindows::windowsOpenWithTheirCaptionFocusAndTabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("tabOrder");

    QTest::newRow("setup") << u"Form_Setup"_qs << u"VTL Client 2 Setup version"_qs
                           << QStringList{u"Text_Header1"_qs, u"Text_Header2"_qs, u"Text_Header3"_qs,
                                          u"Text_Header4"_qs, u"Text_Footer1"_qs, u"Text_Footer2"_qs,
                                          u"Text_Footer3"_qs, u"Combo_Printers"_qs, u"Text_CopiesToPrint"_qs,
                                          u"Check_Print2PerPage"_qs, u"Text_NumberOfSpacesAtBottom"_qs,
                                          u"Text_CharacterToUseAtBottom"_qs, u"Command_Setup"_qs,
                                          u"Command_TestPrinter"_qs, u"Check_DisplayDebitButtons"_qs,
                                          u"Command_Save"_qs, u"Command_Cancel"_qs, u"Check_DisplayACHButtons"_qs,
                                          u"Check_AuthOnly"_qs, u"Command_TipSettings"_qs,
                                          u"Command_EmailSettings"_qs, u"Check_DisplayGiftButtons"_qs,
                                          u"Check_DisplayCreditButtons"_qs, u"Command_CloseBatch"_qs,
                                          u"Check_VoidAfterAuth"_qs, u"Command_PrinterOptions"_qs};
    QTest::newRow("tip settings") << u"Form_TipSettings"_qs << u"VTL Client 2 Tip Settings version"_qs
                                  << QStringList{u"Check_PrintTipLine"_qs, u"Command_Save"_qs, u"Command_Cancel"_qs,
                                                 u"Check_PrintSuggestedTips"_qs, u"Text_Tip1"_qs, u"Text_Tip2"_qs,
                                                 u"Text_Tip3"_qs};
    QTest::newRow("printer options") << u"Form_PrinterOptions"_qs << u"VTL Client 2 Printer Options version"_qs
                                     << QStringList{u"Combo_PrinterLanguage"_qs, u"Combo_PrinterCodePage"_qs,
                                                    u"Check_CutPaper"_qs, u"Command_Save"_qs, u"Command_Cancel"_qs};
    QTest::newRow("email settings") << u"Form_Email"_qs << u"VTL Client 2 Email Settings version"_qs
                                    << QStringList{u"Check_EmailSend"_qs, u"Text_EmailToAddress"_qs,
                                                   u"Text_EmailSubject"_qs, u"Check_EmailSendWithoutDisplay"_qs,
                                                   u"Command_Save"_qs, u"Command_Cancel"_qs,
                                                   u"Command_TestEmail"_qs};
}

void TestSettingsWindows::windowsOpenWithTheirCaptionFocusAndTabOrder()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabOrder);

    const auto check = [&](QDialog *dialog) {
        // The caption ends with the build's version text.
        QCOMPARE(dialog->windowTitle(), caption + QStringLiteral(VTL_VERSION_TEXT));
        // The first entry is the control focused when the window opens, which must be the first
        // name in the order.
        QStringList visited{focusedName()};
        for (int i = 0; i < tabOrder.size(); ++i) {
            press(Qt::Key_Tab);
            visited.append(focusedName());
        }
        // N Tab presses give N+1 names; for Printer Options, five presses give six names, the
        // sixth being Combo_PrinterLanguage again.
        QCOMPARE(visited, tabOrder + QStringList{tabOrder.first()}); // round and back to the first focus
        // A hidden check box may exist, but none may stand in the tab order.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            QVERIFY2(box->isVisible() || !tabOrder.contains(box->objectName()), qPrintable(box->objectName()));
        // Every button and check box the clerk sees shows its whole caption, inside the window.
        for (QAbstractButton *control : dialog->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible())
                continue;
            // Wide enough for its size hint and wholly inside the window's rectangle.
            QVERIFY2(control->width() >= control->sizeHint().width() && dialog->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
    };

    Window w;
    w.start();
    w.form->move(200, 250); // room above and below for the taller Setup window
    withSetup(w, [&](Form_Setup *setup) {
        if (window == u"Form_Setup") {
            check(setup);
            // The Setup window's frame is centred over the main window's frame to within 2 pixels,
            // taking x and y together.
            const QPoint offCentre = setup->frameGeometry().center() - w.form->frameGeometry().center();
            QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(u"%1,%2"_qs.arg(offCentre.x()).arg(offCentre.y())));
            // These check boxes are on the window and keep their values, but the clerk never sees
            // them.
            for (const char *hidden : {"Check_DisplayCustomerFieldsAndButtons", "Check_RequireCustomerNo",
                                       "Check_DisplayMerchantAccountDropDown", "Check_EnableLogs"})
                QVERIFY2(!child(setup, QString::fromLatin1(hidden))->isVisible(), hidden);
            auto *options = child<QPushButton>(setup, u"Command_PrinterOptions"_qs);
            QCOMPARE(options->text(), u"Printer Options\u2026"_qs);
            // Its place in the column of buttons above it, widened to the left for its caption.
            const QRect designed = toPixels({3000, 6600, 1215, 495}, setup->logicalDpiX(), setup->logicalDpiY());
            // The right edge, top and height match the design; only the left edge may move, to fit
            // the longer caption.
            QCOMPARE(options->geometry().right(), designed.right());
            QCOMPARE(options->y(), designed.y());
            QCOMPARE(options->height(), designed.height());
        } else if (window == u"Form_TipSettings") {
            withTips(setup, check);
        } else if (window == u"Form_PrinterOptions") {
            withPrinterOptions(setup, [&](Form_PrinterOptions *options) {
                check(options);
                auto *cut = child<QCheckBox>(options, u"Check_CutPaper"_qs);
                QVERIFY(cut->width() >= cut->sizeHint().width());
            });
        } else {
            withEmail(setup, [&](Form_Email *email) {
                check(email);
                auto *send = child<QCheckBox>(email, u"Check_EmailSend"_qs);
                QCOMPARE(send->text(), u"Send Email Receipt (Requires a mail program)"_qs);
                QVERIFY(send->width() >= send->sizeHint().width()); // the longer caption is not cut
            });
        }
    });
}

void TestSettingsWindows::setupShowsAndStoresEverySetting()
{
    // Header1's "Tom=Jerry" is saved as "Tom-Jerry" and Footer2 keeps its spaces; every check box
    // is saved as 1 or 0 even when the file held True or False.
    const QList<ControlRow> rows{
        {"Text_CopiesToPrint", ReceiptKey::IntCopiesToPrint, u"2"_qs, u"2"_qs, u"3"_qs, u"3"_qs},
        {"Check_Print2PerPage", ReceiptKey::Print2PerPage, u"True"_qs, u"1"_qs, u"0"_qs, u"0"_qs},
        {"Combo_Printers", ReceiptKey::DefaultPrinter, u"Office"_qs, u"Office"_qs, u"Receipt Printer"_qs,
         u"Receipt Printer"_qs},
        {"Text_Header1", ReceiptKey::StringHeader1, u"Corner Shop"_qs, u"Corner Shop"_qs, u"Tom=Jerry"_qs,
         u"Tom-Jerry"_qs},
        {"Text_Header2", ReceiptKey::StringHeader2, u"1 Main St"_qs, u"1 Main St"_qs, u"2 High St"_qs, u"2 High St"_qs},
        {"Text_Header3", ReceiptKey::StringHeader3, u"Springfield"_qs, u"Springfield"_qs, QString(), QString()},
        {"Text_Header4", ReceiptKey::StringHeader4, QString(), QString(), u"Tel 555"_qs, u"Tel 555"_qs},
        {"Text_Footer1", ReceiptKey::StringFooter1, u"Thanks"_qs, u"Thanks"_qs, u"Merci"_qs, u"Merci"_qs},
        {"Text_Footer2", ReceiptKey::StringFooter2, u"Again"_qs, u"Again"_qs, u" padded "_qs, u" padded "_qs},
        {"Text_Footer3", ReceiptKey::StringFooter3, u"Bye"_qs, u"Bye"_qs, u"Ciao"_qs, u"Ciao"_qs},
        {"Text_NumberOfSpacesAtBottom", ReceiptKey::NumberOfSpacesAtBottom, u"3"_qs, u"3"_qs, u"1"_qs, u"1"_qs},
        {"Text_CharacterToUseAtBottom", ReceiptKey::CharacterToUseAtBottom, u"."_qs, u"."_qs, u"-"_qs, u"-"_qs},
        {"Check_DisplayCreditButtons", ReceiptKey::DisplayCreditButtons, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
        {"Check_DisplayDebitButtons", ReceiptKey::DisplayDebitButtons, u"True"_qs, u"1"_qs, u"0"_qs, u"0"_qs},
        {"Check_DisplayACHButtons", ReceiptKey::DisplayACHButtons, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs},
        {"Check_DisplayGiftButtons", ReceiptKey::DisplayGiftButtons, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
        {"Check_DisplayCustomerFieldsAndButtons", ReceiptKey::DisplayCustomerFieldsAndButtons, u"True"_qs, u"1"_qs,
         u"1"_qs, u"1"_qs},
        {"Check_RequireCustomerNo", ReceiptKey::RequireCustomerNo, u"True"_qs, u"1"_qs, u"0"_qs, u"0"_qs},
        {"Check_DisplayMerchantAccountDropDown", ReceiptKey::DisplayMerchantAccountDropdown, u"False"_qs, u"0"_qs,
         u"0"_qs, u"0"_qs},
        {"Check_AuthOnly", ReceiptKey::AuthOnly, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
        {"Check_EnableLogs", ReceiptKey::EnableLogs, u"True"_qs, u"1"_qs, u"1"_qs, u"1"_qs},
        {"Check_VoidAfterAuth", ReceiptKey::VoidAfterAuth, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
    };
    // The same key order on both sides, so the whole file can be compared as one text.
    QStringList before = fileLines(rows, &ControlRow::fileValue);
    QStringList after = fileLines(rows, &ControlRow::saved);
    // Settings the window does not show pass through unchanged.
    for (const QString &line : {u"PrintTipLine=True"_qs, u"PrintSuggestedTips=False"_qs, u"Tip1=10"_qs,
                                u"Tip2=15"_qs, u"Tip3=20"_qs, u"VoidPrefix=S7-"_qs}) {
        before.append(line);
        after.append(line);
    }

    Window w;
    // The main window starts from this file, written with CRLF line ends.
    w.start(crlf(before));
    withSetup(w, [&](Form_Setup *setup) {
        auto *printers = child<QComboBox>(setup, u"Combo_Printers"_qs);
        // The fake printing system offers two printers, and the list keeps its order rather than
        // sorting it.
        QCOMPARE(printers->count(), 2);
        QCOMPARE(printers->itemText(0), u"Receipt Printer"_qs); // the printing system's order
        QCOMPARE(printers->itemText(1), u"Office"_qs);
        // The merchant list setting as read when the window opened: False in the file gives "0".
        QCOMPARE(setup->DropdownSettingAtLoad, u"0"_qs);
        checkShownThenEnter(setup, rows);
        click(setup, u"Command_Save"_qs);
        // A successful Save closes the Setup window.
        QVERIFY(!setup->isVisible());
    });
    QCOMPARE(w.messages.take(), QStringList());
    // Compared as strings so that a failure prints readable text rather than bytes.
    QCOMPARE(QString::fromUtf8(w.folder.read(kReceiptHeaderFooterFile)), QString::fromUtf8(crlf(after)));
    // The main window was laid out from the saved settings, which are in memory as the file holds them.
    QVERIFY(w.child("Command_CreditSale")->isVisible());
    QVERIFY(!w.child("Command_DebitSale")->isVisible());
    QVERIFY(w.child("Command_GiftRedeem")->isVisible());
    QCOMPARE(w.child<QPushButton>("Command_CreditSale")->text(), u"Save CC Only"_qs);
    QCOMPARE(w.form->session().receiptSettings().text(ReceiptKey::StringHeader1), u"Tom-Jerry"_qs);
    // After Save the focus goes back to the amount field.
    QCOMPARE(w.form->focusWidget(), w.child("Text_Amount"));
}

// A key the file lacks is added where the Setup window first reads it, so a file saved
// afterwards lists them in the window's order.
void TestSettingsWindows::setupReadsAbsentKeysInItsOrder()
{
    using namespace ReceiptKey;
    // The order in which the Setup window reads its keys.
    const QStringList setupOrder{IntCopiesToPrint,
                                 Print2PerPage,
                                 StringHeader1,
                                 StringHeader2,
                                 StringHeader3,
                                 StringHeader4,
                                 StringFooter1,
                                 StringFooter2,
                                 StringFooter3,
                                 NumberOfSpacesAtBottom,
                                 CharacterToUseAtBottom,
                                 DefaultPrinter,
                                 DisplayCreditButtons,
                                 DisplayDebitButtons,
                                 DisplayACHButtons,
                                 DisplayGiftButtons,
                                 DisplayCustomerFieldsAndButtons,
                                 RequireCustomerNo,
                                 DisplayMerchantAccountDropdown,
                                 AuthOnly,
                                 EnableLogs,
                                 VoidAfterAuth};
    Window w;
    // A file holding a key the Setup window does not read.
    w.start(QByteArray("VoidPrefix=S7-\r\n"));
    // The keys after start-up, including those added by the reads made at start.
    const QStringList before = w.form->session().receiptSettings().keys();
    withSetup(w, [](Form_Setup *setup) { click(setup, u"Command_Cancel"_qs); });
    const QStringList after = w.form->session().receiptSettings().keys();
    // Keys already present keep their places at the front.
    QCOMPARE(after.mid(0, before.size()), before);
    QStringList expected;
    // Each Setup key not read before is expected after them, in the window's reading order.
    for (const QString &key : setupOrder)
        if (!before.contains(key))
            expected.append(key);
    // Without this, an empty expected list would let the test pass with no key added by the
    // window.
    QVERIFY(expected.contains(IntCopiesToPrint)); // the window, not the start, read these
    QCOMPARE(after.mid(before.size()), expected);
}

void TestSettingsWindows::setupSaveWithoutChange()
{
    // The printer named here is not installed; it is still shown and saved back.
    QByteArray settings = test::readFixture(kReceiptHeaderFooterFile);
    // A printer name that the fake printing system does not offer.
    settings.replace("DefaultPrinter=Receipt Printer", "DefaultPrinter=Back Office");
    Window w;
    w.start(settings);
    const TwipsRect amountAtStart = w.form->layoutModel().control(MainControl::Text_Amount).rect;
    // The main window's height in the layout model before any save.
    QCOMPARE(w.form->layoutModel().outerHeight(), std::optional<int>(4350));
    // The void window reads VoidPrefix, which adds the key to the table.
    whileOpen<QDialog>([&w] { w.form->findChild<QAction *>(u"VoidMenu"_qs)->trigger(); }, [](QDialog *) {});

    withSetup(w, [](Form_Setup *setup) {
        QCOMPARE(child<QComboBox>(setup, u"Combo_Printers"_qs)->currentText(), u"Back Office"_qs);
        click(setup, u"Command_Save"_qs);
    });
    QCOMPARE(w.messages.take(), QStringList());
    QByteArray expected = settings;
    // Boolean settings come back as 0 or 1 although nothing was changed: every False listed here
    // becomes 0 and the one True becomes 1.
    for (const char *key : {"Print2PerPage", "DisplayDebitButtons", "DisplayACHButtons", "DisplayGiftButtons",
                            "DisplayCustomerFieldsAndButtons", "RequireCustomerNo", "DisplayMerchantAccountDropdown",
                            "AuthOnly", "VoidAfterAuth", "EnableLogs"})
        expected.replace(QByteArray(key + QByteArray("=False")), QByteArray(key + QByteArray("=0")));
    expected.replace("DisplayCreditButtons=True", "DisplayCreditButtons=1");
    // Added empty at the end by the void window's read, and written out like any other key.
    expected.append("VoidPrefix=\r\n");
    QCOMPARE(QString::fromUtf8(w.folder.read(kReceiptHeaderFooterFile)), QString::fromUtf8(expected));
    // The setup text is empty, so the file is a single CRLF.
    QCOMPARE(w.folder.read(kSetupFile), QByteArray("\r\n"));

    // The controls stay where they were; the height is set anew without the move.
    QCOMPARE(w.form->layoutModel().control(MainControl::Text_Amount).rect, amountAtStart);
    // 5000 against the 4350 at start; the merchant list tests below hold the heights each setting
    // gives.
    QCOMPARE(w.form->layoutModel().outerHeight(), std::optional<int>(5000));
}

void TestSettingsWindows::merchantListChangeMovesTheMainWindow_data()
{
    QTest::addColumn<bool>("listAtStart");
    QTest::addColumn<bool>("listSaved");
    QTest::addColumn<int>("amountTop");
    QTest::addColumn<int>("height");

    // amountTop and height are in the layout model's units; the amount field moves 650 up, from
    // 1200 to 550, when the list goes off.
    QTest::newRow("off to on: back to the design places") << false << true << 1200 << 5650;
    QTest::newRow("on to off: 650 up") << true << false << 550 << 4350;
    QTest::newRow("on and on: as at start-up") << true << true << 1200 << 5000;
}

void TestSettingsWindows::merchantListChangeMovesTheMainWindow()
{
    QFETCH(bool, listAtStart);
    QFETCH(bool, listSaved);
    QFETCH(int, amountTop);
    QFETCH(int, height);

    Window w;
    w.start(listAtStart ? "DisplayMerchantAccountDropdown=True\r\n" : "DisplayMerchantAccountDropdown=False\r\n");
    withSetup(w, [&](Form_Setup *setup) {
        auto *box = child<QCheckBox>(setup, u"Check_DisplayMerchantAccountDropDown"_qs);
        // The check box is hidden, but setting it by code still works and is saved.
        QVERIFY(!box->isVisible());
        QCOMPARE(box->isChecked(), listAtStart);
        box->setChecked(listSaved);
        click(setup, u"Command_Save"_qs);
    });
    QVERIFY(w.folder.read(kReceiptHeaderFooterFile)
                .contains(listSaved ? "DisplayMerchantAccountDropdown=1\r\n" : "DisplayMerchantAccountDropdown=0\r\n"));
    QCOMPARE(w.form->layoutModel().control(MainControl::Text_Amount).rect.top, amountTop);
    // The field's pixel position is the model's top converted with the main window's vertical DPI.
    QCOMPARE(w.child("Text_Amount")->y(), twipsToPixels(amountTop, w.form->logicalDpiY()));
    QCOMPARE(w.form->layoutModel().outerHeight(), std::optional<int>(height));
    // The merchant list on the main window follows the saved setting.
    QCOMPARE(w.child("Combo_MerchantAccountDropdown")->isVisible(), listSaved);
}

// The ways a test tries to leave a field that holds text which is not a number.
enum class Leave { Tab, Backtab, ClickSave, ClickCancel, ClickCheckBox, Enter, Escape, CloseByFrame };

void TestSettingsWindows::countFieldRefusesToBeLeft_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("refused");

    const QString copies = u"Text_CopiesToPrint"_qs;
    const QString spaces = u"Text_NumberOfSpacesAtBottom"_qs;
    // refused means a "You Must Enter a Number." message and the focus kept in the field.
    QTest::newRow("copies, Tab") << copies << ReceiptKey::IntCopiesToPrint << Leave::Tab << true;
    QTest::newRow("copies, click on Save") << copies << ReceiptKey::IntCopiesToPrint << Leave::ClickSave << true;
    QTest::newRow("copies, click on Cancel") << copies << ReceiptKey::IntCopiesToPrint << Leave::ClickCancel << true;
    QTest::newRow("spaces, Shift+Tab") << spaces << ReceiptKey::NumberOfSpacesAtBottom << Leave::Backtab << true;
    QTest::newRow("spaces, click on a check box")
        << spaces << ReceiptKey::NumberOfSpacesAtBottom << Leave::ClickCheckBox << true;
    QTest::newRow("tip 1, click on Save") << u"Text_Tip1"_qs << ReceiptKey::Tip1 << Leave::ClickSave << true;
    QTest::newRow("tip 2, Tab") << u"Text_Tip2"_qs << ReceiptKey::Tip2 << Leave::Tab << true;
    QTest::newRow("tip 3, click on Cancel") << u"Text_Tip3"_qs << ReceiptKey::Tip3 << Leave::ClickCancel << true;
    // Enter and Escape press no button; the frame still closes the window.
    QTest::newRow("copies, Enter") << copies << ReceiptKey::IntCopiesToPrint << Leave::Enter << false;
    QTest::newRow("tip 1, Escape") << u"Text_Tip1"_qs << ReceiptKey::Tip1 << Leave::Escape << false;
    QTest::newRow("copies, closed by the frame")
        << copies << ReceiptKey::IntCopiesToPrint << Leave::CloseByFrame << false;
}

void TestSettingsWindows::countFieldRefusesToBeLeft()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(Leave, leave);
    QFETCH(bool, refused);

    Window w;
    w.start();
    const QByteArray fileBefore = w.folder.read(kReceiptHeaderFooterFile);
    const QString valueBefore = w.form->session().receiptSettings().text(key);
    // Tip fields are in the Tip Settings window, reached from Setup.
    const bool isTip = field.startsWith(u"Text_Tip");

    const auto attempt = [&](QDialog *window) {
        auto *edit = child<QLineEdit>(window, field);
        // Focus set as by a mouse, then waited for, since it arrives through events.
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        // Typing after selecting all replaces the old value with "1x".
        QTest::keyClicks(edit, u"1x"_qs);
        QCOMPARE(edit->text(), u"1x"_qs); // typing is not filtered

        // The window's first check box; its state shows whether a click on it went through.
        auto *checkBox = window->findChild<QCheckBox *>();
        const bool checkedBefore = checkBox->isChecked();
        switch (leave) {
        case Leave::Tab: press(Qt::Key_Tab); break;
        case Leave::Backtab: press(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::ClickSave: click(window, u"Command_Save"_qs); break;
        case Leave::ClickCancel: click(window, u"Command_Cancel"_qs); break;
        case Leave::ClickCheckBox: QTest::mouseClick(checkBox, Qt::LeftButton); break;
        case Leave::Enter: press(Qt::Key_Return); break;
        case Leave::Escape: press(Qt::Key_Escape); break;
        case Leave::CloseByFrame: window->close(); break;
        }
        // Lets queued events run, among them any message raised by the leave.
        QCoreApplication::processEvents();
        // Closing by the frame drops the typed text without any message.
        if (leave == Leave::CloseByFrame) {
            QVERIFY(!window->isVisible());
            QCOMPARE(w.messages.take(), QStringList());
            return;
        }
        // Enter and Escape neither press a button nor leave the field, so no message is shown.
        QCOMPARE(w.messages.take(), refused ? QStringList{kNotANumber} : QStringList());
        QVERIFY(window->isVisible());
        // Whether refused or not, the window stays open, the field keeps the focus and a clicked
        // check box is not toggled.
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(checkBox->isChecked(), checkedBefore);
        // Only the refused rows go on to try again with a number.
        if (!refused)
            return;

        // With a number the same move goes through.
        edit->selectAll();
        QTest::keyClicks(edit, u"2"_qs);
        switch (leave) {
        case Leave::Tab: press(Qt::Key_Tab); break;
        case Leave::Backtab: press(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::ClickCheckBox: QTest::mouseClick(checkBox, Qt::LeftButton); break;
        // Only the Save and Cancel rows reach this case; Enter, Escape and the frame close
        // returned earlier.
        default: click(window, leave == Leave::ClickSave ? u"Command_Save"_qs : u"Command_Cancel"_qs); break;
        }
        QCoreApplication::processEvents();
        QCOMPARE(w.messages.take(), QStringList());
        // Save and Cancel close the window; Tab, Shift+Tab and the check box move the focus away.
        if (leave == Leave::ClickSave || leave == Leave::ClickCancel)
            QVERIFY(!window->isVisible());
        else
            QVERIFY(QApplication::focusWidget() != edit);
    };

    withSetup(w, [&](Form_Setup *setup) {
        if (isTip)
            withTips(setup, attempt);
        else
            attempt(setup);
    });
    // Only the Save that went through stored the field; the Tip Settings window's in
    // memory only.
    const bool saved = leave == Leave::ClickSave;
    // Only a Save stores "2" in memory; Cancel in either window keeps the earlier value.
    QCOMPARE(w.form->session().receiptSettings().text(key), saved ? u"2"_qs : valueBefore);
    // The file changes only when the Setup window itself saved; a Tip Settings Save stores in
    // memory only, and whileOpen then rejects Setup.
    QCOMPARE(w.folder.read(kReceiptHeaderFooterFile) != fileBefore, saved && !isTip);
}

void TestSettingsWindows::testPrinterAndCloseBatchUseTheSettingsInMemory()
{
    Window w;
    w.start();
    // A last receipt is written and the main window reloaded, so the component is set up before
    // the calls are cleared.
    writeCreditSaleRecord(w.folder);
    w.form->LoadAndConfigureForm_Main();
    // Cleared so that only the calls made by the batch close are compared.
    w.component->calls.clear();
    withSetup(w, [&](Form_Setup *setup) {
        // Typed but not saved, so the test print must still carry the header held in memory.
        child<QLineEdit>(setup, u"Text_Header1"_qs)->setText(u"Not saved"_qs);
        click(setup, u"Command_TestPrinter"_qs);
        QCOMPARE(w.printer.jobs.size(), 1);
        QVERIFY(w.printer.jobs.first().text.startsWith("Header1\r\n"));
        // The printer saved in the settings, not one picked by the print job.
        QCOMPARE(w.printer.jobs.first().printer, u"Receipt Printer"_qs);

        click(setup, u"Command_CloseBatch"_qs);
        // The batch close loads the setup, prepares a transaction and runs the close, in that
        // order.
        QCOMPARE(w.component->calls,
                 (QStringList{u"LoadSetup()"_qs, u"PrepareTransaction"_qs, u"RunCloseBatch"_qs}));
        // Closing the batch leaves the Setup window open.
        QVERIFY(setup->isVisible());
    });
    QCOMPARE(w.messages.take(), QStringList()); // the batch close shows nothing
    // The batch close printed nothing more.
    QCOMPARE(w.printer.jobs.size(), 1);
}

void TestSettingsWindows::cancelKeepsChangesMadeInMemory()
{
    Window w;
    w.start();
    writeCreditSaleRecord(w.folder);
    w.form->LoadAndConfigureForm_Main();
    const QByteArray settingsBefore = w.folder.read(kReceiptHeaderFooterFile);
    const QByteArray emailBefore = w.folder.read(kEmailSettingsFile);
    // The setup text the fake component hands back when its setup window is shown.
    w.component->setupAnswer = u"Prompt=No;TestName=ANN"_qs;

    withSetup(w, [&](Form_Setup *setup) {
        // The Setup button opens the component's own setup window.
        click(setup, u"Command_Setup"_qs);
        QCOMPARE(w.component->calls.last(), u"ShowSetup()"_qs);
        withTips(setup, [](Form_TipSettings *tips) {
            // The fixture file holds PrintTipLine off and tips of 10 and 20.
            QVERIFY(!child<QCheckBox>(tips, u"Check_PrintTipLine"_qs)->isChecked());
            QCOMPARE(child<QLineEdit>(tips, u"Text_Tip1"_qs)->text(), u"10"_qs);
            QCOMPARE(child<QLineEdit>(tips, u"Text_Tip3"_qs)->text(), u"20"_qs);
            child<QCheckBox>(tips, u"Check_PrintTipLine"_qs)->setChecked(true);
            child<QCheckBox>(tips, u"Check_PrintSuggestedTips"_qs)->setChecked(true);
            // A decimal percentage is accepted in the tip field.
            child<QLineEdit>(tips, u"Text_Tip1"_qs)->setText(u"18.5"_qs);
            click(tips, u"Command_Save"_qs);
            QVERIFY(!tips->isVisible());
        });
        withEmail(setup, [&w](Form_Email *email) {
            QVERIFY(!child<QCheckBox>(email, u"Check_EmailSend"_qs)->isChecked());
            child<QLineEdit>(email, u"Text_EmailToAddress"_qs)->setText(u"shop@example.org"_qs);
            // Test Email runs with Send Email Receipt still off.
            click(email, u"Command_TestEmail"_qs);
            // Mailed although "Send Email Receipt" is off: shown for editing, to the new address.
            QCOMPARE(w.mail.handovers.size(), 1);
            QVERIFY(!w.mail.handovers.first().sent);
            QCOMPARE(w.mail.handovers.first().message.to, QStringList{u"shop@example.org"_qs});
            // Tips saved in the Tip Settings window reach the test message before any file is
            // written.
            QVERIFY(w.mail.handovers.first().message.body.contains(u"18.5%="_qs)); // the tips set just before
            QVERIFY(email->isVisible());
            // Cancel closes the Email window, but the address Test Email used stays in memory, as
            // checked below.
            click(email, u"Command_Cancel"_qs);
        });
        click(setup, u"Command_Cancel"_qs);
    });

    // Nothing was written ...
    QCOMPARE(w.folder.read(kSetupFile), QByteArray("\r\n"));
    QCOMPARE(w.folder.read(kReceiptHeaderFooterFile), settingsBefore);
    QCOMPARE(w.folder.read(kEmailSettingsFile), emailBefore);
    // ... but the receipts, the component and the e-mail use what was set.
    SettingsTable &settings = w.form->session().receiptSettings();
    // A check box is stored in memory as the integer 1, not as a word.
    QCOMPARE(settings.get(ReceiptKey::PrintTipLine), SettingsValue(std::int16_t(1)));
    QCOMPARE(settings.text(ReceiptKey::Tip1), u"18.5"_qs);
    // Reprinting the last receipt uses the tips in memory.
    w.form->findChild<QAction *>(u"ReprintReceipt"_qs)->trigger();
    QCOMPARE(w.printer.jobs.size(), 1);
    // Still only the Test Email handover: the reprint sends no mail while EmailSend is 0.
    QCOMPARE(w.mail.handovers.size(), 1); // e-mailing each receipt is still off
    const QByteArray receipt = w.printer.jobs.first().text;
    // The tip line and the 18.5% suggestion both come from settings that were never saved.
    QVERIFY2(receipt.contains("Tip: $   ____") && receipt.contains("18.5%="), receipt.constData());
    QCOMPARE(w.form->session().emailSettings().text(EmailKey::EmailToAddress), u"shop@example.org"_qs);
    QCOMPARE(w.form->session().emailSettings().get(EmailKey::EmailSend), SettingsValue(std::int16_t(0)));
    QCOMPARE(w.form->session().setupText(), u"Prompt=No;TestName=ANN"_qs);

    // A later Save writes the tips and the setup text and reloads the e-mail file.
    withSetup(w, [](Form_Setup *setup) { click(setup, u"Command_Save"_qs); });
    QCOMPARE(w.folder.read(kSetupFile), QByteArray("Prompt=No;TestName=ANN\r\n"));
    // The three tip lines are written one after another in this order.
    QVERIFY(w.folder.read(kReceiptHeaderFooterFile).contains("PrintTipLine=1\r\nPrintSuggestedTips=1\r\nTip1=18.5\r\n"));
    // The e-mail file is read again, and since it never held the address, the address is empty
    // again.
    QCOMPARE(w.form->session().emailSettings().text(EmailKey::EmailToAddress), QString());
}

void TestSettingsWindows::failedWriteLeavesTheWindowOpen_data()
{
    QTest::addColumn<QString>("file");
    // Each row makes one of the three files impossible to write.
    QTest::newRow("setup text") << kSetupFile;
    QTest::newRow("receipt settings") << kReceiptHeaderFooterFile;
    QTest::newRow("e-mail settings") << kEmailSettingsFile;
}

void TestSettingsWindows::failedWriteLeavesTheWindowOpen()
{
    QFETCH(QString, file);

    Window w;
    w.start();
    // A folder in the file's place: the new file cannot be put there.
    QVERIFY(QFile::remove(w.folder.filePath(file)));
    QVERIFY(QDir(w.folder.path()).mkdir(file));

    const auto checkRefused = [&](QDialog *window) {
        // Exactly one message, naming the file and saying that the old file was kept.
        const QStringList shown = w.messages.take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(file + u" could not be saved: "_qs), qPrintable(shown.first()));
        QVERIFY2(shown.first().endsWith(u". The previous file is kept."_qs), qPrintable(shown.first()));
        QVERIFY(window->isVisible());
    };
    withSetup(w, [&](Form_Setup *setup) {
        // E-mail settings are written only by the Email window's Save.
        if (file == kEmailSettingsFile) {
            withEmail(setup, [&](Form_Email *email) {
                click(email, u"Command_Save"_qs);
                checkRefused(email);
            });
            return;
        }
        // Changes that would show on the main window if they were applied.
        child<QLineEdit>(setup, u"Text_Header1"_qs)->setText(u"New"_qs);
        child<QCheckBox>(setup, u"Check_DisplayMerchantAccountDropDown"_qs)->setChecked(true);
        click(setup, u"Command_Save"_qs);
        checkRefused(setup);
    });
    // The settings in memory and the main window are as they were.
    QCOMPARE(w.form->session().receiptSettings().text(ReceiptKey::StringHeader1), u"Header1"_qs);
    QCOMPARE(w.form->layoutModel().outerHeight(), std::optional<int>(4350));
    QVERIFY(!w.child("Combo_MerchantAccountDropdown")->isVisible());
}

void TestSettingsWindows::emailShowsAndStoresEverySetting()
{
    // The To line keeps its ';' between addresses, while the subject's '=' is saved as '-'.
    const QList<ControlRow> rows{
        {"Check_EmailSend", EmailKey::EmailSend, u"True"_qs, u"1"_qs, u"0"_qs, u"0"_qs},
        {"Text_EmailToAddress", EmailKey::EmailToAddress, u"a@b.example"_qs, u"a@b.example"_qs,
         u"x@y.example;q@r.example"_qs, u"x@y.example;q@r.example"_qs},
        {"Text_EmailSubject", EmailKey::EmailSubject, u"Your receipt"_qs, u"Your receipt"_qs, u"Copy=1"_qs,
         u"Copy-1"_qs},
        {"Check_EmailSendWithoutDisplay", EmailKey::EmailSendWithoutDisplay, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
    };
    Window w;
    // The e-mail file is written before start, so the session reads it at start-up.
    w.folder.write(kEmailSettingsFile, crlf(fileLines(rows, &ControlRow::fileValue)));
    w.start();
    withSetup(w, [&](Form_Setup *setup) {
        withEmail(setup, [&](Form_Email *email) {
            checkShownThenEnter(email, rows);
            click(email, u"Command_Save"_qs);
            QVERIFY(!email->isVisible());
        });
        // Saving the Email window leaves Setup open.
        QVERIFY(setup->isVisible());
    });
    QCOMPARE(w.messages.take(), QStringList());
    QCOMPARE(QString::fromUtf8(w.folder.read(kEmailSettingsFile)),
             QString::fromUtf8(crlf(fileLines(rows, &ControlRow::saved))));
}

void TestSettingsWindows::tipSettingsShowAndStoreEachKey()
{
    // Five distinct values, so that a value shown or saved under a neighbour's key shows.
    const QList<ControlRow> rows{
        {"Check_PrintTipLine", ReceiptKey::PrintTipLine, u"False"_qs, u"0"_qs, u"1"_qs, u"1"_qs},
        {"Check_PrintSuggestedTips", ReceiptKey::PrintSuggestedTips, u"True"_qs, u"1"_qs, u"0"_qs, u"0"_qs},
        {"Text_Tip1", ReceiptKey::Tip1, u"11"_qs, u"11"_qs, u"14"_qs, u"14"_qs},
        {"Text_Tip2", ReceiptKey::Tip2, u"22"_qs, u"22"_qs, u"25"_qs, u"25"_qs},
        {"Text_Tip3", ReceiptKey::Tip3, u"33"_qs, u"33"_qs, u"36"_qs, u"36"_qs},
    };
    Window w;
    w.start(crlf(fileLines(rows, &ControlRow::fileValue)));
    withSetup(w, [&](Form_Setup *setup) {
        withTips(setup, [&](Form_TipSettings *tips) {
            checkShownThenEnter(tips, rows);
            click(tips, u"Command_Save"_qs);
            QVERIFY(!tips->isVisible());
        });
        // After the Tip Settings Save each key is in memory under its own name, before Setup has
        // saved.
        for (const ControlRow &row : rows)
            QCOMPARE(w.form->session().receiptSettings().text(row.key), row.saved);
        click(setup, u"Command_Save"_qs);
    });
    QCOMPARE(w.messages.take(), QStringList());
    const QString saved = QString::fromUtf8(w.folder.read(kReceiptHeaderFooterFile));
    // Each line is checked with its CRLF so that, for instance, "Tip1=14" cannot be matched inside
    // a longer value.
    for (const QString &line : fileLines(rows, &ControlRow::saved))
        QVERIFY2(saved.contains(line + u"\r\n"_qs), qPrintable(line));
}

void TestSettingsWindows::numberChecksFollowTheRegion_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Three fields, four rows each: twelve rows, covering a tip field and both Setup number
    // fields.
    for (const char *field : {"Text_Tip2", "Text_CopiesToPrint", "Text_NumberOfSpacesAtBottom"}) {
        const QString name = QString::fromLatin1(field);
        // German accepts only the decimal comma and US English only the decimal point, in count
        // fields too.
        QTest::addRow("de_DE, %s, decimal comma", field) << german << name << u"12,5"_qs << false;
        QTest::addRow("de_DE, %s, decimal point", field) << german << name << u"12.5"_qs << true;
        QTest::addRow("en_US, %s, decimal point", field) << english << name << u"12.5"_qs << false;
        QTest::addRow("en_US, %s, decimal comma", field) << english << name << u"12,5"_qs << true;
    }
}

void TestSettingsWindows::numberChecksFollowTheRegion()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    // Set before the window starts so every window is built under this locale; the guard restores
    // the old one when the test ends.
    const DefaultLocale region(locale);
    Window w;
    w.start();
    const auto leave = [&](QDialog *window) {
        auto *edit = child<QLineEdit>(window, field);
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        press(Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(w.messages.take(), refused ? QStringList{kNotANumber} : QStringList());
        // The focus stays in the field exactly when the value was refused.
        QCOMPARE(QApplication::focusWidget() == edit, refused);
    };
    withSetup(w, [&](Form_Setup *setup) {
        if (field.startsWith(u"Text_Tip"))
            withTips(setup, leave);
        else
            leave(setup);
    });
}

void TestSettingsWindows::printerOptionsShowAndStoreInMemory_data()
{
    // Appended to the fixture file's lines, so these keys come after all the others.
    QTest::addColumn<QByteArray>("fileLines"); // after the fresh file's lines
    QTest::addColumn<QStringList>("shown");    // language, code page, "1"/"0" for the cut
    QTest::addColumn<QStringList>("entered");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("testPrintStart"); // Test Printer prints in the language in memory
    QTest::addColumn<bool>("testPrintCut");
    QTest::addColumn<QByteArray>("savedLines"); // what Setup's Save then writes at the end

    const QByteArray plain("Header1\r\n");
    const QByteArray pc852 = test::escPosStart(18);
    const QByteArray pc858 = test::escPosStartPC858();

    // Absent keys show Plain text, PC858 and no cut.
    QTest::newRow("absent keys, then thermal")
        << QByteArray() << QStringList{u"Plain text"_qs, u"PC858"_qs, u"0"_qs}
        << QStringList{u"ESC/POS"_qs, u"PC852"_qs, u"1"_qs} << u"Command_Save"_qs << pc852 << true
        << QByteArray("PrinterLanguage=ESC/POS\r\nPrinterCodePage=PC852\r\nCutPaper=1\r\n");
    // A language with a leading space and lower case is still recognised, and the page is shown in
    // capitals; Plain text is saved as an empty language.
    QTest::newRow("thermal in any letter case, back to plain text")
        << QByteArray("PrinterLanguage= esc/pos\r\nPrinterCodePage=pc866\r\nCutPaper=True\r\n")
        << QStringList{u"ESC/POS"_qs, u"PC866"_qs, u"1"_qs} << QStringList{u"Plain text"_qs, u"PC866"_qs, u"0"_qs}
        << u"Command_Save"_qs << plain << false << QByteArray("PrinterLanguage=\r\nPrinterCodePage=PC866\r\nCutPaper=0\r\n");
    // An unknown language shows as Plain text and an unknown page as PC858.
    QTest::newRow("unknown language and page show what prints")
        << QByteArray("PrinterLanguage=ZPL\r\nPrinterCodePage=PC999\r\nCutPaper=0\r\n")
        << QStringList{u"Plain text"_qs, u"PC858"_qs, u"0"_qs} << QStringList{u"ESC/POS"_qs, u"PC858"_qs, u"0"_qs}
        << u"Command_Save"_qs << pc858 << false
        << QByteArray("PrinterLanguage=ESC/POS\r\nPrinterCodePage=PC858\r\nCutPaper=0\r\n");
    // Cancel changes nothing, but the window's reads added the absent keys, empty.
    QTest::newRow("cancel") << QByteArray("PrinterLanguage=ESC/POS\r\n")
                            << QStringList{u"ESC/POS"_qs, u"PC858"_qs, u"0"_qs}
                            << QStringList{u"Plain text"_qs, u"WPC1252"_qs, u"1"_qs} << u"Command_Cancel"_qs
                            << pc858 << false
                            << QByteArray("PrinterLanguage=ESC/POS\r\nPrinterCodePage=\r\nCutPaper=\r\n");
}

void TestSettingsWindows::printerOptionsShowAndStoreInMemory()
{
    QFETCH(QByteArray, fileLines);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, entered);
    QFETCH(QString, button);
    QFETCH(QByteArray, testPrintStart);
    QFETCH(bool, testPrintCut);
    QFETCH(QByteArray, savedLines);

    Window w;
    // The fixture file with the row's lines added after it.
    w.start(test::readFixture(kReceiptHeaderFooterFile) + fileLines);
    const QByteArray fileBefore = w.folder.read(kReceiptHeaderFooterFile);
    withSetup(w, [&](Form_Setup *setup) {
        withPrinterOptions(setup, [&](Form_PrinterOptions *options) {
            auto *language = child<QComboBox>(options, u"Combo_PrinterLanguage"_qs);
            auto *page = child<QComboBox>(options, u"Combo_PrinterCodePage"_qs);
            auto *cut = child<QCheckBox>(options, u"Check_CutPaper"_qs);
            QCOMPARE(language->count(), 2);
            // One list entry for each name escpos::codePageNames gives.
            QCOMPARE(page->count(), escpos::codePageNames().size());
            QCOMPARE((QStringList{language->currentText(), page->currentText(), cut->isChecked() ? u"1"_qs : u"0"_qs}),
                     shown);
            language->setCurrentIndex(language->findText(entered.at(0)));
            page->setCurrentIndex(page->findText(entered.at(1)));
            cut->setChecked(entered.at(2) == u"1");
            click(options, button);
            QVERIFY(!options->isVisible());
        });
        // Only the Setup window's Save writes the file.
        QCOMPARE(w.folder.read(kReceiptHeaderFooterFile), fileBefore);
        click(setup, u"Command_TestPrinter"_qs);
        QCOMPARE(w.printer.jobs.size(), 1);
        const test::FakePrinter::Job &job = w.printer.jobs.first();
        // On failure the first 12 bytes are printed in hex.
        QVERIFY2(job.text.startsWith(testPrintStart), job.text.left(12).toHex(' ').constData());
        QCOMPARE(job.text.endsWith(test::escPosCut()), testPrintCut);
        // A job starting with ESC is sent raw; any other goes as plain text.
        QCOMPARE(job.format, testPrintStart.startsWith('\x1B') ? DocumentFormat::Raw : DocumentFormat::PlainText);
        click(setup, u"Command_Save"_qs);
    });
    QCOMPARE(w.messages.take(), QStringList());
    const QByteArray saved = w.folder.read(kReceiptHeaderFooterFile);
    QVERIFY2(saved.endsWith(savedLines), saved.constData());
    // The printer keys are written once, at the end, with no copy left in place.
    QCOMPARE(saved.count("PrinterLanguage="), 1);
}

void TestSettingsWindows::emailAddressRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("withoutDisplay");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("refused");

    // Refused only when sending without display is on and the address is shorter than two
    // characters; an empty address is allowed while the message is displayed.
    QTest::newRow("empty, Save") << QString() << true << u"Command_Save"_qs << true;
    QTest::newRow("one character, Save") << u"a"_qs << true << u"Command_Save"_qs << true;
    QTest::newRow("one character, Test Email") << u"a"_qs << true << u"Command_TestEmail"_qs << true;
    QTest::newRow("two characters, Save") << u"ab"_qs << true << u"Command_Save"_qs << false;
    QTest::newRow("empty while displayed, Save") << QString() << false << u"Command_Save"_qs << false;
    QTest::newRow("empty while displayed, Test Email") << QString() << false << u"Command_TestEmail"_qs << false;
    QTest::newRow("address, Test Email") << u"x@y.example"_qs << true << u"Command_TestEmail"_qs << false;
}

void TestSettingsWindows::emailAddressRule()
{
    QFETCH(QString, address);
    QFETCH(bool, withoutDisplay);
    QFETCH(QString, button);
    QFETCH(bool, refused);

    Window w;
    w.start();
    const QByteArray fileBefore = w.folder.read(kEmailSettingsFile);
    bool stillOpen = false;
    withSetup(w, [&](Form_Setup *setup) {
        withEmail(setup, [&](Form_Email *email) {
            child<QLineEdit>(email, u"Text_EmailToAddress"_qs)->setText(address);
            child<QLineEdit>(email, u"Text_EmailSubject"_qs)->setText(u"Receipt"_qs);
            child<QCheckBox>(email, u"Check_EmailSendWithoutDisplay"_qs)->setChecked(withoutDisplay);
            click(email, button);
            stillOpen = email->isVisible();
        });
    });
    QCOMPARE(w.messages.take(), refused ? QStringList{kAddressRequired} : QStringList());
    // A refusal keeps the window open, and so does an accepted Test Email.
    QCOMPARE(stillOpen, refused || button == u"Command_TestEmail");
    const bool mailed = !refused && button == u"Command_TestEmail";
    QCOMPARE(w.mail.handovers.size(), mailed ? 1 : 0);
    if (mailed) {
        // With Send without Displaying on, the mail goes straight out; otherwise it is shown for
        // editing.
        QCOMPARE(w.mail.handovers.first().sent, withoutDisplay);
        // An empty address gives a message with no recipients.
        QCOMPARE(w.mail.handovers.first().message.to, address.isEmpty() ? QStringList() : QStringList{address});
    }
    const bool stored = !refused;
    const bool written = stored && button == u"Command_Save";
    // An accepted Test Email stores the window's values in memory, as Save does.
    QCOMPARE(w.form->session().emailSettings().text(EmailKey::EmailSubject), stored ? u"Receipt"_qs : QString());
    // Only Save writes the file.
    QCOMPARE(w.folder.read(kEmailSettingsFile) != fileBefore, written);
    if (written)
        QVERIFY(w.folder.read(kEmailSettingsFile).contains(QByteArray("\r\nEmailToAddress=" + address.toUtf8() + "\r\n")));
}

// A message stands over the window the clerk is in, whichever window raised it: a
// printing failure over Setup, a mail failure told late over Email Settings, and over
// the main window once the others are closed.
void TestSettingsWindows::messagesStandOverTheWindowTheClerkIsIn()
{
    Window w;
    w.start();
    const QString mailFailure = u"The mail program could not be started."_qs;
    withSetup(w, [&](Form_Setup *setup) {
        // The fake printer refuses the job, so Test Printer raises a message.
        w.printer.refusal = u"Printer jammed"_qs;
        click(setup, u"Command_TestPrinter"_qs);
        QCOMPARE(w.messages.take().size(), 1);
        // The printing failure stands over Setup, the window the clerk is in.
        QCOMPARE(w.messages.lastParent.data(), setup);
        withEmail(setup, [&](Form_Email *email) {
            child<QLineEdit>(email, u"Text_EmailToAddress"_qs)->setText(u"x@y.example"_qs);
            click(email, u"Command_TestEmail"_qs);
            QCOMPARE(w.mail.handovers.size(), 1);
            // The handover reports its failure while the Email window is open.
            w.mail.handovers.first().failed(mailFailure);
            QCOMPARE(w.messages.take(), QStringList{mailFailure});
            QCOMPARE(w.messages.lastParent.data(), email);
        });
    });
    // The same handover fails again after all the settings windows have closed.
    w.mail.handovers.first().failed(mailFailure);
    QCOMPARE(w.messages.take(), QStringList{mailFailure});
    // With the settings windows gone, the message stands over the main window.
    QCOMPARE(w.messages.lastParent.data(), w.form.get());
}

void TestSettingsWindows::clerkChangesAHeaderByKeyboardAlone()
{
    Window w;
    w.start();
    PaymentResult approved;
    approved.Approved = true;
    approved.TransactionType = u"CreditSale"_qs;
    // An approved credit sale for the fake component to return when a credit sale runs.
    w.component->outcomes.insert(u"RunCreditSale"_qs, {true, approved, std::nullopt, {}});

    // Alt reaches the menu bar, whose first item is Setup; Enter opens it.
    press(Qt::Key_Alt);
    // Queued before Return, so it runs inside the Setup window's modal loop that Return starts.
    QTimer::singleShot(0, qApp, [] {
        auto *setup = qobject_cast<Form_Setup *>(QApplication::activeModalWidget());
        QVERIFY(setup && becomesActive(setup));
        // Setup opens with the focus on the first header.
        QCOMPARE(focusedName(), u"Text_Header1"_qs);
        press(Qt::Key_Tab);
        // Tab into a line edit selects its text, so typing replaces Header2.
        QTest::keyClicks(QApplication::focusWidget(), u"Corner Shop"_qs); // replaces the selected text
        // From Text_Header2, fourteen more Tab presses reach the sixteenth name in Setup's tab
        // order, Command_Save.
        for (int i = 0; i < 14; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focusedName(), u"Command_Save"_qs);
        // Space presses the focused Save button.
        press(Qt::Key_Space);
    });
    press(Qt::Key_Return);
    // Exactly one line with the new header, so no second copy of the key was written.
    QCOMPARE(w.folder.read(kReceiptHeaderFooterFile).count("StringHeader2=Corner Shop\r\n"), 1);

    // Back at the amount (the window system gives the main window back its activation):
    // a sale by keyboard prints the new header.
    w.form->activateWindow();
    QVERIFY(becomesActive(w.form.get()));
    // The main window gives the focus back to the amount field.
    QCOMPARE(w.focusedName(), u"Text_Amount"_qs);
    QTest::keyClicks(w.focused(), u"12.50"_qs);
    // Three Enter presses move the focus to the credit sale button, as the next check expects.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return);
    QCOMPARE(w.focusedName(), u"Command_CreditSale"_qs);
    press(Qt::Key_Space);
    // Only the credit sale reached the component.
    QCOMPARE(w.component->operations(), QStringList{u"RunCreditSale"_qs});
    QCOMPARE(w.printer.jobs.size(), 1);
    // The receipt takes its header from the settings just saved: the fixture's first and third
    // lines around the new second.
    QVERIFY2(w.printer.jobs.first().text.startsWith("Header1\r\nCorner Shop\r\nHeader3\r\n"),
             w.printer.jobs.first().text.constData());
}

// A full QApplication, since these tests create and drive widgets.
QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
