// Handing a class of the older SDK kind over to the older client, which the application carries in its resources.

#include <QDir>

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/module/core/VideoRoom/controller/old_client_arguments.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/util/ui_service.h"

// Hands a class over to the older client. DowngradeToOldVersionClient ends the class, looks for
// the client's executable among the resources and exits the application, passing that path and the
// arguments built here to the exit call. An empty argument list stands for a missing login
// controller and counts as a failure, as does a missing executable. The failures are logged and
// meet in one toast.
QStringList CVideoRoomCoreController::BuildOldVersionClientArguments() {
  auto* login = FindController<ILoginCoreController>();
  if (!login) return {};
  qulonglong courseId = 0;
  auto* courses = TryFindController<ICourseListCoreController>();
  if (courses) {
    const ICourseListCoreController::CourseInfo* course = courses->GetCourseInfo(GetContextID());
    courseId = course ? course->course_short_old_ID : 0;
    // Reached both when the course is not in the list and when its old id is 0. Without the course
    // list controller this fallback is skipped and the id stays 0.
    if (courseId == 0) courseId = GetZuzContext()->GetExtData().value(QStringLiteral("cid")).toULongLong();
  }
  return OldVersionClientArguments(login->GetWebSKey(true), Zuz::Core::IsAppSubTypeForLite(), GetContextID(), courseId);
}

void CVideoRoomCoreController::DowngradeToOldVersionClient() {
  Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
  if (BaseLib::ICoreApplicationHost* host = BaseLib::Core::GetCoreAppHost(); !host) {
    ZUZ_ERROR("直播间降级失败，ICoreApplicationHost无法获取实例");
  } else {
    const QString name = host->GetAppBizString(BaseLib::ICoreApplicationHost::ABS_FullChineseName);
    // Both %1 markers take the same name, so a bundle called X is looked up as
    // X.app/Contents/MacOS/X.
    const QString path = QDir(BaseLib::PlatformUtil::GetResPath())
                             .absoluteFilePath(QStringLiteral("%1.app/Contents/MacOS/%1").arg(name));
    if (!FS::IsFileExist(path)) {
      ZUZ_WARN("直播间降级失败，找不到降级版本{}, path:{}", name, path);
    } else if (const QStringList arguments = BuildOldVersionClientArguments(); arguments.isEmpty()) {
      ZUZ_WARN("直播间降级失败，无法获取登录cookie");
    } else {
      BaseLib::UIUtil::BaseShowToast(QStringLiteral("正在进入直播间...."));
      ZUZ_INFO("用户使用pellix课程上课，降级至现网版本！！！！！！");
      // Returning here keeps the failure toast below from showing after a handover.
      return Zuz::Core::ExitApp({}, 0, path, arguments.join(QStringLiteral("||")));
    }
  }
  BaseLib::UIUtil::BaseShowToast(QStringLiteral("进入直播间失败"));
}
