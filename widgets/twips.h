#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

namespace vtl {

// Window and control geometry is kept in twips: 1,440 to the inch at the window's
// logical resolution.
inline int twipsToPixels(int twips, qreal dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect &) const = default;
};

inline QRect toPixels(const TwipsRect &r, qreal dpiX, qreal dpiY)
{
    return QRect(twipsToPixels(r.left, dpiX), twipsToPixels(r.top, dpiY), twipsToPixels(r.width, dpiX),
                 twipsToPixels(r.height, dpiY));
}

inline void placeInTwips(QWidget *widget, const TwipsRect &r)
{
    widget->setGeometry(toPixels(r, widget->logicalDpiX(), widget->logicalDpiY()));
}

} // namespace vtl
