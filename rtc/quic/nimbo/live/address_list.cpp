/*
 * Splits each entry at its stars into trimmed parts and makes an address of every entry that has
 * exactly two, in the order given. The host name is the same for all of them; only IP and port
 * come from the entry.
 */
#include "rtc/quic/nimbo/live/address_list.h"

#include <charconv>

#include "platform/system/settings.h"
#include "rtc/mistra_base/log/log.h"

namespace nimbo {
namespace {

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<ConnectProfile> ParseAddressList(const std::vector<std::string>& entries, const std::string& host) {
  std::vector<ConnectProfile> addresses;
  for (const std::string& entry : entries) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= entry.size()) {
      const size_t star = entry.find('*', start);
      const std::string part =
          Trim(std::string_view(entry).substr(start, star == std::string::npos ? std::string::npos : star - start));
      // Empty parts are dropped before the count, so "a**443" and "a*443*" pass just like "a*443".
      if (!part.empty()) parts.push_back(part);
      if (star == std::string::npos) break;
      start = star + 1;
    }
    if (parts.size() != 2) {
      MISTRA_LOG(kError, "quic log: ip_port_list has wrong format");
      continue;
    }
    long port = 0;
    // from_chars leaves its target alone when no digits lead the text, so the port is then 0.
    std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), port);
    ConnectProfile address;
    address.host = host;
    address.ip = parts[0];
    address.port = static_cast<uint16_t>(port);
    addresses.push_back(std::move(address));
  }
  return addresses;
}

std::string QuicServerHost() { return platform::system::SettingString("quic_name", "quic.live.quillon.test"); }

}  // namespace nimbo
