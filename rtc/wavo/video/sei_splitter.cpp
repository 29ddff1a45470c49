#include "rtc/wavo/video/sei_splitter.h"

#include <cstring>

#include "rtc/wavo/video/sei_codec.h"

namespace wavo {
namespace {

constexpr uint8_t kStartCode[] = {0, 0, 1};

struct StartCode {
  size_t zeros;  // Just before its last byte.
  size_t unit;   // Where the unit behind it begins.
};

std::optional<StartCode> FindStartCodePos(ByteSpan data, size_t from) {
  const void* found = memmem(data.data() + from, data.size() - from, kStartCode, sizeof kStartCode);
  if (!found) return std::nullopt;
  const size_t first = static_cast<const uint8_t*>(found) - data.data();
  size_t begin = first;
  while (begin > from && data[begin - 1] == 0) --begin;
  return StartCode{first - begin + 2, first + sizeof kStartCode};
}

bool IsSei(uint8_t header, bool hevc) {
  constexpr uint8_t kH264Sei = 6, kHevcPrefixSei = 39;
  return hevc ? (header >> 1 & 0x3F) == kHevcPrefixSei : (header & 0x1F) == kH264Sei;
}

}  // namespace

SeiUnits SplitSeiUnits(const VideoFrame& frame, const std::set<uint8_t>& supported_types) {
  constexpr size_t kMostZeros = 3;
  const bool hevc = frame.codec == mistra::video::VideoCodec::kH265;
  const size_t header_size = hevc ? 2 : 1;
  const size_t shortest_unit = header_size + 3;
  const ByteSpan data = frame.data;
  SeiUnits units;
  if (data.empty()) return units;

  for (auto code = FindStartCodePos(data, 0); code && data.size() - code->unit >= shortest_unit;) {
    const auto [zeros, begin] = *code;
    code = FindStartCodePos(data, begin);
    if (zeros > kMostZeros || !IsSei(data[begin], hevc)) continue;
    const uint8_t payload_type = data[begin + header_size];
    if (!supported_types.contains(payload_type)) {
      if (!units.unsupported_type) units.unsupported_type = payload_type;
      continue;
    }
    // A start code this close lies within the unit's own head.
    const size_t length = code ? code->unit - 1 - std::min(code->zeros, kMostZeros) - begin : 0;
    if (length < shortest_unit) code.reset();

    VideoFrame& message = units.messages.emplace_back(frame);
    const ByteSpan unit = code ? data.subspan(begin, length) : data.subspan(begin);
    message.data = SeiCodec::Decode(unit, hevc ? SeiCodec::Type::kHevc : SeiCodec::Type::kH264).data;
    message.frame_type = VideoFrameType::kSei;
    message.sei_payload_type = payload_type;
  }
  return units;
}

}  // namespace wavo
