#include "lite/application/Brisa/protowraper/authorisation/steps.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/eduproto/proto/nimbo_proxy_svr.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "platform/base/json.h"

namespace ZuzProto::ClassRoomProto {
namespace {

namespace Core = Zuz::Core;
namespace nimbo = quillon::zuz::nimbo;
using nimbo::NimboGetVorlPrivilegeRsp;

// True when the room needs a client in another mode, which ends the class.
bool LeaveIfModeDiffers(int contextId, const NimboGetVorlPrivilegeRsp& reply) {
  constexpr unsigned kOtherMessagingApp = 2;
  constexpr int kRestartDelayMs = 1000;
  const bool runsNewMode = Core::IsClassRoomNewCloudType();
  if (runsNewMode && reply.uint32_is_nimbo() == kOtherMessagingApp && reply.has_uint32_sdk_appid()) {
    Core::FrameworkPrivite::RestarAppWithNewParloAppid(static_cast<int>(reply.uint32_sdk_appid()), contextId);
    return true;
  }
  const bool needsNewMode = reply.uint32_is_nimbo() != 0;
  if (!reply.has_uint32_is_nimbo() || needsNewMode == runsNewMode) return false;

  const bool restart = !Core::IsAppForD12() || AskUser("检测到该课程ID不合法，是否需要重启客户端再试?\n" +
                                                       QString::fromStdString(reply.str_err_msg()));
  Core::EndAllClassRoom();
  if (restart) {
    const auto cloudType = needsNewMode ? Core::kCloudTypeNew : Core::kCloudTypeOld;
    BaseLib::Base::PostDelayInMainThread(QPointer(Core::GetGoloableController()), kRestartDelayMs,
                                         [=] { Core::RestartApp(contextId, cloudType); });
  }
  return true;
}

void StoreClassFacts(CZuzContext::ContextExtInfo& info, const NimboGetVorlPrivilegeRsp& reply) {
  if (info.nVideoRoomID == 0) info.nVideoRoomID = reply.uint32_room_id();
  if (reply.current_lesson_id() != 0) info.nLessonID = reply.current_lesson_id();
  if (reply.uint32_room_type() == kSwitchableRoomType) info.bIsSwitchableRoom = true;
  if (reply.has_uint32_room_mode() && reply.uint32_room_mode() == 0) info.bCurIsSmallRoom = true;
  if (reply.has_uint32_role_type()) info.nSelfRole = static_cast<int>(reply.uint32_role_type());
  if (reply.has_uint32_class_id()) info.nSubTermID = reply.uint32_class_id();
  info.bRoomAuthFlag = reply.course_info_for_d12().subject() == kFlaggedSubject;
  if (reply.has_course_info_for_d12()) info.nCourseID = reply.course_info_for_d12().course_id();
  if (const auto extra = platform::ParseJsonObject(reply.str_ext())) {
    info.strBizVideoRoomAppIDName = platform::JsonString(*extra, "client-appid", info.strBizVideoRoomAppIDName);
  }
}

ZuzEnterRoomSignExtInfo SignatureIn(const NimboGetVorlPrivilegeRsp& reply) {
  ZuzEnterRoomSignExtInfo info;
  info.teacherUin = reply.uint64_uin();
  info.teacherTinyId = reply.uint64_tiny_id();
  info.useSpeedOut = !reply.has_uint32_use_speedout() || reply.uint32_use_speedout() != 0;
  info.sdkInfo.sign = reply.bytes_user_sig();
  info.sdkInfo.privilegeMapEncrypt = reply.bytes_priv_map_encrypt();
  return info;
}

void RequestVideoRoomSignAndRestarAppIfModeNotMatchRspForPellix(const SignatureCallback& cb,
                                                                const QPointer<ClassController>& pCT, int code,
                                                                const std::string& cmd, const std::string& body) {
  ZUZ_REQUIRE(pCT);
  const unsigned contextId = pCT->GetContextID();
  const std::string contextText = std::to_string(contextId);
  NimboGetVorlPrivilegeRsp reply;
  if (const auto check = Zuz::Debug::CheckReply(kOperationName, reply, code, cmd, body); !check) {
    cb(FailureCode(code), reply.str_err_msg().empty() ? check.text.toStdString() : reply.str_err_msg(), {});
    return ReportAuthorisation({.cmd = cmd, .retCode = code, .errMsg = body, .message = contextText}, false);
  }
  if (reply.int32_err_code() != 0) {
    cb(reply.int32_err_code(), reply.str_err_msg(), {});
    return ReportAuthorisation(
        {.cmd = cmd, .resultCode = reply.int32_err_code(), .errMsg = reply.str_err_msg(), .message = contextText},
        false);
  }
  if (LeaveIfModeDiffers(static_cast<int>(contextId), reply)) return;

  StoreClassFacts(ClassInfo(pCT), reply);
  if (!KeepGroupRoom(pCT, reply.group_live_room_info().uint32_room_id() != 0, reply.group_live_room_info())) return;
  ReportCourse(pCT);
  ReportAuthorisation({.cmd = cmd, .message = contextText}, true);
  UpdateSmallClass(pCT->GetTermID(), reply.uint32_room_id(), reply.uint32_room_mode(), reply.uint32_room_type());
  cb(0, {}, SignatureIn(reply));
}

}  // namespace

void RequestPrivilege(ClassController* pCT, qint64 privilegeMap, const SignatureCallback& cb,
                      unsigned assistVideoRoomId) {
  nimbo::NimboGetVorlPrivilegeReq request;
  request.set_buss_type(pCT->IsForD12Class() ? nimbo::buss_type_d12 : nimbo::buss_type_tarn);
  if (pCT->IsForD12Class()) request.set_need_course_info(1);
  request.set_bytes_nick("no");
  request.set_uint32_platform(Core::GetCurrentLoginType());
  request.set_uint32_sdk_appid(Core::Ver_GetParloAppid());
  request.set_uint64_want_privilege_map(privilegeMap);
  request.set_uint32_term_id(pCT->GetTermID());
  if (assistVideoRoomId != 0) request.set_assist_video_room_id(assistVideoRoomId);

  Send(pCT, "NimboProxy.NimboGetVorlPrivilegeHandler", request,
       [cb, controller = QPointer(pCT)](int code, const std::string& cmd, const std::string& body) {
         if (code == Zuz::Net::kErrorNoChannel) return cb(code, body, {});
         RequestVideoRoomSignAndRestarAppIfModeNotMatchRspForPellix(cb, controller, code, cmd, body);
       });
}

}  // namespace ZuzProto::ClassRoomProto
