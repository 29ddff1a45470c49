#pragma once

#include <chrono>
#include <vector>

#include "platform/base/result.h"

namespace wavo {

struct IpNode {
  std::string key;
  std::string ip;
  int port = 0;
};

// What the speed-test service wants tested, and how.
struct IpListResponse {
  // The failure's message is for the application.
  static platform::Result<IpListResponse> Parse(std::string_view body);

  uint64_t tiny_id = 0;
  uint32_t packet_count = 0;
  uint32_t packet_length = 0;
  std::chrono::milliseconds interval{};
  std::chrono::milliseconds timeout{};
  std::vector<IpNode> nodes;
};

bool IsValidResultReportResponse(std::string_view body);

}  // namespace wavo
