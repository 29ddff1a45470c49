/*
 * Answers questions about the computer from the kernel's text files, /etc/os-release and a few
 * system calls. ReadText turns an unreadable file into an empty text, so a failed read ends in a
 * default value instead of an error. The two default-route readers serve both HasDefaultRoute and
 * the gateway functions, which differ in how they treat a route without a next hop.
 */
#include "platform/system/machine.h"

#include <arpa/inet.h>
#include <net/route.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "platform/system/proc_files.h"

namespace platform::system {
namespace {

utsname Uname() {
  utsname names{};
  uname(&names);
  return names;
}

std::string AddressText(int family, const void* address) {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(family, address, text, sizeof text);
  return text;
}

// The next hop of a default route, which is all zeros for one that has none.
std::optional<in_addr> DefaultRouteV4() {
  enum Column { kDestination = 1, kGateway = 2, kFlags = 3, kMask = 7 };
  const std::string table = ReadText("/proc/net/route");
  for (const std::string_view line : Split(table, '\n')) {
    const auto row = SplitWords(line);
    const auto number = [&](Column column) { return ParseNumber<uint32_t>(row[column], 16); };
    // The size check comes first because number indexes row unchecked. An empty optional also
    // compares unequal to 0, so the heading row drops out here along with the routes to particular
    // networks.
    if (row.size() <= kMask || number(kDestination) != 0u || number(kMask) != 0u) continue;
    // The route must be up and not a rejecting one. The kernel prints the address as the number it
    // has in memory, so no byte swap is needed: on a little-endian machine 0101A8C0 is
    // 192.168.1.1.
    if ((number(kFlags).value_or(0) & (RTF_UP | RTF_REJECT)) == RTF_UP) return in_addr{number(kGateway).value_or(0)};
  }
  return std::nullopt;
}

std::optional<in6_addr> DefaultRouteV6() {
  enum Column { kPrefixLength = 1, kNextHop = 4, kFlags = 8 };
  const std::string table = ReadText("/proc/net/ipv6_route");
  for (const std::string_view line : Split(table, '\n')) {
    const auto row = SplitWords(line);
    // The next hop must have its 32 hex digits, two to a byte in network order, or substr below
    // could start past the end and throw.
    if (row.size() <= kFlags || row[kPrefixLength] != "00" || row[kNextHop].size() != 2 * sizeof(in6_addr)) continue;
    if ((ParseNumber<uint32_t>(row[kFlags], 16).value_or(0) & (RTF_UP | RTF_REJECT)) != RTF_UP) continue;
    in6_addr hop{};
    for (size_t i = 0; i < sizeof hop; ++i) {
      hop.s6_addr[i] = ParseNumber<uint8_t>(row[kNextHop].substr(2 * i, 2), 16).value_or(0);
    }
    return hop;
  }
  return std::nullopt;
}

}  // namespace

std::string ProcessorName() { return ValueOf(ReadText("/proc/cpuinfo"), "model name", ':'); }

int LogicalCoreCount() { return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

// Threads of one core read the same sibling list, so the distinct lists count the cores: cpu0 and
// cpu4 both say 0,4, and eight such threads give four. A processor without a list adds an empty
// text, which is erased.
int PhysicalCoreCount() {
  std::set<std::string> cores;
  for (long cpu = 0, count = sysconf(_SC_NPROCESSORS_CONF); cpu < count; ++cpu) {
    cores.insert(ReadText("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/thread_siblings_list"));
  }
  cores.erase("");
  return cores.empty() ? LogicalCoreCount() : static_cast<int>(cores.size());
}

std::string MachineModel() { return std::string(Trim(ReadText("/sys/class/dmi/id/product_name"))); }
std::string HostName() { return Uname().nodename; }

std::string UserName() {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found);
  return found ? found->pw_name : "";
}

std::string OsName() {
  std::string name = ValueOf(ReadText("/etc/os-release"), "PRETTY_NAME", '=');
  std::erase(name, '"');
  return name;
}

std::string KernelRelease() { return Uname().release; }
std::string Architecture() { return Uname().machine; }

Version KernelVersion() {
  Version version;
  // sscanf stops at the first mismatch: 6.8-rc1 sets 6 and 8 and leaves patch at 0.
  std::sscanf(KernelRelease().c_str(), "%u.%u.%u", &version.major, &version.minor, &version.patch);
  return version;
}

Capacity Memory() {
  const std::string info = ReadText("/proc/meminfo");
  const auto bytes = [&](std::string_view key) {
    // The file counts in kB and strtoull stops at the blank before the unit: 2048 kB becomes
    // 2097152. A missing key gives 0.
    return 1024 * std::strtoull(ValueOf(info, key, ':').c_str(), nullptr, 10);
  };
  return {.total = bytes("MemTotal"), .available = bytes("MemAvailable")};
}

Capacity DiskSpace(const std::filesystem::path& path) {
  std::error_code error;
  const auto space = std::filesystem::space(path, error);
  return error ? Capacity{} : Capacity{.total = space.capacity, .available = space.available};
}

// If the first line is cpu 100 0 50 800 50 0 0 0, total is 1000 ticks and busy 150, as idle and
// I/O wait are left out of busy. At 100 ticks a second that is 10 s and 1.5 s.
std::optional<CpuTimes> SystemCpuTimes() {
  // The columns after these count guests, whose time the first ones include.
  enum Column { kUser = 1, kIdle = 4, kIoWait = 5, kSteal = 8 };
  const std::string stat = ReadText("/proc/stat");
  const auto row = SplitWords(std::string_view(stat).substr(0, stat.find('\n')));
  if (row.size() <= kSteal) return std::nullopt;
  CpuTimes times;
  for (int column = kUser; column <= kSteal; ++column) {
    times.total += TicksToTime(row[column]);
    if (column != kIdle && column != kIoWait) times.busy += TicksToTime(row[column]);
  }
  return times;
}

std::chrono::milliseconds Uptime() {
  timespec now{};
  // CLOCK_BOOTTIME also counts the time the machine was suspended.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::milliseconds(now.tv_nsec / 1'000'000);
}

bool HasDefaultRoute() { return DefaultRouteV4() || DefaultRouteV6(); }

std::optional<std::string> DefaultGatewayV4() {
  const auto hop = DefaultRouteV4();
  // A route straight onto a link has no next hop: it counts for HasDefaultRoute, but there is no
  // gateway to name.
  if (!hop || hop->s_addr == INADDR_ANY) return std::nullopt;
  return AddressText(AF_INET, &*hop);
}

std::optional<std::string> DefaultGatewayV6() {
  const auto hop = DefaultRouteV6();
  if (!hop || IN6_IS_ADDR_UNSPECIFIED(&*hop)) return std::nullopt;
  return AddressText(AF_INET6, &*hop);
}

}  // namespace platform::system
