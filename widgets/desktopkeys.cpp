#include "widgets/desktopkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace vtl {

namespace {

// Some styles (Fusion among them) mark a menu bar item only while its menu is open,
// and these items open none: the item chosen from the keyboard is drawn as an open one.
class ChosenItemStyle final : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected)) {
            QStyleOptionMenuItem chosen(*item);
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The bar enters and leaves its keyboard mode on a lone Alt press and release, which
// it watches for in its window; F10 goes the same way.
void toggleKeyboardMode(QMenuBar *bar)
{
    QWidget *window = bar->window();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
}

class AltLetterFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(watched))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Alt stands for AltGr on some keyboards, which does type characters.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
        return modifiers == Qt::AltModifier && !key->text().isEmpty() && key->text().front().isPrint();
    }
};

} // namespace

void giveMenuBarDesktopKeys(QMenuBar *bar)
{
    auto *style = new ChosenItemStyle;
    style->setParent(bar);
    bar->setStyle(style);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { toggleKeyboardMode(bar); });
}

void keepAltLettersOutOfFields(QObject *owner)
{
    qApp->installEventFilter(new AltLetterFilter(owner));
}

} // namespace vtl
