/*
 * Runs the answer sheets of a class: a teacher starts one, students answer it, and the teacher
 * ends it and asks for the tally. The constructor registers Handle for command 0x3e0; Handle
 * parses the request, finds the course, works out whether the caller teaches or attends it and
 * then switches on the operation. The state is one Sheet per course, which the next start
 * replaces. Starting and ending also push a notice through PushToClass to the members present,
 * while the caller learns the outcome from the reply that Answered builds.
 */
#include "tests/service/tools/answer_sheets.h"

#include <algorithm>
#include <chrono>

#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace cs = quillon::im::cs::cmd0x3e0;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;
using SheetRequest = cs::SubCmd0x1ReqAnswerSheet;
using Answer = cs::SubCmd0x1RspAnswerSheet;

enum Tool : uint32_t { kAnswerSheet = 1, kSignIn = 2 };
enum Operation : uint32_t { kStart = 1, kEnd = 2, kAnswer = 3, kTally = 4, kConfig = 5, kCurrent = 6 };
enum Result : int32_t { kOk = 0, kRefused = 1, kNoSheet = 2, kBadRequest = 3, kTooLarge = 17 };

uint32_t NowSeconds() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// A sheet lapses by the clock without being ended: started at 1000 for 30 seconds, it runs through
// 1029 and is over at 1030.
bool Running(const AnswerSheets::Sheet& sheet) {
  return sheet.start != 0 && !sheet.ended && sheet.start + sheet.seconds > NowSeconds();
}

// A refusal is an ordinary reply with a nonzero result and an error text. Requests that can't be
// parsed or name another tool get a codec error from Handle instead.
Reply Answered(int32_t result, const Answer& answer = {}) {
  cs::RspBody reply;
  reply.set_uint32_sub_cmd(kAnswerSheet);
  reply.set_int32_result(result);
  *reply.mutable_msg_subcmd0x1_rsp_answersheet() = answer;
  if (result != kOk) reply.set_errmsg("答题卡请求被拒绝");
  return Reply::Of(reply);
}

}  // namespace

AnswerSheets::AnswerSheets(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  // The handler keeps this pointer, so the object has to outlive any call that commands_ may still
  // make.
  commands_.Handle("0x3e0", [this](const Call& call) { return Handle(call.uin, call.body); });
}

void AnswerSheets::PushToClass(uint32_t term_id, uint64_t sender, const std::string& body) {
  // The sender is left out because its own reply tells it the outcome. The store sequence is drawn
  // inside the loop, so a new one is asked for with each message.
  for (uint64_t member : classes_.states[term_id].present) {
    if (member != sender)
      commands_.Send(member, {.command = "0x84", .body = body, .store_sequence = commands_.NextStoreSequence()});
  }
}

