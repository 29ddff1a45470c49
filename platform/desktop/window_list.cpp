/*
 * Lists the windows that the window manager publishes on the root and describes each from its
 * properties and geometry. ListWindows turns the published order round to put the topmost window
 * first, and leaves out those that DescribeWindow can no longer find.
 */
#include "platform/desktop/window_list.h"

#include <algorithm>

#include "platform/desktop/window.h"
#include "platform/desktop/x11/connection.h"

namespace platform::desktop {
namespace {

using x11::Connection;

// The first type that is recognised decides; others are passed over, and a window without a known
// type counts as an application.
WindowKind KindOf(Connection& x, WindowId window) {
  for (const xcb_atom_t type : x.Words(window, "_NET_WM_WINDOW_TYPE")) {
    if (type == x.Atom("_NET_WM_WINDOW_TYPE_DESKTOP")) return WindowKind::kDesktop;
    if (type == x.Atom("_NET_WM_WINDOW_TYPE_DOCK")) return WindowKind::kPanel;
  }
  return WindowKind::kApplication;
}

// WM_CLASS holds two zero-terminated names: the instance, then the class.
std::string OwnerNameOf(Connection& x, WindowId window) {
  const std::string names = x.Bytes(window, "WM_CLASS");
  const size_t instance_end = names.find('\0');
  // For "term\0Term\0" the first zero is at 4, so the result starts at 5 and ends at the next
  // zero: "Term". Without any zero the whole text is used.
  return instance_end == std::string::npos ? names : names.c_str() + instance_end + 1;
}

pid_t OwnerPidOf(Connection& x, WindowId window) {
  const std::vector<uint32_t> pid = x.Words(window, "_NET_WM_PID");
  // 0 stands for unknown. A value too large for pid_t, such as 0xFFFFFFFF, turns negative in the
  // cast and becomes 0 as well.
  return pid.empty() ? 0 : std::max(0, static_cast<pid_t>(pid.front()));
}

}  // namespace

std::optional<WindowInfo> DescribeWindow(WindowId top_level) {
  const auto x = Connection::Shared();
  if (!x) return std::nullopt;
  WindowInfo info{.id = top_level,
                  .kind = KindOf(*x, top_level),
                  .title = WindowTitle(top_level),
                  .owner_name = OwnerNameOf(*x, top_level),
                  .owner_pid = OwnerPidOf(*x, top_level),
                  .on_screen = IsWindowViewable(top_level)};
  // Asked last, so that a window that vanished meanwhile is not half described.
  const std::optional<Rect> bounds = WindowBounds(top_level);
  if (!bounds) return std::nullopt;
  info.bounds = *bounds;
  return info;
}

std::vector<WindowInfo> ListWindows() {
  const auto x = Connection::Shared();
  if (!x) return {};
  std::vector<WindowInfo> windows;
  // The property runs from the bottom of the stack to its top. If it is absent, the list is empty.
  for (const WindowId id : x->Words(x->root(), "_NET_CLIENT_LIST_STACKING")) {
    if (auto info = DescribeWindow(id)) windows.push_back(std::move(*info));
  }
  std::ranges::reverse(windows);
  return windows;
}

}  // namespace platform::desktop
