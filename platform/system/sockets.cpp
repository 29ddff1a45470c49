#include "platform/system/sockets.h"

#include <unistd.h>

#include <utility>

#include "platform/system/proc_files.h"

namespace platform::system {
namespace {

constexpr std::string_view kEstablished = "01";

// "0100007F:1F90" or, for IPv6, 32 hexadecimal digits and the port; addresses are in the kernel's byte order.
struct Endpoint {
  std::string_view address;
  uint16_t port = 0;
};

std::optional<Endpoint> ParseEndpoint(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == text.npos) return std::nullopt;
  const auto port = ParseNumber<uint16_t>(text.substr(colon + 1), 16);
  if (!port) return std::nullopt;
  return Endpoint{text.substr(0, colon), *port};
}

// 127.0.0.0/8, ::1 and ::ffff:127.0.0.0/104. The first byte of an IPv4 address is the last pair of its word.
bool IsLoopback(std::string_view address) {
  if (address.size() == 8) return address.substr(6) == "7F";
  if (address.size() != 32) return false;
  if (address == "00000000000000000000000001000000") return true;
  return address.substr(0, 16) == "0000000000000000" && address.substr(16, 8) == "FFFF0000" &&
         address.substr(30) == "7F";
}

std::optional<uint32_t> FindInTable(const std::string& table, uint16_t local_port, uint16_t peer_port) {
  bool heading = true;
  for (const std::string_view line : Split(table, '\n')) {
    if (std::exchange(heading, false)) continue;
    // sl local remote state queues timer retransmits uid ...
    const std::vector<std::string_view> fields = SplitWords(line);
    if (fields.size() < 8 || fields[3] != kEstablished) continue;
    const auto own = ParseEndpoint(fields[1]);
    const auto remote = ParseEndpoint(fields[2]);
    if (!own || !remote || own->port != peer_port || remote->port != local_port) continue;
    if (!IsLoopback(own->address) || !IsLoopback(remote->address)) continue;
    if (const auto user = ParseNumber<uint32_t>(fields[7])) return user;
  }
  return std::nullopt;
}

}  // namespace

uint32_t CurrentUserId() { return getuid(); }

std::optional<uint32_t> LoopbackPeerUser(uint16_t local_port, uint16_t peer_port) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    if (auto user = FindInTable(ReadText(table), local_port, peer_port)) return user;
  }
  return std::nullopt;
}

}  // namespace platform::system
