#include "widgets/formwindow.h"

#include "widgets/labelfit.h"
#include "widgets/namedcombobox.h"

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

FormWindow::FormWindow(const QString &objectName, const QString &caption, EscapeKey escape, QWidget *parent)
    : QDialog(parent), m_escape(escape)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void FormWindow::setDesignFrame(int clientWidth, int clientHeight)
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(twipsToPixels(clientWidth, logicalDpiX()), twipsToPixels(clientHeight, logicalDpiY()));
}

QLabel *FormWindow::addLabel(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QLabel(caption, this), name, place);
}

QLineEdit *FormWindow::addField(const char *name, const TwipsRect &place)
{
    return placed(new QLineEdit(this), name, place);
}

QCheckBox *FormWindow::addCheckBox(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QCheckBox(caption, this), name, place);
}

QPushButton *FormWindow::addButton(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(newButton(QString::fromLatin1(name), caption, this), name, place);
}

QComboBox *FormWindow::addList(const char *name, const TwipsRect &place)
{
    return placed(new NamedComboBox(this), name, place);
}

QPushButton *FormWindow::newButton(const QString &name, const QString &caption, QWidget *container)
{
    auto *button = new QPushButton(caption, container);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void FormWindow::chainTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void FormWindow::fitCaptions()
{
    fitLabelsToCaptions(this);
    fitCheckBoxesToCaptions(this);
    fitButtonsToCaptions(this);
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_escape == EscapeKey::PressesNothing)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace vtl
