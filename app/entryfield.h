#pragma once

#include <QLineEdit>

namespace vtl {

// A text field of the main window; some select their whole text when they receive the
// focus, so that the clerk types over the old entry.
class EntryField : public QLineEdit
{
    Q_OBJECT
public:
    EntryField(bool selectAllOnFocus, QWidget *parent) : QLineEdit(parent), m_selectAll(selectAllOnFocus) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_selectAll)
            setSelection(0, text().size());
        else
            deselect();
    }

private:
    bool m_selectAll;
};

} // namespace vtl
