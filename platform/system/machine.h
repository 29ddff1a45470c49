#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Facts about the computer, read anew at each call. What cannot be read is empty or 0.
namespace platform::system {

std::string ProcessorName();
int LogicalCoreCount();
int PhysicalCoreCount();
std::string MachineModel();
std::string HostName();
std::string UserName();

std::string OsName();         // "Debian GNU/Linux 12 (bookworm)"
std::string KernelRelease();  // "6.1.0-18-amd64"
std::string Architecture();   // "x86_64"

struct Version {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
};
Version KernelVersion();

// In bytes.
struct Capacity {
  uint64_t total = 0;
  uint64_t available = 0;
};
Capacity Memory();
Capacity DiskSpace(const std::filesystem::path& path);

// Sums over all cores since boot; the load over a period is the ratio of their differences.
struct CpuTimes {
  std::chrono::microseconds busy{};
  std::chrono::microseconds total{};
};
std::optional<CpuTimes> SystemCpuTimes();

std::chrono::milliseconds Uptime();

// Whether IPv4 or IPv6 has one, which is what "the network is up" means here.
bool HasDefaultRoute();
// As an address literal.
std::optional<std::string> DefaultGatewayV4();
std::optional<std::string> DefaultGatewayV6();

}  // namespace platform::system
