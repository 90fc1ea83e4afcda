#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace vtl {

// Where a window opens on its screen.
struct ScreenPlace
{
    QRect frame;          // the window's outer rectangle, frame and title bar included
    bool scrolls = false; // its client area is smaller than designed and scrolls
};

// A window whose outer rectangle would be `frame` (with `margins` the frame around its
// client area) opens inside the screen's `available` area: moved onto it, and cut to it
// when it is wider or taller, so that its title bar and every edge stay on the screen.
ScreenPlace placeOnScreen(const QRect &frame, const QMargins &margins, const QRect &available);

// The frame around the client area of the top-level `window`: as the window system
// reports it, or, before it has framed the window, an ordinary frame with a title bar
// about two lines of text high.
QMargins frameAround(const QWidget *window);

} // namespace vtl
