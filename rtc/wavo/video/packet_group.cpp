#include "rtc/wavo/video/packet_group.h"

#include "platform/base/byte_io.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/fec/gf256.h"
#include "rtc/wavo/udt/udt_packetizer.h"

namespace wavo {
namespace {

constexpr size_t kMaxFecCount = 128;

}  // namespace

PacketGroup::PacketGroup(const FrameInfo& slice, const Layout& layout, VideoFrameType frame_type,
                         task::TimePoint arrival, RsFec* fec)
    : slice_(slice),
      layout_(layout),
      frame_type_(frame_type),
      arrival_(arrival),
      coder_(fec),
      raw_(layout.raw_count),
      fec_(layout.fec_count <= kMaxFecCount ? layout.fec_count : 0) {}

void PacketGroup::AddPacket(udt::UdtPacketType type, size_t index, uint32_t sequence, CopyOnWriteBuffer data) {
  const bool is_raw = type == udt::UdtPacketType::kRaw;
  std::vector<PacketBundle>& bundles = is_raw ? raw_ : fec_;
  if (CheckRawCompleted() || data.size() != layout_.packet_length || index >= bundles.size()) return;
  if (bundles[index].state != PacketBundle::State::kUnknown) return;

  bundles[index] = {PacketBundle::State::kReceived, std::move(data)};
  ++(is_raw ? raw_present_ : fec_present_);
  if (is_raw && index == 0) first_sequence_ = sequence;
  if (!CheckRawCompleted()) DoFecRecovery();
}

void PacketGroup::DoFecRecovery() {
  if (raw_.size() > RsFec::kMaxCount || raw_present_ + fec_present_ < raw_.size()) return;
  fec_.size() == 1 ? RecoverByXor() : RecoverByReedSolomon();
}

void PacketGroup::RecoverByXor() {
  PacketBundle lost{PacketBundle::State::kRecovered, std::move(fec_[0].buffer)};
  for (const PacketBundle& bundle : raw_) {
    gf256::MultiplyAdd(lost.buffer.MutableData(), bundle.buffer.data(), 1, bundle.buffer.size());
  }
  *std::ranges::find(raw_, PacketBundle::State::kUnknown, &PacketBundle::state) = std::move(lost);
  ++raw_present_;
}

void PacketGroup::RecoverByReedSolomon() {
  struct Slots {
    std::vector<uint8_t*> buffers;
    std::vector<uint32_t> received;
  };
  const auto gather = [](std::vector<PacketBundle>& bundles) {
    Slots slots;
    for (PacketBundle& bundle : bundles) {
      if (bundle.state == PacketBundle::State::kReceived) slots.received.push_back(slots.buffers.size());
      slots.buffers.push_back(bundle.buffer.empty() ? nullptr : bundle.buffer.MutableData());
    }
    return slots;
  };

  for (PacketBundle& bundle : raw_) {
    if (bundle.buffer.empty()) bundle.buffer = CopyOnWriteBuffer(layout_.packet_length);
  }
  const Slots raw = gather(raw_);
  const Slots parity = gather(fec_);
  if (!coder_->UpdateParams(raw_.size(), fec_.size(), layout_.cauchy) ||
      !coder_->Decode(raw.buffers, raw.received, parity.buffers, parity.received, layout_.packet_length)) {
    return MISTRA_LOG(kError, "FEC decode error observed");
  }
  for (PacketBundle& bundle : raw_) {
    if (bundle.state == PacketBundle::State::kUnknown) bundle.state = PacketBundle::State::kRecovered;
  }
  raw_present_ = raw_.size();
}

PacketGroup::FrameHead PacketGroup::ReadFrameHead(VideoFrame& frame) {
  platform::ByteReader reader(ByteSpan(raw_.front().buffer));
  frame.ref_frame_index = reader.U8();
  frame.rotation = FromWavoVideoRotation(reader.U8());
  const uint8_t profile = reader.U8();
  frame.profile = FromWavoVideoProfile(profile);
  frame.codec = CodecOfWavoVideoProfile(profile);
  const uint8_t item_bytes = reader.U8();

  FrameHead head{.length = item_bytes + size_t{4}};
  for (platform::ByteReader items(reader.Take(item_bytes)); items.remaining() > 0;) {
    const uint8_t type = items.U8();
    const uint32_t value = platform::ByteReader(items.Take(items.U8())).U32();
    if (type == UdtPacketizer::kPaddingItem) head.padding = value;
    if (type == UdtPacketizer::kFirstSequenceItem) {
      if (value == 0) MISTRA_LOG(kWarning, "corrupted frame received");
      first_sequence_ = value;
    }
  }
  return head;
}

bool PacketGroup::IsSound(const FrameHead& head) const {
  const size_t length = layout_.packet_length;
  if (head.length + head.padding >= raw_.size() * length) {
    MISTRA_LOG(kWarning, "Invalid video frame observed");
    return false;
  }
  if (head.length <= length && head.padding <= length) return true;
  MISTRA_LOG(kWarning, "Invalid frame_head_length({}) or padding size({}) observed. packet_size({})", head.length,
             head.padding, length);
  if (head.length >= length) MISTRA_LOG(kError, "Invalid FrameHead observed");
  if (head.padding >= length) MISTRA_LOG(kError, "Invalid padding observed");
  return false;
}

std::optional<VideoFrame> PacketGroup::GetFrame() {
  if (raw_.empty() || !CheckRawCompleted()) return std::nullopt;
  VideoFrame frame;
  const FrameHead head = ReadFrameHead(frame);
  if (!IsSound(head)) return std::nullopt;

  frame.pts = frame.dts = slice_.timestamp;
  frame.frame_type = frame_type_;
  frame.gop_index = slice_.gop_index;
  frame.frame_index = slice_.frame_index;
  frame.header_tag = first_sequence_;
  frame.arrival_time = arrival_.time_since_epoch().count();
  frame.data.EnsureCapacity(raw_.size() * layout_.packet_length - head.length);
  frame.data.AppendData(ByteSpan(raw_.front().buffer).subspan(head.length));
  for (const PacketBundle& bundle : std::span(raw_).subspan(1)) frame.data.AppendData(bundle.buffer);
  frame.data.SetSize(frame.data.size() - head.padding);
  return frame;
}

std::vector<uint32_t> PacketGroup::GetSeqRecoveredByFec() const {
  std::vector<uint32_t> sequences;
  for (size_t index = 0; index < raw_.size(); ++index) {
    if (raw_[index].state == PacketBundle::State::kRecovered) sequences.push_back(first_sequence_ + index);
  }
  return sequences;
}

}  // namespace wavo
