#include "lite/application/Brisa/util/core/screen_capture.h"

#include <QWidget>
#include <atomic>
#include <mutex>

#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Core::ZuzScreenCapture {
namespace {

constexpr char kModeKey[] = "setting_WinScreenCapMode";
constexpr unsigned kExcludeFromCapture = 17;

std::mutex g_vecScreenExcludeWindowsMutex;
std::set<quint64> g_vecScreenExcludeWindows;
std::atomic<quint64> s_ShareingRectWndHandle = 0;

std::atomic<int>& CurrentMode() {
  static std::atomic<int> mode = BaseLib::Base::IntConfigOr(kModeKey, kDefaultMode, true);
  return mode;
}

}  // namespace

void SetScreenCapMode(ScreenCapMode mode) {
  if (mode == CurrentMode()) return;
  if (mode == kWindowsOnlyMode && !BaseLib::Base::IsCurPlatformType_Windows()) mode = kDefaultMode;
  BaseLib::Base::SetIntConfig(kModeKey, mode, true);
  CurrentMode() = mode;
}

ScreenCapMode GetScreenCapMode(const CCoreControllerBase* controller) {
  return controller && controller->IsForStudent() ? kDefaultMode : static_cast<ScreenCapMode>(CurrentMode().load());
}

void AddScreenExcludeWindow(CCoreControllerBase*, QWidget* wid, bool affinityOnly) {
  ZUZ_REQUIRE(wid);
  BaseLib::PlatformUtil::SetWindowDisplayAffinity({wid->winId()}, kExcludeFromCapture, affinityOnly);
  if (!affinityOnly) AddScreenExcludeWindow(wid->winId());
}

void AddScreenExcludeWindow(quint64 handle) {
  const std::scoped_lock lock(g_vecScreenExcludeWindowsMutex);
  g_vecScreenExcludeWindows.insert(handle);
}

std::set<quint64> GetScreenExcludeWindows(bool force) {
  if (!force && GetScreenCapMode(nullptr) != kExcludeWindows) return {};
  if (BaseLib::Base::IsCurPlatformType_Windows()) {
    const std::scoped_lock lock(g_vecScreenExcludeWindowsMutex);
    return g_vecScreenExcludeWindows;
  }
  ZUZ_REQUIRE(BaseLib::Base::IsCurPlatformType_Mac(), {});
  const std::vector<uint64_t> windows = BaseLib::PlatformUtil::GetExcludeWindowList();
  return {windows.begin(), windows.end()};
}

void SetShareingRectWndHandle(quint64 handle) { s_ShareingRectWndHandle = handle; }

quint64 GetShareingRectWndHandle() { return s_ShareingRectWndHandle; }

}  // namespace Zuz::Core::ZuzScreenCapture
