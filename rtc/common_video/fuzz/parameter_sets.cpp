/*
 * Runs one fuzzer input through the H.264 and HEVC parameter-set decoders, the start-code search,
 * the HEVC parser and the SEI decoder. Results are ignored, because only a crash or a sanitizer
 * report counts.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rtc/common_video/h264_sps.h"
#include "rtc/common_video/hevc_parameter_sets.h"
#include "rtc/common_video/sei_codec.h"
#include "rtc/common_video/video_parser.h"

// The readers of parameter sets and SEI units must stay inside whatever bytes they are given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mistra::video;
  // Decoding strips bytes in place, so it works on a copy, refilled from the input before each
  // further decoder.
  std::vector<uint8_t> copy(data, data + size);
  int32_t width = 0, height = 0, fps = 0;
  h264_decode_sps(copy.data(), copy.size(), width, height, fps);

  copy.assign(data, data + size);
  SpsInfo info;
  HEVCDecoderConfigurationRecord record;
  hevc_parse_sps(copy.data(), copy.size(), record, info);
  copy.assign(data, data + size);
  hevc_parse_vps(copy.data(), copy.size(), record);
  copy.assign(data, data + size);
  hevc_parse_pps(copy.data(), copy.size(), record);

  int32_t offsets[6];
  h265_search_vps_sps_pps(data, size, offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], offsets[5]);

  VideoHEVCParser parser;
  parser.SetAVCCNALULengthSizeMinusOne(size % 2 ? 2 : 4);
  parser.DoParse(data, size);

  int payload_type = 0;
  // The parity of the size picks the codec, so both are reached without spending input bytes on
  // the choice.
  SeiCodec::Decode(mistra::CopyOnWriteBuffer(data, size), size % 2 ? SeiCodec::kHevc : SeiCodec::kH264, payload_type);
  return 0;
}
