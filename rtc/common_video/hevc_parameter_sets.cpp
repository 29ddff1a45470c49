/*
 * Reads HEVC parameter sets into an hvcC configuration record and a summary of the SPS, and
 * locates the sets in a start-code stream. The VPS, SPS and PPS parsers strip emulation prevention
 * in place, then walk the unit with a small reader whose position is shared by reference with the
 * nested parsers, so each resumes where the last one stopped. Values from several sets are merged
 * into one record, which should therefore be fresh for each stream. The functions taking const
 * sets parse copies, and the record builder settles dependent fields before it writes the bytes.
 */
#include "rtc/common_video/hevc_parameter_sets.h"

#include <algorithm>

#include "rtc/common_video/bit_reader.h"

namespace mistra::video {

namespace {

constexpr uint32_t kVpsType = 32;
constexpr uint32_t kSpsType = 33;
constexpr uint32_t kPpsType = 34;
// The two-byte NAL header. The VPS and PPS parsers start behind it without checking the unit type.
constexpr uint32_t kNalHeaderBits = 16;
constexpr uint32_t kMaxShortTermRefPicSets = 64;
constexpr uint32_t kMaxLongTermRefPics = 31;
constexpr uint32_t kMaxCpbCount = 32;
// The sub-layer count minus one is a three-bit field, so eight is the most it can express.
constexpr uint32_t kMaxSubLayers = 8;
constexpr uint32_t kExtendedSarIdc = 255;
constexpr uint16_t kLargestSpatialSegmentation = 4096;
// 23 bytes up to and including numOfArrays, plus 5 for each of the three arrays: type, unit count
// and unit length.
constexpr uint32_t kHvccFixedSize = 38;

// One reader over a unit, so that the steps read alike.
struct Bits {
  const uint8_t* data;
  uint32_t length;
  // A reference, so that this reader and any function given the same bit_position move one shared
  // position.
  uint32_t& position;

