/*
 * Holds what a teacher allows in a class, such as speaking, pictures, flowers, message frequency,
 * waiting time, phones and the black list, and serves the commands that set and read it. The
 * constructor registers the handlers, which share the `rules` entry of the term. A change follows
 * one path: find the term, check the teacher against the directory, store the rule, push it to
 * those present through Push, and reply. ChatRefusal turns the stored rules into a verdict on one
 * speaker. Removing a member and the page's term details are handled here too.
 */
#include "tests/service/classroom/permissions.h"

#include <json/json.h>

#include "lite/application/eduproto/proto/Cmd0x3af.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3cd.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x509.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5e.pb.h"
#include "tests/service/accounts/courses.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace set = quillon::im::cs::cmd0x3af;
namespace fetch = quillon::im::cs::cmd0x6ff::subcmd0x509;
namespace wait = quillon::im::cs::cmd0x3cd;
namespace black = quillon::im::cs::cmd0x3ba;
namespace room = quillon::im::cs::cmd0x6ff::subcmd0x505;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x5e;
namespace kick = quillon::im::s2c::msgtype0x210::submsgtype0x4f;

// These number the rules in the push, and in the commands that set and read them where those serve
// the rule.
enum Rule : uint32_t { kSpeech = 1, kPicture = 2, kFlower = 3, kFrequency = 4, kWait = 5, kBlack = 6, kPhone = 7 };
enum BlackListOperation : uint32_t { kAdd = 1, kRemove = 2, kPage = 3 };
// The setting command "0x3af" uses 5 for the phone rule, while in the push 5 is the wait and the
// phone rule is 7. Hence the separate constant and the renumbering in HandleSetting.
constexpr uint32_t kSetPhoneRule = 5;
constexpr uint32_t kKickSubCommand = 5;
constexpr uint32_t kKickUserPush = 1;
// The `type` of a rule that covers the class; for speech, another value means the single member
// named by the uin.
constexpr uint32_t kWholeClass = 1;
constexpr uint32_t kGetWait = 1;
constexpr uint32_t kSetWait = 2;
// The business results of the black list's replies.
constexpr int32_t kNoRight = 109;
constexpr int32_t kBadRequest = 103;
constexpr int kTermDetailNoRight = 10004;

// Reading stops at the first character that is not a digit, so "12,13" gives 12, and text without
// a leading number gives 0.
uint32_t TermOf(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

// Makes a reply of nothing but the sub-command and a result. With the result 0 it also serves as
// the plain success reply of "0x3af".
template <class Reply>
Reply Refused(uint32_t sub_cmd, int32_t result) {
  Reply reply;
  reply.set_uint32_sub_cmd(sub_cmd);
  reply.set_int32_result(result);
  return reply;
}

}  // namespace

Permissions::Permissions(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  // This has to come before HandleKick, which picks up the handler registered for the course room
  // by then and passes the other sub-commands on to it.
  service.Use<Courses>();  // Whose course-room command serves the sub-commands other than the kick.
  HandleSetting(commands_);
  HandleFetching(commands_);
  HandleBlackList(commands_);
  HandleKick(commands_);
  service.http().Route("*", kTermDetailPath, std::bind_front(&Permissions::AnswerTermDetail, this));
}

// An unknown course gives false, so changes to it are refused.
bool Permissions::IsTeacher(uint32_t term_id, uint64_t uin) const {
  const Course* course = service_.directory().FindCourse(term_id);
  return course && course->teacher == uin;
}

// An empty string means that the member may speak. The teacher passes before any rule is looked
// at, even when the whole class is banned. The order of the checks decides which reason is given:
// a member on the black list of a banned class hears about the black list.
std::string Permissions::ChatRefusal(uint32_t term_id, uint64_t uin) {
  if (IsTeacher(term_id, uin)) return {};
  const Rules& class_rules = rules[term_id];
  if (class_rules.black_list.contains(uin)) return "on the black list";
  if (class_rules.all_banned) return "the class may not speak";
  if (class_rules.banned.contains(uin)) return "banned from speaking";
  return {};
}

