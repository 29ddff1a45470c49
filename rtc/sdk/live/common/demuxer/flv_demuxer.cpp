/*
 * Cuts an FLV byte stream into steps and hands the resulting frames and packets to the client.
 * DeliverBuffer appends each slice to ring_ and loops: BytesNeeded derives the size of the next
 * step from state_, DoParse picks the parser for that state, and the bytes are skipped only once
 * that parser succeeds. A tag header leaves its type, size and timestamp in members for the body
 * that follows. Reset clears running_, which stops both the delivery loop and the loop over one
 * tag's frames.
 */
#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"

#include <cmath>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::live {

namespace {

constexpr size_t kFileHeaderSize = 9;
constexpr size_t kPreviousTagSizeSize = 4;
constexpr size_t kTagHeaderSize = 11;
// One body byte plus the four-byte size behind it, so a tag with an empty body fails and stalls.
constexpr size_t kMinTagDataStep = 5;
constexpr uint8_t kVideoFlag = 0x01;
constexpr uint8_t kAudioFlag = 0x04;

uint32_t BigEndian(const uint8_t* bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

FLVDemuxer::FLVDemuxer(Client* client) : client_(client) {}

FLVDemuxer::~FLVDemuxer() = default;

size_t FLVDemuxer::BytesNeeded() const {
  switch (state_) {
    case kFileHeader:
      return kFileHeaderSize + kPreviousTagSizeSize;
    case kTagHeader:
      return kTagHeaderSize;
    case kTagData:
      // The size field behind the body is part of the same step: a body of 11 bytes needs 15.
      return size_t{tag_data_size_} + kPreviousTagSizeSize;
  }
  return 0;
}

bool FLVDemuxer::DeliverBuffer(std::unique_ptr<CopyOnWriteBuffer> buffer) {
  // Set again by each delivery, so a Reset from a callback ends only the delivery it interrupts.
  running_ = true;
  if (buffer && !buffer->empty()) ring_.Write(buffer->data(), buffer->size());
  bool parsed = true;
  while (parsed && running_) {
    const size_t needed = BytesNeeded();
    if (ring_.Size() < needed) break;
    step_.resize(needed);
    ring_.Peek(step_.data(), needed);
    parsed = DoParse(step_.data(), needed);
    // A failed step stays in the ring and leaves state_ as it was, so the next delivery meets the
    // same bytes and fails again.
    if (parsed) ring_.Skip(needed);
  }
  return true;
}

void FLVDemuxer::Reset() {
  running_ = false;
  ring_.Clear();
  audio_parser_.Reset();
  video_parser_.Reset();
  state_ = kFileHeader;
  tag_type_ = 0;
  tag_data_size_ = 0;
  tag_timestamp_ = 0;
  last_key_frame_pts_ = 0;
  gop_ = 0;
  video_bytes_ = 0;
  audio_bytes_ = 0;
  video_rate_.Reset();
  audio_rate_.Reset();
}

FLVDemuxer::Stats FLVDemuxer::GetStats() {
  const int64_t now = task::NowMs();
  Stats stats;
  stats.gop = gop_;
  stats.video_bytes = video_bytes_;
  stats.audio_bytes = audio_bytes_;
  stats.video_kbps = video_rate_.Rate(now).value_or(0);
  stats.audio_kbps = audio_rate_.Rate(now).value_or(0);
  // Only the byte counts restart here; the gop and the rate windows carry on.
  video_bytes_ = 0;
  audio_bytes_ = 0;
  return stats;
}

bool FLVDemuxer::DoParse(const uint8_t* data, size_t size) {
  switch (state_) {
    case kFileHeader:
      return DoParseFLVHeader(data, size);
    case kTagHeader:
      return DoParseTagHeader(data, size);
    case kTagData:
      return DoParseTagData(data, size);
  }
  return false;
}

bool FLVDemuxer::DoParseFLVHeader(const uint8_t* data, size_t size) {
  if (size < kFileHeaderSize + kPreviousTagSizeSize || data[0] != 'F' || data[1] != 'L' || data[2] != 'V') {
    return false;
  }
  const uint32_t previous_tag_size = BigEndian(data + kFileHeaderSize, kPreviousTagSizeSize);
  LIVE_LOG(kInfo, "Signature:FLV Version:{} Video:{} Audio:{} ExtendHeaderSize:{} PreviousTagSize:{}", data[3],
           (data[4] & kVideoFlag) ? 1 : 0, (data[4] & kAudioFlag) ? 1 : 0, BigEndian(data + 5, 4), previous_tag_size);
  if (previous_tag_size != 0) return false;
  state_ = kTagHeader;
  last_key_frame_pts_ = 0;
  video_bytes_ = 0;
  audio_bytes_ = 0;
  video_rate_.Reset();
  audio_rate_.Reset();
  return true;
}

bool FLVDemuxer::DoParseTagHeader(const uint8_t* data, size_t size) {
  if (size < kTagHeaderSize) return false;
  const uint8_t type = data[0];
  if (type != kAudioTag && type != kVideoTag && type != kScriptTag) return false;
  tag_type_ = type;
  tag_data_size_ = BigEndian(data + 1, 3);
  // The fourth byte holds the top eight bits, not the lowest: 00 00 28 01 gives 0x01000028.
  tag_timestamp_ = BigEndian(data + 4, 3) | uint32_t{data[7]} << 24;
  state_ = kTagData;
  return true;
}

bool FLVDemuxer::DoParseTagData(const uint8_t* data, size_t size) {
  if (size < kMinTagDataStep) return false;
  const size_t body_size = size - kPreviousTagSizeSize;
  // The trailing size counts the tag header too: a body of 11 bytes must be followed by 22.
  if (BigEndian(data + body_size, kPreviousTagSizeSize) != tag_data_size_ + kTagHeaderSize) return false;
  // The state moves on first, so that a client that resets from a callback starts from a clean file header.
  state_ = kTagHeader;
  if (tag_type_ == kVideoTag) {
    DoParseVideoData(data, body_size);
  } else if (tag_type_ == kAudioTag) {
    DoParseAudioData(data, body_size);
  } else {
    DoParseScriptData(data, body_size);
  }
  return true;
}

void FLVDemuxer::DoParseVideoData(const uint8_t* data, size_t size) {
  video_bytes_ += static_cast<uint32_t>(size);
  video_rate_.Update(size, task::NowMs());
  FLVVideoParser::Frames frames = video_parser_.DoParse(data, size, tag_timestamp_);
  for (auto& frame : frames) {
    // The list is local, so a Reset from OnVideoFrame leaves it intact; this check keeps its
    // remaining frames from the client.
    if (!running_) break;
    if (frame->frame_type == video::VideoFrameType::kIdr) MeasureGop(frame->pts);
    client_->OnVideoFrame(std::move(frame));
  }
}

// A key frame at 0 looks like none known: key frames at 0 and 1000 leave gop_ at 0, and the next
// one gives the first value.
void FLVDemuxer::MeasureGop(uint64_t key_frame_pts) {
  // Timestamps that step backwards start the measurement again.
  if (last_key_frame_pts_ != 0 && key_frame_pts > last_key_frame_pts_) {
    const uint64_t distance = key_frame_pts - last_key_frame_pts_;
    // Rounded to whole seconds with a floor of 1: 2600 ms gives 3, 1400 gives 1 and 500 gives 1.
    gop_ = distance < 1000 ? 1 : std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(distance / 1000.0)));
  }
  last_key_frame_pts_ = key_frame_pts;
}

void FLVDemuxer::DoParseAudioData(const uint8_t* data, size_t size) {
  audio_bytes_ += static_cast<uint32_t>(size);
  audio_rate_.Update(size, task::NowMs());
  if (auto packet = audio_parser_.DoParse(data, size, tag_timestamp_)) client_->OnAudioPacket(std::move(packet));
}

}  // namespace mistra::live
