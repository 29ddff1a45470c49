#include "tests/service/requests/files.h"

#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"

namespace service {
namespace {

constexpr char kSite[] = "https://course.quillon.test";

Response Result(const char* key, Json::Value value) {
  Json::Value reply;
  reply["retcode"] = 0;
  reply["result"][key] = std::move(value);
  return Response::Json(reply);
}

}  // namespace

Files::Files(LocalService& service) : service_(service) {
  service.http().Route("*", "/published/*", [this](const Request& request) {
    const auto file = files_.find(request.path);
    return file == files_.end() ? Response::Status(404) : file->second;
  });
  RouteForUser("/cgi-bin/exam/upload_pic", [this](const Request& request) {
    auto parts = request.FormParts();
    if (!parts["filename"].file_name.ends_with(".png") || parts["type"].contents != "1") return Response::Status(400);
    return Result("url", Publish("image/png", parts["filename"].contents));
  });
  RouteForUser("/cgi-proxy/agency/vip/teacher_client_func_list", [](const Request& request) {
    return request.Parameter("uid").empty() ? Response::Status(400) : Result("func_list", Json::arrayValue);
  });
  RouteForUser("/login_state_sync/redirect_prepare", [this](const Request& request) {
    const Json::Value document = ParseJson(request.body);
    if (!document.isObject() || !document["redirect_uri"].isString()) return Response::Status(400);
    const std::string path = "/published/" + RandomHex(8);
    // The redirect is kept rather than sent: the caller gets the address in the middle, and
    // whoever fetches that is sent on to redirect_uri.
    files_[path] = Response::Redirect(document["redirect_uri"].asString());
    return Result("redirect_uri_middle", kSite + path);
  });
}

std::string Files::Publish(std::string type, std::string contents) {
  const auto lock = service_.Lock();
  const std::string path = "/published/" + RandomHex(8);
  files_[path] = Response::Content(std::move(type), std::move(contents));
  return kSite + path;
}

void Files::RouteForUser(const std::string& path, HttpServer::Handler handler) {
  // Logins is looked up once, at registration, and held by reference, so it must live as long as
  // the route.
  service_.http().Route("*", path, [&logins = service_.Use<Logins>(), handler](const Request& request) {
    return logins.Identify(request) ? handler(request) : Response::Status(403);
  });
}

}  // namespace service