// One sequence number is taken for each change and shared by all receivers, unlike the pushes of
// `Members`, which number each message. The number is used up even if nobody is present.
void Permissions::Push(uint32_t term_id, const std::string& body) {
  const uint64_t sequence = ++last_store_sequence;
  for (uint64_t member : classes_.states[term_id].present) {
    commands_.Send(member, {.command = "0x5e", .body = body, .store_sequence = sequence});
  }
}

// A rule for the whole class or one member, as the teacher asks for it and as the push tells it.
template <class Asked, class Pushed>
static void CopyRule(const Asked& asked, Pushed& pushed) {
  // This fits the speech, picture and flower messages, which share these four fields; the
  // frequency and phone changes are filled in by hand.
  pushed.set_uint64_uin(asked.uint64_uin());
  pushed.set_str_course_abs_id(asked.str_course_abs_id());
  pushed.set_uint32_flag(asked.uint32_flag());
  pushed.set_uint32_type(asked.uint32_type());
}

// Each case reads its own sub-message, checks the teacher before it touches `rules`, and fills the
// matching part of `change`. The shared end then pushes and replies, so a case that leaves the
// switch with break must have stored its rule and set `term_id`.
void Permissions::HandleSetting(Commands& commands) {
  commands.HandleMessage<set::ReqBody>("0x3af", [this](uint64_t uin, const set::ReqBody& request) {
    const uint32_t sub_cmd = request.uint32_sub_cmd();
    push::MsgBody change;
    change.set_uint32_subcmd(sub_cmd);
    uint32_t term_id = 0;
    auto refused = [&] { return Refused<set::RspBody>(sub_cmd, kNoRight); };
    switch (sub_cmd) {
      case kSpeech: {
        const auto& asked = request.msg_subcmd0x1_req_set_info();
        term_id = TermOf(asked.str_course_abs_id());
        if (!IsTeacher(term_id, uin)) return refused();
        Rules& class_rules = rules[term_id];
        // The ban on the class and the bans on members are kept apart. If member 7 is banned and
        // the class ban is then set and lifted, `banned` still holds 7, so 7 stays silent while
        // the others speak again.
        if (asked.uint32_type() == kWholeClass) {
          class_rules.all_banned = asked.uint32_flag() != 0;
        } else if (asked.uint32_flag() != 0) {
          class_rules.banned.insert(asked.uint64_uin());
        } else {
          class_rules.banned.erase(asked.uint64_uin());
        }
        CopyRule(asked, *change.mutable_msg_subcmd0x1_push_info_change());
        break;
      }
      case kPicture: {
        const auto& asked = request.msg_subcmd0x2_req_set_pic();
        term_id = TermOf(asked.str_course_abs_id());
        // Pictures can be ruled for the whole class alone; a request for one member gets the same
        // refusal as a caller who is not the teacher. Flowers and frequency follow the same rule.
        if (!IsTeacher(term_id, uin) || asked.uint32_type() != kWholeClass) return refused();
        rules[term_id].pictures_banned = asked.uint32_flag() != 0;
        CopyRule(asked, *change.mutable_msg_subcmd0x2_push_pic_change());
        break;
      }
      case kFlower: {
        const auto& asked = request.msg_subcmd0x3_req_set_flower();
        term_id = TermOf(asked.str_course_abs_id());
        if (!IsTeacher(term_id, uin) || asked.uint32_type() != kWholeClass) return refused();
        rules[term_id].flowers_banned = asked.uint32_flag() != 0;
        CopyRule(asked, *change.mutable_msg_subcmd0x3_push_flower_change());
        break;
      }
      case kFrequency: {
        const auto& asked = request.msg_subcmd0x4_req_set_frequency();
        term_id = TermOf(asked.str_course_abs_id());
        if (!IsTeacher(term_id, uin) || asked.uint32_type() != kWholeClass) return refused();
        Rules& class_rules = rules[term_id];
        class_rules.frequency_limited = asked.uint32_flag() != 0;
        // The seconds are stored whatever the flag says, so switching the limit off also replaces
        // the interval.
        class_rules.frequency_seconds = asked.uint32_second();
        auto& pushed = *change.mutable_msg_subcmd0x4_push_frequency_change();
        pushed.set_str_course_abs_id(asked.str_course_abs_id());
        pushed.set_uint32_type(kWholeClass);
        pushed.set_uint32_flag(asked.uint32_flag());
        pushed.set_uint32_second(asked.uint32_second());
        break;
      }
      case kSetPhoneRule: {  // Told as sub-command 7 of the push.
        const auto& asked = request.msg_subcmd0x5_req_set_phone();
        term_id = TermOf(asked.str_course_abs_id());
        if (!IsTeacher(term_id, uin)) return refused();
        // Here the flag has to be exactly 1, while the rules above take any value but 0 as on.
        rules[term_id].phone_only = asked.uint32_flag() == 1;
        change.set_uint32_subcmd(kPhone);
        auto& pushed = *change.mutable_msg_subcmd0x7_push_phone_change();
        pushed.set_str_course_abs_id(asked.str_course_abs_id());
        pushed.set_uint32_flag(asked.uint32_flag());
        break;
      }
      default:
        // Returning here skips the push, so an unknown sub-command changes nothing and tells
        // nobody.
        return Refused<set::RspBody>(sub_cmd, kBadRequest);
    }
    Push(term_id, change.SerializeAsString());
    // The reply keeps the sub-command as asked, so a phone request is answered as 5 although its
    // push says 7.
    return Refused<set::RspBody>(sub_cmd, 0);
  });

  commands.HandleMessage<wait::ReqBody>("0x3cd", [this](uint64_t uin, const wait::ReqBody& request) {
    wait::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    // Reading the waiting time needs no teacher; the check below guards the setting of it.
    if (request.uint32_sub_cmd() == kGetWait) {
      const uint32_t term_id = request.msg_subcmd0x1_req_get_limit_time().uint32_course_id();
      auto& limit = *reply.mutable_msg_subcmd0x1_rsp_get_limit_time();
      limit.set_uint32_course_id(term_id);
      limit.set_uint32_limit_time(rules[term_id].wait_seconds);
      reply.set_int32_result(0);
      return Reply::Of(reply);
    }
    const auto& asked = request.msg_subcmd0x2_req_set_limit_time();
    // An unknown sub-command is answered with the same result as a missing right.
    if (request.uint32_sub_cmd() != kSetWait || !IsTeacher(asked.uint32_course_id(), uin)) {
      reply.set_int32_result(kNoRight);
      return Reply::Of(reply);
    }
    rules[asked.uint32_course_id()].wait_seconds = asked.uint32_limit_time();
    push::MsgBody change;
    change.set_uint32_subcmd(kWait);
    change.mutable_msg_subcmd0x5_push_enterlimit_chage()->set_uint32_course_id(asked.uint32_course_id());
    change.mutable_msg_subcmd0x5_push_enterlimit_chage()->set_uint32_second(asked.uint32_limit_time());
    Push(asked.uint32_course_id(), change.SerializeAsString());
    reply.set_int32_result(0);
    reply.mutable_msg_subcmd0x2_rsp_set_limit_time();
    return Reply::Of(reply);
  });
}

