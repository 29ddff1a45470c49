#pragma once

#include "platform/net/address.h"
#include "rtc/wavo/records/enums.h"

// What the engine knows of the machine, the time and the network it runs in.
namespace wavo {

namespace proto {
enum class SDKType : uint32_t { kMurmel = 3, kWavo = 4 };
using NetType = uint32_t;

std::string SDKTypeToString(SDKType type);
}  // namespace proto

namespace internal {

// The code by which the service knows the desktop clients.
inline constexpr uint32_t kPlatformType = 12;

struct PlatformSettings {
  // From the running system.
  PlatformSettings();

  uint32_t platform_type = kPlatformType;
  proto::SDKType sdk_type = proto::SDKType::kWavo;
  uint32_t sdk_version;
  std::string device_name;
  std::string system_version;
  proto::NetType network_type;
  FrameworkType framework = 1;
  ComponentType component = 1;
};

struct DeviceInfoReport {
  static void Fields(auto& m, auto field) {
    field(1, m.platform_type);
    field(2, m.device_name);
    field(3, m.system_version);
    field(4, m.network_type);
    field(5, m.app_cpu);
    field(6, m.system_cpu);
    field(7, m.app_memory);
    field(8, m.background_state);
    field(11, m.capture_thread_healthy);
    field(12, m.playout_thread_healthy);
  }

  uint32_t platform_type = kPlatformType;
  std::string device_name = "Mac";
  std::string system_version = "0";
  proto::NetType network_type = 1;
  uint32_t app_cpu = 0;  // Percent.
  uint32_t system_cpu = 0;
  uint32_t app_memory = 0;  // Bytes.
  uint32_t background_state = 0;
  uint32_t capture_thread_healthy = 0;
  uint32_t playout_thread_healthy = 0;
};

struct NetworkQualityIndicator {
  // From 1, the best, to 5.
  uint32_t GetQuality() const;

  uint32_t rtt = 0;      // Milliseconds.
  uint32_t loss = 0;     // Percent.
  uint32_t quality = 1;  // As last reported.
};

proto::NetType GetNetworkType();
// MiB.
uint32_t GetAppMemoryUsage();
int GetAppBackgroundState();
uint32_t GetAppCpuPercent();
uint32_t GetSystemCpuPercent();

// Milliseconds since 1970, by the time server once it has answered.
uint64_t GetNtpTime();

// Whether the text holds only letters, digits, "-" and "_".
bool IsURLEncoded(std::string_view text, bool allow_dot);

// Chooses the servers by the range that the application id lies in, unless the application has chosen.
void SetDefaultEnvironment(uint32_t sdk_app_id);

// On the wire an IPv4 address is a number whose lowest byte is the first octet.
net::IpAddress CreateAddress(uint32_t value);
net::IpAddress CreateAddress(const std::string& raw_bytes);
// Of the first four bytes; 0 for no address.
uint32_t AddressToNumber(const net::IpAddress& address);

}  // namespace internal
}  // namespace wavo
