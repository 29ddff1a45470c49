/*
 * Answers questions about X windows by asking the server over the shared connection, through core
 * requests for the tree, geometry and map state and through window properties for what the window
 * manager or owner publishes. Without a connection the public functions return false, kNoWindow or
 * an empty value. An answer may combine several round trips, so a window can change or vanish
 * between them, and callers get a snapshot at best. TopLevelWindow rests on the ancestor path from
 * Lineage, and ParentWindow rests on TopLevelWindow.
 */
#include "platform/desktop/window.h"

#include <algorithm>
#include <limits>

#include "platform/desktop/x11/connection.h"

namespace platform::desktop {
namespace {

using x11::Connection;

// The window and its ancestors below the root, outermost first. Empty when one of them has vanished.
std::vector<WindowId> Lineage(Connection& x, WindowId window) {
  // For a child W in application window C in frame F the climb meets W, C, F, and inserting at the
  // front yields {F, C, W}. A partial path is discarded, since its first entry would pass for the
  // outermost window.
  std::vector<WindowId> lineage;
  while (window != x.root()) {
    const auto tree = x.Ask(xcb_query_tree, xcb_query_tree_reply, window);
    if (!tree) return {};
    lineage.insert(lineage.begin(), window);
    window = tree->parent;
  }
  return lineage;
}

}  // namespace

bool WindowExists(WindowId window) {
  const auto x = Connection::Shared();
  return x && x->Ask(xcb_get_window_attributes, xcb_get_window_attributes_reply, window);
}

bool IsWindowViewable(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return false;
  // The server reports "viewable" only if all ancestors are mapped too; a mapped window in an
  // unmapped parent is "unviewable".
  const auto attributes = x->Ask(xcb_get_window_attributes, xcb_get_window_attributes_reply, window);
  // Compositing window managers leave a minimised window mapped, to draw its preview.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !IsWindowMinimized(window);
}

bool IsWindowMinimized(WindowId window) {
  const auto x = Connection::Shared();
  return x && x->Lists(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

bool IsWindowMaximized(WindowId window) {
  const auto x = Connection::Shared();
  return x && (x->Lists(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ") ||
               x->Lists(window, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
}

WindowId TopLevelWindow(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return kNoWindow;
  const std::vector<WindowId> lineage = Lineage(*x, window);
  for (const WindowId candidate : lineage) {
    // Going from the outside in skips the frame, which has no WM_STATE, and stops at the
    // application's window before any child of it: C in {F, C, W}.
    if (!x->Words(candidate, "WM_STATE").empty()) return candidate;
  }
  // The window manager sets WM_STATE only after it has put its frame around the window.
  for (const WindowId candidate : lineage) {
    if (!x->Bytes(candidate, "WM_CLASS").empty()) return candidate;
  }
  // With neither property on the path, the root's child stands in. An empty path means that the
  // window has vanished or is the root.
  return lineage.empty() ? kNoWindow : lineage.front();
}

WindowId ParentWindow(WindowId window) {
  const auto x = Connection::Shared();
  // Without this check a top-level window would report its frame or the root as parent.
  if (!x || TopLevelWindow(window) == window) return kNoWindow;
  const auto tree = x->Ask(xcb_query_tree, xcb_query_tree_reply, window);
  return tree ? tree->parent : kNoWindow;
}

std::vector<WindowId> ChildWindows(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return {};
  const auto tree = x->Ask(xcb_query_tree, xcb_query_tree_reply, window);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // The children lie inside the reply's memory, so they are copied before `tree` frees it.
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

std::optional<Rect> WindowBounds(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return std::nullopt;
  const auto geometry = x->Ask(xcb_get_geometry, xcb_get_geometry_reply, window);
  // The geometry's own x and y are relative to the parent, often a frame, so the window's corner
  // (0, 0) is translated to the root instead.
  const auto origin = x->Ask(xcb_translate_coordinates, xcb_translate_coordinates_reply, window, x->root(), 0, 0);
  if (!geometry || !origin) return std::nullopt;
  return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<Rect> WindowFrameBounds(WindowId window) {
  const auto x = Connection::Shared();
  const std::optional<Rect> bounds = WindowBounds(window);
  if (!x || !bounds) return std::nullopt;
  const std::vector<uint32_t> extents = x->Words(window, "_NET_FRAME_EXTENTS");
  constexpr uint32_t kLargestCoordinate = std::numeric_limits<int16_t>::max();
  // The size is checked first because the maximum of an empty range is undefined. The limit keeps
  // the sums below from overflowing; unusable extents give the bounds without a frame.
  if (extents.size() != 4 || std::ranges::max(extents) > kLargestCoordinate) return bounds;
  const int left = extents[0], right = extents[1], top = extents[2], bottom = extents[3];
  // Bounds {100, 80, 400, 300} with extents 1, 1, 30, 1 become {99, 50, 402, 331}.
  return Rect{bounds->x - left, bounds->y - top, bounds->width + left + right, bounds->height + top + bottom};
}

std::string WindowTitle(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return {};
  const std::string title = x->Text(window, "_NET_WM_NAME");
  return title.empty() ? x->Text(window, "WM_NAME") : title;
}

WindowId ActiveWindow() {
  const auto x = Connection::Shared();
  if (!x) return kNoWindow;
  const std::vector<uint32_t> active = x->Words(x->root(), "_NET_ACTIVE_WINDOW");
  return active.empty() ? kNoWindow : active.front();
}

}  // namespace platform::desktop
