#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mistra::video {

// What a parameter-set reader found out about the pictures.
struct SpsInfo {
  std::optional<int32_t> width;  // Luma samples, after the conformance window.
  std::optional<int32_t> height;
  std::optional<int32_t> video_format;
  std::optional<int32_t> video_full_range_flag;
  std::optional<int32_t> colour_primaries;
  std::optional<int32_t> transfer_characteristics;
  std::optional<int32_t> matrix_coefficients;
};

// The hvcC header fields. A record that collects parameter sets starts as made here: every profile-compatibility and
// constraint flag set, so that merging ANDs them, and a spatial segmentation one above the largest legal value.
struct HEVCDecoderConfigurationRecord {
  static constexpr uint16_t kNoSpatialSegmentation = 4097;
  static constexpr uint64_t kAllConstraintFlags = 0xFFFF'FFFF'FFFF;

  uint8_t configurationVersion = 1;
  uint8_t general_profile_space = 0;
  uint8_t general_tier_flag = 0;
  uint8_t general_profile_idc = 0;
  uint32_t general_profile_compatibility_flags = 0xFFFF'FFFF;
  uint64_t general_constraint_indicator_flags = kAllConstraintFlags;
  uint8_t general_level_idc = 0;
  uint16_t min_spatial_segmentation_idc = kNoSpatialSegmentation;
  uint8_t parallelismType = 0;
  uint8_t chromaFormat = 0;
  uint8_t bitDepthLumaMinus8 = 0;
  uint8_t bitDepthChromaMinus8 = 0;
  uint16_t avgFrameRate = 0;
  uint8_t constantFrameRate = 0;
  uint8_t numTemporalLayers = 0;
  uint8_t temporalIdNested = 0;
  uint8_t lengthSizeMinusOne = 3;
};

// The steps of reading HEVC parameter sets, each advancing `bit_position` over `data` of `length` bytes.
void hevc_parse_ptl(const uint8_t* data, uint32_t length, uint32_t& bit_position,
                    HEVCDecoderConfigurationRecord& record, uint32_t max_sub_layers_minus1);
// Short-term reference picture set `index` of `count`; `delta_counts` holds one entry per set. -1 when invalid.
int hevc_parse_rps(const uint8_t* data, uint32_t length, uint32_t& bit_position, uint32_t index, uint32_t count,
                   std::vector<uint32_t>& delta_counts);
void skip_sub_layer_hrd_parameters(const uint8_t* data, uint32_t length, uint32_t& bit_position, uint32_t cpb_count,
                                   bool sub_pic_hrd_params_present);
// -1 when a cpb count of 32 or more ends the reading.
int hevc_parse_hrd_parameters(const uint8_t* data, uint32_t length, uint32_t& bit_position, bool common_info_present,
                              uint32_t max_sub_layers_minus1);
void hvcc_parse_vui(const uint8_t* data, uint32_t length, uint32_t& bit_position,
                    HEVCDecoderConfigurationRecord& record, SpsInfo& info, uint32_t max_sub_layers_minus1);

// The units are given with their 2-byte NAL header; emulation-prevention bytes are removed in place.
int hevc_parse_vps(uint8_t* vps, uint32_t length, HEVCDecoderConfigurationRecord& record);
int hevc_parse_sps(uint8_t* sps, uint32_t length, HEVCDecoderConfigurationRecord& record, SpsInfo& info);
int hevc_parse_pps(uint8_t* pps, uint32_t length, HEVCDecoderConfigurationRecord& record);

// Fills only `info` from an SPS. 0, or -1 for a missing one.
int h265_parse_sps_for_decoder(const uint8_t* sps, uint32_t length, SpsInfo& info);
// Builds the hvcC record of one VPS, SPS and PPS, kept as given. 0, or -1 for a missing parameter set.
int hevc_parse_vps_sps_pps(const uint8_t* vps, uint32_t vps_length, const uint8_t* sps, uint32_t sps_length,
                           const uint8_t* pps, uint32_t pps_length, SpsInfo& info, std::vector<uint8_t>& record);
// Finds the parameter sets in an Annex B buffer (3- and 4-byte start codes): offsets and sizes, -1 where absent. A set
// that runs to the end keeps size -1.
bool h265_search_vps_sps_pps(const uint8_t* data, uint32_t length, int32_t& sps_offset, int32_t& sps_size,
                             int32_t& vps_offset, int32_t& vps_size, int32_t& pps_offset, int32_t& pps_size);

}  // namespace mistra::video
