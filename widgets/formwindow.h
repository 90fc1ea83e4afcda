#pragma once

#include "widgets/twips.h"

#include <QDialog>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vtl {

// What the program's own windows share: a name, a caption, push buttons that Enter
// never presses as the default, and one rule for Escape. A window drawn to a design
// also takes an ordinary sizable frame and places its client area and controls in
// twips.
class FormWindow : public QDialog
{
    Q_OBJECT
public:
    enum class EscapeKey {
        PressesNothing, // the window has no cancel button
        Declines,       // Escape rejects the window, as its Cancel does
    };

protected:
    FormWindow(const QString &objectName, const QString &caption, EscapeKey escape, QWidget *parent);

    // An ordinary sizable frame around a client area of the given size in twips. A
    // window larger than the screen's free area opens inside it and scrolls.
    void setDesignFrame(int clientWidth, int clientHeight);
    // The client area the add… functions place controls in.
    QWidget *client() const { return m_client; }

    QLabel *addLabel(const char *name, const QString &caption, const TwipsRect &place);
    QLineEdit *addField(const char *name, const TwipsRect &place);
    QCheckBox *addCheckBox(const char *name, const QString &caption, const TwipsRect &place);
    QPushButton *addButton(const char *name, const QString &caption, const TwipsRect &place);
    // A drop-down list that assistive technology reads by its accessible name.
    QComboBox *addList(const char *name, const TwipsRect &place);
    // A button for a layout, made a child of `container`.
    static QPushButton *newButton(const QString &name, const QString &caption, QWidget *container);

    // Tab goes through `controls` in this order; hidden ones are passed over.
    void chainTabOrder(std::initializer_list<QWidget *> controls);
    // Labels and check boxes whose captions would be cut grow to fit them, as far as
    // the next control to their right allows. Run once every control is placed.
    void fitCaptions();

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitIntoScreen();

    EscapeKey m_escape;
    QWidget *m_client = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vtl
