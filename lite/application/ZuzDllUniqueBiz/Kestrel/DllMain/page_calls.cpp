// The page calls that the host answers for every page.

#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"

namespace Zuz::WebKit {
namespace {

using platform::JsonMember;

constexpr char kStrJSFuncZuzInviteStuHandUp[] = "ZuzInviteStuHandUp";
constexpr char kStrJSFuncBrambleNoticeSmartSchoolInfo[] = "BrambleNoticeSmartSchoolInfo";
constexpr int kShortestUin = 2;

// Pages give ids as strings or as numbers.
std::optional<QString> ScalarMember(const Json::Value& object, std::string_view key) {
  const Json::Value& member = JsonMember(object, key);
  return member.isNull() ? std::nullopt : TextOf(member);
}

struct Students {
  QList<QString> uins;
  QList<IHandsUpV2CoreController::stuHandupDetials> records;
};

Students ReadStudents(const Json::Value& list, bool inviteFlag) {
  Students students;
  for (const Json::Value& student : list) {
    const auto uin = ScalarMember(student, "uin");
    const auto name = ScalarMember(student, "name");
    const auto iconUrl = ScalarMember(student, "iconUrl");
    if (!ZUZ_CHECK(uin)) continue;
    students.uins.append(*uin);
    if (ZUZ_CHECK(name && iconUrl) && ZUZ_CHECK(uin->size() >= kShortestUin))
      students.records.append(
          {.uin = *uin, .nickName = *name, .headUrl = *iconUrl, .cameraOpen = inviteFlag, .micOpen = true});
  }
  return students;
}

QString InviteStuHandUp(const CCoreControllerBase* page, const QString& parameter) {
  auto* handsUp = page && page->HasContext() ? page->FindController<IHandsUpV2CoreController>() : nullptr;
  JS_REQUIRE(handsUp, "Error: can not find HandsUpV2 Core Controller!");
  const Json::Value root = ParseJsonText(parameter).value_or(Json::Value());
  JS_REQUIRE(!root.isNull(), "Error: Json解析失败!");
  const Json::Value& list = JsonMember(root, "list");
  JS_REQUIRE(list.isArray(), "Error: list 不是数组");

  const bool inviteFlag = ScalarMember(root, "inviteType").value_or(QString()).contains('0');
  const Students students = ReadStudents(list, inviteFlag);
  const std::optional<int> isHandsUp = root["isHandsup"].isNull() ? std::nullopt : IntOf(root["isHandsup"]);
  if (!isHandsUp || IntOf(root["downOrUp"]).value_or(0) != 0) {
    handsUp->TeacherLetStudentDown(students.uins, {});
  } else if (*isHandsUp) {
    handsUp->TeacherAgreeUserHandsUp(students.records, inviteFlag, {});
  } else {
    handsUp->TeacherInviteUserHandsUp(students.records, inviteFlag, {});
  }
  return kJsSuccess;
}

QString NoticeSmartSchoolInfo(const QString& parameter) {
  auto* school = Core::FindGlobalController<IThirdPartySchoolInfoCoreController>();
  if (!school) return JsError("ISmartSchoolInfoCoreController获取失败");
  school->SetAccountInfo(parameter);
  return kJsSuccess;
}

}  // namespace
}  // namespace Zuz::WebKit

QString CZuzCoreApplicationHost::OnUnHandleJsCall(CUIZuzWebKitControllerBase* controller, const QString& name,
                                                  const QString& parameter, bool& handled) {
  using namespace Zuz::WebKit;
  handled = true;
  if (name == kStrJSFuncZuzInviteStuHandUp) return InviteStuHandUp(controller, parameter);
  if (name == kStrJSFuncBrambleNoticeSmartSchoolInfo) return NoticeSmartSchoolInfo(parameter);
  handled = false;
  return {};
}
