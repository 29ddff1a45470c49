/*
 * Reads the slice head of each packet, collects the packets of a slice in a PacketGroup and joins
 * the finished slices into a frame. AssembleFrame finds or opens the slice and feeds its group;
 * once the group is complete, TakeFrame checks whether the other slices are there too. Finished
 * slices stay in the map as empty entries, so late packets do not start them anew, until
 * CleanupObsoleteCache removes them by age.
 */
#include "rtc/wavo/video/video_depacketizer.h"

#include "platform/base/byte_io.h"
#include "rtc/wavo/udt/udt_packetizer.h"

namespace wavo {
namespace {

// Ten seconds of the fastest stream are far fewer; this bounds what a hostile one can make us hold.
constexpr size_t kMaxSlices = 4096;

struct SliceHead {
  size_t packet_index = 0;
  FrameInfo key;
  PacketGroup::Layout layout;
};

bool ReadHeadItem(platform::ByteReader& reader, SliceHead& head) {
  const uint8_t length = reader.U8();  // Counts itself.
  if (length == 0) return false;
  // The item gets a reader of its own, so an unknown type is skipped whole and a short item cannot
  // read into the next. A length of 4 leaves three bytes: the type and two values.
  platform::ByteReader item(reader.Take(length - 1));
  const uint8_t type = item.U8();
  if (type == UdtPacketizer::kSliceItem) {
    // A count of 0 is taken as one slice.
    head.key.slice_count = std::max<int>(item.U8(), 1);
    head.key.slice_index = item.U8();
  } else if (type == UdtPacketizer::kFecMatrixItem) {
    head.layout.cauchy = item.U8() != 0;
  }
  return item.ok();
}

// Six fixed bytes come first, then the items, and the rest is this packet's share of the slice.
std::optional<SliceHead> ReadSliceHead(ByteSpan payload, uint32_t timestamp) {
  constexpr int kMaxItems = 10;
  platform::ByteReader reader(payload);
  SliceHead head;
  head.packet_index = reader.U8();
  head.layout.raw_count = reader.U8();
  head.layout.fec_count = reader.U8();
  const int item_count = reader.U8() - UdtPacketizer::kItemCountBase;
  head.key.frame_index = reader.U8();
  head.key.gop_index = reader.U8();
  head.key.timestamp = timestamp;
  for (int item = 0; item < item_count && item_count <= kMaxItems; ++item) {
    if (!ReadHeadItem(reader, head)) return std::nullopt;
  }
  head.layout.packet_length = reader.remaining();
  // AssembleFrame divides by raw_count, so 0 must not get through.
  if (head.layout.raw_count == 0 || head.layout.packet_length == 0) return std::nullopt;
  // TakeFrame looks up indexes below slice_count, so a slice beyond them would never be joined.
  if (head.key.slice_index >= head.key.slice_count) return std::nullopt;
  return head;
}

}  // namespace

std::optional<VideoFrame> VideoDepacketizer::AssembleFrame(const CopyOnWriteBuffer& payload, task::TimePoint arrival,
                                                           const PacketInfo& info) {
  const std::optional<SliceHead> head = ReadSliceHead(payload, info.timestamp);
  // At the limit, slices already begun still get their packets and just new ones are refused.
  if (!head || (slices_.size() >= kMaxSlices && !slices_.contains(head->key))) return std::nullopt;
  const PacketGroup::Layout& layout = head->layout;

  const auto [entry, is_new] = slices_.try_emplace(head->key);
  Slice& slice = entry->second;
  if (is_new) slice.group.emplace(head->key, layout, FromWavoVideoFrameType(info.frame_type), arrival, &fec_);
  // The slice was finished before; this is a late or repeated packet.
  if (!slice.group) return std::nullopt;
  {
    const std::lock_guard lock(stats_mutex_);
    fec_percent_ = layout.fec_count * 100 / layout.raw_count;
  }

  // Raw packets are numbered first and parity follows: with a raw_count of 7, index 9 is parity
  // packet 2.
  const bool is_raw = head->packet_index < layout.raw_count;
  slice.group->AddPacket(is_raw ? udt::UdtPacketType::kRaw : udt::UdtPacketType::kFec,
                         is_raw ? head->packet_index : head->packet_index - layout.raw_count, info.sequence,
                         payload.SubBuffer(payload.size() - layout.packet_length));
  if (!slice.group->CheckRawCompleted()) return std::nullopt;

  slice.whole = slice.group->GetFrame();
  if (slice.whole) client_->OnSeqRecoveredByFec(slice.group->GetSeqRecoveredByFec());
  // Goes even if no frame came out, so the slice is not tried again. The recovered sequences must
  // be read before this.
  slice.group.reset();
  return TakeFrame(head->key);
}

std::optional<VideoFrame> VideoDepacketizer::TakeFrame(FrameInfo key) {
  std::vector<Slice*> parts;
  size_t size = 0;
  // Nothing is moved out until each slice is known to be whole. If three slices finish in the
  // order 2, 0, 1, the first two calls end here and the third goes on.
  for (key.slice_index = 0; key.slice_index < key.slice_count; ++key.slice_index) {
    const auto entry = slices_.find(key);
    if (entry == slices_.end() || !entry->second.whole) return std::nullopt;
    parts.push_back(&entry->second);
    size += entry->second.whole->data.size();
  }

  // Leaves the map entry in place but empty, so the slice counts as known and cannot be taken
  // twice.
  std::optional<VideoFrame> frame = std::exchange(parts.front()->whole, std::nullopt);
  frame->data.EnsureCapacity(size);
  for (Slice* part : std::span(parts).subspan(1)) {
    frame->data.AppendData(part->whole->data);
    // The joined frame counts as arrived when its earliest slice did.
    frame->arrival_time = std::min(frame->arrival_time, part->whole->arrival_time);
    part->whole.reset();
  }

  const std::lock_guard lock(stats_mutex_);
  frame_rate_.Update(1, task::NowMs());
  return frame;
}

void VideoDepacketizer::CleanupObsoleteCache() {
  const task::TimePoint obsolete = task::Now() - std::chrono::seconds(5);
  // Age runs from a slice's first packet, so one that is still collecting is dropped as well.
  std::erase_if(slices_, [obsolete](const auto& entry) { return entry.second.created <= obsolete; });
}

VideoDepacketizer::Stats VideoDepacketizer::GetStats() {
  const std::lock_guard lock(stats_mutex_);
  return {frame_rate_.Rate(task::NowMs()).value_or(0), fec_percent_};
}

}  // namespace wavo