  uint64_t Read(uint32_t n) { return u(n, data, position, length); }
  uint32_t Ue() { return video::Ue(data, length, position); }
  int32_t Se() { return video::Se(data, length, position); }
  // Unlike Read, this moves on past the end. Later reads then give 0, and Exhausted is true.
  void Skip(uint32_t n) { position += n; }
  bool Exhausted() const { return position >= uint64_t{length} * 8; }
  // Exhausted is tested first, because a skip may have gone past the end and the subtraction would
  // wrap.
  uint64_t Remaining() const { return Exhausted() ? 0 : uint64_t{length} * 8 - position; }
};

void UpdateTemporalLayers(HEVCDecoderConfigurationRecord& record, uint32_t max_sub_layers_minus1) {
  // VPS and SPS both report a count, and the larger one stays. The argument comes from three bits,
  // so the sum is at most 8 and fits the byte.
  record.numTemporalLayers = std::max<uint8_t>(record.numTemporalLayers, max_sub_layers_minus1 + 1);
}

void SkipScalingListData(Bits& bits) {
  for (uint32_t size_id = 0; size_id < 4; ++size_id) {
    // The largest size has just two matrices, with ids 0 and 3, hence the step of 3.
    for (uint32_t matrix_id = 0; matrix_id < 6; matrix_id += size_id == 3 ? 3 : 1) {
      // A clear flag means the matrix is predicted from another one: a single delta follows and no
      // coefficients.
      if (!bits.Read(1)) {
        bits.Ue();  // scaling_list_pred_matrix_id_delta
        continue;
      }
      // Gives 16 for size 0 and 64 for the others: size 2 would be 1 << 8 = 256, but no more than
      // 64 are coded.
      const uint32_t coefficients = std::min(64u, 1u << (4 + (size_id << 1)));
      // Sizes 2 and 3 code their DC value separately, ahead of the coefficients.
      if (size_id > 1) bits.Se();  // scaling_list_dc_coef_minus8
      for (uint32_t i = 0; i < coefficients && !bits.Exhausted(); ++i) bits.Se();
    }
  }
}

void SkipSubLayerOrderingInfo(Bits& bits, uint32_t max_sub_layers_minus1) {
  const bool all_sub_layers = bits.Read(1);
  // Without the flag only the highest sub-layer is coded. For max_sub_layers_minus1 = 2 that is
  // one group of three codes instead of three groups.
  for (uint32_t i = all_sub_layers ? 0 : max_sub_layers_minus1; i <= max_sub_layers_minus1; ++i) {
    bits.Ue();
    bits.Ue();
    bits.Ue();
  }
}

std::vector<uint8_t> Copy(const uint8_t* data, uint32_t length) { return {data, data + length}; }

void PutBigEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  // Writes just the low bytes, highest first: 0xF001 in 2 bytes becomes F0 01.
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Merges the general profile, tier and level of one set into the record, then steps over the
// sub-layer entries so that the position ends right behind the structure. The general fields have
// fixed widths, 96 bits in all, and are read in full before any of them is merged.
void hevc_parse_ptl(const uint8_t* data, uint32_t length, uint32_t& bit_position,
                    HEVCDecoderConfigurationRecord& record, uint32_t max_sub_layers_minus1) {
  Bits bits{data, length, bit_position};
  const auto profile_space = static_cast<uint8_t>(bits.Read(2));
  const auto tier = static_cast<uint8_t>(bits.Read(1));
  const auto profile_idc = static_cast<uint8_t>(bits.Read(5));
  const auto compatibility = static_cast<uint32_t>(bits.Read(32));
  const uint64_t constraints = bits.Read(48);
  const auto level = static_cast<uint8_t>(bits.Read(8));

  record.general_profile_space = profile_space;
  // A level counts only within its tier, so a higher tier brings its own level even if that is
  // lower: tier 0 with level 120 followed by tier 1 with level 93 leaves 93. Otherwise the higher
  // level stays.
  if (record.general_tier_flag < tier) {
    record.general_tier_flag = tier;
    record.general_level_idc = level;
  } else {
    record.general_level_idc = std::max(record.general_level_idc, level);
  }
  record.general_profile_idc = std::max(record.general_profile_idc, profile_idc);
  // A bit survives only if every merged set has it, so the record has to start with the bits set.
  // Starting from 0, both fields would stay 0.
  record.general_profile_compatibility_flags &= compatibility;
  record.general_constraint_indicator_flags &= constraints;

  // Keeps the index inside the two arrays whatever the caller passes.
  const uint32_t sub_layers = std::min(max_sub_layers_minus1, kMaxSubLayers - 1);
  bool profile_present[kMaxSubLayers] = {};
  bool level_present[kMaxSubLayers] = {};
  // All flag pairs come first and the entries they announce after them, so the flags must be
  // remembered.
  for (uint32_t i = 0; i < sub_layers; ++i) {
    profile_present[i] = bits.Read(1);
    level_present[i] = bits.Read(1);
  }
  if (sub_layers > 0) {
    // The flag pairs are padded to eight entries, but only if there are sub-layers: with 2 of
    // them, 6 pairs or 12 bits are skipped.
    for (uint32_t i = sub_layers; i < kMaxSubLayers; ++i) bits.Skip(2);
  }
  for (uint32_t i = 0; i < sub_layers; ++i) {
    // 88 bits are the general fields without the level: 2 + 1 + 5 + 32 + 48.
    if (profile_present[i]) bits.Skip(88);
    if (level_present[i]) bits.Skip(8);
  }
}

// Steps over one short-term reference picture set and stores how many deltas it has. The count is
// needed because a set predicted from its predecessor codes its flags per delta of that
// predecessor, so sets must be parsed in index order with one shared delta_counts.
int hevc_parse_rps(const uint8_t* data, uint32_t length, uint32_t& bit_position, uint32_t index, uint32_t count,
                   std::vector<uint32_t>& delta_counts) {
  Bits bits{data, length, bit_position};
  if (index >= delta_counts.size()) return -1;
  // The first set has no predecessor, so its flag is not in the stream and must not be read.
  if (index != 0 && bits.Read(1)) {  // inter_ref_pic_set_prediction_flag
    if (index >= count) return -1;
    bits.Read(1);  // delta_rps_sign
    bits.Ue();     // abs_delta_rps_minus1
    uint32_t deltas = 0;
    const uint32_t previous = delta_counts[index - 1];
    // One round more than the predecessor has deltas: 3 deltas mean 4 entries.
    for (uint32_t i = 0; i <= previous && !bits.Exhausted(); ++i) {
      const bool used_by_curr_pic = bits.Read(1);
      // The second flag is coded only if the first is clear. Either one being set keeps the delta.
      const bool use_delta = used_by_curr_pic ? false : bits.Read(1);
      if (used_by_curr_pic || use_delta) ++deltas;
    }
    delta_counts[index] = deltas;
    return 0;
  }
  // Held in 64 bits so that the sum of two 32-bit counts cannot wrap and slip under the check
  // below.
  const uint64_t negative = bits.Ue();
  const uint64_t positive = bits.Ue();
  // Each picture takes at least two bits, a one-bit code and a flag. A count that needs more than
  // is left is refused, which also bounds the loop.
  if ((negative + positive) * 2 > bits.Remaining()) return -1;
  delta_counts[index] = static_cast<uint32_t>(negative + positive);
  for (uint64_t i = 0; i < negative + positive; ++i) {
    bits.Ue();
    bits.Read(1);
  }
  return 0;
}

void skip_sub_layer_hrd_parameters(const uint8_t* data, uint32_t length, uint32_t& bit_position, uint32_t cpb_count,
                                   bool sub_pic_hrd_params_present) {
  Bits bits{data, length, bit_position};
  // The count is coded minus one, so 0 still means one entry.
  for (uint32_t i = 0; i <= cpb_count && !bits.Exhausted(); ++i) {
    bits.Ue();  // bit_rate_value_minus1
    bits.Ue();  // cpb_size_value_minus1
    if (sub_pic_hrd_params_present) {
      bits.Ue();
      bits.Ue();
    }
    bits.Read(1);  // cbr_flag
  }
}

// Steps over the HRD parameters without storing any. The flags read at the top decide which fields
// each sub-layer has, so they are kept for the loop. Returns -1 for a CPB count out of range, with
// the position left in the middle of the structure.
int hevc_parse_hrd_parameters(const uint8_t* data, uint32_t length, uint32_t& bit_position, bool common_info_present,
                              uint32_t max_sub_layers_minus1) {
  Bits bits{data, length, bit_position};
  bool nal_hrd = false;
  bool vcl_hrd = false;
  bool sub_pic_hrd = false;
  if (common_info_present) {
    nal_hrd = bits.Read(1);
    vcl_hrd = bits.Read(1);
    if (nal_hrd || vcl_hrd) {
      sub_pic_hrd = bits.Read(1);
      // Present only with sub-picture parameters, like the 4 bits below. These widths have to
      // match exactly, or all later fields shift.
      if (sub_pic_hrd) bits.Skip(8 + 5 + 1 + 5);
      bits.Skip(4 + 4);  // bit_rate_scale, cpb_size_scale
      if (sub_pic_hrd) bits.Skip(4);
      bits.Skip(5 + 5 + 5);
    }
  }
  for (uint32_t i = 0; i <= max_sub_layers_minus1 && !bits.Exhausted(); ++i) {
    const bool fixed_pic_rate_general = bits.Read(1);
    // A rate fixed in general is also fixed within the sequence, so the second flag is then not
    // coded.
    const bool fixed_pic_rate_within_cvs = fixed_pic_rate_general ? true : bits.Read(1);
    bool low_delay = false;
    if (fixed_pic_rate_within_cvs) {
      bits.Ue();  // elemental_duration_in_tc_minus1
    } else {
      low_delay = bits.Read(1);
    }
    uint32_t cpb_count = 0;
    if (!low_delay) {
      cpb_count = bits.Ue();
      if (cpb_count >= kMaxCpbCount) return -1;
    }
    // Takes up at the position reached by the reader above and moves it on, as both use the same
    // variable. The NAL entries precede the VCL ones.
    if (nal_hrd) skip_sub_layer_hrd_parameters(data, length, bit_position, cpb_count, sub_pic_hrd);
    if (vcl_hrd) skip_sub_layer_hrd_parameters(data, length, bit_position, cpb_count, sub_pic_hrd);
  }
  return 0;
}

void hvcc_parse_vui(const uint8_t* data, uint32_t length, uint32_t& bit_position,
                    HEVCDecoderConfigurationRecord& record, SpsInfo& info, uint32_t max_sub_layers_minus1) {
  Bits bits{data, length, bit_position};
  // The 8 bits are read only if the flag is set. The extended value is followed by two 16-bit
  // numbers.
  if (bits.Read(1) && bits.Read(8) == kExtendedSarIdc) bits.Skip(32);  // aspect_ratio_info
  if (bits.Read(1)) bits.Skip(1);                                      // overscan_info
  if (bits.Read(1)) {                                                  // video_signal_type_present_flag
    info.video_format = static_cast<int32_t>(bits.Read(3));
    info.video_full_range_flag = static_cast<int32_t>(bits.Read(1));
    if (bits.Read(1)) {
      info.colour_primaries = static_cast<int32_t>(bits.Read(8));
      info.transfer_characteristics = static_cast<int32_t>(bits.Read(8));
      info.matrix_coefficients = static_cast<int32_t>(bits.Read(8));
    }
  }
  if (bits.Read(1)) {  // chroma_loc_info_present_flag
    bits.Ue();
    bits.Ue();
  }
  bits.Skip(3);        // neutral_chroma_indication, field_seq, frame_field_info_present
  if (bits.Read(1)) {  // default_display_window_flag
    for (int i = 0; i < 4; ++i) bits.Ue();
  }
  if (bits.Read(1)) {  // vui_timing_info_present_flag
    bits.Skip(32 + 32);
    if (bits.Read(1)) bits.Ue();  // num_ticks_poc_diff_one_minus1
    if (bits.Read(1)) hevc_parse_hrd_parameters(data, length, bit_position, true, max_sub_layers_minus1);
  }
  if (bits.Read(1)) {  // bitstream_restriction_flag
    bits.Skip(3);
    const uint32_t min_spatial_segmentation = bits.Ue();
    // The smallest value seen stays, so a later set can lower it but not raise it.
    if (min_spatial_segmentation < record.min_spatial_segmentation_idc) {
      record.min_spatial_segmentation_idc = static_cast<uint16_t>(min_spatial_segmentation);
    }
    for (int i = 0; i < 4; ++i) bits.Ue();
  }
}

int hevc_parse_vps(uint8_t* vps, uint32_t length, HEVCDecoderConfigurationRecord& record) {
  if (!vps) return -1;
  de_emulation_prevention_hevc(vps, length);
  uint32_t position = kNalHeaderBits;
  Bits bits{vps, length, position};
  bits.Skip(12);  // vps_video_parameter_set_id, base layer flags, vps_max_layers_minus1
  const auto max_sub_layers_minus1 = static_cast<uint32_t>(bits.Read(3));
  UpdateTemporalLayers(record, max_sub_layers_minus1);
  bits.Skip(17);  // vps_temporal_id_nesting_flag, vps_reserved_0xffff_16bits
  // The reader has advanced this very position, so parsing goes on right after the skipped fields.
  hevc_parse_ptl(vps, length, position, record, max_sub_layers_minus1);
  return 0;
}

int hevc_parse_sps(uint8_t* sps, uint32_t length, HEVCDecoderConfigurationRecord& record, SpsInfo& info) {
  if (!sps) return -1;
  de_emulation_prevention_hevc(sps, length);
  uint32_t position = 0;
  Bits bits{sps, length, position};
  bits.Skip(1);
  // Checked before the record or info changes, so a unit of another type leaves both untouched.
  if (bits.Read(6) != kSpsType) return -1;
  bits.Skip(6 + 3);  // nuh_layer_id, nuh_temporal_id_plus1

  bits.Skip(4);  // sps_video_parameter_set_id
  const auto max_sub_layers_minus1 = static_cast<uint32_t>(bits.Read(3));
  UpdateTemporalLayers(record, max_sub_layers_minus1);
  record.temporalIdNested = static_cast<uint8_t>(bits.Read(1));
  hevc_parse_ptl(sps, length, position, record, max_sub_layers_minus1);
  bits.Ue();  // sps_seq_parameter_set_id
  const uint32_t chroma_format_idc = bits.Ue();
  record.chromaFormat = static_cast<uint8_t>(chroma_format_idc);
  // The flag is in the stream only for chroma format 3; otherwise no bit may be consumed.
  const bool separate_colour_planes = chroma_format_idc == 3 && bits.Read(1);
  const uint32_t picture_width = bits.Ue();
  const uint32_t picture_height = bits.Ue();
  uint32_t left = 0, right = 0, top = 0, bottom = 0;
  if (bits.Read(1)) {  // conformance_window_flag
    left = bits.Ue();
    right = bits.Ue();
    top = bits.Ue();
    bottom = bits.Ue();
  }
  // Window offsets count chroma samples, so subsampled formats double them: in 4:2:0 a height of
  // 1088 with a bottom offset of 4 gives 1088 - 8 = 1080.
  const int64_t sub_width = (chroma_format_idc == 1 || chroma_format_idc == 2) && !separate_colour_planes ? 2 : 1;
  const int64_t sub_height = chroma_format_idc == 1 && !separate_colour_planes ? 2 : 1;
  // Signed 64-bit arithmetic keeps the sum of two 32-bit offsets from wrapping.
  info.width = static_cast<int32_t>(int64_t{picture_width} - (int64_t{left} + right) * sub_width);
  info.height = static_cast<int32_t>(int64_t{picture_height} - (int64_t{top} + bottom) * sub_height);

  record.bitDepthLumaMinus8 = static_cast<uint8_t>(bits.Ue());
  record.bitDepthChromaMinus8 = static_cast<uint8_t>(bits.Ue());
  // Kept for the long-term pictures below, whose entries have this width.
  const uint32_t log2_max_poc_lsb_minus4 = bits.Ue();
  SkipSubLayerOrderingInfo(bits, max_sub_layers_minus1);
  for (int i = 0; i < 6; ++i) bits.Ue();  // Coding and transform block sizes and depths.
  // The second flag, which says that lists follow, exists only if the first is set.
  if (bits.Read(1) && bits.Read(1)) SkipScalingListData(bits);
  bits.Skip(2);        // amp_enabled_flag, sample_adaptive_offset_enabled_flag
  if (bits.Read(1)) {  // pcm_enabled_flag
    bits.Skip(4 + 4);
    bits.Ue();
    bits.Ue();
    bits.Skip(1);
  }
  const uint32_t short_term_sets = bits.Ue();
  // Parsing ends here but counts as a success: size, bit depths and profile are already stored,
  // and the VUI is not read.
  if (short_term_sets > kMaxShortTermRefPicSets) return 0;
  std::vector<uint32_t> delta_counts(short_term_sets);
  for (uint32_t i = 0; i < short_term_sets; ++i) {
    if (hevc_parse_rps(sps, length, position, i, short_term_sets, delta_counts) < 0) return -1;
  }
  if (bits.Read(1)) {  // long_term_ref_pics_present_flag
    const uint32_t long_term_pics = bits.Ue();
    if (long_term_pics > kMaxLongTermRefPics) return 0;
    const uint32_t lsb_bits = std::min(log2_max_poc_lsb_minus4 + 4, 16u);
    // Each entry is the order count plus one flag: a coded 4 makes 8 + 1 = 9 bits.
    for (uint32_t i = 0; i < long_term_pics; ++i) bits.Skip(lsb_bits + 1);
  }
  bits.Skip(2);  // sps_temporal_mvp_enabled_flag, strong_intra_smoothing_enabled_flag
  if (bits.Read(1)) hvcc_parse_vui(sps, length, position, record, info, max_sub_layers_minus1);
  return 0;
}

// Only the tile and wavefront flags matter here; everything ahead of them is read to find their
// position.
int hevc_parse_pps(uint8_t* pps, uint32_t length, HEVCDecoderConfigurationRecord& record) {
  if (!pps) return -1;
  de_emulation_prevention_hevc(pps, length);
  uint32_t position = kNalHeaderBits;
  Bits bits{pps, length, position};
  bits.Ue();  // pps_pic_parameter_set_id
  bits.Ue();  // pps_seq_parameter_set_id
  bits.Skip(7);
  bits.Ue();  // num_ref_idx_l0_default_active_minus1
  bits.Ue();  // num_ref_idx_l1_default_active_minus1
  bits.Se();  // init_qp_minus26
  bits.Skip(2);
  if (bits.Read(1)) bits.Ue();  // cu_qp_delta_enabled_flag, diff_cu_qp_delta_depth
  bits.Se();
  bits.Se();
  bits.Skip(4);
  const bool tiles = bits.Read(1);
  const bool entropy_coding_sync = bits.Read(1);
  // 0 stands for mixed or unknown, 1 for slices, 2 for tiles and 3 for wavefronts.
  if (tiles && entropy_coding_sync) {
    record.parallelismType = 0;
  } else if (entropy_coding_sync) {
    record.parallelismType = 3;
  } else if (tiles) {
    record.parallelismType = 2;
  } else {
    record.parallelismType = 1;
  }
  return 0;
}

int h265_parse_sps_for_decoder(const uint8_t* sps, uint32_t length, SpsInfo& info) {
  if (!sps || length == 0) return -1;
  std::vector<uint8_t> copy = Copy(sps, length);
  HEVCDecoderConfigurationRecord discarded;
  hevc_parse_sps(copy.data(), length, discarded, info);
  // 0 says only that there was input to parse; for a unit of another type info stays as it was.
  return 0;
}

int hevc_parse_vps_sps_pps(const uint8_t* vps, uint32_t vps_length, const uint8_t* sps, uint32_t sps_length,
                           const uint8_t* pps, uint32_t pps_length, SpsInfo& info, std::vector<uint8_t>& record) {
  if (!vps || vps_length == 0 || !sps || sps_length == 0 || !pps || pps_length == 0) return -1;
  HEVCDecoderConfigurationRecord hvcc;
  std::vector<uint8_t> vps_copy = Copy(vps, vps_length);
  std::vector<uint8_t> sps_copy = Copy(sps, sps_length);
  std::vector<uint8_t> pps_copy = Copy(pps, pps_length);
  // All three feed the same record, and they must finish before the adjustments below, which use
  // the segmentation from the SPS and overrule the parallelism from the PPS.
  hevc_parse_vps(vps_copy.data(), vps_length, hvcc);
  hevc_parse_sps(sps_copy.data(), sps_length, hvcc, info);
  hevc_parse_pps(pps_copy.data(), pps_length, hvcc);

  hvcc.configurationVersion = 1;
  // Also catches a large starting value that no VUI has lowered.
  if (hvcc.min_spatial_segmentation_idc > kLargestSpatialSegmentation) {
    hvcc.min_spatial_segmentation_idc = 0;
    hvcc.parallelismType = 0;
  }
  // Without a segmentation limit the parallelism type tells a reader nothing, so it is written as
  // unknown.
  if (hvcc.min_spatial_segmentation_idc == 0) hvcc.parallelismType = 0;
  hvcc.avgFrameRate = 0;

  record.clear();
  record.reserve(kHvccFixedSize + vps_length + sps_length + pps_length);
  record.push_back(hvcc.configurationVersion);
  record.push_back(
      static_cast<uint8_t>(hvcc.general_profile_space * 64 + hvcc.general_tier_flag * 32 + hvcc.general_profile_idc));
  PutBigEndian(record, hvcc.general_profile_compatibility_flags, 4);
  PutBigEndian(record, hvcc.general_constraint_indicator_flags, 6);
  record.push_back(hvcc.general_level_idc);
  PutBigEndian(record, 0xF000 | hvcc.min_spatial_segmentation_idc, 2);
  // Reserved upper bits are written as ones, here and in the next three bytes.
  record.push_back(0xFC | hvcc.parallelismType);
  record.push_back(0xFC | hvcc.chromaFormat);
  record.push_back(0xF8 | hvcc.bitDepthLumaMinus8);
  record.push_back(0xF8 | hvcc.bitDepthChromaMinus8);
  PutBigEndian(record, hvcc.avgFrameRate, 2);
  record.push_back(static_cast<uint8_t>(hvcc.constantFrameRate * 64 + hvcc.numTemporalLayers * 8 +
                                        hvcc.temporalIdNested * 4 + hvcc.lengthSizeMinusOne));
  record.push_back(3);  // numOfArrays
  // Points at the caller's bytes rather than the copies, which have lost their
  // emulation-prevention bytes.
  const struct {
    uint32_t type;
    const uint8_t* data;
    uint32_t length;
  } arrays[] = {{kVpsType, vps, vps_length}, {kSpsType, sps, sps_length}, {kPpsType, pps, pps_length}};
  for (const auto& array : arrays) {
    record.push_back(static_cast<uint8_t>(array.type));
    PutBigEndian(record, 1, 2);  // numNalus
    PutBigEndian(record, array.length, 2);
    record.insert(record.end(), array.data, array.data + array.length);
  }
  return 0;
}

// Finds VPS, SPS and PPS in a stream with start codes. Offsets point at the NAL header behind the
// start code, and a size is known only when the next start code turns up, so a first set that runs
// to the end of the data keeps size -1. The return value is true even if nothing was found.
bool h265_search_vps_sps_pps(const uint8_t* data, uint32_t length, int32_t& sps_offset, int32_t& sps_size,
                             int32_t& vps_offset, int32_t& vps_size, int32_t& pps_offset, int32_t& pps_size) {
  sps_offset = sps_size = vps_offset = vps_size = pps_offset = pps_size = -1;
  if (!data) return true;
  int32_t* open_size = nullptr;  // The size of the parameter set that the next start code ends.
  int32_t open_offset = 0;
  uint32_t i = 0;
  while (i + 2 < length) {
    if (data[i] != 0 || data[i + 1] != 0) {
      ++i;
      continue;
    }
    uint32_t code = 0;
    if (data[i + 2] == 1) {
      code = 3;
    } else if (data[i + 2] == 0 && i + 3 < length && data[i + 3] == 1) {
      code = 4;
    } else {
      ++i;
      continue;
    }
    if (open_size) {
      *open_size = static_cast<int32_t>(i) - open_offset;
      open_size = nullptr;
    }
    const uint32_t unit = i + code;
    if (unit >= length) break;
    // The type sits in bits 1 to 6 of the first header byte: 0x42 gives 33, an SPS.
    const uint32_t type = (data[unit] >> 1) & 0x3F;
    int32_t* offset = nullptr;
    if (type == kVpsType) {
      offset = &vps_offset;
      open_size = &vps_size;
    } else if (type == kSpsType) {
      offset = &sps_offset;
      open_size = &sps_size;
    } else if (type == kPpsType) {
      offset = &pps_offset;
      open_size = &pps_size;
    } else if (vps_offset >= 0 || sps_offset >= 0 || pps_offset >= 0) {
      // The first other unit after a set ends the search; its start code has already closed that
      // set's size. Units ahead of the first set are passed over.
      break;
    }
    if (offset) {
      *offset = static_cast<int32_t>(unit);
      open_offset = static_cast<int32_t>(unit);
    }
    i = unit;
  }
  return true;
}

}  // namespace mistra::video
