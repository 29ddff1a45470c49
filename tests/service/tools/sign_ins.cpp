#include "tests/service/tools/sign_ins.h"

#include <algorithm>
#include <chrono>

#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduproto/proto/zuz_online_class_im.pb.h"
#include "tests/service/requests/classes.h"
#include "tests/service/tools/answer_sheets.h"

namespace service {
namespace {

namespace cs = quillon::im::cs::cmd0x3e0;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;
namespace im = quillon::zuz::online_class::im_logic;

enum Operation : uint32_t { kStart = 1, kSign = 2, kTally = 3 };
enum Result : int32_t { kOk = 0, kRefused = 1, kNotRunning = 2, kBadRequest = 3 };
constexpr uint32_t kSignInTool = 2;
constexpr uint32_t kSignInInfo = 1;
constexpr uint32_t kLongestSeconds = 24 * 3600;

uint32_t NowSeconds() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

bool Running(const SignIns::SignIn& sign_in) {
  return sign_in.seq != 0 && sign_in.seq + sign_in.seconds > NowSeconds();
}

Reply Answered(int32_t result, const cs::SubCmd0x2RspSign& answer = {}) {
  cs::RspBody reply;
  reply.set_uint32_sub_cmd(kSignInTool);
  reply.set_int32_result(result);
  *reply.mutable_msg_subcmd0x2_rsp_sign() = answer;
  return Reply::Of(reply);
}

}  // namespace

SignIns::SignIns(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), sheets_(service.Use<AnswerSheets>()) {
  sheets_.sign_in = [this](uint64_t uin, const std::string& body) { return Handle(uin, body); };
  service.Use<Commands>().HandleMessage<im::OnlineClassImLogicReq>(
      "OnlineClassImLogic", [this](uint64_t uin, const im::OnlineClassImLogicReq& request) {
        return AnswerStudent(uin, request.msg_subcmd0x1_req_sign_info().term_id());
      });
}

Reply SignIns::AnswerStudent(uint64_t uin, uint32_t term_id) {
  im::OnlineClassImLogicRsp reply;
  reply.add_sub_cmd(kSignInInfo);
  auto* info = reply.mutable_msg_subcmd0x1_rsp_sign_info();
  info->set_term_id(term_id);
  const Course* course = service_.directory().FindCourse(term_id);
  if (!course || std::ranges::count(course->students, uin) == 0) {
    info->set_result(kRefused);
    info->set_err_msg("not a student of this class");
    return Reply::Of(reply);
  }
  const SignIn& sign_in = sign_ins[term_id];
  if (!Running(sign_in)) {
    info->set_result(kNoneRunning);
  } else if (sign_in.signed_in.contains(uin)) {
    info->set_result(kAlreadySigned);
  } else {
    info->set_result(kOk);
    info->set_seq(sign_in.seq);
    info->set_last_seconds(sign_in.seq + sign_in.seconds - NowSeconds());
    info->set_teacher_uin(static_cast<uint32_t>(sign_in.teacher));
  }
  return Reply::Of(reply);
}

Reply SignIns::Handle(uint64_t uin, const std::string& body) {
  cs::ReqBody request;
  if (!request.ParseFromString(body)) return {codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
  const cs::SubCmd0x2ReqSign& ask = request.msg_subcmd0x2_req_sign();
  const uint32_t term_id =
      std::max({ask.msg_subcmd0x1_req_startsign().uint32_tid(), ask.msg_subcmd0x2_req_sign().uint32_tid(),
                ask.msg_subcmd0x3_req_getsigninfo().uint32_tid()});
  const Course* course = service_.directory().FindCourse(term_id);
  const bool teacher = course && course->teacher == uin;
  const bool student = course && std::ranges::count(course->students, uin) > 0;
  if (!teacher && !student) return Answered(kRefused);
  SignIn& sign_in = sign_ins[term_id];
  const std::set<uint64_t>& present = classes_.states[term_id].present;

  switch (ask.uint32_sub_cmd()) {
    case kStart: {
      const auto& start = ask.msg_subcmd0x1_req_startsign();
      if (!teacher) return Answered(kRefused);
      if (Running(sign_in)) return Answered(kStillRunning);
      if (present.size() > AnswerSheets::kMaxMembersForTools) return Answered(kTooLarge);
      if (start.uint32_lastseconds() == 0 || start.uint32_lastseconds() > kLongestSeconds) return Answered(kBadRequest);
      sign_in = SignIn{};
      sign_in.seq = start.uint32_seq() ? start.uint32_seq() : NowSeconds();
      sign_in.seconds = start.uint32_lastseconds();
      sign_in.teacher = uin;
      push::MsgBody notice;
      notice.set_uint32_sub_cmd(kSignInTool);
      notice.mutable_msg_subcmd0x2_signsheet()->set_uint32_sub_cmd(kStart);
      auto* details = notice.mutable_msg_subcmd0x2_signsheet()->mutable_msg_subcmd0x1_startsign();
      details->set_uint32_seq(sign_in.seq);
      details->set_uint64_teacher_uin(uin);
      details->set_uint32_total_num(start.uint32_total_num());
      details->set_uint32_lastseconds(sign_in.seconds);
      details->set_uint32_tid(term_id);
      sheets_.PushToClass(term_id, uin, notice.SerializeAsString());
      cs::SubCmd0x2RspSign answer;
      answer.set_uint32_sub_cmd(kStart);
      answer.mutable_msg_subcmd0x1_rsp_startsign();
      return Answered(kOk, answer);
    }
    case kSign: {
      if (!student) return Answered(kRefused);
      if (!Running(sign_in)) return Answered(kNotRunning);
      sign_in.signed_in.insert(uin);
      cs::SubCmd0x2RspSign answer;
      answer.set_uint32_sub_cmd(kSign);
      answer.mutable_msg_subcmd0x2_rsp_signin();
      return Answered(kOk, answer);
    }
    case kTally: {
      if (!teacher) return Answered(kRefused);
      // The starter ends it early by asking with the end flag.
      if (ask.msg_subcmd0x3_req_getsigninfo().is_end() != 0 && uin == sign_in.teacher && Running(sign_in)) {
        sign_in.seconds = NowSeconds() - sign_in.seq;
      }
      cs::SubCmd0x2RspSign answer;
      answer.set_uint32_sub_cmd(kTally);
      auto* tally = answer.mutable_msg_subcmd0x3_rsp_getsigninfo();
      tally->set_uint32_seq(sign_in.seq);
      tally->set_uint64_teacher_uin(sign_in.teacher);
      // The duration: the teacher's window counts the end from the start and this.
      tally->set_uint32_lastseconds(sign_in.seconds);
      // Those signed in count, and so do the students present who have not.
      uint32_t total = 0;
      for (uint64_t student_uin : course->students) {
        const bool signed_in = sign_in.signed_in.contains(student_uin);
        if (!signed_in && !present.contains(student_uin)) continue;
        ++total;
        auto* entry = signed_in ? tally->add_sign_stu_list() : tally->add_unsign_stu_list();
        entry->set_uin(student_uin);
        for (const Account& account : service_.directory().accounts) {
          if (account.uin == student_uin) entry->set_name(account.nickname);
        }
      }
      tally->set_uint32_signed_num(static_cast<uint32_t>(sign_in.signed_in.size()));
      tally->set_uint32_total_num(total);
      return Answered(kOk, answer);
    }
    default:
      return Answered(kBadRequest);
  }
}

}  // namespace service
