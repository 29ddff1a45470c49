/*
 * Turns the RTP payloads of one frame into an Annex B access unit and records which kinds of NAL
 * unit it holds. Append sorts each payload into aggregation packet, fragment or single unit; whole
 * units go through AddNalUnit, while fragments are written straight into the frame under a rebuilt
 * header. The open-fragment flag links successive calls, so payloads must come in sequence order.
 * The two static checks look at a lone payload, before anyone knows where a frame begins.
 */
#include "platform/rtp/video_depacketizer.h"

namespace platform::rtp {
namespace {

constexpr uint8_t kStartCode[] = {0, 0, 0, 1};

namespace h264 {
constexpr int kIdr = 5, kSps = 7, kPps = 8, kStapA = 24, kFuA = 28;
}
namespace h265 {
constexpr int kFirstIrap = 16, kLastIrap = 21, kVps = 32, kSps = 33, kPps = 34, kAp = 48, kFu = 49;
}

int H264Type(uint8_t byte) { return byte & 0x1F; }
int H265Type(uint8_t byte) { return (byte >> 1) & 0x3F; }

}  // namespace

// Reads the first byte unchecked, so `nal` must not be empty; Append tests the sizes first.
int VideoDepacketizer::TypeOf(std::span<const uint8_t> nal) const {
  return codec_ == VideoCodecType::kH264 ? H264Type(nal[0]) : H265Type(nal[0]);
}

// Flags are only ever set, never cleared, so one object serves one frame.
void VideoDepacketizer::Note(int type) {
  if (codec_ == VideoCodecType::kH264) {
    has_key_picture_ |= type == h264::kIdr;
    has_sps_ |= type == h264::kSps;
    has_pps_ |= type == h264::kPps;
  } else {
    has_key_picture_ |= type >= h265::kFirstIrap && type <= h265::kLastIrap;
    has_vps_ |= type == h265::kVps;
    has_sps_ |= type == h265::kSps;
    has_pps_ |= type == h265::kPps;
  }
}

bool VideoDepacketizer::has_parameter_sets() const {
  return has_sps_ && has_pps_ && (codec_ == VideoCodecType::kH264 || has_vps_);
}

void VideoDepacketizer::AddNalUnit(std::span<const uint8_t> nal) {
  frame_.insert(frame_.end(), std::begin(kStartCode), std::end(kStartCode));
  frame_.insert(frame_.end(), nal.begin(), nal.end());
  Note(TypeOf(nal));
}

bool VideoDepacketizer::Append(std::span<const uint8_t> payload) {
  const bool h264 = codec_ == VideoCodecType::kH264;
  const size_t header = h264 ? 1 : 2;
  if (payload.size() <= header) return false;
  const int type = TypeOf(payload);
  const bool aggregation = h264 ? type == h264::kStapA : type == h265::kAp;
  const bool fragment = h264 ? type == h264::kFuA : type == h265::kFu;

  if (aggregation) {
    // Another kind of packet inside an open fragment means that the rest of that unit is missing.
    if (in_fragment_) return false;
    for (size_t at = header; at < payload.size();) {
      if (at + 2 > payload.size()) return false;
      const size_t size = size_t{payload[at]} << 8 | payload[at + 1];
      at += 2;
      // A unit must have at least one byte after its header, so empty and header-only units are
      // refused. Units added before the bad one stay in the frame.
      if (size <= header || at + size > payload.size()) return false;
      AddNalUnit(payload.subspan(at, size));
      at += size;
    }
    return true;
  }
  if (fragment) {
    if (payload.size() <= header + 1) return false;
    const uint8_t fu = payload[header];
    const bool start = fu & 0x80, end = fu & 0x40;
    const int fragment_type = h264 ? fu & 0x1F : fu & 0x3F;
    // Both true is a start inside an open unit; both false is a continuation without a start.
    if (start == in_fragment_) return false;  // A start inside a unit, or a continuation of none.
    if (start) {
      frame_.insert(frame_.end(), std::begin(kStartCode), std::end(kStartCode));
      if (h264) {
        // Joins the upper bits of the FU indicator with the type from the FU header: 0x7C and 0x85
        // give back 0x65. For HEVC below, 0x62 and 0x93 give 0x26.
        frame_.push_back(static_cast<uint8_t>((payload[0] & 0xE0) | fragment_type));
      } else {
        frame_.push_back(static_cast<uint8_t>((payload[0] & 0x81) | fragment_type << 1));
        frame_.push_back(payload[1]);
      }
      // Noted once, at the start, with the type of the unit inside; TypeOf would give only the
      // type of the fragment packet.
      Note(fragment_type);
    }
    frame_.insert(frame_.end(), payload.begin() + static_cast<ptrdiff_t>(header + 1), payload.end());
    in_fragment_ = !end;
    return true;
  }
  if (in_fragment_) return false;
  AddNalUnit(payload);
  return true;
}

bool VideoDepacketizer::StartsWithParameterSet(VideoCodecType codec, std::span<const uint8_t> payload) {
  const bool h264 = codec == VideoCodecType::kH264;
  const size_t header = h264 ? 1 : 2;
  if (payload.size() <= header + 2) return false;
  auto type_of = [&](uint8_t byte) { return h264 ? H264Type(byte) : H265Type(byte); };
  int type = type_of(payload[0]);
  // In an aggregation packet the first unit's header comes after the payload header and a two-byte
  // size, which is why the size check above asks for more than header + 2.
  if (type == (h264 ? h264::kStapA : h265::kAp)) type = type_of(payload[header + 2]);
  return h264 ? type == h264::kSps : type == h265::kVps;
}

bool VideoDepacketizer::IsContinuation(VideoCodecType codec, std::span<const uint8_t> payload) {
  const bool h264 = codec == VideoCodecType::kH264;
  const size_t header = h264 ? 1 : 2;
  if (payload.size() <= header) return false;
  const int type = h264 ? H264Type(payload[0]) : H265Type(payload[0]);
  // Only a fragment without the start bit counts; a first fragment can open a frame.
  return type == (h264 ? h264::kFuA : h265::kFu) && !(payload[header] & 0x80);
}

}  // namespace platform::rtp
