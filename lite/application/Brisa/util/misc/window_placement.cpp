/*
 * Collects window placements from any thread and applies them on the main thread, the latest one
 * per window. AsyncSetWindowLatestPos stores a request and posts a task unless one is already
 * waiting for that window; the task takes the request out and gives it to Place. An entry in
 * pending_placements thus means that a task for it is on its way.
 */
#include <QWidget>
#include <map>
#include <mutex>

#include "lite/application/Brisa/util/misc/system.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"

namespace Zuz::Misc {

namespace {

using BaseLib::PlatformUtil::SetWinPosRawEnum;
using platform::desktop::WindowId;

struct Placement {
  CZuzHwnd after;
  QRect rect;
  unsigned flags = 0;
};

// Guards pending_placements. It is released before Place runs, so threads with new requests do not
// wait for window calls.
std::mutex placements_lock;
// The latest request for each window that has not been carried out yet.
std::map<uintptr_t, Placement> pending_placements;

bool Has(unsigned flags, SetWinPosRawEnum flag) { return flags & static_cast<unsigned>(flag); }

// A window may close between request and task, so its existence is checked at the time of use.
// Null and vanished handles both give kNoWindow.
WindowId TopLevelOf(CZuzHwnd hwnd) {
  const auto window = static_cast<WindowId>(hwnd.handle);
  return hwnd.handle && platform::desktop::WindowExists(window) ? platform::desktop::TopLevelWindow(window)
                                                                : platform::desktop::kNoWindow;
}

void Place(uintptr_t handle, const Placement& placement) {
  const CZuzHwnd hwnd{handle};
  const WindowId window = TopLevelOf(hwnd);
  if (window == platform::desktop::kNoWindow) return;
  const bool move = !Has(placement.flags, SetWinPosRawEnum::kNoMove);
  const bool resize = !Has(placement.flags, SetWinPosRawEnum::kNoSize);
  // Qt would put a window of ours back where it thinks it is, so ours are moved through their widgets.
  if (QWidget* widget = QWidget::find(static_cast<WId>(handle)); widget && widget->isWindow()) {
    // Requests are in device pixels, Qt's geometry in logical ones. At a ratio of 1.5, x 300
    // becomes 200 and width 900 becomes 600.
    const double ratio = widget->devicePixelRatioF();
    // Starting from the present geometry keeps the position or the size that the flags exclude.
    QRect logical = widget->geometry();
    if (move) logical.moveTopLeft(QPoint(qRound(placement.rect.x() / ratio), qRound(placement.rect.y() / ratio)));
    if (resize) logical.setSize(QSize(qRound(placement.rect.width() / ratio), qRound(placement.rect.height() / ratio)));
    widget->setGeometry(logical);
  } else {
    if (move) platform::desktop::MoveWindow(window, {placement.rect.x(), placement.rect.y()});
    if (resize) platform::desktop::ResizeWindow(window, {placement.rect.width(), placement.rect.height()});
  }
  if (Has(placement.flags, SetWinPosRawEnum::kNoZOrder)) return;
  // The stacking order stays as it is if `after` is empty, gone, or within the same top-level
  // window.
  if (const WindowId after = TopLevelOf(placement.after); after != platform::desktop::kNoWindow && after != window)
    platform::desktop::StackBelow(window, after);
}

}  // namespace

void AsyncSetWindowLatestPos(CZuzHwnd window, CZuzHwnd after, int x, int y, int width, int height, unsigned flags) {
  if (!window.handle) return;
  {
    const std::lock_guard lock(placements_lock);
    const bool waiting = pending_placements.contains(window.handle);
    // A waiting request is replaced whole, not merged: a move followed by a request with kNoMove
    // in the same turn loses the move.
    pending_placements[window.handle] = {after, QRect(x, y, width, height), flags};
    if (waiting) return;
  }
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [handle = window.handle] {
    std::optional<Placement> placement;
    {
      const std::lock_guard lock(placements_lock);
      if (const auto found = pending_placements.find(handle); found != pending_placements.end()) {
        placement = found->second;
        // Removing the entry before Place runs lets a request that arrives meanwhile post a task
        // of its own.
        pending_placements.erase(found);
      }
    }
    if (placement) Place(handle, *placement);
  });
}

}  // namespace Zuz::Misc
