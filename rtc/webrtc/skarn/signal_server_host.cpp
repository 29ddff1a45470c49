/*
 * Turns a region key into a signalling host, reading the setting for a known key at each call,
 * with a built-in default.
 */
#include "rtc/webrtc/skarn/signal_server_host.h"

#include "platform/system/settings.h"

namespace skarn {

std::string SignalServerHostTable::operator()(const std::string& region) const {
  if (region == kDefault) return platform::system::SettingString("skarn_signal_host", "signal.skarn.quillon.test");
  if (region == kGdpr) return platform::system::SettingString("skarn_signal_host_gdpr", "signal-eu.skarn.quillon.test");
  if (region == kCn) return platform::system::SettingString("skarn_signal_host_cn", "signal-cn.skarn.quillon.test");
  // Any other string is taken as the host itself.
  return region;
}

}  // namespace skarn
