#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mistra {

// Which of the service's endpoints the SDK talks to. The named environments take theirs from the deployment settings;
// the application may give its own as JSON. Any thread.
class EnvironmentConfig {
 public:
  enum class EnvType { kDefault, kDevelopment, kExperience, kPstn, kDefaultOld, kGdpr, kCustom };

  // The room access servers.
  struct WavoEnvInfo {
    std::vector<std::string> access_ip;
    std::vector<int32_t> udp_ports = {8000, 8080, 16285};
    std::vector<int32_t> tcp_ports = {443, 13275, 23275};
    std::string anycast_domain;
    std::string access_host;
    std::string access_public_key;
    // Where a signal server answers the configuration query.
    int32_t config_udp_port = 9000;
    int32_t config_tcp_port = 37528;

    // Whether both resolve to the same servers.
    bool operator==(const WavoEnvInfo& other) const {
      return access_host == other.access_host && anycast_domain == other.anycast_domain && access_ip == other.access_ip;
    }
  };
  struct PingEnvInfo {
    std::vector<std::string> ip_list;
  };
  struct LogUploadEnvInfo {
    int32_t pindle_upload_type = 1;
    std::string sign_url;
    std::string pindle_url;
    std::string report_url;
  };
  struct CdnConfigEnvInfo {
    std::string path;
    std::string dec_key;
  };
  struct Event4TallyxEnvInfo {
    std::string domain;
    std::string anycast_ip;
    std::vector<std::string> access_ip;
  };
  struct CompletionReportEnvInfo {
    std::string end_report;
  };
  struct SpeedTestEnvInfo {
    std::string req_url;
    std::string report_url;
  };
  struct ProxyEnvInfo {
    std::string domain;
    int32_t sdk_appid = 0;  // The proxy is used only when this is not 0.
  };

  struct Endpoints {
    WavoEnvInfo wavo;
    PingEnvInfo ping;
    LogUploadEnvInfo log_upload;
    CdnConfigEnvInfo cdn_config;
    Event4TallyxEnvInfo event_report;
    CompletionReportEnvInfo completion_report;
    SpeedTestEnvInfo speed_test;
    ProxyEnvInfo proxy;
  };

  static EnvironmentConfig* GetInstance();

  // Any other text or value gives the custom environment.
  static EnvType StringToEnv(std::string_view name);
  static const char* EnvToString(EnvType type);

  // The application's choice, a name or a JSON object, which wins over the SDK's. Its choice for id 0 holds for all
  // ids. Returns 0, or -1 when the text is neither.
  int SetEnvByAPI(uint32_t sdk_app_id, const char* env_config);
  void SetEnvBySDK(uint32_t sdk_app_id, EnvType type);
  bool EnvHasBeenSetByAPI() const;
  EnvType GetEnv() const;

  WavoEnvInfo GetWavoEnvInfo() const { return GetEndpoints().wavo; }
  PingEnvInfo GetPingEnvInfo() const { return GetEndpoints().ping; }
  LogUploadEnvInfo GetLogUploadEnvInfo() const { return GetEndpoints().log_upload; }
  CdnConfigEnvInfo GetCdnConfigEnvInfo() const { return GetEndpoints().cdn_config; }
  Event4TallyxEnvInfo GetEvent4TallyxEnvInfo() const { return GetEndpoints().event_report; }
  CompletionReportEnvInfo GetCompletionReportEnvInfo() const { return GetEndpoints().completion_report; }
  SpeedTestEnvInfo GetSpeedTestEnvInfo() const { return GetEndpoints().speed_test; }
  ProxyEnvInfo GetProxyEnvInfo() const { return GetEndpoints().proxy; }

 private:
  Endpoints GetEndpoints() const;
  void SetEnv(EnvType type);
  bool ParseEnvConfig(std::string_view text);

  mutable std::mutex lock_;
  EnvType env_type_ = EnvType::kDefault;
  std::optional<Endpoints> custom_endpoints_;
  std::map<uint32_t, EnvType> env_set_by_api_;
};

}  // namespace mistra
