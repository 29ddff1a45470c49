#pragma once

#include "rtc/video/chain/droppable_dispatcher.h"
#include "rtc/video/decode/decoder.h"

namespace mistra::video {

class VykIVideoDecodeSupervisorDelegate {
 public:
  virtual ~VykIVideoDecodeSupervisorDelegate() = default;
  // Must put a decoder for the supervisor's decision in place before it returns.
  virtual void decodeSupervisorOnNotifyRecreate() = 0;
};

// The stage before the decoder. It chooses one on every key frame, learns from their failures, and moves frames onto
// the decode queue. Any thread.
class VykCVideoDecoderSupervisor final : public VykCVideoBindableObject {
 public:
  struct Decision {
    bool hevc = false;
    bool hardware = false;

    bool operator==(const Decision&) const = default;
  };

  static bool supportsHevc();

  VykCVideoDecoderSupervisor(std::weak_ptr<VykIVideoDecodeSupervisorDelegate> delegate, VykCDispatchQueue decode_queue);

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;
  // Takes a decoder's error and answers the one to report.
  VideoError notifyError(const VideoError& error);

  // Waits for a key frame again. Failures stay known.
  void reset();
  void setStrategy(DecoderStrategy strategy);
  void setHasCustomDecoder(bool has_custom_decoder);

  // The latest one; software H.264 before the first.
  Decision decision() const;
  int64_t cachedFrameCount() const { return dispatcher_.cacheCount(); }

 private:
  MaybeError updateStrategy(const VideoFrame& frame);
  std::optional<Decision> Choose(bool hevc) const;
  bool isHevcAvailableWithHardware(bool hardware) const;
  void Adopt(Decision decision, std::unique_lock<std::mutex> lock);

  const std::weak_ptr<VykIVideoDecodeSupervisorDelegate> delegate_;
  const VykCDispatchQueue decode_queue_;
  VykCDroppableDispatcher dispatcher_;

  mutable std::mutex mutex_;
  DecoderStrategy strategy_ = DecoderStrategy::kPreferHardware;
  bool has_custom_decoder_ = false;
  Decision decision_;
  bool decided_ = false;
  bool hardware_failed_ = false;
  bool hardware_hevc_failed_ = false;
  bool software_hevc_failed_ = false;
};

}  // namespace mistra::video
