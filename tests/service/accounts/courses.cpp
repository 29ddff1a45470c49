/*
 * Serves the directory's courses and teachers over two channels: messaging commands and one web
 * route. The constructor binds each command to a free function that builds its reply from the
 * directory, while the web route first identifies the user and then reports which terms are taught
 * as one lesson. The course list travels as JSON text inside protobuf fields; the other commands
 * fill typed fields.
 */
#include "tests/service/accounts/courses.h"

#include <algorithm>

#include "lite/application/eduproto/proto/Cmd0x504.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/d12_common_teacher_check.pb.h"
#include "lite/application/eduproto/proto/go_d12_course_svr.pb.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/messaging/logins.h"

namespace service {
namespace {

namespace list = quillon::im::cs::subcmd0x504;
namespace teachers = com::quillon::zuz::d12::common_teacher_check::proto;

// These ids are both the `folder_id` sent to clients and the result of `FolderOf`, where 0 is kept
// for neither folder.
constexpr int kAttendedFolder = 1;
constexpr int kTaughtFolder = 3;
constexpr uint32_t kListSubCommand = 1;

// 0 for a course that is not the user's.
int FolderOf(const Course& course, uint64_t uin) {
  // Teaching is tested first, so a teacher who is also listed as a student finds the course in the
  // taught folder.
  if (course.teacher == uin) return kTaughtFolder;
  return std::ranges::count(course.students, uin) ? kAttendedFolder : 0;
}

Json::Value Describe(const Course& course, uint64_t uin) {
  Json::Value entry;
  // The entry's "course_id" holds the term's id; the course's own id appears only in the link.
  entry["course_id"] = std::to_string(course.term_id);
  entry["details_link"] = "https://course.quillon.test/course?course_id=" + std::to_string(course.course_id);
  entry["folder_id"] = FolderOf(course, uin);
  entry["name"] = course.name;
  entry["prompt"] = "随时可以上课";
  // The start is the moment of the reply, so it moves with each request.
  entry["start_time"] = Json::UInt(std::time(nullptr));
  return entry;
}

// Sends both folders even when they are empty. For a user who teaches course A and attends course
// B, folder 1 lists B and folder 3 lists A; a course of neither kind is left out.
Json::Value FoldersOf(const Directory& directory, uint64_t uin) {
  Json::Value root;
  for (const int id : {kAttendedFolder, kTaughtFolder}) {
    Json::Value& folder = root["folders"].append({});
    folder["folder_id"] = id;
    // Set explicitly so that an empty folder is written as [] and not as null.
    folder["list"] = Json::arrayValue;
    for (const Course& course : directory.courses) {
      if (FolderOf(course, uin) == id) folder["list"].append(Describe(course, uin));
    }
  }
  return root;
}

list::RspBody AnswerList(const Directory& directory, uint64_t uin, const list::ReqBody& request) {
  list::RspBody reply;
  reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
  if (request.uint32_sub_cmd() == kListSubCommand) {
    // The reply's sequence number is one above the request's: 7 is answered with 8.
    reply.mutable_msg_subcmd0x1_rsp_all()->set_uint32_seq(request.msg_subcmd0x1_req_all().uint32_seq() + 1);
    reply.mutable_msg_subcmd0x1_rsp_all()->set_str_all(JsonText(FoldersOf(directory, uin)));
  }
  // Runs whatever the subcommand is. Ids that the directory does not know are skipped, so there
  // may be fewer entries than ids; a course that is not the user's is described with folder 0.
  for (const std::string& id : request.msg_subcmd0x2_req_courseinfo().rpt_str_course_abs_id()) {
    if (const Course* course = directory.FindCourse(std::strtoul(id.c_str(), nullptr, 10)))
      reply.mutable_msg_subcmd0x2_rsp_courseinfo()->add_rpt_str_info(JsonText(Describe(*course, uin)));
  }
  return reply;
}

// Takes the directory's lookup result as it is, so null stands for an unknown uin and becomes an
// error reply.
Reply AnswerTeacher(const Account* teacher) {
  if (!teacher) return {codec::QAPP_EC_PARAMS_INVALID, "no such teacher"};
  teachers::GetTeacherInfoResp reply;
  reply.set_uin(teacher->uin);
  reply.set_name(teacher->nickname);
  reply.set_subject("数学");
  reply.set_grade("初一");
  reply.set_full_time("全职");
  return Reply::Of(reply);
}

Reply AnswerTerm(const Course* course) {
  if (!course) return {codec::QAPP_EC_PARAMS_INVALID, "no such term"};
  GetLiveTermInfoRsp reply;
  reply.set_cid(course->course_id);
  reply.set_name(course->name);
  return Reply::Of(reply);
}

namespace room = quillon::im::cs::cmd0x6ff::subcmd0x505;

// The term's id arrives as text here and is parsed before the lookup. The reply does not depend on
// who asks.
Reply AnswerCourseInfo(const Directory& directory, const room::ReqBody& request) {
  const std::string& term = request.msg_subcmd0x2_req_courseinfo().str_course_abs_id();
  const Course* course = directory.FindCourse(std::strtoul(term.c_str(), nullptr, 10));
  if (!course) return {codec::QAPP_EC_PARAMS_INVALID, "no such term"};
  room::RspBody reply;
  reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
  auto& info = *reply.mutable_msg_subcmd0x2_rsp_courseinfo();
  info.set_str_course_name(course->name);
  info.set_str_title(course->name);
  info.set_str_url("https://course.quillon.test/course?course_id=" + std::to_string(course->course_id));
  info.set_uint64_teacher_uin(course->teacher);
  // Each course is presented as a single lesson that is the current one.
  info.set_uint32_curr_lesson(1);
  info.set_uint32_total_lesson(1);
  return Reply::Of(reply);
}

}  // namespace

// The command handlers hold a reference to the directory, not a copy, so it must outlive them.
Courses::Courses(LocalService& service) : service_(service) {
  auto& commands = service.Use<Commands>();
  const Directory& directory = service.directory();
  commands.HandleMessage<list::ReqBody>(
      "0x6ff_0x504", [&directory](uint64_t uin, const auto& request) { return AnswerList(directory, uin, request); });
  commands.HandleMessage<room::ReqBody>(
      "0x6ff_0x505", [&directory](uint64_t, const auto& request) { return AnswerCourseInfo(directory, request); });
  commands.HandleMessage<teachers::GetTeacherInfoReq>(
      "GetTeacherInfoByUin",
      [&directory](uint64_t, const auto& request) { return AnswerTeacher(directory.FindAccount(request.uin())); });
  commands.HandleMessage<GetLiveTermInfoReq>("GetLiveTermInfo", [&directory](uint64_t, const auto& request) {
    return AnswerTerm(directory.FindCourse(request.term_id()));
  });
  service.http().Route("*", "/cgi-proxy/lesson_merge/get_merge_lessons_by_termid",
                       [this, &logins = service.Use<Logins>()](const Request& request) {
                         // The login is checked before the filter is parsed, so an expired login
                         // gets the login reply even when its filter is malformed.
                         return logins.Identify(request) ? AnswerMergedLessons(request) : SiteLoginExpired();
                       });
}

Response Courses::AnswerMergedLessons(const Request& request) const {
  const Json::Value filter = ParseJson(request.Parameter("term_filter"));
  // The object test comes first because looking up a key in an array or a string is an error in
  // JsonCpp. A missing key reads as null and fails the type test, which also ensures that `asUInt`
  // below fits. The teacher's uin must be present but does not affect the result.
  if (!filter.isObject() || !filter["term_id"].isUInt() || !filter["teacher_uin"].isUInt64())
    return Response::Status(400);
  Json::Value result;
  result["is_merged_lesson"] = merged_terms.contains(filter["term_id"].asUInt()) ? 1 : 0;
  // A term that is not merged gets the flag alone, without "lesson_infos".
  if (result["is_merged_lesson"] == 0) return SiteResult(result);
  // All merged terms form one group, which includes the term asked about and comes in ascending
  // order. With {5, 9} merged, asking for 9 lists 5 and then 9.
  for (const uint32_t term : merged_terms) {
    const Course* course = service_.directory().FindCourse(term);
    Json::Value& lesson = result["lesson_infos"].append({});
    lesson["term_id"] = term;
    // A merged term that the directory lacks is still listed, with course 0.
    lesson["course_id"] = course ? course->course_id : 0;
    lesson["lesson_id"] = 1;
  }
  return SiteResult(result);
}

}  // namespace service
