#include <QCoreApplication>
#include <mutex>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/native_view.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"
#include "platform/desktop/window_list.h"

namespace BaseLib::PlatformUtil {
namespace {

namespace desktop = platform::desktop;
using namespace detail;

std::mutex g_excludeMutex;
std::vector<uint64_t> g_ExcludeWindowList;

QRect ToQRect(const std::optional<desktop::Rect>& rect) {
  return rect ? QRect(rect->x, rect->y, rect->width, rect->height) : QRect();
}

bool IsOnScreen(const desktop::WindowInfo& window) {
  return window.on_screen && window.kind != desktop::WindowKind::kDesktop;
}

bool IsForeignAndOnScreen(const desktop::WindowInfo& window) {
  return IsOnScreen(window) && window.owner_pid != QCoreApplication::applicationPid();
}

}  // namespace

bool IsWindow(CZuzHwnd hwnd, bool) {
  if (!hwnd.isWindowNumber) return ViewOf(hwnd) != desktop::kNoWindow;
  const auto window = desktop::DescribeWindow(IdOf(hwnd.handle));
  return window && IsOnScreen(*window);
}

bool IsWindowVisiable(CZuzHwnd view) { return desktop::IsWindowViewable(WindowOf(view)); }

bool IsWindowTopmost(CZuzHwnd view) { return LevelOf(WindowOf(view)) >= ZuzTopmostWindowLevel; }

QString GetWindowTextW(CZuzHwnd view) { return QString::fromStdString(desktop::WindowTitle(WindowOf(view))); }

CZuzHwnd GetParent(CZuzHwnd view) { return {desktop::ParentWindow(ViewOf(view))}; }

bool GetWindowRect(CZuzHwnd view, QRect* rect) {
  if (!rect) return false;
  if (const auto frame = desktop::WindowFrameBounds(WindowOf(view))) *rect = ToQRect(frame);
  return true;
}

bool GetClientRect(CZuzHwnd view, QRect* rect) {
  const auto bounds = desktop::WindowBounds(WindowOf(view));
  if (rect && bounds) *rect = QRect(0, 0, bounds->width, bounds->height);
  return false;
}

QRect GetWindowRect(CZuzHwnd hwnd, bool) {
  if (!hwnd.isWindowNumber && !Debug::IsInMainThread()) {
    ZUZ_ERROR("GetWindowRect 不允许在子线程获取，请直接使用qwidget的geometry！！！！！");
    ZUZ_FAULT();
    return {};
  }
  return ToQRect(desktop::WindowBounds(IdOf(hwnd.handle)));
}

std::vector<std::pair<QString, uint64_t>> GetAllTopWindows() {
  std::vector<std::pair<QString, uint64_t>> windows;
  for (const desktop::WindowInfo& window : desktop::ListWindows()) {
    if (!IsForeignAndOnScreen(window) || window.kind == desktop::WindowKind::kPanel) continue;
    const std::string title = window.title.empty() ? window.owner_name : window.title + "-" + window.owner_name;
    windows.emplace_back(QString::fromStdString(title), window.id);
  }
  return windows;
}

CZuzHwnd FindWindowW(const QString&, const QString& ownerName) {
  // An empty name would find any window that does not name its owner.
  if (ownerName.isEmpty()) return {};
  for (const desktop::WindowInfo& window : desktop::ListWindows()) {
    if (IsForeignAndOnScreen(window) && window.owner_name == ownerName.toStdString()) return {window.id};
  }
  return {};
}

void SwitchToWindow(CZuzHwnd hwnd) {
  const auto window = desktop::DescribeWindow(IdOf(hwnd.handle));
  if (window && IsForeignAndOnScreen(*window)) desktop::ActivateWindow(window->id);
}

bool SetWindowDisplayAffinity(CZuzHwnd view, unsigned, bool) {
  if (const WindowId window = WindowOf(view)) {
    const std::lock_guard lock(g_excludeMutex);
    g_ExcludeWindowList.push_back(window);
  }
  return true;
}

std::vector<uint64_t> GetExcludeWindowList() {
  const std::lock_guard lock(g_excludeMutex);
  return g_ExcludeWindowList;
}

}  // namespace BaseLib::PlatformUtil
