#pragma once

#include <QRect>
#include <QString>
#include <optional>

// Where the virtual desktop puts another program's window: inside the area, one pixel in from its left and top,
// keeping the window's size where it fits. Rectangles are inclusive, as QRect keeps them.
namespace virtual_desktop {

// Smaller than this on a side, a window is a tool or a tip and stays where it is.
inline constexpr int kSmallestFittedSide = 300;
// Farther than this from the origin, a window is parked off screen on purpose.
inline constexpr int kFarthestFittedOrigin = 10000;

// The window's new rectangle in the area `area`, or none when it stays where it is: it lies wholly inside, or the
// rules give back its own rectangle.
std::optional<QRect> FitIntoArea(const QRect& window, const QRect& area);

// Whether the sweep looks at a window at all: ordinary in size and place, and not covering the whole screen unless it
// is a slide show, which goes into the area like any other window.
bool IsFittable(const QRect& window, const QString& title, const QRect& screen);

}  // namespace virtual_desktop