Reply AnswerSheets::Handle(uint64_t uin, const std::string& body) {
  cs::ReqBody request;
  if (!request.ParseFromString(body)) return {codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
  // Sign-in belongs to whoever set this callback, which gets the unparsed body. While it is unset,
  // the request falls through to the refusal below.
  if (request.uint32_sub_cmd() == kSignIn && sign_in) return sign_in(uin, body);
  if (request.uint32_sub_cmd() != kAnswerSheet) return {codec::QAPP_EC_PARAMS_INVALID, "no such tool"};
  // Protobuf reads an unset message as its default, with zero in its number fields. That is why
  // the largest of the six course ids below is the one that was sent: 0, 0, 42, 0, 0, 0 gives 42.
  const SheetRequest& ask = request.msg_subcmd0x1_req_answersheet();
  // Every operation's message names the course first, and only the one of the operation is set.
  const uint32_t term_id = std::max({ask.msg_subcmd0x1_req_startanswer().uint32_course_id(),
                                     ask.msg_subcmd0x2_req_endanswer().uint32_course_id(),
                                     ask.msg_subcmd0x3_req_studentanswer().uint32_course_id(),
                                     ask.msg_subcmd0x4_req_getanswerresult().uint32_course_id(),
                                     ask.msg_subcmd0x5_req_answersheetconfig().uint32_course_id(),
                                     ask.msg_subcmd0x6_req_getcurrentanswersheet().uint32_course_id()});
  const Course* course = service_.directory().FindCourse(term_id);
  // An unknown course leaves both flags false, so it is refused just like a caller who isn't a
  // member.
  const bool teacher = course && course->teacher == uin;
  const bool student = course && std::ranges::count(course->students, uin) > 0;
  if (!teacher && !student) return Answered(kRefused);
  // Looked up after the membership check, because indexing adds an empty sheet for a course that
  // has none yet.
  Sheet& sheet = sheets[term_id];

  Answer answer;
  switch (ask.uint32_sub_cmd()) {
    case kConfig: {
      auto* config = answer.mutable_msg_subcmd0x5_rsp_answersheetconfig();
      config->set_uint32_options_max_count(kMaxOptions);
      for (uint32_t seconds : kAnswerTimes) config->add_rpt_uint32_answer_time(seconds);
      return Answered(kOk, answer);
    }
    case kCurrent: {
      // Having no running sheet is not an error: the reply is kOk with an empty message.
      if (!Running(sheet)) {
        answer.mutable_msg_subcmd0x6_rsp_getcurrentanswersheet();
        return Answered(kOk, answer);
      }
      auto* current = answer.mutable_msg_subcmd0x6_rsp_getcurrentanswersheet();
      current->set_uint32_start_time(sheet.start);
      current->set_uint32_answer_time(sheet.seconds);
      current->set_uint32_seq(sheet.seq);
      current->set_uint32_options_count(sheet.options);
      current->set_uint32_option_style(sheet.style);
      current->set_uint64_uin(sheet.teacher);
      for (uint32_t option : sheet.answers[uin]) current->add_rpt_uint32_answers(option);
      return Answered(kOk, answer);
    }
    case kStart: {
      const auto& start = ask.msg_subcmd0x1_req_startanswer();
      if (!teacher) return Answered(kRefused);
      if (classes_.states[term_id].present.size() > kMaxMembersForTools) return Answered(kTooLarge);
      if (start.uint32_options_count() < 2 || start.uint32_options_count() > kMaxOptions || start.uint32_seq() == 0)
        return Answered(kBadRequest);
      // The checks come before the first change to the sheet, so a refused start leaves the
      // running one and its answers as they were.
      if (Running(sheet)) return Answered(kRefused);
      // Clears the previous sheet's answers and its ended flag. Until this point they are kept,
      // which lets the teacher still fetch the tally after the end.
      sheet = Sheet{};
      sheet.seq = start.uint32_seq();
      sheet.options = start.uint32_options_count();
      sheet.seconds = start.uint32_answer_time();
      sheet.style = start.uint32_option_style();
      // A start time of zero means now by the server's clock; otherwise the client's own time
      // decides when the sheet lapses.
      sheet.start = start.uint32_start_time() ? start.uint32_start_time() : NowSeconds();
      sheet.teacher = uin;
      push::MsgBody notice;
      // The outer number names the tool and the inner one the operation, the same two levels as in
      // a request.
      notice.set_uint32_sub_cmd(kAnswerSheet);
      auto* started = notice.mutable_msg_subcmd0x1_answersheet();
      started->set_uint32_sub_cmd(kStart);
      auto* details = started->mutable_msg_subcmd0x1_startanswer();
      details->set_uint32_course_id(term_id);
      details->set_uint32_seq(sheet.seq);
      details->set_uint32_options_count(sheet.options);
      details->set_uint32_answer_time(sheet.seconds);
      details->set_uint32_option_style(sheet.style);
      details->set_uint32_start_time(sheet.start);
      details->set_uint64_uin(uin);
      // Sent once the sheet is filled in, so a member who asks for the current sheet on getting
      // the notice finds this one.
      PushToClass(term_id, uin, notice.SerializeAsString());
      // Calling the mutable accessor is enough to mark the empty message as present in the reply.
      answer.mutable_msg_subcmd0x1_rsp_startanswer();
      return Answered(kOk, answer);
    }
    case kEnd: {
      const auto& end = ask.msg_subcmd0x2_req_endanswer();
      if (!teacher) return Answered(kRefused);
      // Tests the ended flag and not Running, so a sheet whose time has run out can still be
      // ended, and its class still gets the notice. Ending it a second time gives kNoSheet.
      if (end.uint32_seq() != sheet.seq || sheet.ended) return Answered(kNoSheet);
      sheet.ended = true;
      push::MsgBody notice;
      notice.set_uint32_sub_cmd(kAnswerSheet);
      auto* ended = notice.mutable_msg_subcmd0x1_answersheet();
      ended->set_uint32_sub_cmd(kEnd);
      ended->mutable_msg_subcmd0x2_endanswer()->set_uint32_course_id(term_id);
      ended->mutable_msg_subcmd0x2_endanswer()->set_uint32_seq(sheet.seq);
      ended->mutable_msg_subcmd0x2_endanswer()->set_uint64_uin(uin);
      PushToClass(term_id, uin, notice.SerializeAsString());
      answer.mutable_msg_subcmd0x2_rsp_endanswer();
      return Answered(kOk, answer);
    }
    case kAnswer: {
      const auto& given = ask.msg_subcmd0x3_req_studentanswer();
      if (!student) return Answered(kRefused);
      // The seq ties an answer to its sheet, so one meant for an earlier sheet is not counted in
      // the new one.
      if (given.uint32_seq() != sheet.seq || !Running(sheet)) return Answered(kNoSheet);
      std::vector<uint32_t> options(given.rpt_uint32_answers().begin(), given.rpt_uint32_answers().end());
      // std::ranges::unique drops only neighbouring repeats, so the options are sorted first: 2,
      // 0, 2 becomes 0, 2.
      std::ranges::sort(options);
      const auto [last, end] = std::ranges::unique(options);
      options.erase(last, end);
      // Options count from 0. The tally uses them as indexes into a vector of this size, so a
      // larger one must never be stored.
      const bool inRange = std::ranges::all_of(options, [&](uint32_t option) { return option < sheet.options; });
      // Style 2 alone accepts several options. Repeats are already gone, so 1, 1 passes as a
      // single choice under the other styles.
      if (options.empty() || !inRange || (sheet.style != 2 && options.size() > 1)) return Answered(kBadRequest);
      // Replaces an earlier answer, so a student may change it while the sheet runs.
      sheet.answers[uin] = options;
      answer.mutable_msg_subcmd0x3_rsp_studentanswer();
      return Answered(kOk, answer);
    }
    case kTally: {
      if (!teacher) return Answered(kRefused);
      // Doesn't ask whether the sheet is running, so the tally can be read both during and after
      // it.
      if (ask.msg_subcmd0x4_req_getanswerresult().uint32_seq() != sheet.seq) return Answered(kNoSheet);
      auto* tally = answer.mutable_msg_subcmd0x4_rsp_getanswerresult();
      std::vector<uint32_t> counts(sheet.options, 0);
      for (const auto& [student_uin, options] : sheet.answers) {
        auto* info = tally->add_rpt_stu_answer_info();
        info->set_uin(student_uin);
        // Finds the nickname by account number; without a matching account the name stays unset.
        for (const Account& account : service_.directory().accounts) {
          if (account.uin == student_uin) info->set_name(account.nickname);
        }
        for (uint32_t option : options) {
          info->add_answer_index(option);
          ++counts[option];
        }
      }
      tally->set_uint32_options_count(sheet.options);
      // The position is the option, so options nobody chose are sent as zeros: with four options,
      // answers of 0, 2 and of 2 give 1, 0, 2, 0.
      for (uint32_t count : counts) tally->add_rpt_uint32_answer_results(count);
      tally->set_uint32_valid_answer(static_cast<uint32_t>(sheet.answers.size()));
      tally->set_uint32_next_req_time(kPollSeconds);
      return Answered(kOk, answer);
    }
    default:
      return Answered(kBadRequest);
  }
}

}  // namespace service
