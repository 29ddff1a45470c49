/*
 * Serves the toolbar's pages from one table and the cloud desktop's list as JSON. Every route
 * first asks Logins who is calling and answers 403 if nobody is identified. The pages echo the
 * course and class ids from the query, reduced to digits.
 */
#include "tests/service/classroom/teacher_tools.h"

#include <json/json.h>

#include "tests/service/classroom/introduction.h"
#include "tests/service/messaging/logins.h"

namespace service {
namespace {

// Only digits pass; the pages show nothing else of the request.
std::string DigitsOf(const std::string& text) {
  // "12<b>3" becomes "123", so no markup from the query reaches the HTML; text without digits
  // gives an empty string.
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

struct Page {
  const char* path;
  const char* title;
  const char* term;  // The query item that names the class.
};

constexpr Page kPages[] = {
    {"/teacher-client/issuingMarket.html", "购物车", "term_id"},
    {"/teacher-client/issuingAtmosphere.html", "互动氛围", "term_id"},
    {"/teacher-client/issuingAddFriend.html", "加好友", "term_id"},
    {"/teacher-client/shareQrcode.html", "邀约", "term_id"},
    {"/teacher-client/cloudDesktop.html", "云桌面", "tid"},
};

}  // namespace

TeacherTools::TeacherTools(LocalService& service) {
  service.Use<Introduction>();  // It answers the identity of the user's institution.
  Logins& logins = service.Use<Logins>();
  for (const Page& page : kPages) {
    // The page is captured by value, since the loop's reference is gone when a request arrives.
    service.http().Route("*", page.path, [&logins, page](const Request& request) {
      if (!logins.Identify(request)) return Response::Status(403);
      return Response::Html(std::string("<!doctype html><meta charset='utf-8'><title>") + page.title +
                            "</title><body style='font:14px sans-serif'><h3>" + page.title + "</h3><p>课程 " +
                            DigitsOf(request.Parameter("cid")) + " · 课次 " + DigitsOf(request.Parameter(page.term)) +
                            "</p></body>");
    });
  }
  service.http().Route("*", "/cgi-bin/tarn_live_cvdConfig", [this, &logins](const Request& request) {
    if (!logins.Identify(request)) return Response::Status(403);
    Json::Value reply;
    reply["retcode"] = 0;
    // Set explicitly so that an empty list is sent as [] and the member is still present.
    reply["result"]["aid"] = Json::arrayValue;
    // Written as text, as the configuration service keeps them.
    for (uint64_t institution : cloud_desktop_institutions) reply["result"]["aid"].append(std::to_string(institution));
    return Response::Json(reply);
  });
}

}  // namespace service
