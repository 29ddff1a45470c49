#pragma once

#include <cstdint>

namespace mistra {

// One decoded I420 picture.
struct DecodedDataS {
  const uint8_t* y_plane = nullptr;
  const uint8_t* u_plane = nullptr;
  const uint8_t* v_plane = nullptr;
  int32_t y_stride = 0;
  int32_t u_stride = 0;
  int32_t v_stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint64_t pts = 0;
};

class VideoDecodeCallback {
 public:
  virtual ~VideoDecodeCallback() = default;
  // Any thread. The picture is copied before the call returns.
  virtual void OnDecodeDone(const DecodedDataS& picture, uint32_t cost_ms) = 0;
};

// Implemented by the application. Frame types: 0 IDR, 1 P, 2 B, 3 I, 4 P of an endless group, 0xffff unknown.
class IVykMistraVideoDecoder {
 public:
  virtual ~IVykMistraVideoDecoder() = default;
  virtual bool Open() = 0;
  // No callback may follow.
  virtual void Close() = 0;
  virtual void SetOutputCallback(VideoDecodeCallback* callback) = 0;
  virtual bool Decode(uint8_t* data, uint32_t size, uint64_t pts, uint64_t dts, int32_t frame_type) = 0;
};

class VykMistraDecoderFactoryInterface {
 public:
  virtual ~VykMistraDecoderFactoryInterface() = default;
  // May be null.
  virtual IVykMistraVideoDecoder* createHEVCDecoder() = 0;
  virtual void destroyHEVCDecoder(IVykMistraVideoDecoder* decoder) = 0;
};

}  // namespace mistra
