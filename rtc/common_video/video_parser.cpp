/*
 * Cuts a buffer into NAL units and labels each with a codec-neutral type. DoParse looks at the
 * first four bytes to choose between Annex B and length-prefixed splitting, while the two explicit
 * variants skip that choice. The splitting is shared: each codec passes in one function that takes
 * its type number from the first header byte and one that maps this number to NalUnit::Type. The
 * only state is the length-field size, which affects DoParse alone.
 */
#include "rtc/common_video/video_parser.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {

namespace {

constexpr size_t kStartCodeSize = 4;

std::unique_ptr<VideoParser::NalUnit> MakeUnit(int32_t type, const uint8_t* data, size_t size) {
  auto unit = std::make_unique<VideoParser::NalUnit>();
  unit->type = type;
  unit->data.SetData(data, size);
  return unit;
}

}  // namespace

// A refused value leaves the stored size as it was.
bool VideoParser::SetAVCCNALULengthSizeMinusOne(uint8_t size) {
  MISTRA_LOG(kInfo, "Set NALULengthSizeMinusOne. value:{}", size);
  if (!IsValidAVCCNALULengthSizeMinusOne(size)) return false;
  length_size_ = size;
  return true;
}

bool VideoParser::IsValidAVCCNALULengthSizeMinusOne(uint8_t size) { return size == 1 || size == 2 || size == 4; }

bool VideoParser::IsStartCode(const uint8_t* data, size_t size) {
  return data && size >= kStartCodeSize && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1;
}

// When nothing is found `position` is not written; SplitAnnexB relies on this and presets it to
// the end of the data.
bool VideoParser::FindStartCodePos(const uint8_t* data, size_t size, size_t from, size_t& position) {
  if (!data) return false;
  for (size_t i = from; i + kStartCodeSize <= size; ++i) {
    // The byte at i + 3 lies in each of the windows starting at i to i + 3. If it is neither 0 nor
    // 1, all four fail, and with the loop's own increment the search moves on by four.
    if (data[i + 3] > 1) {
      i += 3;  // No start code can end at or before this byte.
      continue;
    }
    if (IsStartCode(data + i, size - i)) {
      position = i;
      return true;
    }
  }
  return false;
}

VideoParser::NalUnits VideoParser::Split(const uint8_t* data, size_t size, NalTypeOf nal_type, TypeOf type_of) {
  if (IsStartCode(data, size)) return SplitAnnexB(data, size, nal_type, type_of);
  if (IsValidAVCCNALULengthSizeMinusOne(length_size_)) {
    return SplitLengthPrefixed(length_size_, data, size, nal_type, type_of);
  }
  MISTRA_LOG(kWarning, "Invalid AVCCNALULengthSizeMinusOne. value:{}", length_size_);
  return {};
}

// The first four bytes are skipped without a check, so the data must begin with a start code.
// Split has made sure of that; callers of DoParseAnnexBNALUs have to do so themselves.
VideoParser::NalUnits VideoParser::SplitAnnexB(const uint8_t* data, size_t size, NalTypeOf nal_type, TypeOf type_of) {
  NalUnits units;
  size_t start = 0;
  while (start + kStartCodeSize <= size) {
    const size_t begin = start + kStartCodeSize;
    size_t next = size;
    const bool found = FindStartCodePos(data, size, begin, next);
    // Two adjacent start codes give next == begin and no unit. The test also guarantees that the
    // header byte exists before it is read.
    if (next > begin) units.push_back(MakeUnit(type_of(nal_type(data[begin])), data + begin, next - begin));
    if (!found) break;
    start = next;
  }
  return units;
}

VideoParser::NalUnits VideoParser::SplitLengthPrefixed(uint8_t length_size, const uint8_t* data, size_t size,
                                                       NalTypeOf nal_type, TypeOf type_of) {
  NalUnits units;
  if (!data) return units;
  size_t position = 0;
  // Trailing bytes too few for another length field are ignored.
  while (position + length_size <= size) {
    size_t length = 0;
    // The field is big-endian: 00 00 01 02 gives 258.
    for (uint8_t i = 0; i < length_size; ++i) length = (length << 8) | data[position + i];
    position += length_size;
    if (length == 0) continue;
    // A unit whose length runs past the data is cut where the data ends.
    if (length > size - position) length = size - position;
    // The length is 0 here when its field was the last thing in the data, so there is no header
    // byte to read.
    if (length == 0) break;
    units.push_back(MakeUnit(type_of(nal_type(data[position])), data + position, length));
    position += length;
  }
  return units;
}

// Parameter sets get the same numbers as in VideoHEVCParser, so callers can handle both codecs
// alike; kVps does not occur for H.264.
int32_t VideoAVCParser::UnitType(int32_t nal_unit_type) {
  switch (nal_unit_type) {
    case 7:
      return NalUnit::kSps;
    case 8:
      return NalUnit::kPps;
    default:
      return NalUnit::kOther;
  }
}

VideoParser::NalUnits VideoAVCParser::DoParse(const uint8_t* data, size_t size) {
  return Split(data, size, NalType, UnitType);
}

VideoParser::NalUnits VideoAVCParser::DoParseAnnexBNALUs(const uint8_t* data, size_t size) {
  return SplitAnnexB(data, size, NalType, UnitType);
}

// Uses the size given here for this call, without consulting or changing the stored one.
VideoParser::NalUnits VideoAVCParser::DoParseAVCCNALUs(uint8_t length_size, const uint8_t* data, size_t size) {
  return SplitLengthPrefixed(length_size, data, size, NalType, UnitType);
}

// The type comes from the caller and is not compared with the header byte in the data.
std::unique_ptr<VideoParser::NalUnit> VideoAVCParser::DoParseNALU(int32_t nal_unit_type, const uint8_t* data,
                                                                  size_t size) {
  return MakeUnit(UnitType(nal_unit_type), data, size);
}

// Expects the number already extracted by NalType: a first byte of 0x42 gives 33 and so kSps.
int32_t VideoHEVCParser::UnitType(int32_t nal_unit_type) {
  switch (nal_unit_type) {
    case 32:
      return NalUnit::kVps;
    case 33:
      return NalUnit::kSps;
    case 34:
      return NalUnit::kPps;
    default:
      return NalUnit::kOther;
  }
}

VideoParser::NalUnits VideoHEVCParser::DoParse(const uint8_t* data, size_t size) {
  return Split(data, size, NalType, UnitType);
}

VideoParser::NalUnits VideoHEVCParser::DoParseAnnexBNALUs(const uint8_t* data, size_t size) {
  return SplitAnnexB(data, size, NalType, UnitType);
}

VideoParser::NalUnits VideoHEVCParser::DoParseAVCCNALUs(uint8_t length_size, const uint8_t* data, size_t size) {
  return SplitLengthPrefixed(length_size, data, size, NalType, UnitType);
}

// Takes a single unit that is already separated; a start code or length field in front would stay
// in its data.
std::unique_ptr<VideoParser::NalUnit> VideoHEVCParser::DoParseNALU(int32_t nal_unit_type, const uint8_t* data,
                                                                   size_t size) {
  return MakeUnit(UnitType(nal_unit_type), data, size);
}

}  // namespace mistra::video
