#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/types.h"

namespace platform::desktop {

enum class WindowKind {
  kApplication,
  kPanel,    // A task bar, dock or menu bar.
  kDesktop,  // The background with its icons.
};

struct WindowInfo {
  WindowId id = kNoWindow;
  WindowKind kind = WindowKind::kApplication;
  std::string title;
  // The class in WM_CLASS. Qt puts there the application name that is set when the first window is made.
  std::string owner_name;
  pid_t owner_pid = 0;     // 0 when the owner does not say.
  Rect bounds;             // Without the window manager's frame.
  bool on_screen = false;  // Neither minimised nor on another workspace.
};

std::optional<WindowInfo> DescribeWindow(WindowId top_level);

// The windows that the window manager manages, frontmost first. Menus and tool tips are not among them.
std::vector<WindowInfo> ListWindows();

}  // namespace platform::desktop
