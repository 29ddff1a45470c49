#include "lite/application/Brisa/util/core/global_context.h"

#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Core {
namespace {

QPointer<CCoreControllerBase> g_pGlobalController;

bool Always() { return true; }
bool HasClasses() { return !ZuzRuntime::Instance()->IsAppForVideoDirectorStudio(); }

struct GlobalController {
  const char* interfaceName;
  bool (*isWanted)();
};

// In the order of creation, after the messaging controller.
constexpr GlobalController kGlobalControllers[] = {
    {"ILoginCoreController", Always},
    {"IUploadLogCoreController", Always},
    {"IZuzCloudPindleCoreController", Always},
    {"INtpCheckTimeCoreController", Always},
    {"IPluginManageCoreController", Always},
    {"IAutoLoginAndEnterRoomCoreController", HasClasses},
    {"ICourseListCoreController", HasClasses},
    {"IZuzQualityReportCoreController", HasClasses},
    {"IQualityMoniterReportForCommonUseCoreController", HasClasses},
    {"IInitTinyChannelCoreController", HasClasses},
    {"ITinyDnsParseCoreController", HasClasses},
    {"IK12InquireTeacherAndCourseInfoCoreController", IsAppForD12},
    {"IMergedLessonsInfoCoreControllerForD12Teacher", IsAppForD12Teacher},
};

CCoreControllerBase* NewController(const QString& interfaceName) {
  return qobject_cast<CCoreControllerBase*>(BaseLib::DynamicCreateClass::NewInstance(interfaceName, nullptr, nullptr));
}

}  // namespace

CZuzContext* GetGolobalContext() {
  ZuzContextMgr* contexts = ZuzContextMgr::Instance();
  if (contexts->GlobalContext() || IsExitingApp()) return contexts->GlobalContext();

  const CZuzContext::ContextType type = IsAppForD12() ? CZuzContext::kD12 : CZuzContext::kCourse;
  contexts->setGlobalContext(new CZuzContext(nullptr, CZuzContext::kGlobalID, type));
  FrameworkPrivite::OnAddGlobalCoreControllers();
  ZUZ_CHECK_AS(FaultCheck, contexts->GlobalContext(), "ZuzContextMgrIns->GlobalContext()");
  return contexts->GlobalContext();
}

CCoreControllerBase* GetGoloableController() { return g_pGlobalController; }

CCoreControllerBase* AddCoreController(CZuzContext* context, const QString& interfaceName) {
  CCoreControllerBase* controller = NewController(interfaceName);
  if (controller) controller->InitController(context, interfaceName);
  return controller;
}

void FrameworkPrivite::OnAddGlobalCoreControllers() {
  ZUZ_CHECK(g_pGlobalController == nullptr);
  CZuzContext* context = ZuzContextMgr::Instance()->GlobalContext();

  // Known before it is initialised, so that its own initialisation can already use it.
  const QString messaging = "IJorumCoreController";
  g_pGlobalController = NewController(messaging);
  if (g_pGlobalController) g_pGlobalController->InitController(context, messaging);

  for (const auto& [interfaceName, isWanted] : kGlobalControllers) {
    if (isWanted()) AddCoreController(context, interfaceName);
  }
  RaiseAppCoreEvent(BaseLib::ICoreApplicationHost::ACE_GlobalControllersAdded, QVariant::fromValue(context));
}

void FrameworkPrivite::ReleaseGlobalController() { g_pGlobalController.clear(); }

}  // namespace Zuz::Core
