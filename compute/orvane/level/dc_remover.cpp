#include "compute/orvane/level/dc_remover.h"

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"

void MISTRA_DCCReset_API(DccState* state) { state->dc = state->dc2 = 0; }

void MISTRA_DCCCalcu_API(DccState* state) { state->frame20 = static_cast<int>(state->sample_rate * 0.02); }

void MISTRA_DCCRun_API(DccState* state, const int16_t* in, int count, int16_t* out) {
  const int channels = state->channels;
  const int frames = orvane::FrameCount(count, channels);
  if (frames == 0) return;
  for (int channel = 0; channel < channels; ++channel) {
    int64_t sum = 0;
    for (int i = channel; i < frames * channels; i += channels) sum += in[i];
    float& dc = channel == 0 ? state->dc : state->dc2;
    dc = 0.85 * dc + 0.15 * sum / frames;
    for (int i = channel; i < frames * channels; i += channels) out[i] = orvane::SaturateToInt16(in[i] - dc);
  }
}
