#pragma once

#include <cstdint>
#include <vector>

namespace mistra::video {

// Decodes an H.264 SPS, given with its NAL header byte; emulation-prevention bytes are removed in place. Sizes are
// whole macroblocks (the cropping offsets are read, not applied); fps is 0 without timing information. False when the
// unit is no SPS, and then width and height are untouched.
bool h264_decode_sps(uint8_t* sps, uint32_t length, int32_t& width, int32_t& height, int32_t& fps);

// Builds the avcC record of one SPS and one PPS, both kept as given. 0, or -1 for a missing parameter set.
int h264_parse_sps_pps(const uint8_t* sps, uint32_t sps_length, const uint8_t* pps, uint32_t pps_length, int32_t& width,
                       int32_t& height, int32_t& fps, std::vector<uint8_t>& record);

}  // namespace mistra::video
