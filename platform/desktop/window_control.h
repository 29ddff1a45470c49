#pragma once

#include <string_view>

#include "platform/desktop/types.h"

// Changes to a window. Each tells whether the window exists and the request was made.
namespace platform::desktop {

bool SetWindowShown(WindowId window, bool shown);
// Relative to the parent, or to the screen for a top-level window.
bool MoveWindow(WindowId window, Point origin);
// X has no empty windows, so a side is at least 1.
bool ResizeWindow(WindowId window, Size size);
// Makes `child` the topmost child of `parent`, in its top-left corner.
bool ReparentWindow(WindowId child, WindowId parent);
// Has the owner paint the whole window again.
bool RedrawWindow(WindowId window);

// The rest is for top-level windows.

// Restores the window if it is minimised, raises it and gives it the keyboard.
bool ActivateWindow(WindowId window);
bool RestoreWindow(WindowId window);
// Takes the window out of its maximised state, in both directions.
bool UnmaximizeWindow(WindowId window);
// Puts the window below every other top-level window.
bool LowerWindow(WindowId window);
// Puts the window directly below `sibling`, another top-level window, in the stacking order.
bool StackBelow(WindowId window, WindowId sibling);
// Asks as the close button would; the owner may refuse.
bool CloseWindow(WindowId window);
bool SetWindowTitle(WindowId window, std::string_view utf8);
bool RemoveDecorations(WindowId window);
// Waits, for a second at most, until the window manager has let go of a window that was hidden. A window that gets
// a new parent any sooner may be put back on the desktop.
bool WaitUntilWithdrawn(WindowId window);

// Callers rank their windows by level. The window manager knows two layers only, so from kKeepAboveLevel up a window
// is kept above ordinary ones and the number is merely remembered, for as long as the window exists.
inline constexpr int kNormalLevel = 0;
inline constexpr int kKeepAboveLevel = 8;

bool SetWindowLevel(WindowId window, int level);
// Of a window that was never given one: kKeepAboveLevel if it is kept above, else kNormalLevel.
int WindowLevel(WindowId window);

}  // namespace platform::desktop
