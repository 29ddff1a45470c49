#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/merged_lessons.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Core {
namespace {

constexpr unsigned kMvpStudyRoomBit = 0x2000000;

bool IsOrdinaryD12Class(const CZuzContext* context) {
  if (!context || !context->IsForD12()) return false;
  const unsigned mode = context->GetClassRoomType();
  return mode != CZuzContext::kStudyGroup && mode != CZuzContext::kLocalOnlineSchool;
}

}  // namespace

QString ClassParamSettingKey(int termId) { return zuzSprintfSafeFmt("classParam_{}", termId); }

bool IsInClassRoom() { return !ZuzContextMgr::Instance()->getAllContext().empty(); }

bool IsEnteringClassRoom(int* termId) {
  for (const auto& [id, context] : ZuzContextMgr::Instance()->getAllContext()) {
    auto* window = context->TryFindController<IUIClassRoomWindowController>();
    if (!window || !window->IsEnteringClassRoom()) continue;
    if (termId) *termId = id;
    return true;
  }
  return false;
}

CZuzContext* GetContextByID(int id) { return ZuzContextMgr::Instance()->GetContextByID(id); }

bool IsValidContext(const CZuzContext* context) { return ZuzContextMgr::Instance()->IsValidContext(context); }

bool IsClassRoomNewCloudType() {
  const unsigned cloudType = VykZuzProto::GetCommandLineSpecifyCloudType();
  ZUZ_CHECK(cloudType <= kCloudTypeNew);
  return cloudType != kCloudTypeOld;
}

bool IsMergedLesson(quint64 lessonId) {
  if (!IsAppForD12Teacher()) return false;
  auto* lessons = FindGlobalController<IMergedLessonsInfoCoreControllerForD12Teacher>();
  return ZUZ_CHECK(lessons) && lessons->IsNowMergedLesson(lessonId);
}

bool IsMvpStudyRoom(int termId) {
  QVariantMap stored;
  BaseLib::Base::GetConfig(ClassParamSettingKey(termId), stored, true);
  const unsigned flags = stored.value("term_bit_flag").toUInt();
  return ZUZ_CHECK(flags != 0) && (flags & kMvpStudyRoomBit);
}

int GetVideoBestScaleType(const CZuzContext* context) {
  if (!context) return 0;
  return IsOrdinaryD12Class(context) ? 1 : 2;
}

double GetVideoBestScaleRatio(const CZuzContext* context) { return IsOrdinaryD12Class(context) ? 4.0 / 3 : 16.0 / 9; }

std::string GetBizVideoRoomAppIDName(const CCoreControllerBase* controller) {
  if (controller && controller->HasContext() && controller->GetContextID() != CZuzContext::kGlobalID) {
    const std::string& name = controller->GetZuzContext()->GetMiutableContextExtInfoStruct().strBizVideoRoomAppIDName;
    if (!name.empty()) return name;
  }
  if (IsAppForZuz()) return IsAppSubTypeForLite() ? "tarn_lite" : "tarn";
  return IsAppForD12Teacher() ? "d12_tea" : "d12";
}

int GetBizVideoRoomAppid(const CCoreControllerBase*) { return GetBizAVEvnAppid(); }

}  // namespace Zuz::Core
