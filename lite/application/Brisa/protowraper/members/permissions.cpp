#include "lite/application/Brisa/protowraper/members/permissions.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3aa.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3af.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3cd.pb.h"
#include "lite/application/eduproto/proto/Cmd0x411.pb.h"
#include "lite/application/eduproto/proto/Cmd0x413.pb.h"
#include "lite/application/eduproto/proto/Cmd0x52b.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x509.pb.h"

namespace ZuzProto::PermissionSettingProto {
namespace {

enum SubCmd { kMessage = 1, kPicture = 2, kFlower = 3, kFrequency = 4, kD12WaitTime = 5, kSetPhone = 5, kGetPhone = 7 };
enum WaitTimeSubCmd { kGetWaitTime = 1, kSetWaitTime = 2 };

// Both generations of the commands name their sub-messages alike, so one `select` finds it in either request.
void SetRule(ClassController* pCT, SubCmd subCmd, int flag, int type, uint64_t uin, const Reply& cb, auto select) {
  const auto fill = [&](auto& request) {
    request.set_uint32_sub_cmd(subCmd);
    auto* rule = select(request);
    rule->set_uint64_uin(uin);
    rule->set_uint32_flag(flag);
    rule->set_uint32_type(type);
    return rule;
  };
  if (pCT->IsForD12Class()) {
    cs::cmd0x411::ReqBody request;
    auto* rule = fill(request);
    rule->set_uint32_termid(pCT->GetTermID());
    rule->set_uint32_video_room_id(pCT->GetVideoRoomID());
    return Send(pCT, "0x411", request, cb);
  }
  cs::cmd0x3af::ReqBody request;
  fill(request)->set_str_course_abs_id(TermText(pCT));
  Send(pCT, "0x3af", request, cb);
}

void FetchD12Rule(ClassController* pCT, SubCmd subCmd, const Reply& cb, auto select) {
  cs::subcmd0x52b::ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  // A number here, despite its name.
  select(request)->set_str_course_abs_id(pCT->GetTermID());
  Send(pCT, "0x6ff_0x52b", request, cb);
}

void FetchOrdinaryRule(ClassController* pCT, SubCmd subCmd, const Reply& cb, auto select) {
  cs::cmd0x6ff::subcmd0x509::ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  select(request)->set_str_course_abs_id(TermText(pCT));
  Send(pCT, "0x6ff_0x509", request, cb);
}

void FetchRule(ClassController* pCT, SubCmd subCmd, const Reply& cb, auto select) {
  if (pCT->IsForD12Class()) return FetchD12Rule(pCT, subCmd, cb, select);
  FetchOrdinaryRule(pCT, subCmd, cb, select);
}

}  // namespace

void ForbidSendMessage(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb) {
  SetRule(pCT, kMessage, flag, type, uin, cb,
          [](auto& request) { return request.mutable_msg_subcmd0x1_req_set_info(); });
}

void ForbidSendCustomPic(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb) {
  SetRule(pCT, kPicture, flag, type, uin, cb,
          [](auto& request) { return request.mutable_msg_subcmd0x2_req_set_pic(); });
}

void ForbidSendFlower(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb) {
  SetRule(pCT, kFlower, flag, type, uin, cb,
          [](auto& request) { return request.mutable_msg_subcmd0x3_req_set_flower(); });
}

void SetSpeechFrequency(ClassController* pCT, int flag, unsigned seconds, int type, uint64_t uin, const Reply& cb) {
  SetRule(pCT, kFrequency, flag, type, uin, cb, [seconds](auto& request) {
    auto* rule = request.mutable_msg_subcmd0x4_req_set_frequency();
    rule->set_uint32_second(seconds);
    return rule;
  });
}

void SetWaitTimeToSpeak(ClassController* pCT, unsigned seconds, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x411::ReqBody request;
    request.set_uint32_sub_cmd(kD12WaitTime);
    auto* limit = request.mutable_msg_subcmd0x5_req_set_limit_time();
    limit->set_uint32_termid(pCT->GetTermID());
    limit->set_uint32_limit_time(seconds);
    limit->set_uint32_video_room_id(pCT->GetVideoRoomID());
    return Send(pCT, "0x411", request, cb);
  }
  cs::cmd0x3cd::ReqBody request;
  request.set_uint32_sub_cmd(kSetWaitTime);
  request.mutable_msg_subcmd0x2_req_set_limit_time()->set_uint32_course_id(pCT->GetTermID());
  request.mutable_msg_subcmd0x2_req_set_limit_time()->set_uint32_limit_time(seconds);
  Send(pCT, "0x3cd", request, cb);
}

