#include "widgets/accessiblenames.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

namespace vtl {

QString accessibleCaption(const QString &caption)
{
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" shows one "&"; a single "&" only marks the next letter.
        if (caption.at(i) == u'&' && ++i == caption.size())
            break;
        name.append(caption.at(i));
    }
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void labelField(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    // The toolkit names a field after its buddy label but keeps the colon.
    field->setAccessibleName(accessibleCaption(label->text()));
}

namespace {

// The faces this file gives to single widgets, by the widget they stand for.
struct OwnFace
{
    virtual ~OwnFace() = default;
};
using FaceMaker = std::function<QAccessibleInterface *(QWidget *)>;

QHash<const QObject *, FaceMaker> &faceMakers()
{
    static QHash<const QObject *, FaceMaker> makers;
    return makers;
}

QAccessibleInterface *ownFace(const QString &, QObject *object)
{
    const auto maker = faceMakers().constFind(object);
    // A widget being destroyed is no longer of its own class: the toolkit's own face
    // serves it then.
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && maker != faceMakers().cend() ? (*maker)(widget) : nullptr;
}

// The factory is installed only while a widget needs it: code in a plug-in that gave a
// face leaves nothing of its own behind in the toolkit once its windows are gone.
void giveFace(QWidget *widget, FaceMaker maker)
{
    if (faceMakers().isEmpty())
        QAccessible::installFactory(ownFace);
    faceMakers().insert(widget, std::move(maker));
    QObject::connect(widget, &QObject::destroyed, [widget] {
        faceMakers().remove(widget);
        if (faceMakers().isEmpty())
            QAccessible::removeFactory(ownFace);
    });
    // A screen reader may have met the widget while it was being built; that face is
    // dropped so that the next question gets the new one.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (face && !dynamic_cast<OwnFace *>(face))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

class AlertAccessible : public QAccessibleWidget, public OwnFace
{
public:
    AlertAccessible(QWidget *window, std::function<QString()> message)
        : QAccessibleWidget(window, QAccessible::AlertMessage), m_message(std::move(message))
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_message() : QAccessibleWidget::text(kind);
    }

private:
    std::function<QString()> m_message;
};

// Tells assistive technology that the window it watches has appeared as an alert, as
// the toolkit's message box does of itself.
class AlertAnnouncer : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            QAccessibleEvent alert(watched, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return false;
    }
};

// A text field read as `readBack` of its text: its text interface and its value give
// that text, of the same length, so that the caret and the selection keep their places.
class ReadBackAccessible : public QAccessibleWidget, public QAccessibleTextInterface, public OwnFace
{
public:
    ReadBackAccessible(QLineEdit *field, std::function<QString(const QString &)> readBack)
        : QAccessibleWidget(field, QAccessible::EditableText), m_readBack(std::move(readBack))
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? readBack() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { field()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        field()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return readBack().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(readBack().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
    QString readBack() const { return m_readBack(field()->text()); }

    std::function<QString(const QString &)> m_readBack;
};

} // namespace

void makeAlert(QWidget *window, std::function<QString()> message)
{
    giveFace(window, [message = std::move(message)](QWidget *w) { return new AlertAccessible(w, message); });
    if (!qobject_cast<QMessageBox *>(window))
        window->installEventFilter(new AlertAnnouncer(window));
}

void readFieldAs(QLineEdit *field, std::function<QString(const QString &)> readBack)
{
    giveFace(field, [readBack = std::move(readBack)](QWidget *w) -> QAccessibleInterface * {
        auto *edit = qobject_cast<QLineEdit *>(w);
        return edit ? new ReadBackAccessible(edit, readBack) : nullptr;
    });
}

} // namespace vtl
