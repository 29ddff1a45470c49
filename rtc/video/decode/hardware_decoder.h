#pragma once

#include "platform/codec/video_decoder.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/decode/decoder.h"
#include "rtc/video/decode/frame_sorter.h"

namespace mistra::video {

// Decodes H.264 or HEVC with the platform's decoder, which it starts anew whenever the parameter sets change.
class VykCHardwareVideoDecoder final : public VykIVideoDecoderInterface {
 public:
  VykCHardwareVideoDecoder(Setup setup, bool hevc);
  ~VykCHardwareVideoDecoder() override;

 private:
  // What is kept of a frame until its picture comes out.
  struct Submitted {
    uint32_t pts;
    uint32_t dts;
    bool is_idr;
  };

  void Decode(VideoFrame& frame, const FrameCompletion& complete) override;
  void Reset() override;
  bool checkToRecreateDecoder(const std::vector<ByteSpan>& units, const FrameCompletion& complete);
  bool CreateSession();
  void Deliver(const platform::codec::VideoDecoder::Output& output, platform::task::TimePoint start,
               const FrameCompletion& complete);

  const bool hevc_;
  VykCCodecUtils::ParameterSets parameter_sets_;
  std::unique_ptr<platform::codec::VideoDecoder> session_;
  std::map<int64_t, Submitted> submitted_;  // By the serial number that the session is given as pts.
  int64_t next_serial_ = 0;
  VykCHardwareVideoFrameSorter sorter_;
};

}  // namespace mistra::video
