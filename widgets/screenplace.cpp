#include "widgets/screenplace.h"

#include <QWidget>
#include <algorithm>

namespace vtl {

ScreenPlace placeOnScreen(const QRect &frame, const QMargins &margins, const QRect &available)
{
    // The client area keeps at least one pixel, however small the screen.
    const QSize least = QSize(margins.left() + margins.right(), margins.top() + margins.bottom()) + QSize(1, 1);
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(least);
    const auto within = [](int start, int length, int areaStart, int areaLength) {
        // Too long for the area: it starts at the area's start, title bar first.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    ScreenPlace place;
    place.frame = QRect(QPoint(within(frame.x(), size.width(), available.x(), available.width()),
                               within(frame.y(), size.height(), available.y(), available.height())),
                        size);
    place.scrolls = size.width() < frame.width() || size.height() < frame.height();
    return place;
}

QMargins frameAround(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins reported(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                            outer.bottom() - inner.bottom());
    if (!reported.isNull())
        return reported;
    constexpr int kBorder = 4;
    return {kBorder, 2 * window->fontMetrics().height() + kBorder, kBorder, kBorder};
}

} // namespace vtl