// Every member of the class may read its rules.
void Permissions::HandleFetching(Commands& commands) {
  // The caller's uin is not used. The result starts as success, and the default case replaces it.
  commands.HandleMessage<fetch::ReqBody>("0x6ff_0x509", [this](uint64_t, const fetch::ReqBody& request) {
    fetch::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    reply.set_int32_result(0);
    switch (request.uint32_sub_cmd()) {
      case kSpeech: {
        const std::string& term = request.msg_subcmd0x1_req_get_info().str_course_abs_id();
        const Rules& class_rules = rules[TermOf(term)];
        auto& info = *reply.mutable_msg_subcmd0x1_rsp_get_info();
        info.set_str_course_abs_id(term);
        // The type tells whether the whole class is banned. The banned members are listed in
        // either case, since their bans outlast the class ban.
        info.set_uint32_type(class_rules.all_banned ? kWholeClass : 0);
        for (uint64_t member : class_rules.banned) info.add_rpt_msg_speech_info_list()->set_uint64_uin(member);
        break;
      }
      case kPicture: {
        const std::string& term = request.msg_subcmd0x2_req_get_pic().str_course_abs_id();
        reply.mutable_msg_subcmd0x2_rsp_get_pic()->set_str_course_abs_id(term);
        // The flag is a truth value and arrives as 1 or 0.
        reply.mutable_msg_subcmd0x2_rsp_get_pic()->set_uint32_type(rules[TermOf(term)].pictures_banned);
        break;
      }
      case kFlower: {
        const std::string& term = request.msg_subcmd0x3_req_get_flower().str_course_abs_id();
        reply.mutable_msg_subcmd0x3_rsp_get_flower()->set_str_course_abs_id(term);
        reply.mutable_msg_subcmd0x3_rsp_get_flower()->set_uint32_type(rules[TermOf(term)].flowers_banned);
        break;
      }
      case kFrequency: {
        const std::string& term = request.msg_subcmd0x4_req_get_freq().str_course_abs_id();
        const Rules& class_rules = rules[TermOf(term)];
        auto& frequency = *reply.mutable_msg_subcmd0x4_rsp_get_freq();
        frequency.set_str_course_abs_id(term);
        frequency.set_uint32_type(class_rules.frequency_limited);
        frequency.set_uint32_second(class_rules.frequency_seconds);
        break;
      }
      // Read as 7, the number of the push, although the rule is set as 5.
      case kPhone: {
        const std::string& term = request.msg_subcmd0x7_req_get_phone().str_course_abs_id();
        reply.mutable_msg_subcmd0x7_rsp_get_phone()->set_str_course_abs_id(term);
        reply.mutable_msg_subcmd0x7_rsp_get_phone()->set_uint32_type(rules[TermOf(term)].phone_only);
        break;
      }
      default:
        // The wait (5) and the black list (6) end up here as well, as "0x3cd" and "0x3ba" give
        // those out.
        reply.set_int32_result(kBadRequest);
    }
    return Reply::Of(reply);
  });
}

