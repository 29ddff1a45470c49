/*
 * Finds the computer's public exit address and the place of the room's media server, each by a web
 * request that ends in Finish. The exit check asks a location service directly. The server check
 * must first learn the server's address from the room's statistics, so it posts itself repeatedly
 * until the address appears or its looks run out, and only then asks a second service for region,
 * city and provider.
 */
#include <QHostAddress>
#include <QUrl>
#include <QUrlQuery>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_items.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "platform/base/json.h"
#include "platform/system/settings.h"

namespace CheckBrain {
namespace {

using Row = CZuzEvnCheckItemCtrl;

constexpr int kFirstLookMs = 200;
constexpr int kLookEveryMs = 1000;
// The location service's reply holds the exit as "addr":"...".
constexpr char kExitMarker[] = R"("addr":")";

// The host names can be replaced through the system settings; the fallback is used when the key
// has no value.
QString Site(const char* key, const char* fallback) {
  return QString::fromStdString(platform::system::SettingString(key, fallback));
}

// Cuts the value out by text search and does not parse the reply. In {"addr":"abc"} the marker is
// found at 1, the value starts at 9 and ends before the quote at 12, giving "abc". The marker must
// match exactly, so a space after the colon, or a missing closing quote, yields an empty string.
QString ExitIn(const QString& reply) {
  const int marker = reply.indexOf(kExitMarker);
  if (marker < 0) return {};
  const int start = marker + static_cast<int>(std::strlen(kExitMarker));
  const int end = reply.indexOf('"', start);
  return end < 0 ? QString() : reply.mid(start, end - start);
}

}  // namespace

void CWlanIPCheck::OnStart() {
  const QString url = "https://" + Site("ip_location_site", "iplocation.quillon.test") + "/ipJson.jsp";
  Zuz::Net::CallWebCGI(
      controller, url,
      [this](const Zuz::Net::NetErrorInfo& error, const QString& reply) { OnCGIFetched(error, reply); }, false, true);
}

// A failed request and a reply without an address both end as unknown, with different texts.
void CWlanIPCheck::OnCGIFetched(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  if (error.errorCode != 0) return Finish(Row::EvnCheck_Unknown, "获取公网IP失败");
  const QString exit = ExitIn(reply);
  if (exit.isEmpty()) return Finish(Row::EvnCheck_Unknown, "获取网络出口信息失败");
  Finish(Row::EvnCheck_Pass, exit);
}

void CAVServerIP::OnStart() {
  // The same object serves a refresh, so the count and the address of the previous run must be
  // cleared.
  looks = 0;
  serverIp.clear();
  Post(kFirstLookMs);
}

void CAVServerIP::OnPost() {
  auto* room = Find<IVideoRoomCoreController>();
  if (!room) return Finish(Row::EvnCheck_Unknown, "获取网络信息失败");
  ZuzRoomStatParam statistics;
  room->GetRoomState(&statistics);
  // Zero means that the statistics do not name a server yet. The looks come about 200, 1200, 2200
  // ms after the start, and so on.
  if (statistics.serverIp == 0) {
    // A room whose statistics never name the server would otherwise keep the check, and the refresh, waiting.
    if (++looks >= kMostLooks) return Finish(Row::EvnCheck_Unknown, "获取网络信息失败");
    return Post(kLookEveryMs);
  }
  serverIp = QHostAddress(statistics.serverIp).toString();
  QUrl url("http://" + Site("ip_info_site", "ipinfo.quillon.test") + "/service/getIpInfo.php");
  QUrlQuery query;
  query.addQueryItem("ip", serverIp);
  url.setQuery(query);
  Zuz::Net::CallWebCGI(
      controller, url.toString(),
      [this](const Zuz::Net::NetErrorInfo& error, const QString& reply) { OnCGIFetched(error, reply); }, false, true);
}

// The bare address is still a result, so every outcome passes.
void CAVServerIP::OnCGIFetched(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  const QString bare = zuzSprintfSafeFmt("接口机IP {}", serverIp);
  if (error.errorCode != 0) return Finish(Row::EvnCheck_Pass, bare);
  const Json::Value root = platform::ParseJson(reply.toStdString()).value_or({});
  const Json::Value& data = platform::JsonMember(root, "data");
  for (const char* key : {"region", "city", "isp"}) {
    // The object test comes first because JsonCpp does not allow a lookup by name in an array or a
    // plain value. One missing or non-text field is enough to fall back to the bare address.
    if (!data.isObject() || !data[key].isString()) return Finish(Row::EvnCheck_Pass, bare);
  }
  Finish(Row::EvnCheck_Pass, zuzSprintfSafeFmt("{} {} {}({})", data["region"].asString(), data["city"].asString(),
                                               data["isp"].asString(), serverIp));
}

}  // namespace CheckBrain
