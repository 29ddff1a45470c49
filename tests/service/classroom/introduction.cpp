#include "tests/service/classroom/introduction.h"

#include <json/json.h>

#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x62.pb.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace notice = quillon::im::cs::cmd0x6ff::subcmd0x50e;
namespace notice_push = quillon::im::s2c::msgtype0x210::submsgtype0x62;

constexpr uint32_t kFetchNotice = 2;
constexpr int kMostBytes = 300;
constexpr int kNotTheTeacher = 1001;

// Only digits pass; the page shows nothing else of the request.
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

Response Answer(int code, Json::Value result = Json::objectValue, const std::string& message = {}) {
  Json::Value reply;
  reply["retcode"] = code;
  reply["result"] = std::move(result);
  if (!message.empty()) reply["msg"] = message;
  return Response::Json(reply);
}

// The marketing pages that the teacher's notice panel opens, each naming its class by one query item.
struct MarketingPage {
  const char* path;
  const char* title;
  const char* term;
};
constexpr MarketingPage kMarketingPages[] = {
    {"/clientcourse/couponDialog.html", "优惠券", "tid"},
    {"/teacher-client/issuingCoupon.html", "发放优惠券", "term_id"},
    {"/clientcourse/courseDialog.html", "选择营销课程", "tid"},
    {"/teacher-client/issuingCourse.html", "课程货架", "term_id"},
    {"/teacher-client/materials.html", "发送资料", "term_id"},
};

uint32_t TermOf(const Request& request) {
  return static_cast<uint32_t>(std::strtoul(request.Parameter("term_id").c_str(), nullptr, 10));
}

}  // namespace

Introduction::Introduction(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  Logins& logins = service.Use<Logins>();
  const auto user = [&logins](const Request& request) { return logins.Identify(request); };

  service.http().Route("*", "/cgi-proxy/live/get_live_introduction", [this, user](const Request& request) {
    const Account* account = user(request);
    if (!account) return Response::Status(403);
    if (!ParseJson(request.Parameter("head_info")).isObject()) return Response::Status(400);
    Json::Value result;
    result["live_messages"] = Json::arrayValue;
    if (const auto text = texts.find(TermOf(request)); text != texts.end()) {
      Json::Value message;
      message["message_type"] = 1;
      message["content"] = text->second;
      result["live_messages"].append(message);
    }
    return Answer(0, result);
  });

  service.http().Route("*", "/cgi-proxy/live/set_live_introduction", [this, user](const Request& request) {
    const Account* account = user(request);
    if (!account) return Response::Status(403);
    const uint32_t term_id = TermOf(request);
    const Course* course = service_.directory().FindCourse(term_id);
    if (!course || course->teacher != account->uin) return Answer(kNotTheTeacher, {}, "not the teacher of the class");
    const std::string content = request.Parameter("content");
    if (content.size() > kMostBytes) return Answer(kNotTheTeacher, {}, "too long");
    texts[term_id] = content;
    notice_push::MsgBody push;
    push.set_uint32_sub_cmd(1);
    push.set_uint32_opertype(1);
    push.set_uint32_course_id(term_id);
    for (uint64_t member : classes_.states[term_id].present) {
      commands_.Send(member, {.command = "0x62", .body = push.SerializeAsString()});
    }
    return Answer(0);
  });

  commands_.HandleMessage<notice::ReqBody>("0x6ff_0x50e", [this](uint64_t, const notice::ReqBody& request) {
    notice::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    if (request.uint32_sub_cmd() == kFetchNotice) {
      const uint32_t term_id = request.msg_subcmd0x2_req().uint32_course_abs_id();
      auto& got = *reply.mutable_msg_subcmd0x2_rsp();
      got.set_uint32_course_abs_id(term_id);
      if (const auto text = texts.find(term_id); text != texts.end()) got.set_string_notice(text->second);
    }
    return Reply::Of(reply);
  });

  for (const MarketingPage& page : kMarketingPages) {
    service.http().Route("*", page.path, [user, page](const Request& request) {
      if (!user(request)) return Response::Status(403);
      return Response::Html(std::string("<!doctype html><meta charset='utf-8'><title>") + page.title +
                            "</title><body style='font:14px sans-serif;margin:24px'><h3>" + page.title +
                            "</h3><p style='color:#666'>课次 " + DigitsOf(request.Parameter(page.term)) +
                            "</p></body>");
    });
  }

  service.http().Route("*", "/cgi-bin/identity/info", [user](const Request& request) {
    if (!user(request)) return Response::Status(403);
    Json::Value result;
    result["aid"] = Json::UInt64{kInstitution};
    return Answer(0, result);
  });
  service.http().Route("*", "/cgi-bin/tarn_client_liveAnalysis", [this](const Request&) {
    Json::Value result;
    result["aids"] = Json::arrayValue;
    for (uint64_t institution : analysed_institutions) result["aids"].append(Json::UInt64{institution});
    return Answer(0, result);
  });
  service.http().Route("*", "/teacher-client/liveFinishAnalysis.html", [](const Request& request) {
    return Response::Html(
        "<!doctype html><meta charset='utf-8'><title>直播已结束</title><body style='font:14px sans-serif'>"
        "<h3>本节课数据</h3><p>课程 " +
        DigitsOf(request.Parameter("termId")) + " 已结束。</p></body>");
  });
}

}  // namespace service
