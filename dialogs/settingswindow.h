#pragma once

#include "platform/twips.h"

#include <QDialog>
#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

class NumberFieldGuard;

// What the settings windows share: an ordinary sizable frame, a caption ending in the
// version text, a client area and controls placed in twips, and no default or cancel
// button, so Enter and Escape press nothing; closing by the frame does what Cancel
// does (the window is rejected, nothing is written).
class SettingsWindow : public QDialog
{
    Q_OBJECT
protected:
    SettingsWindow(const QString &objectName, const QString &captionBeforeVersion, int clientWidth, int clientHeight,
                   QWidget *parent);

    QLabel *addLabel(const char *name, const QString &caption, const TwipsRect &place);
    QLineEdit *addField(const char *name, const TwipsRect &place);
    QCheckBox *addCheckBox(const char *name, const QString &caption, const TwipsRect &place);
    QPushButton *addButton(const char *name, const QString &caption, const TwipsRect &place);
    // A drop-down list that assistive technology reads by its accessible name.
    QComboBox *addList(const char *name, const TwipsRect &place);

    // Leaving `field` for another control of this window is refused while its text is
    // not a number.
    void checkNumberOnLeaving(QLineEdit *field);
    // Tab goes through `controls` in this order; hidden ones are passed over.
    void chainTabOrder(std::initializer_list<QWidget *> controls);
    // Labels and check boxes whose captions would be cut grow to fit them, as far as
    // the next control to their right allows. Run once every control is placed.
    void fitCaptions();

    void keyPressEvent(QKeyEvent *event) override;

private:
    NumberFieldGuard *m_numberFields;
};

// A check box's value as the settings windows store it: the integer 1 or 0.
std::int16_t checkValue(const QCheckBox *box);

} // namespace vtl
