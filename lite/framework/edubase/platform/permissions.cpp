#include "lite/framework/edubase/platform/permissions.h"

#include <QDir>
#include <algorithm>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/desktop/displays.h"
#include "platform/desktop/input_monitor.h"
#include "platform/system/permissions.h"

namespace BaseLib::PlatformUtil {
namespace {

using platform::system::IsPermissionGranted;
using platform::system::Permission;

bool MayOpenDisplay() { return !platform::desktop::ListDisplays().empty(); }

// Having no camera is not a matter of permission.
bool MayOpenCamera() {
  const QFileInfoList nodes = QDir("/dev").entryInfoList({"video*"}, QDir::System);
  return nodes.isEmpty() || std::ranges::any_of(nodes, &QFileInfo::isWritable);
}

bool TraceAnswer(AuthType type, bool granted) {
  constexpr int kStatusDenied = 2;
  constexpr int kStatusAuthorized = 3;
  ZUZ_INFO("申请权限, type:{} , authStatus:{}", type, granted ? kStatusAuthorized : kStatusDenied);
  return granted;
}

}  // namespace

bool HasSysAccess(AuthType type) {
  switch (type) {
    case AuthType::kCamera:
      return TraceAnswer(type, IsPermissionGranted(Permission::kCamera) && MayOpenCamera());
    case AuthType::kMicrophone:
      return TraceAnswer(type, IsPermissionGranted(Permission::kMicrophone));
    case AuthType::kScreenRecording:
      return IsPermissionGranted(Permission::kScreenCapture) && MayOpenDisplay();
    default:
      return false;
  }
}

// Watching other programs' keys and clicks needs the display's XInput 2.
bool IsProcessTrusted() { return MayOpenDisplay() && platform::desktop::CanMonitorInput(); }

void OpenSysAuthWindow(AuthType) {}

void ResetAllSelfPrviateAuth(bool) {
  UIUtil::BaseShowToast("重置应用隐私失败，请尝试在终端执行\"tccutil reset All com.quillon.zuz.ormolulite\"后重启应用");
}

}  // namespace BaseLib::PlatformUtil
