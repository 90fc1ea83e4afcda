#include "dialogs/numberfieldguard.h"

#include "settings/numberformat.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace vtl {

namespace {

const QString kNotANumber = QStringLiteral("You Must Enter a Number.");

bool isClickOrWheel(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

NumberFieldGuard::NumberFieldGuard(QWidget *window) : QObject(window), m_window(window) {}

void NumberFieldGuard::guard(QLineEdit *field)
{
    m_fields.append(field);
    field->installEventFilter(this);
}

bool NumberFieldGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (dropsRefusedClick(watched, event))
        return true;
    if (event->type() != QEvent::FocusOut || m_refusing)
        return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || !m_fields.contains(field) || !leavesForWindowControl(field, event) || parseAmount(field->text()))
        return false;
    refuse(field, event);
    return true; // the field keeps its focus, so it must not act on losing it
}

// The toolkit announces a focus move to the old control after it has chosen the new
// one, so the new focus is known here.
bool NumberFieldGuard::leavesForWindowControl(QLineEdit *field, QEvent *event) const
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false; // another window, a message box or the field's own menu
    const QWidget *next = QApplication::focusWidget();
    return next && next != field && next->window() == m_window;
}

void NumberFieldGuard::refuse(QLineEdit *field, QEvent *event)
{
    m_refusing = true;
    field->setFocus(Qt::OtherFocusReason);
    m_refusing = false;
    if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && !m_dropNextClick) {
        m_dropNextClick = true;
        qApp->installEventFilter(this);
    }
    if (!m_clerkToBeTold) {
        m_clerkToBeTold = true;
        // Told once the move has run its course, not in the middle of it.
        QTimer::singleShot(0, this, &NumberFieldGuard::tellClerk);
    }
}

// A press (or wheel turn) gives the focus before it reaches its control: once that
// focus move was refused, the event itself is dropped.
bool NumberFieldGuard::dropsRefusedClick(QObject *watched, QEvent *event)
{
    if (!m_dropNextClick || !isClickOrWheel(event) || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    stopDroppingClicks();
    return true;
}

void NumberFieldGuard::stopDroppingClicks()
{
    m_dropNextClick = false;
    qApp->removeEventFilter(this);
}

void NumberFieldGuard::tellClerk()
{
    if (m_dropNextClick)
        stopDroppingClicks();
    m_clerkToBeTold = false;
    showMessage(m_window, kNotANumber);
}

} // namespace vtl
