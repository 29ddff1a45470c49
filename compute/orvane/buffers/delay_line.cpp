/*
 * Delays a stream by exchanging each block with a history that holds the delayed values. A Calcu
 * call turns frames or milliseconds into total_delay, and the Run calls use only that result, so
 * changed settings have no effect until the next Calcu.
 */
#include "compute/orvane/buffers/delay_line.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename State>
int SetDelay(State& state, double frames) {
  const int channels = std::max(state.channels, 0);
  const double most = channels > 0 ? state.history.size() / channels : 0;
  // The limit is applied before the cast, so a huge delay cannot overflow the int. With 10560
  // values and two channels it is 5280 frames.
  return state.total_delay = frames > 0 ? static_cast<int>(std::min(frames, most)) * channels : 0;
}

template <typename State>
void SetDelayFromTime(State& state) {
  SetDelay(state, state.sample_rate * (state.delay_ms / 1000.0));
}

template <typename Sample, int kCapacity>
void Run(BasicDelayState<Sample, kCapacity>& state, const Sample* in, int count, Sample* out) {
  if (count <= 0) return;
  if (in != out) std::copy_n(in, count, out);
  const int delay = std::min(state.total_delay, kCapacity);
  if (delay <= 0) return;

  // Trading the block through the history one lap at a time needs no scratch memory.
  const auto history = state.history.begin();
  for (int done = 0; done < count; done += delay) {
    std::swap_ranges(out + done, out + std::min(done + delay, count), history);
  }
  // With a delay of 3, history abc and block 12345, the laps output abc12 and leave 453. Rotating
  // by 5 % 3 = 2 gives 345, oldest first, as the next call expects.
  std::rotate(history, history + count % delay, history + delay);
}

}  // namespace

void MISTRA_DelayReset_API(DelayState* state) { state->history.fill(0); }
int MISTRA_DelayCalcu_API(DelayState* state) { return SetDelay(*state, state->delay_frames); }
void MISTRA_DelayCalcu_API_timein(DelayState* state) { SetDelayFromTime(*state); }
void MISTRA_DelayRun_API(DelayState* state, const int16_t* in, int count, int16_t* out) { Run(*state, in, count, out); }

void MISTRA_DelayIntReset_API(DelayIntState* state) { state->history.fill(0); }
int MISTRA_DelayIntCalcu_API(DelayIntState* state) { return SetDelay(*state, state->delay_frames); }
void MISTRA_DelayIntCalcu_API_timein(DelayIntState* state) { SetDelayFromTime(*state); }
void MISTRA_DelayIntRun_API(DelayIntState* state, const int32_t* in, int count, int32_t* out) {
  Run(*state, in, count, out);
}
