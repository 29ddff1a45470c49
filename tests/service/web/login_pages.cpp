#include "tests/service/web/login_pages.h"

#include <qrencode.h>

#include "tests/service/core/text.h"
#include "tests/support/home.h"

namespace service {
namespace {

const std::string kCgi = "/cgi-bin/web_login/";
constexpr char kAppId[] = "715030901";
constexpr char kTicketLoginType[] = "2";
constexpr size_t kIdBytes = 8;

Response Member(const char* key, const std::string& text) {
  Json::Value object;
  object[key] = text;
  return Response::Json(object);
}

Response Notice(const std::string& text) {
  return Response::Html(R"(<meta charset="utf-8"><link rel="stylesheet" href="/web/login.css"><form><h1>)" + text);
}

Response QrPicture(const std::string& text) {
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  constexpr int kMargin = 2;
  std::string path;
  for (int i = 0; i < code->width * code->width; ++i) {
    if (code->data[i] & 1)
      path += 'M' + std::to_string(kMargin + i % code->width) + ' ' + std::to_string(kMargin + i / code->width) +
              "h1v1h-1z";
  }
  const std::string side = std::to_string(code->width + 2 * kMargin);
  return Response::Content("image/svg+xml", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + side + ' ' +
                                                side + R"(" shape-rendering="crispEdges"><path d=")" + path +
                                                R"("/></svg>)");
}

// The messenger's form names the site that it logs in to; any other logs in to its own.
std::string TargetSite(const Request& request) {
  const std::string target = request.Parameter("s_url");
  const auto pieces = Split(target, "/");
  return pieces.size() > 2 && pieces[0] == "https:" ? std::string(pieces[2]) : request.host;
}

}  // namespace

LoginPages::LoginPages(LocalService& service) : service_(service), logins_(service.Use<Logins>()) {
  HttpServer& http = service.http();
  const auto pages = test_support::SourcePath("tests/service/web/pages");
  http.ServeFolder("*", "/web/", pages);
  const auto serve = [&](const std::string& path, const char* page) {
    http.Route("*", path,
               [file = pages / page](const Request&) { return Response::Html(test_support::ReadFile(file)); });
  };
  serve("/cgi-bin/login", "login.html");
  serve("/pc/signin_phone.html", "login.html");
  serve(kCgi + "confirm", "login.html");
  serve("/student/mrl_qrcode.html", "qr_code.html");
  serve("/teacher-client/mrlLogin.html", "qr_code.html");

  http.Route("*", kCgi + "check", [this](const Request& request) { return Check(request); });
  http.Route("*", kCgi + "hand_over", [this](const Request& request) { return HandOver(request); });
  http.Route("*", kCgi + "confirmed", [](const Request&) { return Notice("已确认，请回到客户端"); });
  RouteCodes();
}

void LoginPages::RouteCodes() {
  HttpServer& http = service_.http();
  http.Route("*", kCgi + "new_code", [this](const Request&) {
    newest_code_ = RandomHex(kIdBytes);
    codes_[newest_code_] = 0;
    return Member("id", newest_code_);
  });
  http.Route("*", kCgi + "code.svg", [this](const Request& request) {
    const std::string id = request.Parameter("id");
    return codes_.contains(id) ? QrPicture("https://" + request.host + kCgi + "confirm?id=" + id)
                               : Response::Status(404);
  });
  http.Route("*", kCgi + "code_state", [this](const Request& request) {
    const auto code = codes_.find(request.Parameter("id"));
    if (code == codes_.end() || code->second == 0) return Member("next", {});
    return Member("next", Grant(codes_.extract(code).mapped(), request.host));
  });
}

Response LoginPages::Check(const Request& request) {
  const Account* account = service_.directory().Authenticate(request.Parameter("login"), request.Parameter("password"));
  if (!account) return Response::Status(403);
  const auto code = codes_.find(request.Parameter("id"));
  if (code == codes_.end()) {
    const bool by_messenger = !request.Parameter("s_url").empty();
    return Member("next", Grant(account->uin, TargetSite(request)) + (by_messenger ? "&by=messenger" : ""));
  }
  code->second = account->uin;
  return Member("next", kCgi + "confirmed");
}

std::string LoginPages::Grant(uint64_t uin, const std::string& site) {
  return "https://" + site + kCgi + "hand_over?grant=" + grants_.emplace(RandomHex(kIdBytes), uin).first->first;
}

Response LoginPages::HandOver(const Request& request) {
  const auto grant = grants_.extract(request.Parameter("grant"));
  if (!grant) return Response::Status(403);
  const std::string uin = std::to_string(grant.mapped());
  const std::string ticket = logins_.IssueTicket(grant.mapped());
  std::map<std::string, std::string> cookies{{"uid_uin", uin},
                                             {"uid_a2", ticket},
                                             {"uid_appid", kAppId},
                                             {"uid_type", kTicketLoginType},
                                             {"openid", 'o' + uin}};
  if (request.Parameter("by") == "messenger")
    cookies.insert({{"p_luin", 'o' + uin}, {"p_lskey", ticket}, {"skey", ticket}});
  Response page = Notice("登录成功");
  for (const auto& [name, value] : cookies)
    page.headers.emplace_back("Set-Cookie", name + '=' + value + "; Path=/; Secure; Domain=" + request.host);
  return page;
}

bool LoginPages::Scan(uint64_t uin) {
  const auto lock = service_.Lock();
  if (!codes_.contains(newest_code_)) return false;
  codes_[newest_code_] = uin;
  return true;
}

}  // namespace service
