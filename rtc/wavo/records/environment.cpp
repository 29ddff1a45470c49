/*
 * Asks the base library for facts about the machine, the network and the time, and brings them
 * into the form that the reports use. Values out of range or not yet known are replaced by a
 * stated default, so callers get a usable number either way. The rest checks text, picks the
 * server environment and converts addresses.
 */
#include "rtc/wavo/records/environment.h"

#include "platform/base/byte_io.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/cpu_usage.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/time/ntp_service.h"

namespace wavo {

std::string proto::SDKTypeToString(SDKType type) {
  if (type == SDKType::kWavo) return "WAVO";
  if (type == SDKType::kMurmel) return "MURMEL";
  // A type without a name shows as its number, for example "7".
  return std::to_string(static_cast<uint32_t>(type));
}

namespace internal {

using mistra::SystemInfo;

// A snapshot: network_type does not follow a later change of the network.
PlatformSettings::PlatformSettings()
    : sdk_version(mistra::GetSDKIntVersion()),
      device_name(SystemInfo::GetPlatformInfo()),
      system_version(SystemInfo::GetSystemOSVersion()),
      network_type(GetNetworkType()) {}

// The worse of the two figures decides: no loss but an rtt of 350 gives 3. The bounds themselves
// belong to the better grade, so 10% and 100 ms still give 1.
uint32_t NetworkQualityIndicator::GetQuality() const {
  if (loss > 50 || rtt > 700) return 5;
  if (loss > 30 || rtt > 500) return 4;
  if (loss > 20 || rtt > 300) return 3;
  if (loss > 10 || rtt > 100) return 2;
  return 1;
}

proto::NetType GetNetworkType() {
  constexpr int kLastKnownType = 6;
  const int type = SystemInfo::GetNetworkType();
  // Types above 6 or below 1 are reported as 0.
  return type >= 1 && type <= kLastKnownType ? type : 0;
}

uint32_t GetAppMemoryUsage() { return SystemInfo::GetAppMemoryUsage(); }
int GetAppBackgroundState() { return SystemInfo::GetAppBackgroundState(); }
// The usage is a fraction; the cast drops what is left of a percent, so 0.256 gives 25.
uint32_t GetAppCpuPercent() { return static_cast<uint32_t>(mistra::CpuUsage::GetAppUsage() * 100.0); }
uint32_t GetSystemCpuPercent() { return static_cast<uint32_t>(mistra::CpuUsage::GetSysUsage() * 100.0); }

uint64_t GetNtpTime() {
  const int64_t microseconds = mistra::NtpService::GetInstance()->GetNtpTimestamp1970();
  // Zero means that the time server has not answered. The wall clock stands in until then, so the
  // result may jump, even backwards, at the first answer.
  return microseconds != 0 ? microseconds / 1000 : task::WallNowMs();
}

bool IsURLEncoded(std::string_view text, bool allow_dot) {
  // True for an empty text. "%" is refused, so text with escapes does not pass.
  return std::ranges::all_of(text, [allow_dot](char c) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alphanumeric || c == '-' || c == '_' || (allow_dot && c == '.');
  });
}

void SetDefaultEnvironment(uint32_t sdk_app_id) {
  constexpr uint32_t kFirstDomesticAppId = 1'400'000'000;
  using enum mistra::EnvironmentConfig::EnvType;
  // 1399999999 still gets kGdpr, 1400000000 gets kDefault.
  mistra::EnvironmentConfig::GetInstance()->SetEnvBySDK(sdk_app_id,
                                                        sdk_app_id < kFirstDomesticAppId ? kGdpr : kDefault);
}

net::IpAddress CreateAddress(uint32_t value) {
  // The byte order is fixed and does not depend on the machine: 0x04030201 becomes the bytes 1, 2,
  // 3, 4. AddressToNumber() reads them back in the same order.
  return net::IpAddress::FromBytes(platform::ByteWriter(std::endian::little).U32(value).bytes());
}

net::IpAddress CreateAddress(const std::string& raw_bytes) { return net::IpAddress::FromBytes(raw_bytes); }

uint32_t AddressToNumber(const net::IpAddress& address) {
  return platform::ByteReader(address.bytes(), std::endian::little).U32();
}

}  // namespace internal
}  // namespace wavo
