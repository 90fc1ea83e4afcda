// What a clerk reads and where, pinned from the windows' design (control names,
// captions and places in twips, client sizes, fonts, the main window's tab order),
// not from the constants the windows are built from. That every caption shows whole
// in its control is the accessibility test's.
#include "tests/support/windowcatalog.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace vtl;

namespace {

// One control as designed. A caption of "-" is not checked (set at load).
struct Designed
{
    // Object name the control is looked up by. It is converted from Latin-1 for findChild.
    const char *name;
    // Compared with captionOf(control), unless it equals kUnchecked.
    QString caption;
    // Designed rectangle in twips, converted to pixels with the window's logical DPI.
    TwipsRect place;
    qreal points = 0; // a font of its own; 0: the toolkit's default font
};
using Design = QList<Designed>;

// Compared by value, so a control whose real caption is "-" cannot have that caption checked.
const QString kUnchecked = QStringLiteral("-");

// Reads the text a clerk sees: label and button text, the line edit's contents, or the combo's
// current item. Any other widget gives an empty string, so it can only match an empty caption.
QString captionOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(control))
        return field->text();
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return list->currentText();
    return QString();
}

// A captioned control (label, check box, button) may grow sideways into free room so
// that its caption shows whole; every other control keeps its designed place exactly.
bool mayGrow(const QWidget *control)
{
    return qobject_cast<const QLabel *>(control) || qobject_cast<const QAbstractButton *>(control);
}

