/*
 * Tests the main window's layout model: which controls a settings table shows, where each sits in
 * twips, the window's outer size, the Return-menu toggle and the conversion to pixels. Each test
 * drives the model in the start-up order recordDesignPositions, setHeightsToMove, beginLayout,
 * finishLayout. A Setup save repeats the last three calls with new move amounts. layout() builds
 * its expectations from a second, untouched MainLayout that holds the design rectangles, while
 * handWorkedRectangles and the pixel test compare against numbers written out by hand.
 * applySettings turns a short text of changes into writes on the settings table.
 */
#include "app/mainlayout.h"
#include "settings/settingsfiles.h"

#include <QTest>

using namespace vtl;

namespace {

// Settings changes written as "Credit=False Gift=1": the short name of a Display
// flag and its value. "True"/"False" are stored as text (a fresh file), digits as the
// number a check box stores (a Setup save).
void applySettings(SettingsTable &table, const QString &changes)
{
    // Maps each short name to its Display key. A change with any other name, or without exactly
    // one '=', fails the check below.
    static const QHash<QString, QString> keys{
        {u"Credit"_qs, u"DisplayCreditButtons"_qs},
        {u"Debit"_qs, u"DisplayDebitButtons"_qs},
        {u"ACH"_qs, u"DisplayACHButtons"_qs},
        {u"Gift"_qs, u"DisplayGiftButtons"_qs},
        {u"Customer"_qs, u"DisplayCustomerFieldsAndButtons"_qs},
        {u"List"_qs, u"DisplayMerchantAccountDropdown"_qs},
    };
    // Splitting on spaces with empty parts skipped means an empty string applies nothing.
    for (const QString &change : changes.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = change.split(u'=');
        QVERIFY2(parts.size() == 2 && keys.contains(parts[0]), qPrintable(change));
        bool isNumber = false;
        // toInt fails on "True" and "False", so those take the text branch, while "0" and "1" are
        // stored as numbers.
        const int number = parts[1].toInt(&isNumber);
        if (isNumber)
            table.set(keys[parts[0]], static_cast<qint16>(number));
        else
            table.set(keys[parts[0]], parts[1]);
    }
}

// What happens to the window after start-up.
struct Step
{
    // SetupSave re-runs the layout with changed settings, ReturnMenu toggles the Return buttons
    // and Cleanup hides them.
    enum Kind { SetupSave, ReturnMenu, Cleanup } kind;
    QString settings; // SetupSave: the settings as saved
    qint16 moveBy = 0; // SetupSave: both move members, as the Setup window sets them
};

Step setupSave(const QString &settings, qint16 moveBy)
{
    return {Step::SetupSave, settings, moveBy};
}
const Step returnMenu{Step::ReturnMenu, {}, 0};
const Step cleanup{Step::Cleanup, {}, 0};

// The fields and labels that no setting hides.
const QStringList kAlwaysShown{u"Label_Amount"_qs, u"Text_Amount"_qs,    u"Label_Cashier"_qs,
                               u"Text_Cashier"_qs, u"Label_ReceiptNo"_qs, u"Text_ReceiptNo"_qs};
// The three gift buttons. In layout(), their expected left edge is the row's gift column.
const QStringList kGiftButtons{u"Command_GiftRedeem"_qs, u"Command_GiftAddValue"_qs, u"Command_GiftBalance"_qs};

// The control of that object name.
MainControl controlNamed(const QString &name)
{
    // Searches the model's control list by object name. An unknown name ends the whole run through
    // qFatal, so a misspelled hand-written row cannot be compared against the wrong control.
    for (const MainControl id : MainLayout::controls()) {
        if (MainLayout::controlName(id) == name)
            return id;
    }
    qFatal("no control %s", qPrintable(name));
}

} // namespace

// Lets QList<Step> serve as a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Step>)

class TestMainLayout : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void handWorkedRectangles_data();
    void handWorkedRectangles();
    void pixelsFollowTheDesktopFont_data();
    void pixelsFollowTheDesktopFont();
};

