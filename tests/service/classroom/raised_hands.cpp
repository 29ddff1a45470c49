/*
 * Carries out hands-up requests that arrive in two message formats, on one table of hands per
 * class. A handler translates its message into an Order and gives it to Carry, which checks the
 * sender, changes the table and returns the result code for the reply. Changes asked for by
 * "0x412" are also pushed to the members present, found through Classes, with names from Members;
 * "0x3a0" changes the same table without a push. Both handlers hold on to the handler registered
 * before them and pass it the sub-commands that are not about hands.
 */
#include "tests/service/classroom/raised_hands.h"

#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb9.pb.h"
#include "tests/service/classroom/members.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace old = quillon::im::cs::cmd0x3a0;
namespace d12 = quillon::im::cs::cmd0x412;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0xb9;

constexpr uint32_t kHandsUp = 1;
constexpr uint32_t kOnStage = 3;
constexpr int kNotTeacher = 103;
constexpr int kStageFull = 204;
constexpr int kNoHand = 206;
// Equal values do not clash, because they go into different fields: kHandsUpPush into the outer
// sub-command of the body, the other two into the sub-command of the nested hands-up message.
enum PushKind : uint32_t { kHandsUpPush = 1, kChangeStatusPush = 1, kAnswerSwitchPush = 2 };

// Text without a leading number gives term id 0.
uint32_t TermOfText(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

}  // namespace

RaisedHands::RaisedHands(LocalService& service)
    : service_(service),
      classes_(service.Use<Classes>()),
      members_(service.Use<Members>()),
      commands_(service.Use<Commands>()) {
  // The capture is evaluated before HandleMessage runs, so `others` is the handler that was in
  // place until now. Looked up later, it would be this handler itself.
  commands_.HandleMessage<d12::ReqBody>(
      "0x412", [this, others = commands_.HandlerOf("0x412")](uint64_t uin, const d12::ReqBody& request) -> Reply {
        if (request.uint32_sub_cmd() != 1) {
          // The earlier handler takes raw bytes, so the parsed request is serialized again.
          // Without an earlier handler the request is refused below.
          if (others) return others({.uin = uin, .command = "0x412", .body = request.SerializeAsString()});
          return Reply{codec::QAPP_EC_PARAMS_INVALID, "no such sub-command"};
        }
        const d12::SubCmd0x1ReqHandsup& hands = request.msg_subcmd0x1_req_handsup();
        Order order;
        switch (hands.uint32_sub_cmd()) {
          case 1: {
            const auto& change = hands.msg_subcmd0x1_req_changestatus();
            // The student is the sender, not a field of the request, so a member can only raise or
            // lower the own hand. This format fills in no question.
            order = {.action = kRaise,
                     .term_id = change.uint32_termid(),
                     .student = uin,
                     .hand = {.status = change.uint32_status(), .seq = change.uint32_seq()}};
            break;
          }
          case 2:
            order = {kAnswer, hands.msg_subcmd0x2_req_answer().uint32_termid(),
                     hands.msg_subcmd0x2_req_answer().uint64_uin()};
            break;
          case 3:
            order = {kFinish, hands.msg_subcmd0x3_req_finishanwser().uint32_termid(),
                     hands.msg_subcmd0x3_req_finishanwser().uint64_uin()};
            break;
          case 4:
            order = {kCancel, hands.msg_subcmd0x4_req_cancelhandup().uint32_termid(),
                     hands.msg_subcmd0x4_req_cancelhandup().uint64_uin()};
            break;
          case 5:
            order = {kFinishAll, hands.msg_subcmd0x5_req_finishallanswer().uint32_termid()};
            break;
          default:
            return Reply{codec::QAPP_EC_PARAMS_INVALID, "no such hands-up sub-command"};
        }
        d12::RspBody reply;
        reply.set_uint32_sub_cmd(1);
        reply.set_int32_result(Carry(uin, order, true));
        return Reply::Of(reply);
      });

  commands_.HandleMessage<old::ReqBody>(
      "0x3a0", [this, presence = commands_.HandlerOf("0x3a0")](uint64_t uin, const old::ReqBody& request) -> Reply {
        Order order;
        // The numbers differ from those of "0x412": answering is 3 here and 2 there, finishing all
        // is 8 here and 5 there. The class comes as text.
        switch (request.uint32_sub_cmd()) {
          case 1:
            order = {.action = kRaise,
                     .term_id = TermOfText(request.msg_subcmd0x1_req_changestatus().str_course_abs_id()),
                     .student = uin,
                     .hand = {.status = request.msg_subcmd0x1_req_changestatus().uint32_status(),
                              .seq = request.msg_subcmd0x1_req_changestatus().uint32_seq(),
                              .question = request.msg_subcmd0x1_req_changestatus().str_question()}};
            break;
          case 3:
            order = {kAnswer, TermOfText(request.msg_subcmd0x3_req_answer().str_course_abs_id()),
                     request.msg_subcmd0x3_req_answer().uint64_uin()};
            break;
          case 4:
            order = {kFinish, TermOfText(request.msg_subcmd0x4_req_finishanwser().str_course_abs_id()),
                     request.msg_subcmd0x4_req_finishanwser().uint64_uin()};
            break;
          case 5:
            order = {kCancel, TermOfText(request.msg_subcmd0x5_req_cancelhandup().str_course_abs_id()),
                     request.msg_subcmd0x5_req_cancelhandup().uint64_uin()};
            break;
          case 8:
            order = {kFinishAll, TermOfText(request.msg_subcmd0x8_req_finishallanswer().str_course_abs_id())};
            break;
          default:
            // The heartbeat and the leave of a class.
            if (presence) return presence({.uin = uin, .command = "0x3a0", .body = request.SerializeAsString()});
            return Reply{codec::QAPP_EC_PARAMS_INVALID, "no such sub-command"};
        }
        old::RspBody reply;
        reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
        reply.set_int32_result(Carry(uin, order, false));
        return Reply::Of(reply);
      });
}

