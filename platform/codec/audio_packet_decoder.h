#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::codec {

// Decodes AAC (LC and HE, from its AudioSpecificConfig) or MP3 packets one at a time to 16-bit interleaved PCM in the
// format asked for. One thread at a time.
class AudioPacketDecoder {
 public:
  enum class Codec { kAac, kMp3 };

  // Null when FFmpeg has no such decoder or refuses the configuration. AAC needs its AudioSpecificConfig.
  static std::unique_ptr<AudioPacketDecoder> Create(Codec codec, std::span<const uint8_t> config, int sample_rate,
                                                    int channels);
  virtual ~AudioPacketDecoder() = default;

  // The PCM of one packet, which may be empty while the decoder primes; nothing on a damaged packet.
  virtual bool Decode(std::span<const uint8_t> packet, std::vector<int16_t>& pcm) = 0;
  // The stream's own format, as the decoder found it; HE-AAC reports its full rate.
  virtual int input_sample_rate() const = 0;
  virtual int input_channels() const = 0;
};

}  // namespace platform::codec
