/*
 * Answers questions about the machine and the application by asking the platform layer and
 * reshaping what it returns. The model, the device id and the kernel version are read once and
 * kept in function statics, whose initialisation the language guards against concurrent first
 * calls, while load, memory and network state are asked for on each call. The gateway getters
 * share one helper that turns a textual address into a status and an address.
 */
#include "rtc/mistra_base/system/system_info.h"

#include "platform/base/random.h"
#include "platform/system/folders.h"
#include "platform/system/machine.h"
#include "platform/system/process.h"
#include "platform/system/settings.h"
#include "platform/system/store.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/system/cpu_usage.h"

namespace mistra {
namespace {

namespace os = platform::system;

// Never destroyed, since the SDK's threads may still ask while the process ends.
const std::string& Keep(std::string text) { return *new std::string(std::move(text)); }

std::string LoadOrCreateDeviceUuid() {
  constexpr char kKey[] = "DEVICE_INFO_UUID_KEY";
  const os::Store store("vyk.tableName.DeviceInfo");
  std::string uuid = store.Get<std::string>(kKey).value_or("");
  if (!uuid.empty()) return uuid;
  uuid = platform::RandomUuid();
  // Another process may have been quicker.
  store.Update([&](Json::Value& values) {
    // An id already in the store wins, and it also replaces the local one, so that the caller gets
    // what the store holds.
    if (const std::string other = platform::JsonString(values, kKey); !other.empty()) uuid = other;
    values[kKey] = uuid;
  });
  return uuid;
}

// A missing literal is parsed like a present one, and a failed parse fills the output with the
// family's any-address, so the output is written on both paths.
int DeliverGateway(const std::optional<std::string>& literal, net::Family family, net::IpAddress* gateway) {
  const auto address = net::IpAddress::Parse(literal.value_or(""));
  *gateway = address.value_or(net::IpAddress::Any(family));
  return address ? 0 : -1;
}

}  // namespace

std::string SystemInfo::GetPlatformIdentifier() {
  static const std::string& model = Keep(os::MachineModel());
  return model.empty() ? "Unknown Mac" : model;
}

std::string SystemInfo::GetDeviceUuid() {
  static const std::string& uuid = Keep(LoadOrCreateDeviceUuid());
  return uuid;
}

std::string SystemInfo::GetSystemOSVersion() {
  static const os::Version version = os::KernelVersion();
  return Format("{}.{}.{}", version.major, version.minor, version.patch);
}

std::string SystemInfo::GetAppName() { return os::kProductName; }

std::string SystemInfo::GetAppPackageName() { return os::SettingString("app_package_name", "com.quillon.classroom"); }

std::string SystemInfo::GetAppVersion() { return CLASSROOM_VERSION; }

float SystemInfo::GetSysCpuUsage() { return CpuUsage::GetSysUsage(); }

float SystemInfo::GetAppCpuUsage() { return CpuUsage::GetAppUsage(); }

// The shift divides by 1,048,576 and rounds down, so 1.9 MiB is reported as 1.
uint32_t SystemInfo::GetAppMemoryUsage() { return os::ProcessResidentBytes() >> 20; }

int SystemInfo::GetNetworkType() { return os::HasDefaultRoute() ? 1 : 0; }

int SystemInfo::GetGatewayAddress(net::IpAddress* gateway) { return GatewayGetter::GetGateway(gateway); }

int GatewayGetter::GetGateway(net::IpAddress* gateway) {
  return DeliverGateway(os::DefaultGatewayV4(), net::Family::kV4, gateway);
}

int GatewayGetter::GetGatewayIPv6(net::IpAddress* gateway) {
  return DeliverGateway(os::DefaultGatewayV6(), net::Family::kV6, gateway);
}

}  // namespace mistra
