/*
 * Answers two address lookups on any host with fixed loopback details, one as a script and one as
 * JSON. Neither keeps state, so the handlers capture nothing.
 */
#include "tests/service/site/ip_lookups.h"

#include <json/writer.h>

namespace service {
namespace {

constexpr int kBadRequest = 400;

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, value);
}

}  // namespace

IpLookups::IpLookups(LocalService& service) {
  // A script of the location service sets a variable; the client looks for its "addr".
  service.http().Route("*", "/ipJson.jsp", [](const Request&) {
    Json::Value exit;
    exit["ip"] = "127.0.0.1";
    exit["pro"] = "本地";
    exit["addr"] = "本地网络 回环地址";
    return Response::Content("text/javascript; charset=utf-8", "var returnCitySN = " + Compact(exit) + ";");
  });
  service.http().Route("*", "/service/getIpInfo.php", [](const Request& request) {
    const std::string ip = request.Parameter("ip");
    // The address is echoed without being parsed; only an empty one is refused, with status 400.
    if (ip.empty()) return Response::Status(kBadRequest, "no ip");
    Json::Value reply;
    reply["code"] = 0;
    reply["data"]["ip"] = ip;
    reply["data"]["region"] = "本地";
    reply["data"]["city"] = "回环";
    reply["data"]["isp"] = "本机";
    return Response::Json(reply);
  });
}

}  // namespace service
