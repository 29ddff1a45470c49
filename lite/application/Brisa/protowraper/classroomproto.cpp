#include "lite/application/Brisa/protowraper/classroomproto.h"

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/protowraper/request_header.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x40f.pb.h"
#include "lite/application/eduproto/proto/Cmd0x410.pb.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"

namespace ZuzProto::ClassRoomProto {
namespace {

using BaseLib::Base::GetPlatformType;
using Zuz::Core::GetSelfTinyID;
namespace heartbeat = zuz_classroom_heartbeat;

enum ClassSubCmd { kAttendClass = 1, kClassOver = 2, kTeacherHeartbeat = 3, kClassStatus = 4, kCheckRight = 5 };
enum D12PresenceSubCmd { kD12Heartbeat = 1, kD12Leave = 2, kD12Enter = 3 };
enum PresenceSubCmd { kHeartbeat = 14, kLeave = 15 };
enum StreamProto { kOlderSdkStream = 6, kRealTimeSdkStream = 101 };

void SendClassCommand(Controller* pCT, ClassSubCmd subCmd, cs::cmd0x40f::ReqBody& request, const Reply& cb,
                      SendOptions options = {}) {
  request.set_uint32_sub_cmd(subCmd);
  Send(pCT, "0x40f", request, cb, options);
}

void SendClassCommand(Controller* pCT, ClassSubCmd subCmd, cs::cmd0x3ab::ReqBody& request, const Reply& cb,
                      SendOptions options = {}) {
  request.set_uint32_sub_cmd(subCmd);
  Send(pCT, "0x3ab", request, cb, options);
}

auto* WithRoom(auto* fields, unsigned termId, unsigned videoRoomId) {
  fields->set_uint32_term_id(termId);
  fields->set_uint32_video_room_id(videoRoomId);
  return fields;
}

auto* WithSelf(auto* fields, unsigned termId) {
  fields->set_str_course_abs_id(std::to_string(termId));
  fields->set_uint64_uin(GetSelfTinyID());
  return fields;
}

auto* WithPresence(auto* fields, const ClassController* pCT, unsigned termId) {
  fields->set_uint32_termid(termId);
  fields->set_uint32_platform(GetPlatformType());
  fields->set_uint32_sub_termid(getSubTermIDForD12Stu(pCT));
  fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
  return fields;
}

void AddGroupLabel(auto* fields, uint64_t groupRoomId) {
  if (groupRoomId == 0) return;
  auto* label = fields->add_labels();
  label->set_key("group_room_id");
  label->set_value(std::to_string(groupRoomId));
}

void Leave(ClassController* pCT, unsigned termId, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x410::ReqBody request;
    request.set_uint32_sub_cmd(kD12Leave);
    WithPresence(request.mutable_msg_subcmd0x2_req_leave_room(), pCT, termId);
    return Send(pCT, "EnterExitHeartbeat", request, cb);
  }
  cs::cmd0x3a0::ReqBody request;
  request.set_uint32_sub_cmd(kLeave);
  request.set_uint32_version(1);
  auto* leave = request.mutable_msg_subcmd0xf_req_leave_room();
  leave->set_uint32_course_id(termId);
  leave->set_uint32_platform(GetPlatformType());
  leave->set_uint32_uid_type(0);
  Send(pCT, "0x3a0", request, cb);
}

}  // namespace

void SendClassBeginProto(ClassController* pCT, unsigned termId, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x40f::ReqBody request;
    WithRoom(request.mutable_msg_subcmd0x1_req_attendclass(), termId, pCT->GetVideoRoomID());
    return SendClassCommand(pCT, kAttendClass, request, cb);
  }
  cs::cmd0x3ab::ReqBody request;
  WithSelf(request.mutable_msg_subcmd0x1_req_attendclass(), termId);
  SendClassCommand(pCT, kAttendClass, request, cb);
}

