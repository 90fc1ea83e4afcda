#include "widgets/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace vtl {

namespace {

// Controls placed in twips and rounded to pixels may share a row or two with the row
// above or below them; that does not put them beside each other.
constexpr int kSharedRows = 3;

int sharedRows(const QRect &a, const QRect &b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
}

// How far a control may grow from its place: `left` is the first x it may reach, one
// pixel clear of the nearest control to its left on the same rows, or the client's
// edge; `right` is the first x it may not reach, the nearest control on the same rows
// that starts right of its left edge (one it already overlaps included), or the
// client's edge once the client has been given its size (a main window's client area
// gets it only when the window is first shown).
struct Room
{
    int left = 0;
    std::optional<int> right;
};

Room roomFor(const QWidget *client, const QWidget *control)
{
    const QRect own = control->geometry();
    Room room;
    if (client->testAttribute(Qt::WA_Resized) && client->width() > own.right())
        room.right = client->width();
    for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = other->geometry();
        if (other == control || sharedRows(own, r) < kSharedRows)
            continue;
        if (r.left() > own.left())
            room.right = std::min(room.right.value_or(r.left()), r.left());
        if (r.right() < own.left())
            room.left = std::max(room.left, r.right() + 2);
    }
    return room;
}

// Moves the column of controls starting at `columnLeft` right by `shortfall`, when the
// whole column still fits in the client area.
void pushColumnRight(QWidget *client, int columnLeft, int shortfall)
{
    QList<QWidget *> column;
    for (QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other->x() != columnLeft)
            continue;
        if (other->geometry().right() + shortfall >= client->width())
            return;
        column.append(other);
    }
    for (QWidget *other : column)
        other->move(other->x() + shortfall, other->y());
}

template <typename Captioned>
void makeRoomFor(QWidget *client)
{
    for (Captioned *captioned : client->findChildren<Captioned *>(Qt::FindDirectChildrenOnly)) {
        const Room room = roomFor(client, captioned);
        const int width = room.right ? *room.right - 1 - room.left : 0;
        const int needed = captioned->sizeHint().width();
        if (room.right && needed > width)
            pushColumnRight(client, *room.right, needed - width);
    }
}

// Labels and check boxes read from their left edge, so they grow to the right first;
// buttons stand in columns aligned on the right, so they grow to the left first.
enum class Growth { RightFirst, LeftFirst };

template <typename Captioned>
void fitToCaptions(QWidget *client, Growth growth)
{
    for (Captioned *captioned : client->findChildren<Captioned *>(Qt::FindDirectChildrenOnly)) {
        const int needed = captioned->sizeHint().width();
        if (needed <= captioned->width())
            continue;
        const Room room = roomFor(client, captioned);
        int left = captioned->x();
        int right = captioned->geometry().right();
        const auto growRight = [&] {
            const int limit = room.right ? *room.right - 2 : left + needed - 1;
            right = std::max(right, std::min(left + needed - 1, limit));
        };
        const auto growLeft = [&] { left = std::min(left, std::max(room.left, right + 1 - needed)); };
        if (growth == Growth::RightFirst) {
            growRight();
            growLeft();
        } else {
            growLeft();
            growRight();
        }
        if (right - left + 1 > captioned->width())
            captioned->setGeometry(left, captioned->y(), right - left + 1, captioned->height());
    }
}

} // namespace

void makeRoomForCaptions(QWidget *client)
{
    if (!client->testAttribute(Qt::WA_Resized))
        return;
    makeRoomFor<QLabel>(client);
    makeRoomFor<QCheckBox>(client);
}

void fitLabelsToCaptions(QWidget *client)
{
    fitToCaptions<QLabel>(client, Growth::RightFirst);
}

void fitCheckBoxesToCaptions(QWidget *client)
{
    fitToCaptions<QCheckBox>(client, Growth::RightFirst);
}

void fitButtonsToCaptions(QWidget *client)
{
    fitToCaptions<QPushButton>(client, Growth::LeftFirst);
}

} // namespace vtl