// An unknown class has no teacher, so the answer is false for everyone.
bool RaisedHands::IsTeacher(uint64_t uin, uint32_t term_id) const {
  const Course* course = service_.directory().FindCourse(term_id);
  return course && course->teacher == uin;
}

// Both formats end here. The class's entry is created on first use, and the student's hand is
// looked up once, before any branch changes the map. For kFinishAll the student is 0 and the
// looked-up hand is not used.
int RaisedHands::Carry(uint64_t uin, const Order& order, bool pushed) {
  Class& room = classes[order.term_id];
  const auto hand = room.hands.find(order.student);
  // Raising comes before the teacher check because it concerns the sender's own hand; the actions
  // after it are the teacher's.
  if (order.action == kRaise) {
    Hand changed = order.hand;
    if (order.hand.status == 0) {
      if (hand == room.hands.end()) return kNoHand;
      // A lowered hand still reports the rank it had, so the rank is copied before the erase
      // invalidates the iterator.
      changed.rank = hand->second.rank;
      room.hands.erase(hand);
    } else {
      // A hand that is already up keeps its rank, while status, sequence number and question are
      // replaced. If A and B raise, they get 1 and 2; A raising again stays 1, but A lowering and
      // then raising gets 3, since last_rank never goes down.
      changed.rank = hand == room.hands.end() ? ++room.last_rank : hand->second.rank;
      room.hands[order.student] = changed;
    }
    if (pushed) PushChange(order.term_id, order.student, changed);
    return 0;
  }
  if (!IsTeacher(uin, order.term_id)) return kNotTeacher;
  if (order.action == kFinishAll) {
    // Only students on stage are removed; hands that are merely raised keep waiting. The erase
    // returns the next position, so the loop advances by itself only when it skips an entry.
    for (auto it = room.hands.begin(); it != room.hands.end();) {
      if (it->second.status != kOnStage) {
        ++it;
        continue;
      }
      // Copied because the key is gone after the erase, and the push still needs it.
      const uint64_t student = it->first;
      it = room.hands.erase(it);
      if (pushed) PushAnswerSwitch(order.term_id, student, false);
    }
    return 0;
  }
  if (hand == room.hands.end()) return kNoHand;
  switch (order.action) {
    case kAnswer: {
      // Counted afresh from the table, so no separate counter has to follow the erases. With 5 on
      // stage the student becomes the sixth; with 6 the result is 204 and the hand stays as it
      // was.
      const auto on_stage = std::count_if(room.hands.begin(), room.hands.end(),
                                          [](const auto& entry) { return entry.second.status == kOnStage; });
      if (on_stage >= kStageLimit) return kStageFull;
      hand->second.status = kOnStage;
      if (pushed) PushAnswerSwitch(order.term_id, order.student, true);
      return 0;
    }
    case kFinish:
      room.hands.erase(hand);
      if (pushed) PushAnswerSwitch(order.term_id, order.student, false);
      return 0;
    case kCancel: {
      // Copied before the erase so that the push can carry the sequence number, rank and question
      // of the hand with status 0, just as when the student lowers it.
      Hand lowered = hand->second;
      lowered.status = 0;
      room.hands.erase(hand);
      if (pushed) PushChange(order.term_id, order.student, lowered);
      return 0;
    }
    default:
      return 0;
  }
}

