#include "dialogs/settingswindow.h"

#include "dialogs/numberfieldguard.h"
#include "platform/labelfit.h"
#include "platform/namedcombobox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

namespace {

template <typename T>
T *placed(T *widget, const char *name, const TwipsRect &place)
{
    widget->setObjectName(QString::fromLatin1(name));
    placeInTwips(widget, place);
    return widget;
}

} // namespace

SettingsWindow::SettingsWindow(const QString &objectName, const QString &captionBeforeVersion, int clientWidth,
                               int clientHeight, QWidget *parent)
    : QDialog(parent), m_numberFields(new NumberFieldGuard(this))
{
    setObjectName(objectName);
    setWindowTitle(captionBeforeVersion + QStringLiteral(VTL_VERSION_TEXT));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(twipsToPixels(clientWidth, logicalDpiX()), twipsToPixels(clientHeight, logicalDpiY()));
}

QLabel *SettingsWindow::addLabel(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QLabel(caption, this), name, place);
}

QLineEdit *SettingsWindow::addField(const char *name, const TwipsRect &place)
{
    return placed(new QLineEdit(this), name, place);
}

QCheckBox *SettingsWindow::addCheckBox(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QCheckBox(caption, this), name, place);
}

QPushButton *SettingsWindow::addButton(const char *name, const QString &caption, const TwipsRect &place)
{
    auto *button = placed(new QPushButton(caption, this), name, place);
    button->setAutoDefault(false);
    return button;
}

QComboBox *SettingsWindow::addList(const char *name, const TwipsRect &place)
{
    return placed(new NamedComboBox(this), name, place);
}

void SettingsWindow::checkNumberOnLeaving(QLineEdit *field)
{
    m_numberFields->guard(field);
}

void SettingsWindow::chainTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void SettingsWindow::fitCaptions()
{
    fitLabelsToCaptions(this);
    fitCheckBoxesToCaptions(this);
    fitButtonsToCaptions(this);
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes nothing here: the window has no cancel button.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

std::int16_t checkValue(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

} // namespace vtl
