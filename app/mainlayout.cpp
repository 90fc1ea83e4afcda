#include "app/mainlayout.h"

#include "settings/receiptkeys.h"

namespace vtl {

namespace {

struct DesignControl
{
    const char *name;
    TwipsRect rect;
    bool visible;
};

// Design places, in tab order.
constexpr DesignControl kDesign[] = {
    {"Text_Amount", {360, 1200, 2055, 495}, true},
    {"Text_Cashier", {360, 2040, 2055, 495}, true},
    {"Text_ReceiptNo", {360, 2880, 2055, 615}, true},
    {"Text_VantrelCustomerNo", {360, 3840, 2055, 615}, true},
    {"Command_CreditSale", {3000, 1200, 1455, 735}, true},
    {"Command_DebitSale", {3000, 2160, 1455, 735}, true},
    {"Command_ACHSale", {3000, 3120, 1455, 735}, true},
    {"Command_CreditReturn", {3000, 4080, 1455, 495}, false},
    {"Command_DebitReturn", {3000, 4800, 1455, 495}, false},
    {"Command_ACHReturn", {3000, 5520, 1455, 495}, false},
    {"Combo_MerchantAccountDropdown", {240, 120, 4335, 555}, true},
    {"Command_GiftRedeem", {4680, 1200, 1455, 735}, true},
    {"Command_GiftAddValue", {4680, 2160, 1455, 735}, true},
    {"Command_GiftBalance", {4680, 3120, 1455, 735}, true},
    {"Label_Amount", {360, 840, 975, 375}, true},
    {"Label_Cashier", {360, 1800, 2055, 255}, true},
    {"Label_ReceiptNo", {360, 2640, 1815, 255}, true},
    {"Label_VantrelCustomerNo", {360, 3600, 1935, 255}, true},
};

const QString kReturnButtons[] = {QStringLiteral("Command_CreditReturn"), QStringLiteral("Command_DebitReturn"),
                                  QStringLiteral("Command_ACHReturn")};
const QString kGiftButtons[] = {QStringLiteral("Command_GiftRedeem"), QStringLiteral("Command_GiftAddValue"),
                                QStringLiteral("Command_GiftBalance")};

} // namespace

MainLayout::MainLayout()
{
    for (const DesignControl &d : kDesign)
        m_controls.insert(QString::fromLatin1(d.name), Control{d.rect, d.visible});
}

const QStringList &MainLayout::controlNames()
{
    static const QStringList names = [] {
        QStringList result;
        for (const DesignControl &d : kDesign)
            result.append(QString::fromLatin1(d.name));
        return result;
    }();
    return names;
}

const QStringList &MainLayout::movedSet()
{
    static const QStringList names{
        QStringLiteral("Label_Amount"),         QStringLiteral("Text_Amount"),
        QStringLiteral("Label_Cashier"),        QStringLiteral("Text_Cashier"),
        QStringLiteral("Label_ReceiptNo"),      QStringLiteral("Text_ReceiptNo"),
        QStringLiteral("Label_VantrelCustomerNo"), QStringLiteral("Text_VantrelCustomerNo"),
        QStringLiteral("Command_CreditSale"),   QStringLiteral("Command_DebitSale"),
        QStringLiteral("Command_CreditReturn"), QStringLiteral("Command_DebitReturn"),
        QStringLiteral("Command_ACHSale"),      QStringLiteral("Command_ACHReturn"),
        QStringLiteral("Command_GiftRedeem"),   QStringLiteral("Command_GiftAddValue"),
        QStringLiteral("Command_GiftBalance"),
    };
    return names;
}

void MainLayout::recordDesignPositions()
{
    defaultCreditSaleButtonPosition = static_cast<qint16>(control(QStringLiteral("Command_CreditSale")).rect.left);
    defaultGiftRedeemButtonPosition = static_cast<qint16>(control(QStringLiteral("Command_GiftRedeem")).rect.left);
}

void MainLayout::HideReturnButtons()
{
    for (const QString &name : kReturnButtons)
        control(name).visible = false;
    ReturnButtonsHidden = QStringLiteral("True");
}

void MainLayout::beginLayout()
{
    ReturnButtonsHidden = QStringLiteral("True");
    HideReturnButtons();
    outerWidth = 5000;
}

void MainLayout::finishLayout(SettingsTable &settings)
{
    const bool credit = settings.flag(ReceiptKey::DisplayCreditButtons);
    const bool debit = settings.flag(ReceiptKey::DisplayDebitButtons);
    const bool ach = settings.flag(ReceiptKey::DisplayACHButtons);
    control(QStringLiteral("Command_CreditSale")).visible = credit;
    control(QStringLiteral("Command_DebitSale")).visible = debit;
    control(QStringLiteral("Command_ACHSale")).visible = ach;

    const bool gift = settings.flag(ReceiptKey::DisplayGiftButtons);
    for (const QString &name : kGiftButtons)
        control(name).visible = gift;
    outerWidth = gift ? 6540 : 5000;

    if (!credit && !debit && !ach) {
        for (const QString &name : kGiftButtons)
            control(name).rect.left = defaultGiftRedeemButtonPosition - 1680;
        outerWidth = 5000;
    } else {
        for (const QString &name : kGiftButtons)
            control(name).rect.left = defaultCreditSaleButtonPosition + 1680;
    }

    const bool customer = settings.flag(ReceiptKey::DisplayCustomerFieldsAndButtons);
    control(QStringLiteral("Label_VantrelCustomerNo")).visible = customer;
    control(QStringLiteral("Text_VantrelCustomerNo")).visible = customer;
    outerHeight = customer ? 6285 : 5000;

    Control &list = control(QStringLiteral("Combo_MerchantAccountDropdown"));
    if (!settings.flag(ReceiptKey::DisplayMerchantAccountDropdown)) {
        list.visible = false;
        for (const QString &name : movedSet())
            control(name).rect.top -= HeightToMoveUp;
        *outerHeight -= HeightToMoveUp;
        HeightToMoveUp = 0;
    } else {
        list.visible = true;
        for (const QString &name : movedSet())
            control(name).rect.top += HeightToMoveDown;
        *outerHeight += HeightToMoveDown;
        HeightToMoveDown = 0;
    }
}

bool MainLayout::toggleReturnButtons(SettingsTable &settings)
{
    bool heightSet = false;
    if (SettingsValue(ReturnButtonsHidden).toFlag()) {
        if (settings.flag(ReceiptKey::DisplayCreditButtons))
            control(QStringLiteral("Command_CreditReturn")).visible = true;
        if (settings.flag(ReceiptKey::DisplayDebitButtons))
            control(QStringLiteral("Command_DebitReturn")).visible = true;
        if (settings.flag(ReceiptKey::DisplayACHButtons)) {
            control(QStringLiteral("Command_ACHReturn")).visible = true;
            outerHeight = 6500;
            heightSet = true;
        }
        ReturnButtonsHidden = QStringLiteral("False");
    } else {
        HideReturnButtons();
        outerHeight = 5000;
        heightSet = true;
    }
    return heightSet;
}

} // namespace vtl
