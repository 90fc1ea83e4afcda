#include "platform/labelfit.h"

#include <QLabel>
#include <algorithm>

namespace vtl {

namespace {

// The first x a label starting at `label`'s place may not reach.
int rightLimit(const QWidget *client, const QLabel *label)
{
    const QRect own = label->geometry();
    int limit = client->width() > own.right() ? client->width() : own.left() + label->sizeHint().width();
    for (const QWidget *other : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == label)
            continue;
        const QRect r = other->geometry();
        const bool sameRows = r.top() < own.bottom() + 1 && own.top() < r.bottom() + 1;
        if (sameRows && r.left() >= own.right())
            limit = std::min(limit, r.left());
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
        const int room = rightLimit(client, label) - 1 - label->x();
        const int width = std::min(needed, room);
        if (width > label->width())
            label->resize(width, label->height());
    }
}

} // namespace vtl
