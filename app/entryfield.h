#pragma once

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>

namespace vtl {

// A text field of the main window; some select their whole text when the focus moves
// into them, so that the clerk types over the old entry. Focus that only comes back
// (a closed context menu or popup, the menu bar left, the window active again after
// the clerk was in another one) keeps the caret and selection where they were, so a
// right-click Paste inserts instead of replacing.
class EntryField : public QLineEdit
{
    Q_OBJECT
public:
    EntryField(bool selectAllOnFocus, QWidget *parent) : QLineEdit(parent), m_selectAll(selectAllOnFocus) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        const bool heldWhenWindowLeft = std::exchange(m_heldWhenWindowLeft, false);
        if (!m_selectAll) {
            deselect();
            return;
        }
        switch (event->reason()) {
        case Qt::MouseFocusReason:
            // The click that brings the focus puts the caret under the pointer; a left
            // click selects the text when it is released (unless it dragged a selection
            // of its own), a right click for the context menu selects nothing.
            m_selectOnRelease = true;
            break;
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        case Qt::ActiveWindowFocusReason:
            // The window is active again. When this field had the focus as it went
            // inactive, the focus only comes back; otherwise the program moved it here
            // meanwhile (say, on closing a modal window).
            if (!heldWhenWindowLeft)
                selectAll();
            break;
        default: // Tab, Backtab, a shortcut, the program's own setFocus and Enter flow
            selectAll();
            break;
        }
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        m_heldWhenWindowLeft = event->reason() == Qt::ActiveWindowFocusReason;
        QLineEdit::focusOutEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            m_selectOnRelease = false;
        QLineEdit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (std::exchange(m_selectOnRelease, false) && event->button() == Qt::LeftButton && !hasSelectedText())
            selectAll();
    }

private:
    bool m_selectAll;
    bool m_selectOnRelease = false;
    bool m_heldWhenWindowLeft = false;
};

} // namespace vtl
