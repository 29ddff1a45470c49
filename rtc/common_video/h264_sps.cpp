/*
 * Takes the picture size and frame rate from an H.264 SPS and packs an SPS and a PPS into an avcC
 * record. A small reader walks the fields in bitstream order. Even unwanted fields have to be
 * read, because variable-length codes make each later position depend on what came before.
 * Decoding rewrites its buffer, so the record builder decodes a scratch copy and stores the
 * original bytes.
 */
#include "rtc/common_video/h264_sps.h"

#include "rtc/common_video/bit_reader.h"

namespace mistra::video {

namespace {

constexpr uint32_t kSpsNalType = 7;
constexpr uint32_t kExtendedSarIdc = 255;
// Six bytes up to the SPS count, two for the SPS length, one for the PPS count and two for the PPS
// length.
constexpr uint32_t kAvccFixedSize = 11;

// Holds the one bit position that all field reads advance. It borrows the data, which must outlive
// it and already be free of emulation-prevention bytes.
class SpsReader {
 public:
  SpsReader(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}

  uint32_t Bits(uint32_t n) { return static_cast<uint32_t>(u(n, data_, position_, length_)); }
  uint32_t Ue() { return video::Ue(data_, length_, position_); }
  int32_t Se() { return video::Se(data_, length_, position_); }
  // Lets loops stop whose count comes from the stream. Reads alone would not end them, since they
  // just give 0 past the end.
  bool Exhausted() const { return position_ >= uint64_t{length_} * 8; }

  void SkipScalingList(int size) {
    int last_scale = 8;
    int next_scale = 8;
    for (int j = 0; j < size; ++j) {
      // Once the next scale is 0, the rest of the list is not coded and nothing more may be read.
      // A first delta of -8 gives (8 - 8 + 256) % 256 = 0 and ends the list after one code.
      if (next_scale != 0) next_scale = (last_scale + Se() + 256) % 256;
      if (next_scale != 0) last_scale = next_scale;
    }
  }

