#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/roster.h"

#include <span>

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/retry_enter_classroom.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::Roster {
namespace {

bool Always(const CZuzContext&) { return true; }
bool InLiteEdition(const CZuzContext&) { return Core::IsAppSubTypeForLite(); }
bool InFullEdition(const CZuzContext&) { return !Core::IsAppSubTypeForLite(); }
bool ForTeachers(const CZuzContext& context) { return context.IsForTeacherOrMgr(); }
bool ForStudents(const CZuzContext& context) { return !context.IsForTeacherOrMgr(); }

// The class behind an interface is the one that ZUZ_REGISTER_CORE_CONTROLLER names.
struct Row {
  const char* interfaceName;
  bool (*isWanted)(const CZuzContext&);
};

// Both in the order of creation.
constexpr Row kGlobalControllers[] = {
    {"IThirdPartySchoolInfoCoreController", InLiteEdition},
    {"ITaskTrayCoreController", InFullEdition},
    {"ITarnLoginCoreController", InFullEdition},
};

constexpr Row kClassRoomControllers[] = {
    {"IVideoRoomStreamReportCoreController", ForTeachers},
    {"IClassRoomOperateLimiterForTeacherCoreController", ForTeachers},
    {"IVideoQualityCoreController", Always},
    {"ISpeakModeCoreController", Always},
    {"IMemberListAndRoleRightCoreController", Always},
    {"IPermissionSettingCoreController", Always},
    {"IMemberContextMenuCoreController", Always},
    {"IStudentTagCoreController", Always},
    {"ICourseInfoController", Always},
    {"IHandsUpV2CoreController", Always},
    {"IClassRoomHeartbeatCoreController", Always},
    {"IClassRoomMonitorController", Always},
    {"IQuicklyLivingCoreController", Always},
    {"IStudentSignInCoreController", ForStudents},
    {"IUIClassRoomController", Always},
};

void Add(std::span<const Row> rows, CZuzContext* context) {
  ZUZ_REQUIRE(context);
  for (const auto& [interfaceName, isWanted] : rows) {
    if (isWanted(*context)) Core::AddCoreController(context, interfaceName);
  }
}

}  // namespace

void AddGlobalControllers(CZuzContext* context) { Add(kGlobalControllers, context); }

void AddClassRoomControllers(CZuzContext* context) {
  Add(kClassRoomControllers, context);
  // Hidden until an entry into the room fails; it has to be listening by then.
  if (context) Core::CreateGFObjectInContext(context->GetContextID(), IUIRetryEnterClassRoomWndController::xtml);
}

}  // namespace Zuz::Roster
