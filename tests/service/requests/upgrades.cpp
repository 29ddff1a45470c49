/*
 * Serves upgrade offers and installer downloads whose content is set through the public methods.
 * The two CGIs wrap the stored JSON in a reply and refuse requests without TLS; the installer
 * route has no such condition. The setters and the handlers share the same members, so a change
 * takes effect with the next request.
 */
#include "tests/service/requests/upgrades.h"

namespace service {

Upgrades::Upgrades(LocalService& service) : service_(service) {
  service.http().Route("*", "/cgi-bin/pczuz_qt*upgrade", [this](const Request& request) {
    if (!request.tls) return Response::Status(403, "upgrade offers are served over HTTPS only");
    Json::Value reply;
    reply["retcode"] = retcode_;
    // A failing answer carries the retcode alone, though the offers stay stored for when it
    // returns to 0.
    if (retcode_ == 0) reply["result"] = offers_;
    return Response::Json(reply);
  });
  service.http().Route("*", "/cgi-bin/tarn_download_*", [this](const Request& request) {
    if (!request.tls) return Response::Status(403, "download offers are served over HTTPS only");
    Json::Value reply;
    reply["retcode"] = 0;
    reply["result"] = website_;
    return Response::Json(reply);
  });
  service.http().Route("*", "/installers/*", [this](const Request& request) {
    const auto found = installers_.find(request.path.substr(std::string("/installers/").size()));
    if (found == installers_.end()) return Response::Status(404);
    Response response = Response::Content("application/vnd.debian.binary-package", found->second.bytes);
    // The default cut is npos, so an installer is whole until CutInstaller is called. The length
    // must be taken before the resize: 1000 bytes cut at 300 announce 1000 and carry 300.
    if (found->second.cut < response.body.size()) {
      response.headers.emplace_back("Content-Length", std::to_string(response.body.size()));
      response.body.resize(found->second.cut);
      response.then = [](Connection&) {};
    }
    return response;
  });
}

void Upgrades::SetOffer(bool teacher, Json::Value information) {
  const auto lock = service_.Lock();
  offers_[teacher ? "teacher" : "student"] = std::move(information);
}

void Upgrades::SetRetcode(int retcode) {
  const auto lock = service_.Lock();
  retcode_ = retcode;
}

void Upgrades::SetWebsiteOffer(Json::Value result) {
  const auto lock = service_.Lock();
  website_ = std::move(result);
}

std::string Upgrades::AddInstaller(const std::string& host, const std::string& name, std::string bytes) {
  const auto lock = service_.Lock();
  // This replaces the whole entry and so lifts an earlier cut: call CutInstaller after
  // AddInstaller.
  installers_[name] = {std::move(bytes)};
  return "https://" + host + "/installers/" + name;
}

void Upgrades::CutInstaller(const std::string& name, size_t bytes) {
  const auto lock = service_.Lock();
  installers_[name].cut = bytes;
}

Json::Value Upgrades::Package(unsigned protover, const std::string& url, const std::string& version,
                              const std::string& md5) {
  Json::Value item;
  item["protover"] = protover;
  item["url"] = url;
  item["version"] = version;
  // The text holds a backslash and an "n" here, not a line break.
  item["tips"] = "修复了一些问题\\n提升了稳定性";
  item["md5"] = md5;
  return item;
}

}  // namespace service
