/*
 * Builds the program's dialogs from a design measured in twips. setDesignFrame creates the client
 * widget, so it runs before the add functions, which place named controls into that client.
 * fitCaptions then first moves columns to make room and only then widens labels, check boxes and
 * buttons. When a designed window is shown, fitIntoScreen weighs its framed size against the
 * screen's free area and may wrap the client in a scroll area, shrink the window or move it.
 * Escape is swallowed or passed on according to the EscapeKey given at construction.
 */
#include "widgets/formwindow.h"

#include "widgets/labelfit.h"
#include "widgets/namedcombobox.h"
#include "widgets/screenplace.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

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
    // Replaces the dialog's flags with an ordinary window frame that has minimize, maximize and
    // close buttons.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    const QSize size = twipsScale(this).size(clientWidth, clientHeight);
    // The client is made only once, so a later call resizes the same client and keeps the controls
    // placed in it.
    if (!m_client) {
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("client"));
    }
    // The client sits in no layout until the window scrolls, so both it and the window are sized
    // by hand.
    m_client->resize(size);
    resize(size);
}

QLabel *FormWindow::addLabel(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QLabel(caption, m_client), name, place);
}

QLineEdit *FormWindow::addField(const char *name, const TwipsRect &place)
{
    return placed(new QLineEdit(m_client), name, place);
}

QCheckBox *FormWindow::addCheckBox(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(new QCheckBox(caption, m_client), name, place);
}

QPushButton *FormWindow::addButton(const char *name, const QString &caption, const TwipsRect &place)
{
    return placed(newButton(QString::fromLatin1(name), caption, m_client), name, place);
}

QComboBox *FormWindow::addList(const char *name, const TwipsRect &place)
{
    return placed(new NamedComboBox(m_client), name, place);
}

QPushButton *FormWindow::newButton(const QString &name, const QString &caption, QWidget *container)
{
    auto *button = new QPushButton(caption, container);
    button->setObjectName(name);
    // QDialog otherwise makes its push buttons auto-default, and Enter would press one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void FormWindow::chainTabOrder(std::initializer_list<QWidget *> controls)
{
    // Links neighbouring pairs: {a, b, c} sets a→b, then b→c; a list of fewer than two controls
    // sets nothing.
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void FormWindow::fitCaptions()
{
    makeRoomForCaptions(m_client);
    fitLabelsToCaptions(m_client);
    fitCheckBoxesToCaptions(m_client);
    fitButtonsToCaptions(m_client);
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is swallowed here so QDialog never rejects the window; every other key reaches
    // QDialog.
    if (event->key() == Qt::Key_Escape && m_escape == EscapeKey::PressesNothing)
        return;
    QDialog::keyPressEvent(event);
}

void FormWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only windows with a design frame have a client; others are left as they are.
    if (m_client)
        fitIntoScreen();
}

void FormWindow::fitIntoScreen()
{
    const QMargins frame = frameAround(this);
    const QRect outer = geometry().marginsAdded(frame);
    const ScreenPlace place = placeOnScreen(outer, frame, screen()->availableGeometry());
    // The scroll area is made once; later shows reuse it.
    if (place.scrolls && !m_scroll) {
        // The controls keep their design places in the client area, which scrolls.
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("scrolledClient"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes through the controls alone
        m_scroll->setWidget(m_client);
        // The layout keeps the scroll area filling the window as it resizes, while the client
        // keeps its design size inside it.
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_scroll);
    }
    // resize takes the size inside the frame, so the margins come off the placed rectangle first.
    if (place.frame.size() != outer.size())
        resize(place.frame.marginsRemoved(frame).size());
    // A window the window system places itself is left to it unless it must be cut.
    if (place.frame.topLeft() != outer.topLeft() && (place.scrolls || testAttribute(Qt::WA_Moved)))
        move(place.frame.topLeft());
}

} // namespace vtl