void TestMainLayout::layout_data()
{
    QTest::addColumn<QString>("atStart"); // changes to the fresh file's settings
    QTest::addColumn<QList<Step>>("steps");
    // The expected model: the outer size, how far the moved controls sit from their
    // design tops, the gift column, the shown controls beyond the fields that are
    // always shown, the move members afterwards and the return-buttons flag.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("giftLeft");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("moveUpAfter");
    QTest::addColumn<int>("moveDownAfter");
    QTest::addColumn<QString>("returnButtonsHidden");

    const QList<Step> none;
    const QStringList credit{u"Command_CreditSale"_qs};
    const QStringList customer{u"Label_VantrelCustomerNo"_qs, u"Text_VantrelCustomerNo"_qs};
    const QStringList list{u"Combo_MerchantAccountDropdown"_qs};
    // In the first row the list is hidden, so the moved set sits 650 above design and the height
    // is 5000 - 650 = 4350, against 5000 when the list is shown.
    const QString T = u"True"_qs;

    // Start-up.
    QTest::newRow("defaults") << QString() << none << 5000 << 4350 << -650 << 4680 << credit << 0 << 0 << T;
    // With no sale button shown, the gift buttons take the credit column 3000 and the width stays
    // 5000.
    QTest::newRow("gift, credit/debit/ACH off")
        << u"Credit=False Gift=True"_qs << none << 5000 << 4350 << -650 << 3000 << kGiftButtons << 0 << 0 << T;
    // Gift beside any sale button keeps its design column 4680 and widens the window by 1540, to
    // 6540.
    QTest::newRow("gift with credit") << u"Gift=True"_qs << none << 6540 << 4350 << -650 << 4680
                                      << credit + kGiftButtons << 0 << 0 << T;
    QTest::newRow("gift with debit only")
        << u"Credit=False Debit=True Gift=True"_qs << none << 6540 << 4350 << -650 << 4680
        << QStringList{u"Command_DebitSale"_qs} + kGiftButtons << 0 << 0 << T;
    QTest::newRow("gift with ACH only")
        << u"Credit=False ACH=True Gift=True"_qs << none << 6540 << 4350 << -650 << 4680
        << QStringList{u"Command_ACHSale"_qs} + kGiftButtons << 0 << 0 << T;
    // The gift column follows the sale buttons, not the gift setting: it moves to 3000 even with
    // the gift buttons hidden.
    QTest::newRow("no buttons at all") << u"Credit=False"_qs << none << 5000 << 4350 << -650 << 3000
                                       << QStringList() << 0 << 0 << T;
    // Customer fields add 1285 twips: 6285 with the list shown, 6285 - 650 = 5635 with it hidden.
    QTest::newRow("customer fields") << u"Customer=True"_qs << none << 5000 << 6285 - 650 << -650 << 4680
                                     << credit + customer << 0 << 0 << T;
    // With the list shown nothing moves (shift 0), and heightToMoveUp still reads 650 afterwards,
    // where the hidden-list rows read 0.
    QTest::newRow("merchant list") << u"List=True"_qs << none << 5000 << 5000 << 0 << 4680 << credit + list
                                   << 650 << 0 << T;
    QTest::newRow("merchant list and customer fields")
        << u"List=True Customer=True"_qs << none << 5000 << 6285 << 0 << 4680 << credit + customer + list << 650
        << 0 << T;

    // Setup saves: the list setting unchanged (members 0) or changed (members 650).
    QTest::newRow("save, list off -> off") << QString() << QList<Step>{setupSave({}, 0)} << 5000 << 5000 << -650
                                          << 4680 << credit << 0 << 0 << T;
    // After a hidden-list start, a save with members 0 keeps the shift at -650, yet the expected
    // height is 5000 here and 6285 with customer fields.
    QTest::newRow("save, list off -> off, customer fields on")
        << QString() << QList<Step>{setupSave(u"Customer=1"_qs, 0)} << 5000 << 6285 << -650 << 4680
        << credit + customer << 0 << 0 << T;
    // The list is on before and after and the members are 0, so nothing moves.
    QTest::newRow("save, list on -> on") << u"List=True"_qs << QList<Step>{setupSave({}, 0)} << 5000 << 5000 << 0
                                        << 4680 << credit + list << 0 << 0 << T;
    // Turning the list on with members 650 brings the moved set back to design (shift 0) and
    // expects a height of 5000 + 650.
    QTest::newRow("save, list off -> on") << QString() << QList<Step>{setupSave(u"List=1"_qs, 650)} << 5000
                                         << 5000 + 650 << 0 << 4680 << credit + list << 650 << 0 << T;
    QTest::newRow("save, list off -> on, customer fields on")
        << QString() << QList<Step>{setupSave(u"List=1 Customer=1"_qs, 650)} << 5000 << 6285 + 650 << 0 << 4680
        << credit + customer + list << 650 << 0 << T;
    // Turning it off with members 650 moves the set up again (shift -650), expects a height of
    // 5000 - 650 and leaves heightToMoveDown at 650.
    QTest::newRow("save, list on -> off") << u"List=True"_qs << QList<Step>{setupSave(u"List=0"_qs, 650)} << 5000
                                         << 5000 - 650 << -650 << 4680 << credit << 0 << 650 << T;
    QTest::newRow("save, list on -> off, customer fields on")
        << u"List=True"_qs << QList<Step>{setupSave(u"List=0 Customer=1"_qs, 650)} << 5000 << 6285 - 650 << -650
        << 4680 << credit + customer << 0 << 650 << T;
    // Turning it on and then off ends exactly like a single on-to-off save from a list-on start.
    QTest::newRow("save, list off -> on -> off")
        << QString() << QList<Step>{setupSave(u"List=1"_qs, 650), setupSave(u"List=0"_qs, 650)} << 5000
        << 5000 - 650 << -650 << 4680 << credit << 0 << 650 << T;
    // The gift column comes from the design places recorded at start-up, not from
    // where the buttons were moved to.
    QTest::newRow("save, gift column back beside credit")
        << u"Credit=False Gift=True"_qs << QList<Step>{setupSave(u"Credit=1"_qs, 0)} << 6540 << 5000 << -650
        << 4680 << credit + kGiftButtons << 0 << 0 << T;

    // The Return menu and the reset after a transaction.
    const QStringList creditReturn{u"Command_CreditReturn"_qs};
    const QString F = u"False"_qs;
    // The Return menu shows the return button of each shown sale button and sets the flag to
    // False.
    QTest::newRow("return, defaults") << QString() << QList<Step>{returnMenu} << 5000 << 4350 << -650 << 4680
                                      << credit + creditReturn << 0 << 0 << F;
    // A second toggle hides the return buttons and sets the flag back to True, and the expected
    // height becomes 5000.
    QTest::newRow("return twice, defaults") << QString() << QList<Step>{returnMenu, returnMenu} << 5000 << 5000
                                            << -650 << 4680 << credit << 0 << 0 << T;
    QTest::newRow("return, ACH on")
        << u"ACH=True"_qs << QList<Step>{returnMenu} << 5000 << 6500 << -650 << 4680
        << QStringList{u"Command_CreditSale"_qs, u"Command_ACHSale"_qs, u"Command_CreditReturn"_qs,
                       u"Command_ACHReturn"_qs}
        << 0 << 0 << F;
    QTest::newRow("return, debit only")
        << u"Credit=False Debit=True"_qs << QList<Step>{returnMenu} << 5000 << 4350 << -650 << 4680
        << QStringList{u"Command_DebitSale"_qs, u"Command_DebitReturn"_qs} << 0 << 0 << F;
    // Cleanup hides the return buttons and restores the flag, and the height stays at 6500.
    QTest::newRow("return, ACH on, then cleanup")
        << u"ACH=True"_qs << QList<Step>{returnMenu, cleanup} << 5000 << 6500 << -650 << 4680
        << QStringList{u"Command_CreditSale"_qs, u"Command_ACHSale"_qs} << 0 << 0 << T;
    // After cleanup, the menu opens again the same way.
    QTest::newRow("return, ACH on, then cleanup and return")
        << u"ACH=True"_qs << QList<Step>{returnMenu, cleanup, returnMenu} << 5000 << 6500 << -650 << 4680
        << QStringList{u"Command_CreditSale"_qs, u"Command_ACHSale"_qs, u"Command_CreditReturn"_qs,
                       u"Command_ACHReturn"_qs}
        << 0 << 0 << F;
    // A Setup save also hides the return buttons and restores the flag, with a height of 5000.
    QTest::newRow("return, ACH on, then save")
        << u"ACH=True"_qs << QList<Step>{returnMenu, setupSave({}, 0)} << 5000 << 5000 << -650 << 4680
        << QStringList{u"Command_CreditSale"_qs, u"Command_ACHSale"_qs} << 0 << 0 << T;
}

