/*
 * Checks whether the captions of a window's visible controls fit the space their widgets give
 * them, and turns every cut caption into a line for a test failure message. cutCaption measures
 * one label or button: a wrapping label by the height its text needs, any other label or button by
 * the width its text needs. cutCaptions walks all of a window's descendants and prefixes each
 * finding with the control's object name. verifyCaptionsWhole opens a catalogued window through
 * openWindow and fails the running test with the findings joined by "; ".
 */
#include "tests/support/captions.h"
#include "tests/support/windowcatalog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace vtl::test {

QString cutCaption(QWidget *control)
{
    QString text;
    QRect room;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            // heightForWidth gives the height the wrapped text needs at the label's current width;
            // for example, 48 needed in a 32-high label yields "48 px high of 32".
            return needed > label->height() ? u"%1 px high of %2"_qs.arg(needed).arg(label->height()) : QString();
        }
        text = label->text();
        // The label's margin is taken off the left and right only, since only the width is
        // compared.
        room = label->contentsRect().marginsRemoved(QMargins(label->margin(), 0, label->margin(), 0));
        if (label->indent() > 0)
            room.setLeft(room.left() + label->indent());
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        text = button->text();
        const bool box = qobject_cast<QCheckBox *>(button) != nullptr;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        // The style reports where the caption is drawn; a check box uses its contents element, so
        // the indicator's width is not counted as room for text.
        room = button->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                              &option, button);
    } else {
        return QString();
    }
    // Ampersands mark mnemonics and are not drawn, so they are removed before measuring.
    text.remove(u'&');
    const int needed = control->fontMetrics().horizontalAdvance(text);
    return needed > room.width() ? u"%1 px wide of %2"_qs.arg(needed).arg(room.width()) : QString();
}

QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo judges visibility relative to the window itself, so the check works before
        // the window is shown.
        if (!control->isVisibleTo(window) || qobject_cast<QMenuBar *>(control->parentWidget()))
            continue;
        if (const QString how = cutCaption(control); !how.isEmpty())
            cut.append(control->objectName() + u": "_qs + how);
    }
    return cut;
}

void verifyCaptionsWhole(const QString &name)
{
    OpenedWindow o;
    openWindow(o, name);
    // Stops here once opening the window has already failed the test.
    if (QTest::currentTestFailed())
        return;
    const QStringList cut = cutCaptions(o.window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

} // namespace vtl::test
