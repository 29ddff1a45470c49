#include "platform/desktop/window_control.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/desktop/window.h"
#include "platform/desktop/x11/connection.h"

namespace platform::desktop {
namespace {

using x11::Connection;

constexpr std::string_view kLevelProperty = "_QUILLON_WINDOW_LEVEL";

// EWMH's source indication. A pager acts for the user, so focus-stealing prevention lets its requests through.
constexpr uint32_t kFromPager = 2;

bool Configure(WindowId window, uint16_t fields, std::array<int32_t, 2> values) {
  const auto x = Connection::Shared();
  return x && x->Do(xcb_configure_window_checked, window, fields, values.data());
}

bool TellWindowManager(WindowId window, std::string_view message, std::initializer_list<uint32_t> words) {
  const auto x = Connection::Shared();
  return x && WindowExists(window) && x->TellWindowManager(window, message, words);
}

bool SetKeptAbove(Connection& x, WindowId window, bool above) {
  const xcb_atom_t state = x.Atom("_NET_WM_STATE_ABOVE");
  // Until the window manager adopts a window, the state property is its owner's to write.
  if (!IsWindowViewable(window) && !IsWindowMinimized(window)) {
    std::vector<uint32_t> states = x.Words(window, "_NET_WM_STATE");
    std::erase(states, state);
    if (above) states.push_back(state);
    x.SetWords(window, "_NET_WM_STATE", XCB_ATOM_ATOM, states);
  }
  constexpr uint32_t kRemove = 0, kAdd = 1;
  return x.TellWindowManager(window, "_NET_WM_STATE", {above ? kAdd : kRemove, state, XCB_ATOM_NONE, kFromPager});
}

}  // namespace

bool SetWindowShown(WindowId window, bool shown) {
  const auto x = Connection::Shared();
  return x && x->Do(shown ? xcb_map_window_checked : xcb_unmap_window_checked, window);
}

bool MoveWindow(WindowId window, Point origin) {
  return Configure(window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {origin.x, origin.y});
}

bool ResizeWindow(WindowId window, Size size) {
  const auto side = [](int length) { return std::clamp<int>(length, 1, std::numeric_limits<int16_t>::max()); };
  return Configure(window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {side(size.width), side(size.height)});
}

bool ReparentWindow(WindowId child, WindowId parent) {
  const auto x = Connection::Shared();
  return x && x->Do(xcb_reparent_window_checked, child, parent, 0, 0);
}

bool RedrawWindow(WindowId window) {
  const auto x = Connection::Shared();
  // A width and height of 0 stand for the whole window.
  return x && x->Do(xcb_clear_area_checked, /*exposures=*/true, window, 0, 0, 0, 0);
}

bool ActivateWindow(WindowId window) {
  return TellWindowManager(window, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME});
}

bool RestoreWindow(WindowId window) {
  return IsWindowMinimized(window) ? ActivateWindow(window) : WindowExists(window);
}

bool UnmaximizeWindow(WindowId window) {
  const auto x = Connection::Shared();
  if (!x || !WindowExists(window)) return false;
  constexpr uint32_t kRemove = 0;
  return x->TellWindowManager(
      window, "_NET_WM_STATE",
      {kRemove, x->Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), x->Atom("_NET_WM_STATE_MAXIMIZED_VERT"), kFromPager});
}

bool LowerWindow(WindowId window) {
  // A managed window's request goes to the window manager, which restacks its frame; one that it does not manage,
  // such as a tip, is restacked by the server at once.
  const auto x = Connection::Shared();
  const uint32_t below = XCB_STACK_MODE_BELOW;
  return x && x->Do(xcb_configure_window_checked, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
}

bool StackBelow(WindowId window, WindowId sibling) {
  // The window manager holds top-level windows in frames of its own, so it is asked to restack them.
  return WindowExists(sibling) &&
         TellWindowManager(window, "_NET_RESTACK_WINDOW", {kFromPager, sibling, XCB_STACK_MODE_BELOW});
}

bool CloseWindow(WindowId window) {
  return TellWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kFromPager});
}

bool SetWindowTitle(WindowId window, std::string_view utf8) {
  const auto x = Connection::Shared();
  return x && x->SetUtf8(window, "_NET_WM_NAME", utf8) && x->SetUtf8(window, "WM_NAME", utf8);
}

bool RemoveDecorations(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return false;
  // The words are: which fields count, functions, decorations, input mode, status.
  constexpr uint32_t kDecorationsCount = 1 << 1;
  constexpr std::array<uint32_t, 5> kHints = {kDecorationsCount, 0, 0, 0, 0};
  return x->SetWords(window, "_MOTIF_WM_HINTS", x->Atom("_MOTIF_WM_HINTS"), kHints);
}

bool WaitUntilWithdrawn(WindowId window) {
  using namespace std::chrono_literals;
  const auto x = Connection::Shared();
  if (!x) return false;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (const auto tree = x->Ask(xcb_query_tree, xcb_query_tree_reply, window)) {
    constexpr uint32_t kWithdrawn = 0;
    const std::vector<uint32_t> state = x->Words(window, "WM_STATE");
    if (tree->parent == x->root() && (state.empty() || state.front() == kWithdrawn)) return true;
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

bool SetWindowLevel(WindowId window, int level) {
  const auto x = Connection::Shared();
  return x && x->SetWords(window, kLevelProperty, XCB_ATOM_INTEGER, std::array{static_cast<uint32_t>(level)}) &&
         SetKeptAbove(*x, window, level >= kKeepAboveLevel);
}

int WindowLevel(WindowId window) {
  const auto x = Connection::Shared();
  if (!x) return kNormalLevel;
  if (const auto level = x->Words(window, kLevelProperty); !level.empty()) return static_cast<int>(level.front());
  return x->Lists(window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE") ? kKeepAboveLevel : kNormalLevel;
}

}  // namespace platform::desktop
