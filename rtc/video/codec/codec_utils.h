#pragma once

#include <map>
#include <optional>

#include "platform/codec/video_sample.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::video {

enum VykCNalType {
  VykCNalTypeOther = -1,
  VykCNalTypeIdr,
  VykCNalTypeSlice,
  VykCNalTypeSps,
  VykCNalTypePps,
  VykCNalTypeVps,
  VykCNalTypeSei
};

// Moves H.264 and HEVC between the byte stream with start codes and the platform's length-prefixed samples.
struct VykCCodecUtils {
  using Sample = platform::codec::VideoSample;
  using ParameterSets = std::map<VykCNalType, platform::codec::NalUnit>;

  struct StartCode {
    size_t offset;
    size_t length;  // 3 or 4.
  };

  static bool isIFrame(const Sample& sample) { return sample.is_key_frame; }
  // A key frame gets its parameter sets in front. Start codes are 4 bytes long.
  static CopyOnWriteBuffer encodedDataFromSampleBuffer(const Sample& sample, bool is_i_frame, bool is_annex_b);
  static std::vector<uint8_t> parameterSetDataFromSampleBuffer(const Sample& sample, bool is_annex_b);
  static Sample avccBufferFromEncodedNals(const std::vector<ByteSpan>& units, int64_t pts);

  // The non-empty units, which point into the stream. Bytes before the first start code are a unit too.
  static std::vector<ByteSpan> annexBNalusFrom(ByteSpan stream);
  // The first one; none in fewer than 4 bytes.
  static std::optional<StartCode> searchNalStartFrom(ByteSpan stream);

  // The last of each kind.
  static ParameterSets parameterSetsFromNalus(const std::vector<ByteSpan>& units, bool hevc);
  static bool isParameterSetsComplete(const ParameterSets& sets, bool hevc);

  static VykCNalType h264NalTypeFromValue(uint8_t header);
  // Knows only the parameter sets.
  static VykCNalType h265NalTypeFromValue(uint8_t header);
};

}  // namespace mistra::video