// Failure text with the control's name and its actual pixel geometry, so a misplaced control shows
// where it really is.
QString shown(const char *name, const QRect &r)
{
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(QString::fromLatin1(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Registers the design list so it can be a QTest data column.
Q_DECLARE_METATYPE(Design)

class TestWindowDesign : public QObject
{
    Q_OBJECT
private slots:
    void controlsStandAsDesigned_data();
    void controlsStandAsDesigned();
    void mainTabOrder();
};

void TestWindowDesign::controlsStandAsDesigned_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("clientTwips"); // empty: the layout rules set it
    QTest::addColumn<Design>("design");

    // The invalid QSize() skips the size check for this window. The combo has its own 18-point
    // font, and the entry fields use 13.5 points.
    QTest::newRow("main") << u"Form_Main"_qs << QSize()
                          << Design{
                                 {"Combo_MerchantAccountDropdown", kUnchecked, {240, 120, 4335, 555}, 18},
                                 {"Label_Amount", u"Amount:"_qs, {360, 840, 975, 375}},
                                 {"Text_Amount", u"0.00"_qs, {360, 1200, 2055, 495}, 13.5},
                                 {"Label_Cashier", u"Cashier: (optional)"_qs, {360, 1800, 2055, 255}},
                                 {"Text_Cashier", QString(), {360, 2040, 2055, 495}, 13.5},
                                 {"Label_ReceiptNo", u"Receipt No. (optional)"_qs, {360, 2640, 1815, 255}},
                                 {"Text_ReceiptNo", QString(), {360, 2880, 2055, 615}, 13.5},
                                 {"Label_VantrelCustomerNo", u"Vantrel Customer No."_qs, {360, 3600, 1935, 255}},
                                 {"Text_VantrelCustomerNo", QString(), {360, 3840, 2055, 615}, 13.5},
                                 {"Command_CreditSale", u"Credit Sale"_qs, {3000, 1200, 1455, 735}},
                                 {"Command_DebitSale", u"Debit Sale"_qs, {3000, 2160, 1455, 735}},
                                 {"Command_ACHSale", u"ACH Sale"_qs, {3000, 3120, 1455, 735}},
                                 {"Command_CreditReturn", u"Credit Return"_qs, {3000, 4080, 1455, 495}},
                                 {"Command_DebitReturn", u"Debit Return"_qs, {3000, 4800, 1455, 495}},
                                 {"Command_ACHReturn", u"ACH Return"_qs, {3000, 5520, 1455, 495}},
                                 {"Command_GiftRedeem", u"Gift Redeem"_qs, {4680, 1200, 1455, 735}},
                                 {"Command_GiftAddValue", u"Gift Add Value"_qs, {4680, 2160, 1455, 735}},
                                 {"Command_GiftBalance", u"Gift Balance"_qs, {4680, 3120, 1455, 735}},
                             };
    // The client size is 4500 by 2490 twips and is compared after conversion to pixels.
    // Label_VoidPrefix's text is set at load, so it is not checked.
    QTest::newRow("void") << u"Form_Void"_qs << QSize(4500, 2490)
                          << Design{
                                 {"Label_UniqueTransID", u"Enter Transaction ID to Void"_qs, {240, 240, 2295, 255}},
                                 {"Text_UniqueTransRef", QString(), {240, 600, 3855, 495}, 13.5},
                                 {"Label_VoidPrefix", kUnchecked, {360, 1200, 1815, 255}},
                                 {"Command_Void", u"Void"_qs, {2400, 1440, 1695, 735}},
                             };
    // The two bottom-space fields stand 75 twips right of their design place, which
    // leaves "Number of extra spaces at bottom:" room to show whole; Printer Options is
    // the program's own addition.
    QTest::newRow("setup")
        << u"Form_Setup"_qs << QSize(4560, 9630)
        << Design{
               {"Label1", u"Headers:"_qs, {240, 120, 735, 255}},
               {"Text_Header1", kUnchecked, {240, 480, 3135, 285}},
               {"Text_Header2", kUnchecked, {240, 840, 3135, 285}},
               {"Text_Header3", kUnchecked, {240, 1200, 3135, 285}},
               {"Text_Header4", kUnchecked, {240, 1560, 3135, 285}},
               {"Label2", u"Footers:"_qs, {240, 1920, 1455, 255}},
               {"Text_Footer1", kUnchecked, {240, 2160, 3135, 285}},
               {"Text_Footer2", kUnchecked, {240, 2520, 3135, 285}},
               {"Text_Footer3", kUnchecked, {240, 2880, 3135, 285}},
               {"Combo_Printers", kUnchecked, {240, 3360, 3975, 315}},
               {"Label3", u"Copies to Print:"_qs, {240, 3840, 1095, 255}},
               {"Text_CopiesToPrint", kUnchecked, {1440, 3810, 375, 285}},
               {"Check_Print2PerPage", u"Print 2 Per Page"_qs, {2760, 3720, 1455, 375}},
               {"Label4", u"Number of extra spaces at bottom:"_qs, {360, 4110, 2655, 255}},
               {"Text_NumberOfSpacesAtBottom", kUnchecked, {3195, 4080, 495, 285}},
               {"Label5", u"Character to use for spaces:"_qs, {840, 4350, 2055, 255}},
               {"Text_CharacterToUseAtBottom", kUnchecked, {3195, 4320, 495, 285}},
               {"Command_Setup", u"Setup Vantrel"_qs, {360, 4800, 1935, 495}},
               {"Command_EmailSettings", u"Email Settings"_qs, {3000, 4800, 1215, 495}},
               {"Command_TestPrinter", u"Test Printer"_qs, {3000, 5400, 1215, 495}},
               {"Check_DisplayCreditButtons", u"Display Credit Buttons"_qs, {360, 5520, 2055, 255}},
               {"Check_DisplayDebitButtons", u"Display Debit Buttons"_qs, {360, 5880, 2055, 255}},
               {"Command_CloseBatch", u"Close Batch"_qs, {3000, 6000, 1215, 495}},
               {"Check_DisplayACHButtons", u"Display ACH Buttons"_qs, {360, 6240, 2055, 255}},
               {"Check_DisplayGiftButtons", u"Display Gift Buttons"_qs, {360, 6600, 2055, 255}},
               {"Check_AuthOnly", u"Allow Auths for 5 cents only"_qs, {360, 7560, 2295, 255}},
               {"Check_VoidAfterAuth", u"Void after Auth"_qs, {720, 7800, 1695, 255}},
               {"Command_TipSettings", u"Tip Settings"_qs, {360, 8520, 1575, 375}},
               {"Command_PrinterOptions", u"Printer Options\u2026"_qs, {3000, 6600, 1215, 495}},
               {"Command_Save", u"Save"_qs, {1320, 9000, 1335, 495}},
               {"Command_Cancel", u"Cancel"_qs, {2880, 9000, 1455, 495}},
           };
    // Each "%" label sits just right of its tip field and overlaps it by 15 twips, for example
    // Text_Tip1 ending at 975 and Label1 starting at 960.
    QTest::newRow("tip settings") << u"Form_TipSettings"_qs << QSize(5520, 3315)
                                  << Design{
                                         {"Check_PrintTipLine", u"Print Tip Line"_qs, {120, 240, 3015, 255}},
                                         {"Check_PrintSuggestedTips", u"Print Suggested Tip Amounts"_qs,
                                          {120, 600, 3015, 255}},
                                         {"Text_Tip1", kUnchecked, {360, 930, 615, 285}},
                                         {"Label1", u"%"_qs, {960, 960, 255, 255}},
                                         {"Text_Tip2", kUnchecked, {1200, 930, 615, 285}},
                                         {"Label2", u"%"_qs, {1800, 960, 255, 255}},
                                         {"Text_Tip3", kUnchecked, {2040, 930, 615, 285}},
                                         {"Label3", u"%"_qs, {2640, 960, 255, 255}},
                                         {"Command_Save", u"Save"_qs, {2520, 2760, 1335, 495}},
                                         {"Command_Cancel", u"Cancel"_qs, {3960, 2760, 1455, 495}},
                                     };
    // "Requires a mail program": this program mails through the desktop's mail program.
    QTest::newRow("email settings")
        << u"Form_Email"_qs << QSize(5415, 4275)
        << Design{
               {"Check_EmailSend", u"Send Email Receipt (Requires a mail program)"_qs, {240, 240, 3855, 255}},
               {"Check_EmailSendWithoutDisplay", u"Send without Displaying (requires To Address)"_qs,
                {240, 600, 3855, 255}},
               {"Label2", u"Email To Address (Separate Addresses with ;)"_qs, {240, 1080, 3735, 255}},
               {"Text_EmailToAddress", kUnchecked, {240, 1440, 3975, 405}},
               {"Label3", u"Subject (Customer Name will be appened to this)"_qs, {240, 2040, 3735, 255}},
               {"Text_EmailSubject", kUnchecked, {240, 2400, 3975, 405}},
               {"Command_TestEmail", u"Test Email"_qs, {240, 2880, 1335, 495}},
               {"Command_Save", u"Save"_qs, {2400, 3720, 1335, 495}},
               {"Command_Cancel", u"Cancel"_qs, {3840, 3720, 1455, 495}},
           };
}

void TestWindowDesign::controlsStandAsDesigned()
{
    QFETCH(QString, window);
    QFETCH(QSize, clientTwips);
    QFETCH(Design, design);

    test::OpenedWindow o;
    test::openWindow(o, window);
    // openWindow reports its own failures through QTest, so the row stops here instead of using a
    // window that may not exist.
    if (QTest::currentTestFailed())
        return;
    // The X and Y DPI are kept apart, so twips convert separately on each axis.
    const qreal dpiX = o.window->logicalDpiX();
    const qreal dpiY = o.window->logicalDpiY();
    // Checked only when the row gives a size. The window's size is its client area, in pixels.
    if (clientTwips.isValid())
        QCOMPARE(o.window->size(), QSize(twipsToPixels(clientTwips.width(), dpiX), twipsToPixels(clientTwips.height(), dpiY)));

    for (const Designed &d : design) {
        // findChild searches all descendants, not only direct children.
        const auto *control = o.window->findChild<QWidget *>(QString::fromLatin1(d.name));
        QVERIFY2(control, d.name);
        if (d.caption != kUnchecked)
            QCOMPARE(captionOf(control), d.caption);
        // A twip is 1/1440 inch, so at 96 DPI 15 twips make a pixel. Label_Amount's 360,840
        // 975x375 then becomes 24,56 65x25.
        const QRect designed = toPixels(d.place, dpiX, dpiY);
        const QRect actual = control->geometry();
        if (mayGrow(control)) {
            // A growing control must cover its designed rectangle and keep its top and height. It
            // may widen to either side, but it never moves vertically or changes height.
            QVERIFY2(actual.contains(designed) && actual.top() == designed.top() && actual.height() == designed.height(),
                     qPrintable(shown(d.name, actual)));
        } else {
            // Every other control must match the designed rectangle to the pixel.
            QVERIFY2(actual == designed, qPrintable(shown(d.name, actual)));
        }
        // With no point size of its own, the control must carry QApplication's default font for
        // its widget class.
        const qreal points = d.points > 0 ? d.points : QApplication::font(control).pointSizeF();
        // Point sizes are floating point, so they are compared fuzzily.
        QVERIFY2(qFuzzyCompare(control->font().pointSizeF(), points), d.name);
    }
}

// The merchant list comes between the return buttons and the gift buttons.
void TestWindowDesign::mainTabOrder()
{
    // The expected order of the designed controls in the focus chain. Widgets not in this list are
    // skipped during the walk.
    const QStringList designed{u"Text_Amount"_qs,        u"Text_Cashier"_qs,
                               u"Text_ReceiptNo"_qs,     u"Text_VantrelCustomerNo"_qs,
                               u"Command_CreditSale"_qs, u"Command_DebitSale"_qs,
                               u"Command_ACHSale"_qs,    u"Command_CreditReturn"_qs,
                               u"Command_DebitReturn"_qs, u"Command_ACHReturn"_qs,
                               u"Combo_MerchantAccountDropdown"_qs, u"Command_GiftRedeem"_qs,
                               u"Command_GiftAddValue"_qs, u"Command_GiftBalance"_qs};
    test::OpenedWindow o;
    test::openWindow(o, u"Form_Main"_qs);
    if (QTest::currentTestFailed())
        return;
    QStringList visited;
    QWidget *first = o.window->findChild<QWidget *>(designed.first());
    QVERIFY(first);
    // Walks the focus chain from Text_Amount and records each designed name on its first visit. It
    // stops once every name is found or the chain comes back around to the start.
    for (QWidget *w = first; visited.size() < designed.size(); w = w->nextInFocusChain()) {
        // A widget met a second time is not added again, so each name appears at most once, in
        // first-visit order.
        if (designed.contains(w->objectName()) && !visited.contains(w->objectName()))
            visited.append(w->objectName());
        // The chain is circular, so this ends the walk after one lap even when a designed control
        // is never reached.
        if (w->nextInFocusChain() == first)
            break;
    }
    // A control missing from the chain leaves the list short, and an out-of-order one changes the
    // sequence. Either way the comparison fails.
    QCOMPARE(visited, designed);
}

QTEST_MAIN(TestWindowDesign)
#include "tst_windowdesign.moc"
