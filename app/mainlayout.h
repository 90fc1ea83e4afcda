#pragma once

#include "settings/settingstable.h"
#include "widgets/twips.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vtl {

// The main window's controls, in tab order; the labels take no focus.
enum class MainControl {
    Text_Amount,
    Text_Cashier,
    Text_ReceiptNo,
    Text_VantrelCustomerNo,
    Command_CreditSale,
    Command_DebitSale,
    Command_ACHSale,
    Command_CreditReturn,
    Command_DebitReturn,
    Command_ACHReturn,
    Combo_MerchantAccountDropdown,
    Command_GiftRedeem,
    Command_GiftAddValue,
    Command_GiftBalance,
    Label_Amount,
    Label_Cashier,
    Label_ReceiptNo,
    Label_VantrelCustomerNo,
};
inline constexpr int kMainControlCount = int(MainControl::Label_VantrelCustomerNo) + 1;

// The main window's geometry in twips, without widgets: each control's place, size and
// visibility, and the window's outer size (frame, title bar and menu bar included)
// once the layout rules have set it. The window follows this model.
class MainLayout
{
public:
    struct Control
    {
        TwipsRect rect;
        bool visible = true;
    };

    static constexpr int kDesignClientWidth = 6525;
    static constexpr int kDesignClientHeight = 6210;
    // Outer sizes the layout rules give the window.
    static constexpr int kNarrowWidth = 5000;   // without the gift column
    static constexpr int kGiftWidth = 6540;     // with it
    static constexpr int kShortHeight = 5000;   // without the customer fields
    static constexpr int kCustomerHeight = 6285; // with them
    static constexpr int kACHReturnHeight = 6500; // the Return menu showing ACH Return
    // From one column of buttons to the next.
    static constexpr int kColumnStep = 1680;

    MainLayout();

    // Every control, in tab order.
    static const QList<MainControl> &controls();
    // The control's object name, as the window and its tests know it.
    static QString controlName(MainControl control);
    // The controls the merchant list's space is taken from or given back to.
    static const QList<MainControl> &movedSet();

    Control &control(MainControl control) { return m_controls[int(control)]; }
    const Control &control(MainControl control) const { return m_controls[int(control)]; }

    // The outer size the rules last set; none before the first layout.
    std::optional<int> outerWidth() const { return m_outerWidth; }
    std::optional<int> outerHeight() const { return m_outerHeight; }

    // How far the next finishLayout() moves the moved set up (merchant list hidden) or
    // down (shown); the amount it uses is consumed.
    void setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown);
    qint16 heightToMoveUp() const { return HeightToMoveUp; }
    qint16 heightToMoveDown() const { return HeightToMoveDown; }
    // The lefts of the credit and gift columns as recordDesignPositions() found them.
    qint16 creditColumnAtStart() const { return defaultCreditSaleButtonPosition; }
    qint16 giftColumnAtStart() const { return defaultGiftRedeemButtonPosition; }
    bool returnButtonsHidden() const { return ReturnButtonsHidden; }

    // How twips become pixels on the window's screen with its desktop font.
    void setScale(const TwipsScale &scale) { m_scale = scale; }
    const TwipsScale &scale() const { return m_scale; }
    // The control's place, and the outer size the rules last set, in pixels.
    QRect pixels(MainControl id) const { return m_scale.rect(control(id).rect); }
    std::optional<QSize> outerPixels() const;
    // The design client area in pixels, which the window has before the first layout.
    QSize designClientPixels() const { return m_scale.size(kDesignClientWidth, kDesignClientHeight); }

    // Start-up: remember where the credit and gift columns were designed.
    void recordDesignPositions();
    void HideReturnButtons();
    // The re-layout, before the settings files are loaded: return buttons hidden,
    // the narrow width.
    void beginLayout();
    // The re-layout after loading: buttons, fields and the merchant list from the
    // settings; the move of the merchant list's space is consumed.
    void finishLayout(SettingsTable &settings);
    // The Return menu. True when it set the window height.
    bool toggleReturnButtons(SettingsTable &settings);

private:
    std::array<Control, kMainControlCount> m_controls;
    std::optional<int> m_outerWidth;
    std::optional<int> m_outerHeight;
    TwipsScale m_scale;
    qint16 defaultCreditSaleButtonPosition = 0;
    qint16 defaultGiftRedeemButtonPosition = 0;
    qint16 HeightToMoveUp = 0;
    qint16 HeightToMoveDown = 0;
    bool ReturnButtonsHidden = false;
};

} // namespace vtl
