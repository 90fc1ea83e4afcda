#pragma once

#include "platform/twips.h"
#include "settings/settingstable.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace vtl {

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

    MainLayout();

    // Control names in tab order.
    static const QStringList &controlNames();
    // The controls the merchant list's space is taken from or given back to.
    static const QStringList &movedSet();

    Control &control(const QString &name) { return m_controls[name]; }
    const Control &control(const QString &name) const { return *m_controls.constFind(name); }

    std::optional<int> outerWidth;
    std::optional<int> outerHeight;

    qint16 defaultCreditSaleButtonPosition = 0;
    qint16 defaultGiftRedeemButtonPosition = 0;
    qint16 HeightToMoveUp = 0;
    qint16 HeightToMoveDown = 0;
    QString ReturnButtonsHidden;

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
    QHash<QString, Control> m_controls;
};

} // namespace vtl