void TestMainLayout::layout()
{
    QFETCH(QString, atStart);
    QFETCH(QList<Step>, steps);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, shift);
    QFETCH(int, giftLeft);
    QFETCH(QStringList, shown);
    QFETCH(int, moveUpAfter);
    QFETCH(int, moveDownAfter);
    QFETCH(QString, returnButtonsHidden);

    // design is never laid out, so its rectangles are the design places every expected rectangle
    // starts from.
    const MainLayout design;
    MainLayout model;
    QVERIFY(!model.outerWidth() && !model.outerHeight()); // the window keeps its design size until laid out

    // Start-up, as the window's load runs it.
    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    // Design places are recorded before any layout, and the sale and gift columns read back as
    // 3000 and 4680 straight away.
    model.recordDesignPositions();
    QCOMPARE(model.creditColumnAtStart(), qint16(3000));
    QCOMPARE(model.giftColumnAtStart(), qint16(4680));
    // Start-up gives the first member 650 and the second 0. The Setup saves below give both the
    // same amount.
    model.setHeightsToMove(650, 0);
    model.beginLayout();
    // beginLayout already fixes the width at 5000 before any setting is read.
    QCOMPARE(model.outerWidth().value_or(-1), 5000);
    // The row's changes are applied between beginLayout and finishLayout, the same order a Setup
    // save uses below.
    applySettings(settings, atStart);
    model.finishLayout(settings);

    // Steps run in the row's order, each on the state the one before left.
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::SetupSave:
            model.setHeightsToMove(step.moveBy, step.moveBy);
            model.beginLayout();
            applySettings(settings, step.settings);
            model.finishLayout(settings);
            break;
        case Step::ReturnMenu:
            // Takes the settings. The rows expect one return button for each sale button they
            // show.
            model.toggleReturnButtons(settings);
            break;
        case Step::Cleanup:
            model.HideReturnButtons();
            break;
        }
    }

    QCOMPARE(model.outerWidth().value_or(-1), width);
    QCOMPARE(model.outerHeight().value_or(-1), height);
    QCOMPARE(model.heightToMoveUp(), qint16(moveUpAfter));
    QCOMPARE(model.heightToMoveDown(), qint16(moveDownAfter));
    // The flag is compared as the text "True" or "False", so a failure prints the same words the
    // rows use.
    QCOMPARE(model.returnButtonsHidden() ? u"True"_qs : u"False"_qs, returnButtonsHidden);

    // Each control's expected rectangle starts as its design rectangle. A member of the moved set
    // has its top shifted by the row's shift, and a gift button has its left set to the row's gift
    // column.
    for (const MainControl id : MainLayout::controls()) {
        const QString name = MainLayout::controlName(id);
        TwipsRect expected = design.control(id).rect;
        if (MainLayout::movedSet().contains(id))
            expected.top += shift;
        if (kGiftButtons.contains(name))
            expected.left = giftLeft;
        const MainLayout::Control &control = model.control(id);
        // Builds one string of the name and four numbers, so a failing compare shows which control
        // differs and in which value.
        const auto where = [&name](const TwipsRect &r) -> QString {
            return name + u": "_qs + QString::number(r.left) + u", "_qs + QString::number(r.top) + u", "_qs
                   + QString::number(r.width) + u", "_qs + QString::number(r.height);
        };
        QCOMPARE(where(control.rect), where(expected));
        // Visibility must match both ways: always-shown fields and the row's list are shown, and
        // every other control is hidden.
        const bool visible = kAlwaysShown.contains(name) || shown.contains(name);
        QVERIFY2(control.visible == visible, qPrintable(name + (visible ? u" hidden"_qs : u" shown"_qs)));
    }
    // With the set moved up, Text_Amount must sit at 1200 - 650 = 550 twips, a number fixed apart
    // from the design table.
    if (shift == -650)
        QCOMPARE(model.control(MainControl::Text_Amount).rect.top, 550);
}

