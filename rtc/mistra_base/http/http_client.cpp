/*
 * Applies two global settings to HTTP: the application's SOCKS5 proxy goes into a client config,
 * and a request is re-addressed to the environment's proxy domain if that and an app id are set.
 */
#include "rtc/mistra_base/http/http_client.h"

#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/socket/socks5_proxy_config.h"

namespace mistra {

HttpClient::Config HttpClient::Config::WithSocks5Proxy() {
  const Socks5ProxyConfig proxy = GetSocks5ProxyConfigHolder()->GetConfig();
  return {.proxy_host = proxy.host,
          .proxy_port = proxy.port,
          .proxy_username = proxy.username,
          .proxy_password = proxy.password};
}

void HttpClient::UpdateProxyInfo(Request& request) {
  constexpr std::string_view kScheme = "https://";
  const EnvironmentConfig::ProxyEnvInfo proxy = EnvironmentConfig::GetInstance()->GetProxyEnvInfo();
  if (proxy.sdk_appid == 0 || proxy.domain.empty()) return;

  std::string real_host = std::exchange(request.url, proxy.domain);
  if (real_host.starts_with(kScheme)) {
    // A host "h" with path "/a/b" gives the proxy's domain plus "/a/b" as the URL and "h" for the
    // header; without a slash the path is empty.
    const size_t path = std::min(real_host.find('/', kScheme.size()), real_host.size());
    request.url += real_host.substr(path);
    real_host = real_host.substr(kScheme.size(), path - kScheme.size());
  }
  request.headers["X-Wavo-Real-Host"] = real_host;
  request.headers["X-Wavo-Sdkappid"] = std::to_string(proxy.sdk_appid);
}

}  // namespace mistra
