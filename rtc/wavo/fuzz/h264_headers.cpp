/*
 * Runs the SPS parser and the SEI decoder on raw input, and aborts if bytes encoded as SEI do not
 * decode to themselves.
 */
#include "rtc/wavo/video/h264_sps_parser.h"
#include "rtc/wavo/video/sei_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using wavo::SeiCodec;
  wavo::H264SpsParser().Parse(data, size);
  const wavo::CopyOnWriteBuffer bytes(data, size);
  for (const auto type : {SeiCodec::Type::kH264, SeiCodec::Type::kHevc}) {
    SeiCodec::Decode(bytes, type);
    if (SeiCodec::Decode(SeiCodec::Encode(bytes, 243, type).data.SubBuffer(4), type).data != bytes) std::abort();
  }
  return 0;
}