void SendClassEndProto(ClassController* pCT, unsigned termId, const Reply& cb, unsigned reason) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x40f::ReqBody request;
    WithRoom(request.mutable_msg_subcmd0x2_req_classover(), termId, pCT->GetVideoRoomID())->set_operator_reason(reason);
    return SendClassCommand(pCT, kClassOver, request, cb);
  }
  cs::cmd0x3ab::ReqBody request;
  WithSelf(request.mutable_msg_subcmd0x2_req_classover(), termId);
  SendClassCommand(pCT, kClassOver, request, cb);
}

void SendTeacherHearBeat(ClassController* pCT, unsigned termId, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x40f::ReqBody request;
    WithRoom(request.mutable_msg_subcmd0x3_req_teacherheartbeat(), termId, pCT->GetVideoRoomID())
        ->set_uint32_platform(GetPlatformType());
    return SendClassCommand(pCT, kTeacherHeartbeat, request, cb);
  }
  cs::cmd0x3ab::ReqBody request;
  WithSelf(request.mutable_msg_subcmd0x3_req_teacherheartbeat(), termId)->set_uint32_platform(GetPlatformType());
  SendClassCommand(pCT, kTeacherHeartbeat, request, cb);
}

void SendTeacherTabSwitched(ClassController* pCT, unsigned status, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x40f::ReqBody request;
    auto* tab = request.mutable_msg_subcmd0x4_req_classstatus();
    tab->set_uint32_status(status);
    tab->set_uint32_term_id(pCT->GetTermID());
    tab->set_uint64_timestamp(Zuz::Core::GetServerTimeInMillisecond());
    return SendClassCommand(pCT, kClassStatus, request, cb);
  }
  cs::cmd0x3ab::ReqBody request;
  WithSelf(request.mutable_msg_subcmd0x4_req_classstatus(), pCT->GetTermID())->set_uint32_status(status);
  SendClassCommand(pCT, kClassStatus, request, cb);
}

void SendAskIfSelfCanBeginClass(Controller* pCT, unsigned termId, unsigned videoRoomID, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    ZUZ_CHECK(videoRoomID);
    cs::cmd0x40f::ReqBody request;
    WithRoom(request.mutable_msg_subcmd0x5_req_check_role_class_right(), termId, videoRoomID);
    return SendClassCommand(pCT, kCheckRight, request, cb, {.resends = 2});
  }
  cs::cmd0x3ab::ReqBody request;
  request.mutable_msg_subcmd0x5_req_check_role_class_right()->set_uint32_course_id(termId);
  SendClassCommand(pCT, kCheckRight, request, cb, {.resends = 2});
}

void SendEnterClassRoom(ClassController* pCT, uint64_t groupRoomId, const Reply& cb) {
  if (!pCT->IsForD12Class()) return;
  cs::cmd0x410::ReqBody request;
  request.set_uint32_sub_cmd(kD12Enter);
  AddGroupLabel(WithPresence(request.mutable_msg_subcmd0x3_req_enter_room(), pCT, pCT->GetTermID()), groupRoomId);
  Send(pCT, "EnterExitHeartbeat", request, cb);
}

void SendClassRoomHearBeat(ClassController* pCT, uint64_t groupRoomId, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x410::ReqBody request;
    request.set_uint32_sub_cmd(kD12Heartbeat);
    auto* beat = WithPresence(request.mutable_msg_subcmd0x1_req_heart_beat(), pCT, pCT->GetTermID());
    if (const int role = ClassInfo(pCT).nSelfRole) beat->set_uint32_role_type(role);
    AddGroupLabel(beat, groupRoomId);
    return Send(pCT, "EnterExitHeartbeat", request, cb);
  }
  cs::cmd0x3a0::ReqBody request;
  request.set_uint32_sub_cmd(kHeartbeat);
  request.set_uint32_version(1);
  auto* beat = request.mutable_msg_subcmd0xe_req_heart_beat();
  beat->set_uint32_course_id(pCT->GetTermID());
  beat->set_uint64_groupuin(GetSelfTinyID());
  beat->set_uint32_platform(GetPlatformType());
  beat->set_version(Zuz::Core::Ver_GetProtoVer());
  beat->set_uid_type(Zuz::Core::GetUidTypeIfFailedReturnNegative());
  Send(pCT, "0x3a0", request, cb);
}

