#pragma once

#include <string>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/engine/voip.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {

enum class Talker { kFar, kNear };

// From espeak-ng, with its peak at `peak_db`.
Pcm Speech(Talker talker, int rate, int seconds, double peak_db = -6);
// From sox: "whitenoise", "pinknoise" or "brownnoise".
Pcm SoxNoise(const std::string& colour, int rate, int seconds, double rms);
// Through a room with a decay of 100 ms, 6 dB down.
Pcm Echo(const Pcm& far, int rate, int delay_ms);
Pcm Sum(const Pcm& a, const Pcm& b);
double LevelDb(const Pcm& samples, int rate, int from_second, int to_second);

// An engine without the start-up mute. Every channel gets the same signal.
class Call {
 public:
  explicit Call(int rate, int channels = 1);

  template <typename T>
  T Send(int command, T value) {
    MISTRA_orvane_voip_ctrl(engine.get(), command, &value);
    return value;
  }
  int Ask(int command) { return Send(command, 0); }
  // Returns the first channel. Without `far` the playout is silent.
  Pcm Run(const Pcm& mic, const Pcm& far = {});

  const Handle<orvane_voip_t, MISTRA_orvane_voip_close> engine;

 private:
  int rate_;
  int channels_;
};

}  // namespace orvane::test
