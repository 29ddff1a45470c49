#pragma once

#include <optional>
#include <span>

#include "platform/desktop/types.h"

namespace platform::desktop {

struct FoundWindow {
  WindowId id = kNoWindow;
  Rect bounds;  // On the screen, in device pixels, without the window manager's frame.
};

// The window that the user sees at a point of the screen, looked up through the stack as the server keeps it. Windows
// in `excluded` and everything inside them count as absent, so a tool can look through its own overlay. None over the
// bare desktop. Any thread.
//
// The innermost window: a child window when the application made native ones, else its top-level window.
std::optional<FoundWindow> SmallestWindowAt(Point point, std::span<const WindowId> excluded = {});
// The top-level application window.
std::optional<FoundWindow> TopLevelWindowAt(Point point, std::span<const WindowId> excluded = {});

}  // namespace platform::desktop