void TestMainLayout::handWorkedRectangles_data()
{
    // Every rectangle written out in twips from the design places and the rules, not
    // taken from the layout's own tables: "Name Left Top Width Height shown|hidden".
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<bool>("returnMenu");
    QTest::addColumn<int>("width");
    // Heights here: 4350 = 5000 - 650 with the list hidden, 5635 = 6285 - 650 with customer fields
    // and the list hidden, and 6500 with everything shown and the Return menu open.
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("controls");

    // Defaults: the list hidden, so the moved set sits 650 higher than designed.
    QTest::newRow("defaults") << QString() << false << 5000 << 4350
                              << QStringList{
                                     u"Combo_MerchantAccountDropdown 240 120 4335 555 hidden"_qs,
                                     u"Label_Amount 360 190 975 375 shown"_qs,
                                     u"Text_Amount 360 550 2055 495 shown"_qs,
                                     u"Label_Cashier 360 1150 2055 255 shown"_qs,
                                     u"Text_Cashier 360 1390 2055 495 shown"_qs,
                                     u"Label_ReceiptNo 360 1990 1815 255 shown"_qs,
                                     u"Text_ReceiptNo 360 2230 2055 615 shown"_qs,
                                     u"Label_VantrelCustomerNo 360 2950 1935 255 hidden"_qs,
                                     u"Text_VantrelCustomerNo 360 3190 2055 615 hidden"_qs,
                                     u"Command_CreditSale 3000 550 1455 735 shown"_qs,
                                     u"Command_DebitSale 3000 1510 1455 735 hidden"_qs,
                                     u"Command_ACHSale 3000 2470 1455 735 hidden"_qs,
                                     u"Command_CreditReturn 3000 3430 1455 495 hidden"_qs,
                                     u"Command_DebitReturn 3000 4150 1455 495 hidden"_qs,
                                     u"Command_ACHReturn 3000 4870 1455 495 hidden"_qs,
                                     u"Command_GiftRedeem 4680 550 1455 735 hidden"_qs,
                                     u"Command_GiftAddValue 4680 1510 1455 735 hidden"_qs,
                                     u"Command_GiftBalance 4680 2470 1455 735 hidden"_qs,
                                 };
    // Everything on, the list shown: nothing moves; the Return menu with ACH on.
    QTest::newRow("everything shown, Return menu")
        << u"Debit=True ACH=True Gift=True Customer=True List=True"_qs << true << 6540 << 6500
        << QStringList{
               u"Combo_MerchantAccountDropdown 240 120 4335 555 shown"_qs,
               u"Label_Amount 360 840 975 375 shown"_qs,
               u"Text_Amount 360 1200 2055 495 shown"_qs,
               u"Label_Cashier 360 1800 2055 255 shown"_qs,
               u"Text_Cashier 360 2040 2055 495 shown"_qs,
               u"Label_ReceiptNo 360 2640 1815 255 shown"_qs,
               u"Text_ReceiptNo 360 2880 2055 615 shown"_qs,
               u"Label_VantrelCustomerNo 360 3600 1935 255 shown"_qs,
               u"Text_VantrelCustomerNo 360 3840 2055 615 shown"_qs,
               u"Command_CreditSale 3000 1200 1455 735 shown"_qs,
               u"Command_DebitSale 3000 2160 1455 735 shown"_qs,
               u"Command_ACHSale 3000 3120 1455 735 shown"_qs,
               u"Command_CreditReturn 3000 4080 1455 495 shown"_qs,
               u"Command_DebitReturn 3000 4800 1455 495 shown"_qs,
               u"Command_ACHReturn 3000 5520 1455 495 shown"_qs,
               u"Command_GiftRedeem 4680 1200 1455 735 shown"_qs,
               u"Command_GiftAddValue 4680 2160 1455 735 shown"_qs,
               u"Command_GiftBalance 4680 3120 1455 735 shown"_qs,
           };
    // Gift buttons alone take the credit column; customer fields on, list hidden.
    QTest::newRow("gift only, customer fields")
        << u"Credit=False Gift=True Customer=True"_qs << false << 5000 << 5635
        << QStringList{
               u"Combo_MerchantAccountDropdown 240 120 4335 555 hidden"_qs,
               u"Label_Amount 360 190 975 375 shown"_qs,
               u"Text_Amount 360 550 2055 495 shown"_qs,
               u"Label_Cashier 360 1150 2055 255 shown"_qs,
               u"Text_Cashier 360 1390 2055 495 shown"_qs,
               u"Label_ReceiptNo 360 1990 1815 255 shown"_qs,
               u"Text_ReceiptNo 360 2230 2055 615 shown"_qs,
               u"Label_VantrelCustomerNo 360 2950 1935 255 shown"_qs,
               u"Text_VantrelCustomerNo 360 3190 2055 615 shown"_qs,
               u"Command_CreditSale 3000 550 1455 735 hidden"_qs,
               u"Command_DebitSale 3000 1510 1455 735 hidden"_qs,
               u"Command_ACHSale 3000 2470 1455 735 hidden"_qs,
               u"Command_CreditReturn 3000 3430 1455 495 hidden"_qs,
               u"Command_DebitReturn 3000 4150 1455 495 hidden"_qs,
               u"Command_ACHReturn 3000 4870 1455 495 hidden"_qs,
               u"Command_GiftRedeem 3000 550 1455 735 shown"_qs,
               u"Command_GiftAddValue 3000 1510 1455 735 shown"_qs,
               u"Command_GiftBalance 3000 2470 1455 735 shown"_qs,
           };
}

