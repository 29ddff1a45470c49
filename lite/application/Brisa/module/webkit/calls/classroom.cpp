// What a page may ask about the class that it is shown in.

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/small_class.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/operation_recorder.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

namespace {

void ExpectClassRoom(const CCoreControllerBase& controller) {
  ZUZ_CHECK_AS(FaultCheck, controller.GetZuzContext() != ZuzContextMgr::Instance()->GlobalContext(),
               "&GetZuzContext() != ZuzContextMgrIns->GlobalContext()");
}

}  // namespace

QString CUIZuzWebKitControllerBase::JsInvoke_GetVideoRoomId() {
  auto* room = TryFindController<IVideoRoomCoreController>();
  return JsResult(QString::number(room ? room->GetAVRoomID() : 0));
}

QString CUIZuzWebKitControllerBase::JsInvoke_GetVideoRoomInfo(const QString& param) {
  ExpectClassRoom(*this);
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("callback"), "必须指定一个callback参数!");
  JS_REQUIRE(root["callback"].isString(), "必须指定一个类型为string的callback参数!");
  const QString callback = StringOf(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "必须指定一个有效的callback参数!");

  const CZuzContext::ContextExtInfo info = GetZuzContext()->GetContextExtInfoStruct();
  JS_REQUIRE(!IsForD12Class() || info.nVideoRoomID != 0 || info.nLessonID != 0, "not ready");
  auto* smallClass = TryFindController<ISmallClassForD12GlobalCoreController>();
  const bool smallForTeacher = info.bIsSwitchableRoom && smallClass && !smallClass->IsInLargeRoom(GetTermID());
  const auto entered = [data = GetZuzContext()->GetExtData()](const char* key, unsigned fallback) {
    const unsigned value = data[key].toUInt();
    return value ? value : fallback;
  };
  CallWebJs(callback,
            {zuzSprintfSafeFmt(R"({{"video_room_id":{}, "is_switchable_room":{}, "cur_is_small_room":{}, )"
                               R"("lession_id":{}, "cur_is_small_room_for_teacher":{} , "csid_passby_enter":{}, )"
                               R"("cid":{}}})",
                               GetVideoRoomID(), int{info.bIsSwitchableRoom}, int{info.bCurIsSmallRoom}, info.nLessonID,
                               int{smallForTeacher}, entered("csid", info.nLessonID), entered("cid", info.nCourseID))});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::GetSelfRoleInfoString(int roleId) {
  Json::Value role;
  role["roleId"] = std::to_string(static_cast<unsigned>(roleId));
  role["info"] = roleId == 0 ? "Self role info is not fetched yet" : "";
  return JsonText(role);
}

QString CUIZuzWebKitControllerBase::JsInvoke_RegisterSelfRoleNotify(const QString& param) {
  JS_PARSE(root, param);
  if (StringOf(root["callback"]).isEmpty()) {
    ZUZ_ERROR("Js called ZuzRegisterSelfRoleNotify with invalid callback function param");
    return JsError("必须传入类型为string的callback参数");
  }
  m_strSelfRoleNotifyFunc = StringOf(root["callback"]);
  auto* pMemberList = TryFindController<IMemberListAndRoleRightCoreController>();
  JS_REQUIRE(pMemberList, "成员列表为空");
  const Zuz::MemberInfo* self = pMemberList->GetMemberInfo(Zuz::Core::GetSelfTinyID());
  int role = self ? self->role : 0;
  if (role == 0 && IsForD12Class()) role = GetZuzContext()->GetContextExtInfoStruct().nSelfRole;
  CallWebJs(m_strSelfRoleNotifyFunc, {GetSelfRoleInfoString(role)});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzGetUserVideoInfo(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  JS_REQUIRE(root.isMember("uid"), "Error: 必须指定一个uid参数!");
  JS_REQUIRE(root["uid"].isString() || root["uid"].isUInt64(), "Error: 必须指定一个类型为string或uint64的uid参数!");
  const quint64 uid = root["uid"].isString() ? StringOf(root["uid"]).toULongLong() : root["uid"].asUInt64();
  JS_REQUIRE(uid != 0, "Error: 必须指定一个不为0的uid参数!");
  auto* room = TryFindController<IVideoRoomCoreController>();
  JS_REQUIRE(room, "Error: 业务错误，没有对应的VideoRoom实例!");
  Json::Value info;
  info["netquality"] = static_cast<unsigned>(room->GetUserNetQuality(uid));
  info["volume"] = room->GetUserVolume(uid);
  return JsResult(JsonText(info));
}

QString CUIZuzWebKitControllerBase::JsInvoke_FakeLiveCgi(const QString& param) {
  ExpectClassRoom(*this);
  Zuz::Server::TeacherOperationRecorderServer::RecordOperation(this, "FakeLiveCgi", param.toStdString());
  return kJsSuccess;
}