void FetchForbidSendMessage(ClassController* pCT, const Reply& cb) {
  FetchRule(pCT, kMessage, cb, [](auto& request) { return request.mutable_msg_subcmd0x1_req_get_info(); });
}

void FetchForbidSendCustomPic(ClassController* pCT, const Reply& cb) {
  FetchRule(pCT, kPicture, cb, [](auto& request) { return request.mutable_msg_subcmd0x2_req_get_pic(); });
}

void FetchForbidSendFlower(ClassController* pCT, const Reply& cb) {
  FetchRule(pCT, kFlower, cb, [](auto& request) { return request.mutable_msg_subcmd0x3_req_get_flower(); });
}

void FetchSpeechFrequency(ClassController* pCT, const Reply& cb) {
  FetchRule(pCT, kFrequency, cb, [](auto& request) { return request.mutable_msg_subcmd0x4_req_get_freq(); });
}

void FetchBanSpeakLimitTime(ClassController* pCT, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    return FetchD12Rule(pCT, kD12WaitTime, cb,
                        [](auto& request) { return request.mutable_msg_subcmd0x5_req_get_limit_time(); });
  }
  cs::cmd0x3cd::ReqBody request;
  request.set_uint32_sub_cmd(kGetWaitTime);
  request.mutable_msg_subcmd0x1_req_get_limit_time()->set_uint32_course_id(pCT->GetTermID());
  Send(pCT, "0x3cd", request, cb);
}

void SetOnlyFillInPhoneMemberAllowed(ClassController* pCT, int flag, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  cs::cmd0x3af::ReqBody request;
  request.set_uint32_sub_cmd(kSetPhone);
  request.mutable_msg_subcmd0x5_req_set_phone()->set_str_course_abs_id(TermText(pCT));
  request.mutable_msg_subcmd0x5_req_set_phone()->set_uint32_flag(flag);
  Send(pCT, "0x3af", request, cb);
}

void FetchOnlyFillInPhoneMemberAllowed(ClassController* pCT, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  FetchOrdinaryRule(pCT, kGetPhone, cb, [](auto& request) { return request.mutable_msg_subcmd0x7_req_get_phone(); });
}

}  // namespace ZuzProto::PermissionSettingProto

namespace ZuzProto::SetSpeakModeProto {
namespace {

enum SubCmd { kSwitch = 1, kGetCurrent = 2 };

void SendMode(ClassController* pCT, SubCmd subCmd, const Reply& cb, auto select) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x413::ReqBody request;
    request.set_uint32_sub_cmd(subCmd);
    auto* fields = select(request);
    fields->set_uint32_term_id(pCT->GetTermID());
    fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
    return Send(pCT, "0x413", request, cb);
  }
  cs::cmd0x3aa::ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  select(request)->set_uint32_course_abs_id(pCT->GetTermID());
  Send(pCT, "0x3aa", request, cb);
}

}  // namespace

void SetSpeakMode(ClassController* pCT, unsigned mode, const Reply& cb) {
  // The server decides who may.
  ZUZ_CHECK(pCT && pCT->IsForTeacherOrMgr());
  if (!pCT) return;
  SendMode(pCT, kSwitch, cb, [mode](auto& request) {
    auto* fields = request.mutable_msg_subcmd0x1_req_switchmode();
    fields->set_uint32_mode(mode);
    return fields;
  });
}

void FetchSpeakMode(ClassController* pCT, const Reply& cb) {
  SendMode(pCT, kGetCurrent, cb,
           [](auto& request) { return request.mutable_msg_subcmd0x2_req_get_current_speak_mode(); });
}

}  // namespace ZuzProto::SetSpeakModeProto
