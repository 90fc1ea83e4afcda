#include "platform/labelfit.h"

#include <QLabel>
#include <algorithm>
#include <optional>

namespace vtl {

namespace {

// The first x that a label at its place may not reach: the left edge of the nearest
// control on the same rows that starts right of the label's left edge (one the label
// already overlaps included); none when nothing is there. The client's own width plays
// no part: before the window is first shown it is not yet the window's.
std::optional<int> rightLimit(const QWidget *client, const QLabel *label)
{
    const QRect own = label->geometry();
    std::optional<int> limit;
    for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == label)
            continue;
        const QRect r = other->geometry();
        const bool sameRows = r.top() <= own.bottom() && own.top() <= r.bottom();
        if (sameRows && r.left() > own.left())
            limit = std::min(limit.value_or(r.left()), r.left());
    }
    return limit;
}

} // namespace

void fitLabelsToCaptions(QWidget *client)
{
    for (QLabel *label : client->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const int needed = label->sizeHint().width();
        if (needed <= label->width())
            continue;
        const std::optional<int> limit = rightLimit(client, label);
        const int width = limit ? std::min(needed, *limit - 1 - label->x()) : needed;
        if (width > label->width())
            label->resize(width, label->height());
    }
}

} // namespace vtl
