#include "tests/service/tools/course_comments.h"

#include <json/value.h>

#include "lite/application/eduproto/proto/Cmd0x3d6.pb.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/messaging/logins.h"
#include "tests/support/home.h"

namespace service {
namespace {

namespace comment = quillon::im::cs::cmd0x3d6;

constexpr char kSite[] = "https://course.quillon.test";
constexpr uint32_t kConditions = 1;
constexpr uint32_t kAddress = 2;
constexpr int32_t kNotAllowed = 1;

}  // namespace

CourseComments::CourseComments(LocalService& service) {
  service.Use<Commands>().HandleMessage<comment::ReqBody>("0x3d6", [this](uint64_t, const comment::ReqBody& request) {
    comment::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    reply.set_uint32_tid(request.uint32_tid());
    const std::vector<Condition>& met = ConditionsOf(request.uint32_tid());
    if (request.uint32_sub_cmd() == kConditions) {
      for (const Condition& condition : met) {
        auto* result = reply.mutable_msg_subcmd0x1_rsp_auth()->add_rpt_msg_auth_result();
        result->set_str_title(condition.title);
        result->set_uint32_status(condition.status);
      }
    } else if (request.uint32_sub_cmd() == kAddress) {
      // Only a student who meets every condition gets the page.
      const bool all =
          !met.empty() && std::all_of(met.begin(), met.end(), [](const Condition& c) { return c.status != 0; });
      if (!all) {
        reply.set_int32_result(kNotAllowed);
      } else {
        reply.mutable_msg_subcmd0x2_rsp_url()->set_str_comment_url(std::string(kSite) + kPagePath +
                                                                   "?tid=" + std::to_string(request.uint32_tid()));
      }
    } else {
      reply.set_int32_result(kNotAllowed);
    }
    return reply;
  });

  service.http().Route("*", kPagePath, [](const Request&) {
    return Response::Html(test_support::ReadFile(test_support::SourcePath("tests/service/tools/pages/comment.html")));
  });
  service.http().Route("*", kSubmitPath, [this, &service](const Request& request) {
    const Account* account = service.Use<Logins>().Identify(request);
    if (!account) return Response::Status(403);
    comments.push_back({.uin = account->uin,
                        .term_id = static_cast<uint32_t>(std::strtoul(request.Parameter("tid").c_str(), nullptr, 10)),
                        .score = std::atoi(request.Parameter("score").c_str()),
                        .text = request.Parameter("text")});
    Json::Value reply;
    reply["retcode"] = 0;
    reply["result"] = Json::objectValue;
    return Response::Json(reply);
  });
}

const std::vector<CourseComments::Condition>& CourseComments::ConditionsOf(uint32_t term_id) const {
  const auto found = conditions.find(term_id);
  return found == conditions.end() ? default_conditions : found->second;
}

}  // namespace service
