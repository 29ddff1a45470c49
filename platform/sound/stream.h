#pragma once

#include <memory>
#include <span>

#include "platform/sound/devices.h"

namespace platform::sound {

struct StreamError {
  int code = 0;  // The server's; 0 is none.
  std::string message;
};

// Interleaved 16-bit PCM from or to one device, until it is destroyed or the device goes. Callbacks come on its own
// thread, about every 10 ms; destruction waits for one that is running.
class Stream {
 public:
  struct Options {
    DeviceId device = 0;
    int sample_rate = 0;
    int channels = 0;
    // Exactly one of these two, which decides the side. `fill` must write all bytes.
    std::function<void(std::span<const uint8_t>)> on_captured;
    std::function<void(std::span<uint8_t>)> fill;
    std::function<void(const StreamError&)> on_lost;
  };

  // Null, with the reason in `error`, when it cannot be opened.
  static std::unique_ptr<Stream> Open(Options options, StreamError* error);
  virtual ~Stream() = default;
};

}  // namespace platform::sound
