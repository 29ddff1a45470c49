#pragma once

#include "lite/framework/edubase/platform/hwnd.h"
#include "platform/desktop/types.h"

// What the window operations share. Where a view belongs to one of our widgets, changes go through the widget: Qt would
// otherwise undo them the next time it shows or lays out the window.
namespace BaseLib::PlatformUtil::detail {

using platform::desktop::WindowId;

// kNoWindow for a value that no X window can have.
WindowId IdOf(uint64_t handle);
// These give kNoWindow unless the handle is a view that exists.
WindowId ViewOf(CZuzHwnd hwnd);
WindowId WindowOf(CZuzHwnd hwnd);

int LevelOf(WindowId window);
void SetLevel(WindowId window, int level);

}  // namespace BaseLib::PlatformUtil::detail
