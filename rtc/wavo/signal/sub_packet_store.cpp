#include "rtc/wavo/signal/sub_packet_store.h"

#include <algorithm>

#include "rtc/wavo/protocol/packet.h"

namespace wavo {
namespace {

constexpr size_t kMaxGroups = 32;
constexpr uint32_t kMaxPieces = 4096;

}  // namespace

std::optional<CopyOnWriteBuffer> SubPacketStore::Add(const SubPacketKey& key, SubPacketInfo piece,
                                                     task::TimePoint arrival) {
  if (piece.index >= piece.total_count || piece.total_count > kMaxPieces) return std::nullopt;
  Group& group = groups_.try_emplace(key, Group{piece.total_count, arrival}).first->second;
  const size_t size = piece.body.size();
  const bool fits = piece.total_count == group.total_count && group.bytes + size <= kMaxSignalFrameSize;
  if (fits && group.pieces.try_emplace(piece.index, std::move(piece.body)).second) group.bytes += size;
  if (group.pieces.size() < group.total_count) {
    if (groups_.size() > kMaxGroups) EvictOldest();
    return std::nullopt;
  }

  CopyOnWriteBuffer frame(0, group.bytes);
  for (const auto& [index, body] : group.pieces) frame.AppendData(mistra::AsBytes(body));
  groups_.erase(key);
  return frame;
}

void SubPacketStore::EvictOldest() {
  groups_.erase(std::ranges::min_element(groups_, {}, [](const auto& entry) { return entry.second.first_arrival; }));
}

}  // namespace wavo