void SendLeaveClassRoom(ClassController* pCT, const Reply& cb) { Leave(pCT, pCT->GetTermID(), cb); }

void SendLeaveClassRoomRaw(ClassController* pCT, unsigned termId) { Leave(pCT, termId, _ProtCallbackNull_); }

void SendZuzClassRoomHeartBeat(ClassController* pCT, unsigned userOpt, const std::string& authToken, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  heartbeat::LiveHeartbeatReq request;
  FillHeartbeatHeader(pCT, authToken, request.mutable_head_info());
  request.set_user_opt(userOpt);
  request.set_term_id(pCT->GetTermID());

  auto* room = pCT->TryFindController<IVideoRoomCoreController>();
  std::map<std::string, IVideoRoomCoreController::AVRoomUserState> users;
  if (room) users = room->GetCurrentRoomStreamTimeStamp();
  int sent = 0;
  int received = 0;
  for (const auto& [user, state] : users) {
    if (state.cameraTimeStamp == 0 && state.subTimeStamp == 0) continue;
    ++(user == std::to_string(GetSelfTinyID()) ? sent : received);
  }

  const auto addStream = [&](heartbeat::Stream_Type type, int count) {
    auto* stream = request.mutable_user_stream_info()->add_stream_info();
    stream->set_room_id(pCT->GetTermID());
    stream->set_stream_type(type);
    stream->set_stream_proto(room && room->IsUseingWavoSDK() ? kRealTimeSdkStream : kOlderSdkStream);
    stream->set_stream_num(count);
  };
  addStream(heartbeat::STREAM_TYPE_UP_AUDIO, 0);
  addStream(heartbeat::STREAM_TYPE_UP_VIDEO, sent);
  addStream(heartbeat::STREAM_TYPE_DL, received);
  Send(pCT, "LiveHeartbeat", request, cb, {.resends = users.empty() ? 0 : 1});
}

void RequestClassRoomLiveAuthToken(ClassController* pCT, const std::string& authToken, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (!ZUZ_CHECK(!pCT->IsForD12Class())) return;
  nexo::zuz_auth::GetLiveAuthTokenReq request;
  FillHeartbeatHeader(pCT, authToken, request.mutable_header());
  request.set_term_id(pCT->GetTermID());
  Send(pCT, "GetLiveAuthToken", request, cb);
}

void RequestClassRoomLiveRoomInfo(ClassController* pCT, const std::string& authToken, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (!ZUZ_CHECK(!pCT->IsForD12Class())) return;
  heartbeat::GetLiveRoomInfoReq request;
  FillHeartbeatHeader(pCT, authToken, request.mutable_head_info());
  request.set_term_id(pCT->GetTermID());
  Send(pCT, "GetLiveRoomInfo", request, cb);
}

void GetUserBusinessInfo(Controller* pCT, qint64 uid, std::function<void(int, const QString&)> cb) {
  ZUZ_REQUIRE(pCT);
  const QString url = zuzSprintfSafeFmt("https://{}/cgi-proxy/agency/vip/teacher_client_func_list?uid={}",
                                        Zuz::Hosts::CourseSite(), uid);
  Zuz::Net::CallWebCGI(pCT, url,
                       [cb](Zuz::Net::NetErrorInfo error, const QString& reply) { cb(error.errorCode, reply); });
}

unsigned getSubTermIDForD12Stu(const ClassController* pCT) {
  ZUZ_REQUIRE(pCT, 0);
  if (const unsigned given = pCT->GetZuzContext()->GetExtData().value("subtermid").toUInt()) return given;
  const CZuzContext::ContextExtInfo& info = ClassInfo(pCT);
  if (pCT->IsForStudent() && info.bIsSwitchableRoom) ZUZ_ASSERT(info.nSubTermID != 0);
  return info.nSubTermID;
}

}  // namespace ZuzProto::ClassRoomProto
