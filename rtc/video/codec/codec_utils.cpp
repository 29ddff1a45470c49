/*
 * Converts in both directions between units led by start codes and units led by their length.
 * Going out, a sample's units are rewritten one by one; coming in, a stream is cut into views of
 * its units, which can then be sorted by type or packed into a sample. Nothing is kept between
 * calls.
 */
#include "rtc/video/codec/codec_utils.h"

#include <cstring>

namespace mistra::video {

using namespace platform::codec;

CopyOnWriteBuffer VykCCodecUtils::encodedDataFromSampleBuffer(const Sample& sample, bool is_i_frame, bool is_annex_b) {
  std::vector<uint8_t> bytes;
  // For example, sets of 10 and 4 bytes and a unit of 100 give 14 + 8 + 104 = 126 bytes with start
  // codes.
  if (is_i_frame) bytes = parameterSetDataFromSampleBuffer(sample, is_annex_b);
  bytes.reserve(bytes.size() + sample.data.size());
  for (ByteSpan unit : LengthPrefixedUnits(sample.data))
    (is_annex_b ? AppendWithStartCode : AppendLengthPrefixed)(bytes, unit);
  return CopyOnWriteBuffer(bytes);
}

std::vector<uint8_t> VykCCodecUtils::parameterSetDataFromSampleBuffer(const Sample& sample, bool is_annex_b) {
  std::vector<uint8_t> bytes;
  for (const NalUnit& set : sample.parameter_sets) {
    if (!set.empty()) (is_annex_b ? AppendWithStartCode : AppendLengthPrefixed)(bytes, set);
  }
  return bytes;
}

VideoSample VykCCodecUtils::avccBufferFromEncodedNals(const std::vector<ByteSpan>& units, int64_t pts) {
  Sample sample;
  // The key-frame flag and the parameter sets stay at their defaults.
  sample.pts = pts;
  for (ByteSpan unit : units) AppendLengthPrefixed(sample.data, unit);
  return sample;
}

std::vector<ByteSpan> VykCCodecUtils::annexBNalusFrom(ByteSpan stream) {
  std::vector<ByteSpan> units;
  // In 00 00 00 01 67 42 00 00 01 68 the first code is at offset 0 and yields no unit; the second
  // ends 67 42, and the rest, 68, is added after the loop.
  while (const auto code = searchNalStartFrom(stream)) {
    if (code->offset > 0) units.push_back(stream.first(code->offset));
    stream = stream.subspan(code->offset + code->length);
  }
  if (!stream.empty()) units.push_back(stream);
  return units;
}

std::optional<VykCCodecUtils::StartCode> VykCCodecUtils::searchNalStartFrom(ByteSpan stream) {
  constexpr uint8_t kShortCode[] = {0, 0, 1};
  if (stream.size() <= sizeof kShortCode) return std::nullopt;
  const void* found = memmem(stream.data(), stream.size(), kShortCode, sizeof kShortCode);
  if (!found) return std::nullopt;
  const size_t offset = static_cast<const uint8_t*>(found) - stream.data();
  // A zero in front belongs to the code: in 42 00 00 00 01 the match at 2 becomes offset 1 and
  // length 4. Otherwise the unit before would end in a stray zero.
  const bool is_long = offset > 0 && stream[offset - 1] == 0;
  return StartCode{offset - is_long, sizeof kShortCode + is_long};
}

VykCCodecUtils::ParameterSets VykCCodecUtils::parameterSetsFromNalus(const std::vector<ByteSpan>& units, bool hevc) {
  ParameterSets sets;
  for (ByteSpan unit : units) {
    // Needs units that are not empty, as annexBNalusFrom returns them.
    const VykCNalType type = hevc ? h265NalTypeFromValue(unit.front()) : h264NalTypeFromValue(unit.front());
    if (type == VykCNalTypeSps || type == VykCNalTypePps || type == VykCNalTypeVps)
      sets[type].assign(unit.begin(), unit.end());
  }
  return sets;
}

bool VykCCodecUtils::isParameterSetsComplete(const ParameterSets& sets, bool hevc) {
  return sets.contains(VykCNalTypeSps) && sets.contains(VykCNalTypePps) && (!hevc || sets.contains(VykCNalTypeVps));
}

VykCNalType VykCCodecUtils::h264NalTypeFromValue(uint8_t header) {
  switch (NalUnitType(VideoCodecType::kH264, header)) {
    case 1:
      return VykCNalTypeSlice;
    case 5:
      return VykCNalTypeIdr;
    case 6:
      return VykCNalTypeSei;
    case 7:
      return VykCNalTypeSps;
    case 8:
      return VykCNalTypePps;
    default:
      return VykCNalTypeOther;
  }
}

VykCNalType VykCCodecUtils::h265NalTypeFromValue(uint8_t header) {
  switch (NalUnitType(VideoCodecType::kHevc, header)) {
    case 32:
      return VykCNalTypeVps;
    case 33:
      return VykCNalTypeSps;
    case 34:
      return VykCNalTypePps;
    // Slices and IDR pictures end up here too, so this type cannot tell a key frame.
    default:
      return VykCNalTypeOther;
  }
}

}  // namespace mistra::video