 private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t position_ = 0;
};

bool HasChromaFormat(uint32_t profile_idc) {
  return profile_idc == 100 || profile_idc == 110 || profile_idc == 122 || profile_idc == 144;
}

}  // namespace

bool h264_decode_sps(uint8_t* sps, uint32_t length, int32_t& width, int32_t& height, int32_t& fps) {
  // Set ahead of the checks, so a failed call also leaves 0.
  fps = 0;
  if (!sps) return false;
  // Length is a local copy here: the caller's buffer changes, but the caller does not learn the
  // shorter length.
  de_emulation_prevention(sps, length);
  SpsReader reader(sps, length);
  reader.Bits(1);  // forbidden_zero_bit
  reader.Bits(2);  // nal_ref_idc
  if (reader.Bits(5) != kSpsNalType) return false;

  const uint32_t profile_idc = reader.Bits(8);
  reader.Bits(8);  // Constraint flags and reserved bits.
  reader.Bits(8);  // level_idc
  reader.Ue();     // seq_parameter_set_id
  if (HasChromaFormat(profile_idc)) {
    if (reader.Ue() == 3) reader.Bits(1);  // separate_colour_plane_flag
    reader.Ue();                           // bit_depth_luma_minus8
    reader.Ue();                           // bit_depth_chroma_minus8
    reader.Bits(1);                        // qpprime_y_zero_transform_bypass_flag
    if (reader.Bits(1)) {                  // seq_scaling_matrix_present_flag
      for (int i = 0; i < 8; ++i) {
        if (reader.Bits(1)) reader.SkipScalingList(i < 6 ? 16 : 64);
      }
    }
  }
  reader.Ue();  // log2_max_frame_num_minus4
  const uint32_t pic_order_cnt_type = reader.Ue();
  if (pic_order_cnt_type == 0) {
    reader.Ue();
  } else if (pic_order_cnt_type == 1) {
    reader.Bits(1);
    reader.Se();
    reader.Se();
    const uint32_t cycle = reader.Ue();
    // The count can be close to 2^32 in a damaged unit, so the end of the data also stops the
    // loop.
    for (uint32_t i = 0; i < cycle && !reader.Exhausted(); ++i) reader.Se();
  }
  reader.Ue();     // max_num_ref_frames
  reader.Bits(1);  // gaps_in_frame_num_value_allowed_flag
  const uint32_t width_in_mbs_minus1 = reader.Ue();
  const uint32_t height_in_map_units_minus1 = reader.Ue();
  const uint32_t frame_mbs_only = reader.Bits(1);
  if (!frame_mbs_only) reader.Bits(1);  // mb_adaptive_frame_field_flag
  reader.Bits(1);                       // direct_8x8_inference_flag
  if (reader.Bits(1)) {                 // frame_cropping_flag
    for (int i = 0; i < 4; ++i) reader.Ue();
  }
  const bool has_vui = reader.Bits(1);

  // 119 gives 120 * 16 = 1920.
  width = static_cast<int32_t>((width_in_mbs_minus1 + 1) * 16);
  // Without frame_mbs_only a map unit covers two macroblock rows: 33 then gives 34 * 16 * 2 =
  // 1088, the same as 67 with the flag set.
  height = static_cast<int32_t>((height_in_map_units_minus1 + 1) * 16 * (2 - frame_mbs_only));

  if (has_vui) {
    // The second read happens only if the first flag is set. The extended value is followed by an
    // explicit width and height of 16 bits each.
    if (reader.Bits(1) && reader.Bits(8) == kExtendedSarIdc) {
      reader.Bits(16);
      reader.Bits(16);
    }
    if (reader.Bits(1)) reader.Bits(1);  // overscan
    if (reader.Bits(1)) {                // video_signal_type_present_flag
      reader.Bits(3);
      reader.Bits(1);
      if (reader.Bits(1)) reader.Bits(24);
    }
    if (reader.Bits(1)) {  // chroma_loc_info_present_flag
      reader.Ue();
      reader.Ue();
    }
    if (reader.Bits(1)) {  // timing_info_present_flag
      const uint32_t num_units_in_tick = reader.Bits(32);
      const uint32_t time_scale = reader.Bits(32);
      // A frame lasts two ticks: 1 and 50 give 25 fps. The division truncates, so 1001 and 60000
      // give 29. The 64-bit product keeps the doubling from wrapping.
      if (num_units_in_tick != 0) fps = static_cast<int32_t>(time_scale / (2 * uint64_t{num_units_in_tick}));
    }
  }
  // Truncated units get here as well, with the fields beyond the end read as 0.
  return true;
}

int h264_parse_sps_pps(const uint8_t* sps, uint32_t sps_length, const uint8_t* pps, uint32_t pps_length, int32_t& width,
                       int32_t& height, int32_t& fps, std::vector<uint8_t>& record) {
  if (!sps || sps_length == 0 || !pps || pps_length == 0) return -1;
  std::vector<uint8_t> copy(sps, sps + sps_length);
  // The record does not depend on this result. If the unit is no SPS, width and height stay as the
  // caller set them.
  h264_decode_sps(copy.data(), sps_length, width, height, fps);

  record.clear();
  record.reserve(kAvccFixedSize + sps_length + pps_length);
  record.push_back(1);  // configurationVersion
  // Profile, constraint flags and level, the three bytes after the NAL header. A shorter SPS gives
  // zeros.
  for (uint32_t i = 1; i <= 3; ++i) record.push_back(sps_length >= 4 ? sps[i] : 0);
  // The upper six bits are reserved and set; 3 stands for four-byte NAL unit lengths.
  record.push_back(0xFF);  // lengthSizeMinusOne 3
  // Three reserved bits set, then the count in the lower five.
  record.push_back(0xE1);  // One SPS.
  record.push_back(static_cast<uint8_t>(sps_length >> 8));
  record.push_back(static_cast<uint8_t>(sps_length));
  record.insert(record.end(), sps, sps + sps_length);
  record.push_back(1);  // One PPS.
  record.push_back(static_cast<uint8_t>(pps_length >> 8));
  record.push_back(static_cast<uint8_t>(pps_length));
  record.insert(record.end(), pps, pps + pps_length);
  return 0;
}

}  // namespace mistra::video
