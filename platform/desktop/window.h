#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/types.h"

namespace platform::desktop {

bool WindowExists(WindowId window);

// Whether the window and all its ancestors are shown. It may still be covered by others.
bool IsWindowViewable(WindowId window);
bool IsWindowMinimized(WindowId window);
// Maximised in either direction.
bool IsWindowMaximized(WindowId window);

// The application window that holds `window`, which may be `window` itself. Never a window manager's frame.
WindowId TopLevelWindow(WindowId window);
// kNoWindow for a top-level window.
WindowId ParentWindow(WindowId window);
// From the bottom of the stack to its top.
std::vector<WindowId> ChildWindows(WindowId window);

// The window's own area on the screen.
std::optional<Rect> WindowBounds(WindowId window);
// The same with the window manager's title bar and borders.
std::optional<Rect> WindowFrameBounds(WindowId window);

// UTF-8.
std::string WindowTitle(WindowId window);

// The top-level window that has the keyboard.
WindowId ActiveWindow();

}  // namespace platform::desktop
