#pragma once

#include <QList>
#include <QObject>

class QLineEdit;
class QWidget;

namespace vtl {

// Keeps the focus in a count field while its text is not a number by the amount
// rules: moving the focus to any other control of the same window (by Tab, by the
// mouse or from code) is refused, "You Must Enter a Number." is shown, and the click
// or wheel turn that tried to leave never reaches its control, so a button pressed at
// that moment does not act. Typing is not filtered, and closing the window or
// switching to another window is not stopped.
class NumberFieldGuard : public QObject
{
public:
    // Guards fields of `window`; the guard is the window's child.
    explicit NumberFieldGuard(QWidget *window);

    void guard(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool leavesForWindowControl(QLineEdit *field, QEvent *event) const;
    void refuse(QLineEdit *field, QEvent *event);
    bool dropsRefusedClick(QObject *watched, QEvent *event);
    void stopDroppingClicks();
    void tellClerk();

    QWidget *m_window;
    QList<QLineEdit *> m_fields;
    bool m_refusing = false;      // putting the focus back, which announces moves of its own
    bool m_dropNextClick = false; // the press that moved the focus is still on its way
    bool m_clerkToBeTold = false;
};

} // namespace vtl
