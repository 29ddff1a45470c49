#include "rtc/mistra_base/config/endpoints.h"

#include "platform/system/settings.h"

namespace mistra {
namespace {

using Endpoints = EnvironmentConfig::Endpoints;
using EnvType = EnvironmentConfig::EnvType;
using enum EnvironmentConfig::EnvType;
using platform::JsonMember;

constexpr const char* kSections[] = {"wavo_env", "ping_env", "log_env", "server_config", "kibana_env", "proxy_env"};

std::string Host(const std::string& name) { return name + ".quillon.test"; }
std::string Url(const std::string& name, const char* rest = "") { return "https://" + Host(name) + rest; }

// The addresses lie in the ranges kept for documentation.
EnvironmentConfig::WavoEnvInfo GetWavoEnvInfoWith(EnvType type) {
  switch (type) {
    case kDevelopment:
      return {.access_ip = {"192.0.2.11", "2001:db8::11"},
              .anycast_domain = Host("anycast-dev"),
              .access_host = Host("access-dev")};
    case kExperience:
      return {.access_ip = {"192.0.2.21", "2001:db8::11"},
              .anycast_domain = Host("access-preview-dev"),
              .access_host = Host("access-preview")};
    case kPstn:
      return {.access_ip = {"192.0.2.31", "192.0.2.32"}, .access_host = Host("access-room")};
    case kDefaultOld:
      return {.access_ip = {"192.0.2.41", "192.0.2.42"}, .access_host = Host("access-old")};
    case kGdpr:
      return {.access_ip = {"192.0.2.51", "192.0.2.52"},
              .anycast_domain = Host("anycast-intl"),
              .access_host = Host("access-intl")};
    default:
      return {.access_ip = {"192.0.2.1", "192.0.2.2", "2001:db8::1", "2001:db8::2"},
              .anycast_domain = Host("anycast"),
              .access_host = Host("access")};
  }
}

EnvironmentConfig::PingEnvInfo GetPingEnvInfoWith(EnvType type) {
  if (type == kGdpr) return {{"192.0.2.61", "192.0.2.62", Host("access-intl"), Host("im-api-intl")}};
  const auto servers = GetWavoEnvInfoWith(type == kDefaultOld ? kDefaultOld : kDefault);
  return {{servers.access_ip[0], servers.access_ip[1], servers.access_host, Host("www")}};
}

Endpoints BuiltInEndpoints(EnvType type) {
  const std::string region = type == kGdpr ? "-intl" : "";
  const bool reports_to_test_host = type == kDevelopment || type == kExperience || type == kPstn;
  const std::string speed_test = type == kDevelopment ? Url("monitor-dev", ":8000") : Url("speedtest" + region);
  return {
      .wavo = GetWavoEnvInfoWith(type),
      .ping = GetPingEnvInfoWith(type),
      .log_upload = {.sign_url = Url("sdklog" + region, "/log/appsign"),
                     .pindle_url = Url("sdkbucket" + region),
                     .report_url = Url("sdklog" + region, "/log/report")},
      .cdn_config = {.path = type == kGdpr ? Url("sdkres-intl", "/mistrasvrcfg/v3/serverconfig_enc.zip")
                                           : Url("sdkres", "/sdkres/config/v2/serverconfig_enc.zip")},
      .event_report = {.domain = Url("sdkevents" + region, "/mistra")},
      .completion_report = {Url(reports_to_test_host ? "completion-dev" : "completion" + region)},
      .speed_test = {speed_test, speed_test},
      .proxy = {.domain = Url(type == kDevelopment ? "sdkproxy-dev" : "sdkproxy" + region)},
  };
}

template <class T>
void Take(const Json::Value& section, std::string_view key, T& value) {
  if (auto given = platform::JsonGet<T>(section, key)) value = *std::move(given);
}

enum class EmptyList { kReplaces, kIsIgnored };

template <class T>
void TakeList(const Json::Value& section, std::string_view key, EmptyList empty, std::vector<T>& list) {
  const Json::Value& array = JsonMember(section, key);
  if (!array.isArray()) return;
  std::vector<T> given;
  for (const Json::Value& element : array) {
    if (auto value = platform::JsonAs<T>(element)) given.push_back(*std::move(value));
  }
  if (!given.empty() || empty == EmptyList::kReplaces) list = std::move(given);
}

// Unlike an application, a deployment may also move the ports.
void ApplySettings(const Json::Value& document, Endpoints& endpoints) {
  ApplyEndpoints(document, endpoints);
  TakeList(document["wavo_env"], "udp_ports", EmptyList::kIsIgnored, endpoints.wavo.udp_ports);
  TakeList(document["wavo_env"], "tcp_ports", EmptyList::kIsIgnored, endpoints.wavo.tcp_ports);
  Take(document["wavo_env"], "config_udp_port", endpoints.wavo.config_udp_port);
  Take(document["wavo_env"], "config_tcp_port", endpoints.wavo.config_tcp_port);
}

}  // namespace

Endpoints DeployedEndpoints(EnvType type) {
  if (type == kCustom) type = kDefault;
  Json::Value for_all;
  Json::Value for_this;
  for (const std::string section : kSections) {
    for_all[section] = platform::system::SettingJson("sdk_" + section);
    for_this[section] = JsonMember(for_all[section], EnvironmentConfig::EnvToString(type));
  }
  Endpoints endpoints = BuiltInEndpoints(type);
  ApplySettings(for_all, endpoints);
  ApplySettings(for_this, endpoints);
  return endpoints;
}

void ApplyEndpoints(const Json::Value& document, Endpoints& endpoints) {
  const Json::Value& wavo = JsonMember(document, "wavo_env");
  TakeList(wavo, "access_ip", EmptyList::kReplaces, endpoints.wavo.access_ip);
  Take(wavo, "access_host", endpoints.wavo.access_host);
  Take(wavo, "anycast_domain", endpoints.wavo.anycast_domain);
  Take(wavo, "access_public_key", endpoints.wavo.access_public_key);
  Take(wavo, "end_report", endpoints.completion_report.end_report);
  Take(JsonMember(wavo, "speed_test"), "req_url", endpoints.speed_test.req_url);
  Take(JsonMember(wavo, "speed_test"), "report_url", endpoints.speed_test.report_url);

  TakeList(JsonMember(document, "ping_env"), "ip_list", EmptyList::kIsIgnored, endpoints.ping.ip_list);

  const Json::Value& log = JsonMember(document, "log_env");
  Take(log, "pindle_upload_type", endpoints.log_upload.pindle_upload_type);
  Take(log, "sign_url", endpoints.log_upload.sign_url);
  Take(log, "pindle_url", endpoints.log_upload.pindle_url);
  Take(log, "report_url", endpoints.log_upload.report_url);

  const Json::Value& server_config = JsonMember(document, "server_config");
  Take(server_config, "path", endpoints.cdn_config.path);
  Take(server_config, "dec_key", endpoints.cdn_config.dec_key);

  const Json::Value& events = JsonMember(document, "kibana_env");
  Take(events, "domain", endpoints.event_report.domain);
  Take(events, "anycast_ip", endpoints.event_report.anycast_ip);
  TakeList(events, "access_ip", EmptyList::kIsIgnored, endpoints.event_report.access_ip);

  const Json::Value& proxy = JsonMember(document, "proxy_env");
  Take(proxy, "domain", endpoints.proxy.domain);
  Take(proxy, "sdk_appid", endpoints.proxy.sdk_appid);
}

}  // namespace mistra
