#include "platform/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <optional>

namespace vtl {

namespace {

// The first x a label starting at `label`'s place may not reach: the nearest control
// on the same rows that starts right of the label's left edge (one the label already
// overlaps included), or the client's edge once the client has been given its size (a
// main window's client area gets it only when the window is first shown).
std::optional<int> rightLimit(const QWidget *client, const QWidget *label)
{
    const QRect own = label->geometry();
    std::optional<int> limit;
    if (client->testAttribute(Qt::WA_Resized) && client->width() > own.right())
        limit = client->width();
    for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == label)
            continue;
        const QRect r = other->geometry();
        const bool sameRows = r.top() < own.bottom() + 1 && own.top() < r.bottom() + 1;
        if (sameRows && r.left() > own.left())
            limit = std::min(limit.value_or(r.left()), r.left());
    }
    return limit;
}

// The first x a label ending at `label`'s place may reach: one pixel clear of the
// nearest control to its left on the same rows, or the client's edge.
int leftLimit(const QWidget *client, const QWidget *label)
{
    const QRect own = label->geometry();
    int limit = 0;
    for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect r = other->geometry();
        const bool sameRows = r.top() < own.bottom() + 1 && own.top() < r.bottom() + 1;
        if (other != label && sameRows && r.right() < own.left())
            limit = std::max(limit, r.right() + 2);
    }
    return limit;
}

template <typename Captioned>
void fitToCaptions(QWidget *client)
{
    for (Captioned *label : client->findChildren<Captioned *>(Qt::FindDirectChildrenOnly)) {
        const int needed = label->sizeHint().width();
        if (needed <= label->width())
            continue;
        const std::optional<int> limit = rightLimit(client, label);
        const int room = limit ? *limit - 1 - label->x() : needed;
        int left = label->x();
        int width = std::max(label->width(), std::min(needed, room));
        if (width < needed) {
            // A control right behind the caption: the label also starts further left.
            const int newLeft = std::max(leftLimit(client, label), left + width - needed);
            width += left - std::min(left, newLeft);
            left = std::min(left, newLeft);
        }
        if (width > label->width())
            label->setGeometry(left, label->y(), width, label->height());
    }
}

} // namespace

void fitLabelsToCaptions(QWidget *client)
{
    fitToCaptions<QLabel>(client);
}

void fitCheckBoxesToCaptions(QWidget *client)
{
    fitToCaptions<QCheckBox>(client);
}

} // namespace vtl
