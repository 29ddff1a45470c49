/*
 * Finds the window under a screen point by walking down the server's window tree, one level at a
 * time, from the root. PathAt collects the windows it passes; SmallestWindowAt takes the last of
 * them and TopLevelWindowAt the first that carries WM_STATE. The tree is read with many separate
 * requests, so a window that vanishes on the way is passed over or ends the path early.
 */
#include "platform/desktop/window_at_point.h"

#include <algorithm>
#include <vector>

#include "platform/desktop/x11/connection.h"

namespace platform::desktop {
namespace {

using x11::Connection;

// Window managers keep helper windows of a pixel or less; nobody means those.
constexpr int kSmallestSide = 2;

// The bounds are in screen coordinates, so their corner serves as the origin for the next level's
// children.
struct Step {
  WindowId id;
  Rect bounds;
  bool top_level;  // Carries WM_STATE: the application's own window inside its frame.
};

// The path from the root's child under the point down to the innermost window there.
std::vector<Step> PathAt(Connection& x, Point point, std::span<const WindowId> excluded) {
  std::vector<WindowId> skipped(excluded.begin(), excluded.end());
  // A window manager's frame would still cover the point if only the window inside it were
  // skipped.
  for (const WindowId window : excluded) skipped.push_back(x.OutermostAncestor(window));

  std::vector<Step> path;
  WindowId parent = x.root();
  Point origin{0, 0};
  for (;;) {
    const auto tree = x.Ask(xcb_query_tree, xcb_query_tree_reply, parent);
    if (!tree) break;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::optional<Step> found;
    // Children come from the bottom of the stack to its top.
    for (int i = count - 1; i >= 0 && !found; --i) {
      const WindowId child = children[i];
      if (std::ranges::find(skipped, child) != skipped.end()) continue;
      const auto attributes = x.Ask(xcb_get_window_attributes, xcb_get_window_attributes_reply, child);
      // Input-only windows draw nothing, so the user cannot see them even when they lie on top.
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
          attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        continue;
      const auto geometry = x.Ask(xcb_get_geometry, xcb_get_geometry_reply, child);
      if (!geometry || geometry->width < kSmallestSide || geometry->height < kSmallestSide) continue;
      // X places a child's outer corner relative to the inside of its parent, and the content
      // starts after the border. With the parent at (100, 80), a child at (10, 20) with a border
      // of 2 starts at (112, 102).
      const Rect bounds{origin.x + geometry->x + geometry->border_width,
                        origin.y + geometry->y + geometry->border_width, geometry->width, geometry->height};
      // The right and bottom edges are exclusive: 400 wide from x = 100 takes in 499 but not 500.
      if (point.x < bounds.x || point.y < bounds.y || point.x >= bounds.x + bounds.width ||
          point.y >= bounds.y + bounds.height)
        continue;
      found = Step{child, bounds, !x.Words(child, "WM_STATE").empty()};
    }
    if (!found) break;
    path.push_back(*found);
    parent = found->id;
    origin = found->bounds.origin();
  }
  return path;
}

}  // namespace

std::optional<FoundWindow> SmallestWindowAt(Point point, std::span<const WindowId> excluded) {
  const auto x = Connection::Shared();
  if (!x) return std::nullopt;
  const std::vector<Step> path = PathAt(*x, point, excluded);
  if (path.empty()) return std::nullopt;
  return FoundWindow{path.back().id, path.back().bounds};
}

std::optional<FoundWindow> TopLevelWindowAt(Point point, std::span<const WindowId> excluded) {
  const auto x = Connection::Shared();
  if (!x) return std::nullopt;
  const std::vector<Step> path = PathAt(*x, point, excluded);
  const auto top = std::ranges::find_if(path, &Step::top_level);
  if (top != path.end()) return FoundWindow{top->id, top->bounds};
  if (path.empty()) return std::nullopt;
  // No window on the path has WM_STATE, as with menus and tips that bypass the window manager, so
  // the root's child is the answer.
  return FoundWindow{path.front().id, path.front().bounds};
}

}  // namespace platform::desktop
