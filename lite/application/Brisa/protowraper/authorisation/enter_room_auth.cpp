#include "lite/application/Brisa/protowraper/authorisation/steps.h"
#include "lite/application/Brisa/protowraper/request_header.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"

namespace ZuzProto::ClassRoomProto {
namespace {

using nexo::zuz_auth::EnterRoomAuthRsp;

constexpr unsigned kSmallRoomLiveMode = 1;

// False when the class cannot go on. The question turns the event loop, in which the classroom may end.
bool TakeRoomId(const QPointer<ClassController>& pCT, const EnterRoomAuthRsp& reply) {
  unsigned& roomId = ClassInfo(pCT).nVideoRoomID;
  if (roomId == 0) roomId = static_cast<unsigned>(reply.live_info().room_info().room_id());
  if (roomId != 0) return true;

  const int contextId = static_cast<int>(pCT->GetContextID());
  if (AskUser("当前房间ID获取失败，是否尝试以TID进房?")) return pCT;
  Zuz::Core::EndClassRoom(contextId);
  return false;
}

void StoreClassFacts(const ClassController* pCT, const EnterRoomAuthRsp& reply) {
  CZuzContext::ContextExtInfo& info = ClassInfo(pCT);
  const auto& live = reply.live_info();
  const auto& course = reply.course_info();
  if (live.lesson_id() != 0) info.nLessonID = static_cast<unsigned>(live.lesson_id());
  if (live.room_info().room_type() == kSwitchableRoomType) {
    info.bIsSwitchableRoom = true;
    if (live.live_mode() == kSmallRoomLiveMode) info.bCurIsSmallRoom = true;
  }
  if (reply.user_sign().has_role_type()) info.nSelfRole = static_cast<int>(reply.user_sign().role_type());
  if (reply.stu_info().has_stu_class_id()) info.nSubTermID = static_cast<unsigned>(reply.stu_info().stu_class_id());
  info.nAgencyID = course.aid();
  info.nCourseID = static_cast<unsigned>(course.course_id());
  info.bRoomAuthFlag = course.subject() == kFlaggedSubject;
  if (reply.has_ext_info()) info.strBizVideoRoomAppIDName = reply.ext_info().cli_appid();
  info.nSdkAppID = reply.user_sign().sdk_appid();

  if (course.course_id() == 0) return;
  QVariantMap& data = pCT->GetZuzContext()->GetMiutableExtData();
  data["class_name"] = QString::fromStdString(course.course_name());
  data["cid"] = static_cast<qint64>(course.course_id());
}

ZuzEnterRoomSignExtInfo SignatureIn(const EnterRoomAuthRsp& reply, unsigned termId) {
  const auto& live = reply.live_info();
  const auto& sign = reply.user_sign();
  const int sdkType = static_cast<int>(sign.sdk_type());
  ZuzEnterRoomSignExtInfo info;
  info.teacherUin = live.tea_info().uin();
  info.teacherTinyId = live.tea_info().tiny_id();
  info.useSpeedOut = !reply.ext_info().has_use_speedout() || reply.ext_info().use_speedout() != 0;
  info.sdkInfo = {.sdkType = sdkType,
                  .sign = sign.sign(),
                  .privilegeMap = sign.privilege_map(),
                  .privilegeMapEncrypt = sign.privilege_map_encrypt(),
                  .sdkAppId = SdkAppIdOrDefault(sign.sdk_appid(), sdkType),
                  .accountType = sign.account_type(),
                  .streamIdMain = live.room_info().stream_id_main(),
                  .streamIdAux = live.room_info().stream_id_aux(),
                  .recordLive = live.live_rec_flag() == kRecordLive};
  TakeLiveAuthToken(reply.live_auth_token(), info);
  info.receivedServerTime = Zuz::Core::GetServerTimeInSecond();
  info.termId = termId;
  info.termBitFlag = live.term_bit_flag();
  return info;
}

void RequestVideoRoomSignAndRestarAppIfModeNotMatchRspForWavo(const SignatureCallback& cb,
                                                              const QPointer<ClassController>& pCT, int code,
                                                              const std::string& cmd, const std::string& body) {
  ZUZ_REQUIRE(pCT);
  const std::string contextId = std::to_string(pCT->GetContextID());
  EnterRoomAuthRsp reply;
  if (const auto check = Zuz::Debug::CheckReply(kOperationName, reply, code, cmd, body); !check) {
    cb(FailureCode(code), check.text.toStdString(), {});
    return ReportAuthorisation({.cmd = cmd, .retCode = code, .errMsg = body, .message = contextId}, false);
  }
  if (const auto& header = reply.header(); header.code() != 0) {
    cb(header.code(), header.msg() + header.ext_msg(), {});
    return ReportAuthorisation(
        {.cmd = cmd, .resultCode = header.code(), .errMsg = header.ext_msg(), .message = contextId}, false);
  }

  if (!TakeRoomId(pCT, reply)) return;
  StoreClassFacts(pCT, reply);
  const auto& live = reply.live_info();
  if (!KeepGroupRoom(pCT, live.group_room_info().room_id() != 0, live.group_room_info())) return;
  UpdateSmallClass(pCT->GetTermID(), static_cast<unsigned>(live.room_info().room_id()),
                   live.live_mode() != kSmallRoomLiveMode, live.room_info().room_type());

  cb(0, {}, SignatureIn(reply, pCT->GetTermID()));
  if (pCT) ReportCourse(pCT);
  ReportAuthorisation({.cmd = cmd, .message = contextId}, true);
}

}  // namespace

void RequestVideoRoomSignAndRestarAppIfModeNotMatch(ClassController* pCT, qint64 privilegeMap, SignatureCallback cb,
                                                    unsigned specRoomId) {
  ZUZ_REQUIRE(pCT);
  nexo::zuz_auth::EnterRoomAuthReq request;
  FillAuthorisationHeader(pCT, request.mutable_header());
  if (const auto courseId = CourseIdOf(pCT)) request.set_course_id(*courseId);
  request.set_term_id(pCT->GetTermID());
  request.set_lesson_id(0);
  request.set_spec_room_id(specRoomId);
  request.set_privilege_map(privilegeMap);
  request.set_need_course_info(1);
  request.set_nick_name("no");
  Send(pCT, "EnterRoomAuth", request,
       Reply(std::bind_front(RequestVideoRoomSignAndRestarAppIfModeNotMatchRspForWavo, std::move(cb), QPointer(pCT))));
}

}  // namespace ZuzProto::ClassRoomProto
