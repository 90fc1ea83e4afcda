/*
 * Holds the main window's control geometry as plain data and applies the show, hide and move rules
 * that the settings drive. A constant design table gives each control its object name, twips
 * rectangle and starting visibility, and the constructor copies it into the per-control array
 * indexed by MainControl. The expected order is recordDesignPositions() once after construction,
 * then beginLayout() and finishLayout() around each settings load, with toggleReturnButtons() from
 * the Return menu. finishLayout() places the gift column from the lefts that
 * recordDesignPositions() saved, so before that call it would place it from zero.
 */
#include "app/mainlayout.h"

#include "settings/receiptkeys.h"

namespace vtl {

namespace {

// One row of the design table: the control it describes, its object name, its designed place in
// twips and whether it starts visible.
struct DesignControl
{
    MainControl id;
    const char *name;
    TwipsRect rect;
    bool visible;
};

// Design places, in tab order.
constexpr DesignControl kDesign[] = {
    {MainControl::Text_Amount, "Text_Amount", {360, 1200, 2055, 495}, true},
    {MainControl::Text_Cashier, "Text_Cashier", {360, 2040, 2055, 495}, true},
    {MainControl::Text_ReceiptNo, "Text_ReceiptNo", {360, 2880, 2055, 615}, true},
    {MainControl::Text_VantrelCustomerNo, "Text_VantrelCustomerNo", {360, 3840, 2055, 615}, true},
    {MainControl::Command_CreditSale, "Command_CreditSale", {3000, 1200, 1455, 735}, true},
    {MainControl::Command_DebitSale, "Command_DebitSale", {3000, 2160, 1455, 735}, true},
    {MainControl::Command_ACHSale, "Command_ACHSale", {3000, 3120, 1455, 735}, true},
    {MainControl::Command_CreditReturn, "Command_CreditReturn", {3000, 4080, 1455, 495}, false},
    {MainControl::Command_DebitReturn, "Command_DebitReturn", {3000, 4800, 1455, 495}, false},
    {MainControl::Command_ACHReturn, "Command_ACHReturn", {3000, 5520, 1455, 495}, false},
    {MainControl::Combo_MerchantAccountDropdown, "Combo_MerchantAccountDropdown", {240, 120, 4335, 555}, true},
    {MainControl::Command_GiftRedeem, "Command_GiftRedeem", {4680, 1200, 1455, 735}, true},
    {MainControl::Command_GiftAddValue, "Command_GiftAddValue", {4680, 2160, 1455, 735}, true},
    {MainControl::Command_GiftBalance, "Command_GiftBalance", {4680, 3120, 1455, 735}, true},
    {MainControl::Label_Amount, "Label_Amount", {360, 840, 975, 375}, true},
    {MainControl::Label_Cashier, "Label_Cashier", {360, 1800, 2055, 255}, true},
    {MainControl::Label_ReceiptNo, "Label_ReceiptNo", {360, 2640, 1815, 255}, true},
    {MainControl::Label_VantrelCustomerNo, "Label_VantrelCustomerNo", {360, 3600, 1935, 255}, true},
};

// Checked at compile time: each row's id must equal its position, because controlName() indexes
// the table by the enum value and controls() takes its tab order from the table's order.
constexpr bool inEnumOrder()
{
    int index = 0;
    for (const DesignControl &d : kDesign) {
        if (int(d.id) != index++)
            return false;
    }
    // A short table fails here even when the rows it has are in order. For example, 17 rows end
    // with index 17 against a count of 18.
    return index == kMainControlCount;
}
static_assert(inEnumOrder(), "one design row a control, in the order of MainControl");

// The three buttons that the Return menu shows and hides together.
constexpr MainControl kReturnButtons[] = {MainControl::Command_CreditReturn, MainControl::Command_DebitReturn,
                                          MainControl::Command_ACHReturn};
// The gift column, which finishLayout() shows, hides and moves as one.
constexpr MainControl kGiftButtons[] = {MainControl::Command_GiftRedeem, MainControl::Command_GiftAddValue,
                                        MainControl::Command_GiftBalance};

} // namespace

// Visibility starts as designed: the three return buttons are hidden and the rest are shown. The
// outer size stays unset.
MainLayout::MainLayout()
{
    for (const DesignControl &d : kDesign)
        m_controls[int(d.id)] = Control{d.rect, d.visible};
}

const QList<MainControl> &MainLayout::controls()
{
    // Built on the first call from the design table, so the list keeps the table's tab order.
    static const QList<MainControl> all = [] {
        QList<MainControl> result;
        for (const DesignControl &d : kDesign)
            result.append(d.id);
        return result;
    }();
    return all;
}

QString MainLayout::controlName(MainControl control)
{
    // Direct index into the design table, which the static_assert above keeps in step with the
    // enum.
    return QString::fromLatin1(kDesign[int(control)].name);
}

const QList<MainControl> &MainLayout::movedSet()
{
    // Every control except the merchant list itself: 17 of the 18.
    static const QList<MainControl> moved{
        MainControl::Label_Amount,         MainControl::Text_Amount,
        MainControl::Label_Cashier,        MainControl::Text_Cashier,
        MainControl::Label_ReceiptNo,      MainControl::Text_ReceiptNo,
        MainControl::Label_VantrelCustomerNo, MainControl::Text_VantrelCustomerNo,
        MainControl::Command_CreditSale,   MainControl::Command_DebitSale,
        MainControl::Command_CreditReturn, MainControl::Command_DebitReturn,
        MainControl::Command_ACHSale,      MainControl::Command_ACHReturn,
        MainControl::Command_GiftRedeem,   MainControl::Command_GiftAddValue,
        MainControl::Command_GiftBalance,
    };
    return moved;
}

std::optional<QSize> MainLayout::outerPixels() const
{
    // Both dimensions must have been set by some rule. beginLayout() alone sets only the width, so
    // after it this still returns none.
    if (!m_outerWidth || !m_outerHeight)
        return std::nullopt;
    return m_scale.size(*m_outerWidth, *m_outerHeight);
}

void MainLayout::recordDesignPositions()
{
    // With the design table as it stands these are 3000 and 4680 twips. This must run before
    // finishLayout() moves the gift column, or the moved left is saved instead.
    defaultCreditSaleButtonPosition = static_cast<qint16>(control(MainControl::Command_CreditSale).rect.left);
    defaultGiftRedeemButtonPosition = static_cast<qint16>(control(MainControl::Command_GiftRedeem).rect.left);
}

void MainLayout::setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown)
{
    // Both are kept until finishLayout() consumes the one its merchant-list branch uses; the other
    // stays for a later call.
    HeightToMoveUp = heightToMoveUp;
    HeightToMoveDown = heightToMoveDown;
}

