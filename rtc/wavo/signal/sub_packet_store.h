#pragma once

#include <map>
#include <optional>

#include "platform/net/address.h"
#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

namespace wavo {
namespace internal {

struct SubPacketKey {
  auto operator<=>(const SubPacketKey&) const = default;

  uint32_t group_id = 0;
  net::EndPoint sender;
};

struct SubPacketInfo {
  uint32_t total_count = 0;
  uint32_t index = 0;
  std::string body;
};

}  // namespace internal

// Collects the pieces of frames that the server has split. What it holds is bounded.
class SubPacketStore {
 public:
  // The whole frame, once this piece completes it. A piece that does not fit its group is ignored.
  std::optional<CopyOnWriteBuffer> Add(const SubPacketKey& key, SubPacketInfo piece, task::TimePoint arrival);

 private:
  struct Group {
    uint32_t total_count;
    task::TimePoint first_arrival;
    size_t bytes = 0;
    std::map<uint32_t, std::string> pieces;
  };

  void EvictOldest();

  std::map<SubPacketKey, Group> groups_;
};

}  // namespace wavo