// Builds the message once and sends the same bytes to everyone present. The hand is passed in
// rather than looked up, since a lowered one has already left the table.
void RaisedHands::PushChange(uint32_t term_id, uint64_t uin, const Hand& hand) {
  push::MsgBody body;
  body.set_uint32_sub_cmd(kHandsUpPush);
  auto& hands = *body.mutable_msg_subcmd0x1_handsup();
  hands.set_uint32_sub_cmd(kChangeStatusPush);
  auto& change = *hands.mutable_msg_subcmd0x1_change_status();
  change.set_uint64_uin(uin);
  change.set_uint32_status(hand.status);
  change.set_uint32_termid(term_id);
  change.set_uint32_seq(hand.seq);
  change.set_uint32_rank(hand.rank);
  change.set_str_question(hand.question);
  // A student missing from the member list is still announced, only without name, remark, label
  // and role.
  for (const Members::Member& member : members_.ListOf(term_id)) {
    if (member.uin != uin) continue;
    change.set_str_nick(member.nick_name);
    change.set_str_remark(member.remark);
    change.set_uint32_label(member.label);
    change.set_uint32_role(member.role);
    change.set_uint32_sex(1);
  }
  // Looked up with find, so a push for a class without a state creates none and sends nothing.
  const auto state = classes_.states.find(term_id);
  if (state == classes_.states.end()) return;
  const std::string bytes = body.SerializeAsString();
  // The body is shared, but a new store sequence is drawn for each recipient.
  for (uint64_t member : state->second.present)
    commands_.Send(member, {.command = "0xb9", .body = bytes, .store_sequence = commands_.NextStoreSequence()});
}

void RaisedHands::PushAnswerSwitch(uint32_t term_id, uint64_t uin, bool on_stage) {
  push::MsgBody body;
  body.set_uint32_sub_cmd(kHandsUpPush);
  auto& hands = *body.mutable_msg_subcmd0x1_handsup();
  hands.set_uint32_sub_cmd(kAnswerSwitchPush);
  auto& answer = *hands.mutable_msg_subcmd0x2_answer_switch();
  answer.set_uint64_uin(uin);
  answer.set_uint32_termid(term_id);
  // The wire value runs opposite to the flag: 0 is on stage, 1 is off.
  answer.set_uint32_type(on_stage ? 0 : 1);
  const auto state = classes_.states.find(term_id);
  if (state == classes_.states.end()) return;
  const std::string bytes = body.SerializeAsString();
  for (uint64_t member : state->second.present)
    commands_.Send(member, {.command = "0xb9", .body = bytes, .store_sequence = commands_.NextStoreSequence()});
}

}  // namespace service