// The teacher check comes first and covers paging too, so other members cannot read the list.
void Permissions::HandleBlackList(Commands& commands) {
  commands.HandleMessage<black::ReqBody>("0x3ba", [this](uint64_t uin, const black::ReqBody& request) {
    // The course id is 64 bits wide in this message, but term ids have 32 bits here, so the upper
    // half is dropped.
    const uint32_t term_id = static_cast<uint32_t>(request.uint64_courseid());
    const uint32_t sub_cmd = request.uint32_sub_cmd();
    black::RspBody reply;
    reply.set_uint32_sub_cmd(sub_cmd);
    if (!IsTeacher(term_id, uin)) {
      reply.set_int32_result(kNoRight);
      return Reply::Of(reply);
    }
    // A reference, so that the insert and erase below change the stored rules.
    std::set<uint64_t>& list = rules[term_id].black_list;
    reply.set_int32_result(0);
    if (sub_cmd == kPage) {
      const uint32_t from = request.msg_subcmd0x3_req_blacklist().uint32_fromidx();
      auto& page = *reply.mutable_msg_subcmd0x3_rsp_blacklist();
      page.set_uint32_fromidx(from);
      page.set_uint32_totalnum(static_cast<uint32_t>(list.size()));
      auto entry = list.begin();
      // The set is sorted by uin, which gives the index a fixed meaning while the list is
      // unchanged. The start is held to the size because advancing past the end is undefined: with
      // 3 entries and a start of 5 it stops at the end and the page is empty, while the total
      // still says 3.
      std::advance(entry, std::min<size_t>(from, list.size()));
      for (uint32_t i = 0; i < kBlackListPage && entry != list.end(); ++i, ++entry)
        page.add_rpt_uint64_uin_list(*entry);
      return Reply::Of(reply);
    }
    if (sub_cmd != kAdd && sub_cmd != kRemove) {
      reply.set_int32_result(kBadRequest);
      return Reply::Of(reply);
    }
    // Adding a uin twice or removing an absent one leaves the set as it was, yet the change is
    // pushed and answered as a success all the same.
    if (sub_cmd == kAdd) {
      list.insert(request.uint64_uin());
    } else {
      list.erase(request.uint64_uin());
    }
    push::MsgBody change;
    change.set_uint32_subcmd(kBlack);
    auto& pushed = *change.mutable_msg_subcmd0x6_push_black_change();
    pushed.set_uint64_uin(request.uint64_uin());
    pushed.set_str_course_abs_id(std::to_string(term_id));
    pushed.set_uint32_flag(sub_cmd == kAdd ? 1 : 0);
    Push(term_id, change.SerializeAsString());
    return Reply::Of(reply);
  });
}

