#pragma once

#include "rtc/video/types/params.h"
#include "rtc/video/types/yuv_frame.h"

namespace mistra::video {

// With reference picture selection (RPS) the frame rate is lowered while an intra frame is on its way.
class RPSFramerateCallback {
 public:
  virtual ~RPSFramerateCallback() = default;
  virtual void OnRpsFrameRateChanged(bool rps_idr_mode, int fps) = 0;
};

// The software H.264 encoder. One thread at a time, except for SetFps. Start resets all settings but the callback.
class EncoderInterface {
 public:
  static constexpr int kBadInput = -2;
  static constexpr int kStartFailed = -3;
  static constexpr int kNothingEncoded = -4;

  static std::unique_ptr<EncoderInterface> CreateEncoder();

  virtual ~EncoderInterface() = default;

  virtual int Start(const VideoEncodeParams* params) = 0;
  virtual int Stop() = 0;
  // Takes I420 of the size it was started with. A key frame names itself as its reference.
  virtual std::pair<std::unique_ptr<VideoFrame>, int> EncodeFrame(const YUVFrame* picture) = 0;

  virtual void SetBitrate(uint32_t kbps) = 0;
  virtual void SetFps(uint32_t fps) = 0;
  virtual void SetRpsIdrFps(uint32_t fps) = 0;
  // The frames that the receivers can decode: bit 15 is `frame_index`, bit 0 the frame 15 before it.
  virtual void SetRPSRefBitmap(int frame_index, uint16_t bitmap) = 0;
  // After this many frames that refer to an acknowledged one, one refers to its predecessor; with 0 all do.
  virtual void SetNearestRPS(int period) = 0;
  virtual void RestartIDR() = 0;
  // Not owned; Stop forgets it.
  virtual void SetRpsFramerateCallback(RPSFramerateCallback* callback) = 0;
};

}  // namespace mistra::video
