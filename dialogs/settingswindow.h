#pragma once

#include "widgets/formwindow.h"

#include <cstdint>

namespace vtl {

class NumberFieldGuard;

// What the settings windows share: an ordinary sizable frame, a caption ending in the
// version text, a client area and controls placed in twips, and no default or cancel
// button, so Enter and Escape press nothing; closing by the frame does what Cancel
// does (the window is rejected, nothing is written).
class SettingsWindow : public FormWindow
{
    Q_OBJECT
protected:
    SettingsWindow(const QString &objectName, const QString &captionBeforeVersion, int clientWidth, int clientHeight,
                   QWidget *parent);

    // Leaving `field` for another control of this window is refused while its text is
    // not a number.
    void checkNumberOnLeaving(QLineEdit *field);

private:
    NumberFieldGuard *m_numberFields;
};

// A check box's value as the settings windows store it: the integer 1 or 0.
std::int16_t checkValue(const QCheckBox *box);

} // namespace vtl
