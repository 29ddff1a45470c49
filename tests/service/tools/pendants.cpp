#include "tests/service/tools/pendants.h"

#include <json/value.h>
#include <json/writer.h>

#include "tests/service/messaging/logins.h"
#include "tests/support/home.h"

namespace service {

namespace {

// The raw value of a form field, undecoded; empty where it is missing.
std::string RawField(const std::string& form, const std::string& name) {
  size_t start = 0;
  while (start <= form.size()) {
    const size_t end = std::min(form.find('&', start), form.size());
    const std::string field = form.substr(start, end - start);
    if (field.starts_with(name + "=")) return field.substr(name.size() + 1);
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string Pendants::DefaultPendant(const std::string& picture_url, const std::string& link, int jump_type) {
  Json::Value pendant;
  pendant["jumpUrl"]["pc"] = link;
  pendant["imgUrl"] = picture_url;
  pendant["imgType"] = 1;
  pendant["jumpType"] = jump_type;
  pendant["imgWidth"] = "0";
  pendant["imgHeight"] = "0";
  return Json::writeString(Json::StreamWriterBuilder(), pendant);
}

Pendants::Pendants(LocalService& service) {
  service.http().Route("*", kResourcePath, [this, &service](const Request& request) {
    if (!service.Use<Logins>().Identify(request)) return Response::Status(403);
    resource_requests.push_back(
        {.page = request.Parameter("page"), .resource_filter = RawField(request.body, "resource_filter")});
    Json::Value reply;
    reply["retcode"] = 0;
    Json::Value& hooks = reply["result"]["hooks"];
    hooks = Json::arrayValue;
    if (hook.offered) {
      Json::Value& first = hooks.append(Json::objectValue);
      first["hook_id"] = hook.hook_id;
      first["material_id"] = hook.material_id;
      first["module"] = hook.module;
      first["material_contents"]["pendant"] = hook.pendant;
    }
    return Response::Json(reply);
  });
  service.http().Route("*", kAckPath, [this, &service](const Request& request) {
    if (!service.Use<Logins>().Identify(request)) return Response::Status(403);
    acks.push_back({.hook_id = request.Parameter("hook_id"),
                    .material_id = request.Parameter("material_id"),
                    .module = request.Parameter("module"),
                    .actiontype = request.Parameter("actiontype")});
    Json::Value reply;
    reply["retcode"] = 0;
    return Response::Json(reply);
  });
  service.http().Route("*", kPicturePath, [](const Request&) {
    return Response::Content("image/gif",
                             test_support::ReadFile(test_support::SourcePath("tests/service/tools/pages/pendant.gif")));
  });
}

}  // namespace service