// The course room's other sub-commands stay with the handler that served them before.
void Permissions::HandleKick(Commands& commands) {
  // The earlier handler must be fetched before Handle registers the new one under the same name.
  // The lambda keeps its own copy, since this local ends with the method.
  Commands::Handler others = commands.HandlerOf("0x6ff_0x505");
  commands.Handle("0x6ff_0x505", [this, others](const Call& call) {
    room::ReqBody request;
    // A body that cannot be parsed or has another sub-command goes on whole, so the earlier
    // handler parses it itself. If there was none, the caller gets an error.
    if (!request.ParsePartialFromString(call.body) || request.uint32_sub_cmd() != kKickSubCommand) {
      return others ? others(call) : Reply{codec::QAPP_EC_PARAMS_INVALID, "unknown sub-command"};
    }
    const auto& asked = request.msg_subcmd0x5_req_kick();
    const uint32_t term_id = TermOf(asked.str_course_abs_id());
    room::RspBody reply;
    reply.set_uint32_sub_cmd(kKickSubCommand);
    // Teachers cannot remove themselves; that gets the same refusal as a missing right.
    if (!IsTeacher(term_id, call.uin) || asked.uint64_kick_uin() == call.uin) {
      reply.set_int32_result(kNoRight);
      return Reply::Of(reply);
    }
    rules[term_id].kicked.insert(asked.uint64_kick_uin());
    kick::MsgBody told;
    told.set_uint32_sub_cmd(kKickUserPush);
    told.mutable_msg_subcmd0x1_kick_user()->set_str_course_abs_id(asked.str_course_abs_id());
    told.mutable_msg_subcmd0x1_kick_user()->set_str_wording("你已被老师请出课堂");
    // This message goes to the removed member alone and, unlike those of Push, sets no store
    // sequence.
    commands_.Send(asked.uint64_kick_uin(), {.command = "0x4f", .body = told.SerializeAsString()});
    // Goes through `Classes` instead of editing its state here, because that is where observers of
    // presence, such as `Members`, register.
    classes_.SetPresence(term_id, asked.uint64_kick_uin(), false);
    reply.set_int32_result(0);
    return Reply::Of(reply);
  });
}

// {"retcode": 0, "result": {"terms": [{"term_id", "term_bit_flag"}]}} for the one term asked about, to its teacher.
Response Permissions::AnswerTermDetail(const Request& request) {
  // A web request has no uin of its own as a command does, so the user comes from the login it
  // carries.
  const Account* user = service_.Use<Logins>().Identify(request);
  // No login is an HTTP error, while a user who is not the teacher gets a normal JSON answer with
  // a nonzero retcode.
  if (!user) return Response::Status(403);
  std::string list = request.Parameter("term_id_list");
  // The parameter may be a bracketed list or a bare number. "[123]" becomes "123"; "[12,13]"
  // becomes "12,13", of which TermOf reads 12, so one term is answered. The length check keeps a
  // lone bracket from being cut.
  if (list.size() >= 2 && list.front() == '[' && list.back() == ']') list = list.substr(1, list.size() - 2);
  const uint32_t term_id = TermOf(list);
  Json::Value reply;
  if (!IsTeacher(term_id, user->uin)) {
    reply["retcode"] = kTermDetailNoRight;
    reply["msg"] = "not the teacher of this class";
    return Response::Json(reply);
  }
  // Bit 20 of the flags, 1048576 in decimal; the other bits are sent as 0.
  constexpr Json::UInt64 kKeyAccountBit = 0x100000;
  Json::Value term;
  term["term_id"] = term_id;
  term["term_bit_flag"] = key_account_terms.contains(term_id) ? kKeyAccountBit : 0;
  reply["retcode"] = 0;
  reply["result"]["terms"].append(term);
  return Response::Json(reply);
}

}  // namespace service
