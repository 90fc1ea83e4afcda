#include "platform/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

namespace vtl {

namespace {

// The first x a label starting at `label`'s place may not reach.
int rightLimit(const QWidget *client, const QWidget *label)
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
        const int room = rightLimit(client, label) - 1 - label->x();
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
