#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mistra::live {

// How a stream's video payloads are encrypted, as the application gives it.
struct AESCodecParams {
  enum Mode : int32_t { kNone = 0, kKeyFramesAndParameterSets = 1, kParameterSets = 2, kKeyFrames = 3 };

  int32_t mode = kNone;
  std::string url;  // The stream the parameters belong to.
  std::string key;  // 32, 48 or 64 hexadecimal digits.
  std::string iv;   // 32 hexadecimal digits.
};

// AES-CBC without padding over whole 16-byte blocks; every call starts again from the stream's IV.
class FLVAESCodec {
 public:
  explicit FLVAESCodec(const AESCodecParams& params);

  // In place. False, leaving the bytes as they are, when off, shorter than a block or refused by the cipher.
  bool Decode(uint8_t* data, size_t count) const;
  bool IsNeedDecodeIFrame() const;
  bool IsNeedDecodeSPSPPS() const;

 private:
  AESCodecParams params_;
  std::vector<uint8_t> key_;
  std::vector<uint8_t> iv_;
  bool enabled_ = false;
};

}  // namespace mistra::live
