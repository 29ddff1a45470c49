#include "rtc/wavo/video/video_packetizer.h"

#include <algorithm>

#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/wavo/fec/gf256.h"
#include "rtc/wavo/records/environment.h"

namespace wavo {
namespace {

constexpr uint32_t kMaxPacketSize = 1300;
constexpr size_t kMaxSliceSize = 128000;
constexpr size_t kFrameHeadSize = UdtPacketizer::kFrameHeadSize;

constexpr size_t DivideUp(size_t a, size_t b) { return (a + b - 1) / b; }

// The earlier a frame lies in its group of pictures, the more frames depend on it.
udt::PacketPriority PriorityOf(const VideoFrame& frame) {
  constexpr uint64_t kEarlyFrames = 8;
  if (IsKeyFrame(frame.frame_type)) return udt::PacketPriority::kHigh;
  return frame.frame_index < kEarlyFrames ? udt::PacketPriority::kMedium : udt::PacketPriority::kLow;
}

}  // namespace

struct VideoPacketizer::Slice {
  const VideoFrame& frame;
  size_t index;
  size_t count;
  size_t raw_count;
  size_t fec_count;
  size_t share;  // Each packet's bytes after the head items.
};

void VideoPacketizer::SetInfo(const SelfSettings* self, const CryptoState* crypto) {
  self_ = *self;
  tag_length_ = crypto->enabled ? crypto->tag_length : 0;
}

void VideoPacketizer::SetFecRatio(uint32_t key_frame_ratio, uint32_t other_ratio) {
  key_frame_ratio_ = std::min(key_frame_ratio, 100u);
  other_ratio_ = std::min(other_ratio, 100u);
}

void VideoPacketizer::PacketizeFrame(std::unique_ptr<VideoFrame> frame) {
  const ByteSpan data = frame->data;
  const bool key_frame = IsKeyFrame(frame->frame_type);
  const size_t count = DivideUp(data.size(), kMaxSliceSize);
  extension_length_ = UdtPacketizer::GetUdtV3ExtHeadLength(custom_encryption_, frame->temporal_id.has_value());

  for (size_t index = 0; index < count; ++index) {
    const size_t step = data.size() / count;
    const ByteSpan bytes = data.subspan(index * step, index + 1 < count ? step : std::dynamic_extent);
    const size_t raw_count = CalcRawPacketCount(count > 1, key_frame, bytes.size());
    const size_t share = DivideUp(kFrameHeadSize + bytes.size(), raw_count);
    PacketizeSlice({*frame, index, count, raw_count, CalcFecPacketCount(key_frame, raw_count), share}, bytes);
  }
}

size_t VideoPacketizer::CalcRawPacketCount(bool sliced, bool key_frame, size_t size) const {
  constexpr size_t kMinShare = 400;
  const size_t capacity = UdtPacketizer::GetVideoPacketPayloadSize(sliced, false, kMaxPacketSize, extension_length_);
  const size_t fewest = DivideUp(kFrameHeadSize + size, capacity);
  const uint32_t ratio = key_frame ? key_frame_ratio_ : other_ratio_;
  if (ratio == 0 || fewest >= 100 / ratio) return fewest;
  // Smaller packets keep the one parity packet near its share.
  return DivideUp(size, std::max(size / (100 / ratio), kMinShare));
}

size_t VideoPacketizer::CalcFecPacketCount(bool key_frame, size_t raw_count) const {
  return DivideUp((key_frame ? key_frame_ratio_ : other_ratio_) * raw_count, 100);
}

void VideoPacketizer::PacketizeSlice(const Slice& slice, ByteSpan data) {
  const VideoFrame& frame = slice.frame;
  const size_t padding = slice.raw_count * slice.share - kFrameHeadSize - data.size();
  std::vector<UdtPacketizer> packets;
  packets.reserve(slice.raw_count + slice.fec_count);

  // The data runs out with the last raw packet, so the parity packets are still zero.
  for (size_t index = 0; index < slice.raw_count + slice.fec_count; ++index) {
    const size_t capacity = index == 0 ? slice.share - kFrameHeadSize : slice.share;
    UdtPacketizer& packet = packets.emplace_back(StartPacket(slice, index, capacity));
    if (index == 0) {
      packet.SetFrameHeader(frame.ref_frame_index, ToWavoVideoRotation(frame.rotation),
                            ToWavoVideoProfile(frame.profile, frame.codec), packet.sequence(), padding);
    }
    const size_t taken = std::min(capacity, data.size());
    packet.SetPayload(data.data(), taken).End();
    data = data.subspan(taken);
  }

  if (slice.fec_count > 0) WriteParity(slice, packets);
  for (UdtPacketizer& packet : packets) client_->OnPacket(std::move(packet), PriorityOf(frame));
}

UdtPacketizer VideoPacketizer::StartPacket(const Slice& slice, size_t index, size_t payload_size) {
  const VideoFrame& frame = slice.frame;
  const bool is_raw = index < slice.raw_count;
  const uint32_t sequence = is_raw ? client_->NextRawSequence(stream_type_) : client_->NextFecSequence(stream_type_);
  // A chorus aligns its members by the time of capture.
  const int32_t shift_ms = chorus_ ? mistra::PTS::Compare(frame.pts, mistra::PTS::NowMs()) : 0;
  const uint8_t item_count = slice.count > 1 ? 2 : 1;

  UdtPacketizer packet(payload_size, tag_length_, extension_length_, false);
  packet.Start()
      .SetUdtHeader(self_.tiny_id, self_.room_index, self_.location_id, is_raw ? udt::kCommandMedia : udt::kCommandFec,
                    client_->NextMixedSequence(stream_type_), sequence)
      .SetUdtHeaderTlvNtpTimestamp(GetNtpTime() + shift_ms)
      .SetUdtHeaderTlvSvcInfo(frame.temporal_id.has_value(), frame.temporal_id.value_or(0))
      .SetUdtHeaderTlvCustomEncryption(custom_encryption_)
      .SetControlHeader(frame.pts, stream_type_, ToWavoVideoFrameType(frame.frame_type))
      .SetRtpHeader(index, slice.raw_count, slice.fec_count, UdtPacketizer::kItemCountBase + item_count,
                    frame.frame_index, frame.gop_index)
      .SetRtpExtHeader(slice.index, slice.count);
  return packet;
}

void VideoPacketizer::WriteParity(const Slice& slice, std::vector<UdtPacketizer>& packets) {
  std::vector<uint8_t*> regions;
  for (UdtPacketizer& packet : packets) regions.push_back(packet.MutableFecRegion());
  const RsFec::Buffers raw = std::span(regions).first(slice.raw_count);
  const RsFec::Buffers parity = std::span(regions).last(slice.fec_count);

  if (parity.size() == 1) {
    for (const uint8_t* region : raw) gf256::MultiplyAdd(parity[0], region, 1, slice.share);
  } else if (fec_.UpdateParams(raw.size(), parity.size(), true)) {
    fec_.Encode(raw, parity, slice.share);
  }
}

}  // namespace wavo
