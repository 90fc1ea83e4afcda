/*
 * Holds what every settings window shares. The constructor sets the caption, the Escape behaviour
 * and the twip frame. All number fields a window registers share one NumberFieldGuard, which is
 * created as the window's child.
 */
#include "dialogs/settingswindow.h"

#include "dialogs/numberfieldguard.h"

#include <QCheckBox>

namespace vtl {

SettingsWindow::SettingsWindow(const QString &objectName, const QString &captionBeforeVersion, int clientWidth,
                               int clientHeight, QWidget *parent)
    : FormWindow(objectName, captionBeforeVersion + QStringLiteral(VTL_VERSION_TEXT), EscapeKey::PressesNothing,
                 parent),
      m_numberFields(new NumberFieldGuard(this))
{
    setDesignFrame(clientWidth, clientHeight);
}

void SettingsWindow::checkNumberOnLeaving(QLineEdit *field)
{
    m_numberFields->guard(field);
}

// A checked box is stored as 1 and an unchecked box as 0.
std::int16_t checkValue(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace vtl
