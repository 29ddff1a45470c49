#include "rtc/wavo/video/h264_sps_parser.h"

#include <algorithm>
#include <span>

namespace wavo {
namespace {

constexpr int kSpsUnit = 7;
constexpr uint64_t kChroma444 = 3;
constexpr int kProfilesWithChromaFormat[] = {44, 83, 86, 100, 110, 118, 122, 128, 138, 144, 244};
constexpr int64_t kMacroblock = 16;
constexpr int64_t kMaxDimension = 65535;

// Past the end it reads zeros, and ok() turns false.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return position_ <= 8 * bytes_.size(); }

  bool ReadBit() {
    const size_t at = position_++;
    return ok() && (bytes_[at / 8] >> (7 - at % 8) & 1);
  }

  uint64_t ReadBits(int count) {
    uint64_t value = 0;
    while (count-- > 0) value = value << 1 | ReadBit();
    return value;
  }

  uint64_t ReadExponentialGolombCode() {
    int zeros = 0;
    while (zeros < 32 && !ReadBit()) ++zeros;
    return (uint64_t{1} << zeros) - 1 + ReadBits(zeros);
  }

  int64_t ReadSE() {
    const int64_t code = ReadExponentialGolombCode();
    return code % 2 ? (code + 1) / 2 : -code / 2;
  }

  void SkipCodes(uint64_t count) {
    while (count-- > 0 && ok()) ReadExponentialGolombCode();
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

void SkipScalingList(BitReader& bits, int size) {
  uint8_t scale = 8;
  for (int i = 0; i < size && scale != 0; ++i) scale += bits.ReadSE();
}

bool SkipChromaFormat(BitReader& bits) {
  const uint64_t format = bits.ReadExponentialGolombCode();
  if (format > kChroma444) return false;
  if (format == kChroma444) bits.ReadBit();  // separate_colour_plane_flag
  bits.SkipCodes(2);                         // The bit depths.
  bits.ReadBit();                            // qpprime_y_zero_transform_bypass_flag
  if (!bits.ReadBit()) return true;          // seq_scaling_matrix_present_flag
  for (int list = 0; list < (format == kChroma444 ? 12 : 8); ++list) {
    if (bits.ReadBit()) SkipScalingList(bits, list < 6 ? 16 : 64);
  }
  return true;
}

void SkipPictureOrder(BitReader& bits) {
  const uint64_t type = bits.ReadExponentialGolombCode();
  if (type == 0) bits.SkipCodes(1);
  if (type != 1) return;
  bits.ReadBit();
  bits.SkipCodes(2);
  bits.SkipCodes(bits.ReadExponentialGolombCode());
}

int64_t ReadCropping(BitReader& bits) {
  const int64_t first = bits.ReadExponentialGolombCode();
  return 2 * (first + bits.ReadExponentialGolombCode());
}

}  // namespace

void H264SpsParser::Parse(const uint8_t* bytes, size_t length) {
  const uint8_t* end = bytes + length;
  const uint8_t* start_code_end = std::find(bytes, end, 1);
  if (end - start_code_end < 3 || (start_code_end[1] & 0x1F) != kSpsUnit) return;

  BitReader bits({start_code_end + 2, end});
  const int profile = bits.ReadBits(8);
  bits.ReadBits(16);  // The constraints and the level.
  bits.SkipCodes(1);  // seq_parameter_set_id
  if (std::ranges::count(kProfilesWithChromaFormat, profile) > 0 && !SkipChromaFormat(bits)) return;
  bits.SkipCodes(1);  // log2_max_frame_num_minus4
  SkipPictureOrder(bits);
  bits.SkipCodes(1);  // max_num_ref_frames
  bits.ReadBit();     // gaps_in_frame_num_value_allowed_flag

  int64_t width = kMacroblock * (bits.ReadExponentialGolombCode() + 1);
  int64_t height = kMacroblock * (bits.ReadExponentialGolombCode() + 1);
  if (const bool interlaced = !bits.ReadBit(); interlaced) {
    height *= 2;
    bits.ReadBit();  // mb_adaptive_frame_field_flag
  }
  bits.ReadBit();  // direct_8x8_inference_flag
  if (const bool cropped = bits.ReadBit(); cropped) {
    width -= ReadCropping(bits);
    height -= ReadCropping(bits);
  }
  if (!bits.ok() || std::min(width, height) <= 0 || std::max(width, height) > kMaxDimension) return;
  width_ = width;
  height_ = height;
}

}  // namespace wavo
