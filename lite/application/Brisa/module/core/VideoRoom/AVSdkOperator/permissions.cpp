#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/permissions.h"

#include <QDateTime>
#include <QSettings>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/system/permissions.h"

namespace {

// A second request within this time offers the reset of the client's permissions.
constexpr qint64 kRepeatedRequestMs = 50000;
constexpr unsigned kBoxTimeoutMs = 1800000;

struct Kind {
  const char* name;
  platform::system::Permission permission;
};

constexpr Kind kKinds[] = {
    {"屏幕录制", platform::system::Permission::kScreenCapture},
    {"麦克风", platform::system::Permission::kMicrophone},
    {"摄像头", platform::system::Permission::kCamera},
};

const Kind* KindOf(CSystemPermissionsAuther::PermissionType type) {
  return type >= 0 && type < static_cast<int>(std::size(kKinds)) ? &kKinds[type] : nullptr;
}

}  // namespace

bool CSystemPermissionsAuther::IsHavePermissions(PermissionType type) const {
  const Kind* kind = KindOf(type);
  return !kind || platform::system::IsPermissionGranted(kind->permission);
}

void CSystemPermissionsAuther::RequestPermissions(PermissionType type) {
  const Kind* kind = KindOf(type);
  ZUZ_ASSERT(kind);
  const QString name = kind ? kind->name : "";
  const QString key = QString("%1-record").arg(name);
  QSettings settings;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 last = settings.value(key, 0).toLongLong();
  const QString text =
      QString("申请%1权限，请到系统设置开启对应权限。如若显示已经勾选，则请退出程序后，取消并重新勾选再进行尝试。")
          .arg(name);
  // The desktop keeps these permissions in the deployment's settings: there is no privacy pane to open, nor
  // permissions of the client's own to reset, so a repeated request gets the same guidance.
  if (now - last <= kRepeatedRequestMs) ZUZ_INFO("permission {} asked again after {} ms", name, now - last);
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, text, "权限不足", "确定", {}, {}, kBoxTimeoutMs);
  settings.setValue(key, now);
}