void MainLayout::HideReturnButtons()
{
    for (const MainControl id : kReturnButtons)
        control(id).visible = false;
    // The flag makes the next toggleReturnButtons() show the buttons again.
    ReturnButtonsHidden = true;
}

void MainLayout::beginLayout()
{
    ReturnButtonsHidden = true;
    HideReturnButtons();
    // The height is left as it was; finishLayout() sets it for the new settings.
    m_outerWidth = kNarrowWidth;
}

void MainLayout::finishLayout(SettingsTable &settings)
{
    const bool credit = settings.flag(ReceiptKey::DisplayCreditButtons);
    const bool debit = settings.flag(ReceiptKey::DisplayDebitButtons);
    const bool ach = settings.flag(ReceiptKey::DisplayACHButtons);
    // Each sale button follows its own flag.
    control(MainControl::Command_CreditSale).visible = credit;
    control(MainControl::Command_DebitSale).visible = debit;
    control(MainControl::Command_ACHSale).visible = ach;

    const bool gift = settings.flag(ReceiptKey::DisplayGiftButtons);
    for (const MainControl id : kGiftButtons)
        control(id).visible = gift;
    // With the gift column the window is 6540 twips wide, without it 5000.
    m_outerWidth = gift ? kGiftWidth : kNarrowWidth;

    // With no sale button showing, the gift column takes the sale column's place: 4680 - 1680 =
    // 3000 twips. The width is then narrow even when the gift buttons show. Otherwise the column
    // sits at 3000 + 1680 = 4680, its design place.
    if (!credit && !debit && !ach) {
        for (const MainControl id : kGiftButtons)
            control(id).rect.left = defaultGiftRedeemButtonPosition - kColumnStep;
        m_outerWidth = kNarrowWidth;
    } else {
        for (const MainControl id : kGiftButtons)
            control(id).rect.left = defaultCreditSaleButtonPosition + kColumnStep;
    }

    const bool customer = settings.flag(ReceiptKey::DisplayCustomerFieldsAndButtons);
    control(MainControl::Label_VantrelCustomerNo).visible = customer;
    control(MainControl::Text_VantrelCustomerNo).visible = customer;
    // The height is reset from the customer flag before the merchant-list move below, so that move
    // applies to 6285 or to 5000.
    m_outerHeight = customer ? kCustomerHeight : kShortHeight;

    Control &list = control(MainControl::Combo_MerchantAccountDropdown);
    // List hidden: the moved set rises by HeightToMoveUp and the window shrinks by the same
    // amount. The amount is then zeroed, so a second call does not move again. For example, 600 on
    // a height of 5000 gives 4400.
    if (!settings.flag(ReceiptKey::DisplayMerchantAccountDropdown)) {
        list.visible = false;
        for (const MainControl id : movedSet())
            control(id).rect.top -= HeightToMoveUp;
        *m_outerHeight -= HeightToMoveUp;
        HeightToMoveUp = 0;
    } else {
        // List shown: the same as above, downwards with HeightToMoveDown.
        list.visible = true;
        for (const MainControl id : movedSet())
            control(id).rect.top += HeightToMoveDown;
        *m_outerHeight += HeightToMoveDown;
        HeightToMoveDown = 0;
    }
}

// The first call shows each return button whose sale kind is enabled, and the flag flips even when
// none is. Only the ACH return sets the height, to 6500. The next call hides all three and sets
// the short height of 5000, which drops the customer-field height. The result tells the caller
// whether the height changed.
bool MainLayout::toggleReturnButtons(SettingsTable &settings)
{
    bool heightSet = false;
    if (ReturnButtonsHidden) {
        if (settings.flag(ReceiptKey::DisplayCreditButtons))
            control(MainControl::Command_CreditReturn).visible = true;
        if (settings.flag(ReceiptKey::DisplayDebitButtons))
            control(MainControl::Command_DebitReturn).visible = true;
        if (settings.flag(ReceiptKey::DisplayACHButtons)) {
            control(MainControl::Command_ACHReturn).visible = true;
            m_outerHeight = kACHReturnHeight;
            heightSet = true;
        }
        ReturnButtonsHidden = false;
    } else {
        HideReturnButtons();
        m_outerHeight = kShortHeight;
        heightSet = true;
    }
    return heightSet;
}

} // namespace vtl