void TestMainLayout::handWorkedRectangles()
{
    QFETCH(QString, atStart);
    QFETCH(bool, returnMenu);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, controls);

    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    // The settings are changed before the model is laid out, unlike layout(), where they change
    // after beginLayout.
    applySettings(settings, atStart);
    MainLayout model;
    model.recordDesignPositions();
    model.setHeightsToMove(650, 0);
    model.beginLayout();
    model.finishLayout(settings);
    if (returnMenu)
        model.toggleReturnButtons(settings);

    QCOMPARE(model.outerWidth().value_or(-1), width);
    QCOMPARE(model.outerHeight().value_or(-1), height);
    // The row must have one line for each control of the model.
    QCOMPARE(controls.size(), MainLayout::controls().size());
    for (const QString &line : controls) {
        const QStringList f = line.split(u' ');
        const MainLayout::Control &control = model.control(controlNamed(f[0]));
        // Rebuilds the line in the row's own format from the model, so a mismatch prints both
        // lines whole.
        const QString actual = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                   .arg(f[0])
                                   .arg(control.rect.left)
                                   .arg(control.rect.top)
                                   .arg(control.rect.width)
                                   .arg(control.rect.height)
                                   .arg(control.visible ? u"shown"_qs : u"hidden"_qs);
        QCOMPARE(actual, line);
    }
}

