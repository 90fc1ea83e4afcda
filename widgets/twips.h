#pragma once

#include <QGuiApplication>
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

// The desktop font the windows were designed with.
inline constexpr qreal kDesignFontPoints = 9;

// How much larger than designed windows and controls are drawn: as much as the desktop
// font is larger than the design font, so that captions keep fitting their controls.
// A smaller font leaves the design size.
inline qreal fontScale(qreal desktopFontPoints)
{
    return desktopFontPoints > kDesignFontPoints ? desktopFontPoints / kDesignFontPoints : 1.0;
}

// Twips to pixels: the logical resolution on each axis, grown by the font scale.
struct TwipsScale
{
    qreal dpiX = 96;
    qreal dpiY = 96;
    qreal font = 1;

    int x(int twips) const { return twipsToPixels(twips, dpiX * font); }
    int y(int twips) const { return twipsToPixels(twips, dpiY * font); }
    QSize size(int width, int height) const { return QSize(x(width), y(height)); }
    QRect rect(const TwipsRect &r) const { return QRect(x(r.left), y(r.top), x(r.width), y(r.height)); }
};

// The size of the desktop font in points, also when it was given in pixels.
inline qreal desktopFontPoints(const QWidget *widget)
{
    const QFont font = QGuiApplication::font();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / widget->logicalDpiY();
}

// The scale a widget's twips are drawn at.
inline TwipsScale twipsScale(const QWidget *widget)
{
    return {qreal(widget->logicalDpiX()), qreal(widget->logicalDpiY()), fontScale(desktopFontPoints(widget))};
}

inline QRect toPixels(const TwipsRect &r, qreal dpiX, qreal dpiY)
{
    return TwipsScale{dpiX, dpiY, 1}.rect(r);
}

inline void placeInTwips(QWidget *widget, const TwipsRect &r)
{
    widget->setGeometry(twipsScale(widget).rect(r));
}

} // namespace vtl
