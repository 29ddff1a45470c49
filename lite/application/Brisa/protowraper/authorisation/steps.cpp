#include "lite/application/Brisa/protowraper/authorisation/steps.h"

#include <google/protobuf/message.h>

#include "lite/application/Brisa/interfaces/small_class.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "platform/system/settings.h"

namespace ZuzProto::ClassRoomProto {

void ReportAuthorisation(Zuz::Report::Quality::Sample sample, bool succeeded) {
  using namespace Zuz::Report::Quality;
  sample.module = QualityModule::LiveBroadcast;
  sample.time = kReportAtOnce;
  sample.level = succeeded ? kLevelNormal : kLevelFailure;
  sample.state = succeeded ? kStateSuccess : kStateFailure;
  AddNetWorkStatuSampleForClientWeb(sample);
}

void ReportCourse(const ClassController* pCT) {
  auto* pRualityReport = Zuz::Core::FindGlobalController<IZuzQualityReportCoreController>();
  if (ZUZ_CHECK_POINTER(pRualityReport))
    pRualityReport->SetCourseInfo(ClassInfo(pCT).nCourseID, ClassInfo(pCT).nLessonID);
}

std::optional<unsigned> CourseIdOf(const ClassController* pCT) {
  const QVariantMap data = pCT->GetZuzContext()->GetExtData();
  if (!data.contains("cid")) return std::nullopt;
  const unsigned courseID = data["cid"].toUInt();
  ZUZ_CHECK(courseID);
  return courseID;
}

unsigned SdkAppIdOrDefault(unsigned received, int sdkType) {
  constexpr int kMessagingSdk = 1;
  constexpr unsigned kDefaultSdkAppId = 1400000001;
  if (received != 0) return received;
  if (sdkType == kMessagingSdk) return Zuz::Core::Ver_GetParloAppid();
  ZUZ_FAULT();
  Zuz::UIUtil::ShowToast("sdk_appid为0，使用默认sdk_appid");
  return static_cast<unsigned>(platform::system::SettingInt("default_sdk_appid", kDefaultSdkAppId));
}

bool AskUser(const QString& question) {
  return Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(nullptr, question, "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO) ==
         CZuzMsgBoxWidget::ZuzMsgBox_IDYES;
}

bool KeepGroupRoom(const ClassController* pCT, bool isValid, const Message& groupRoom) {
  if (!Zuz::Core::IsAppForD12Student() || ClassInfo(pCT).nClassRoomType != CZuzContext::kStudyGroup) return true;
  if (isValid) {
    pCT->GetZuzContext()->GetMiutableExtData()["d12_group_room_info_pb"] =
        QByteArray::fromStdString(groupRoom.SerializeAsString());
  } else {
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "获取小组课信息失败，请稍后重试", "提示");
    Zuz::Core::EndAllClassRoom();
  }
  return isValid;
}

void UpdateSmallClass(unsigned termId, unsigned roomId, unsigned roomMode, unsigned roomType) {
  if (!Zuz::Core::IsAppForD12()) return;
  auto* pClass = Zuz::Core::FindGlobalController<ISmallClassForD12GlobalCoreController>();
  if (ZUZ_CHECK_POINTER(pClass)) pClass->UpdateSmallClassRoomInfo(termId, roomId, roomMode, roomType);
}

}  // namespace ZuzProto::ClassRoomProto