void TestMainLayout::pixelsFollowTheDesktopFont_data()
{
    // Pixels worked out by hand: twips x dpi / 1440, times the desktop font's points / 9
    // when that is larger, rounded. The default layout: the window 5000 x 4350 twips,
    // Text_Amount at 360, 550, 2055 x 495, Command_CreditSale at 3000, 550, 1455 x 735.
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("amount");
    QTest::addColumn<QRect>("creditSale");

    // At 96 dpi and 9 pt the factor is 1: 5000 x 96 / 1440 = 333.3 gives 333, 550 x 96 / 1440 =
    // 36.7 gives 37, and 1455 gives 97.
    QTest::newRow("9 pt, the design") << 9.0 << 96 << QSize(333, 290) << QRect(24, 37, 137, 33)
                                      << QRect(200, 37, 97, 49);
    // At 11 pt the factor is 11 / 9: 333.3 x 11 / 9 = 407.4 gives 407, and Text_Amount's 137
    // becomes 167.4, so 167.
    QTest::newRow("11 pt") << 11.0 << 96 << QSize(407, 354) << QRect(29, 45, 167, 40) << QRect(244, 45, 119, 60);
    QTest::newRow("14 pt") << 14.0 << 96 << QSize(519, 451) << QRect(37, 57, 213, 51) << QRect(311, 57, 151, 76);
    // 8 / 9 is below 1, so the design pixels stay.
    QTest::newRow("8 pt keeps the design") << 8.0 << 96 << QSize(333, 290) << QRect(24, 37, 137, 33)
                                           << QRect(200, 37, 97, 49);
    // At 144 dpi, 5000 x 144 / 1440 = 500, and times 11 / 9 that is 611.1, so 611.
    QTest::newRow("11 pt at 144 dpi") << 11.0 << 144 << QSize(611, 532) << QRect(44, 67, 251, 61)
                                      << QRect(367, 67, 178, 90);
}

void TestMainLayout::pixelsFollowTheDesktopFont()
{
    QFETCH(qreal, points);
    QFETCH(int, dpi);
    QFETCH(QSize, outer);
    QFETCH(QRect, amount);
    QFETCH(QRect, creditSale);

    SettingsTable settings = SettingsFiles::defaultReceiptHeaderFooter();
    MainLayout model;
    // Both axes get the same dpi, and fontScale turns the desktop's point size into the scale
    // factor.
    model.setScale({qreal(dpi), qreal(dpi), fontScale(points)});
    // There is no outer pixel size before a layout has run.
    QVERIFY(!model.outerPixels());
    model.recordDesignPositions();
    model.setHeightsToMove(650, 0);
    model.beginLayout();
    model.finishLayout(settings);

    QCOMPARE(model.outerPixels().value_or(QSize()), outer);
    QCOMPARE(model.pixels(MainControl::Text_Amount), amount);
    QCOMPARE(model.pixels(MainControl::Command_CreditSale), creditSale);
    // The twips stay as designed; only their pixels grow.
    QCOMPARE(model.control(MainControl::Text_Amount).rect, (TwipsRect{360, 550, 2055, 495}));
}

QTEST_GUILESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
