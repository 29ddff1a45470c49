/*
 * Serves a plugin list and the zip archives it points to. Publish adds a route for the archive and
 * an entry to entries_, which the list's route reads anew on each request, so plugins published
 * later show up too.
 */
#include "tests/service/delivery/plugins.h"

#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"

namespace service {

Plugins::Plugins(LocalService& service) : service_(service) {
  service.http().Route("*", "/cgi-bin/pczuz_qt*_plugins", [this](const Request&) {
    Json::Value result;
    result["plugins"] = entries_;
    return SiteResult(result);
  });
}

Json::Value& Plugins::Publish(const std::string& name, int version, const std::string& archive) {
  const auto lock = service_.Lock();
  const std::string path = "/plugins/" + RandomHex(8) + ".zip";
  // The handler holds its own copy of the archive, so the caller's string need not outlive this
  // call.
  service_.http().Route("*", path, [archive](const Request&) { return Response::Content("application/zip", archive); });

  Json::Value& entry = entries_.append({});
  entry["PluginName"] = name;
  entry["Version"] = std::to_string(version);
  entry["DownloadUrl"] = "//plugins.quillon.test" + path;
  // Taken over the same bytes that the route serves, so a client can check its download against
  // it.
  entry["MD5Expected"] = Hex(Digest("MD5", archive));
  return entry;
}

}  // namespace service
