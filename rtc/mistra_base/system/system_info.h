#pragma once

#include <string>

#include "platform/net/address.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// What reports say about the machine and the application. Any thread.
class SystemInfo {
 public:
  // The hardware model, both.
  static std::string GetPlatformIdentifier();
  static std::string GetPlatformInfo() { return GetPlatformIdentifier(); }
  // The name by which the service knows this family of clients.
  static std::string GetPlatformName() { return "mac"; }
  // Made once for each user.
  static std::string GetDeviceUuid();
  static std::string GetSystemOSVersion();

  static std::string GetAppName();
  static std::string GetAppPackageName();
  static std::string GetAppVersion();

  // Fractions of the whole machine.
  static float GetSysCpuUsage();
  static float GetAppCpuUsage();
  // In MiB.
  static uint32_t GetAppMemoryUsage();
  // A desktop application is never in the background.
  static int GetAppBackgroundState() { return 0; }

  // 1 when the network is usable, else 0.
  static int GetNetworkType();
  static int GetGatewayAddress(net::IpAddress* gateway);
};

// Each returns 0 with the default gateway, or -1 with the all-zeros address.
class GatewayGetter {
 public:
  static int GetGateway(net::IpAddress* gateway);
  static int GetGatewayIPv6(net::IpAddress* gateway);
};

}  // namespace mistra
