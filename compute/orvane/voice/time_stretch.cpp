/*
 * Drives SoundTouch engines over a 16-bit stream. Samples go in as floats through Feed and come
 * back in bursts through Drain. While tempo and rate are unchanged, the bursts wait in the state's
 * reframe buffer and leave in blocks as long as the input; otherwise the caller gets whatever is
 * ready, after up to three engines in series. Run passes no settings to the engines, so they must
 * have been applied before.
 */
#include "compute/orvane/voice/time_stretch.h"

#include <algorithm>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/pieces.h"

using namespace orvane;

namespace {

using Piece = std::array<float, 2 * kPieceFrames>;

// The engine counts frames but the array counts values: a full stereo piece fills all 2 *
// kPieceFrames floats, so more than two channels would not fit.
void Feed(SoundtouchInst* engine, const int16_t* in, int frames, int channels) {
  ForEachPiece(frames, kPieceFrames, [&](int first, int length) {
    Piece piece;
    for (int i = 0; i < length * channels; ++i) piece[i] = in[first * channels + i] / kFullScale;
    soundtouchputSamples(engine, piece.data(), length);
  });
}

// Calls take(samples, frames) for what the engine has ready, up to `max_frames`.
template <typename Take>
void Drain(SoundtouchInst* engine, int max_frames, Take take) {
  Piece piece;
  // Ends when the engine gives nothing, which is also the case once `max_frames` has come down to
  // 0.
  while (const int frames = soundtouchreceiveSamplesFromBuf(engine, piece.data(), std::min(max_frames, kPieceFrames))) {
    take(piece.data(), frames);
    max_frames -= frames;
  }
}

// The engine's bursts drift against the blocks by up to one block. Starting one block after the first burst keeps the
// later ones from coming late, each of which would tear a hole into the voice.
int TakeBlock(SoundTouchState& state, int16_t* out, int count) {
  if (state.output_started) return MISTRA_putoutAPI(&state.output, out, count);
  // The call that sees the first burst still gives silence. If the burst comes in the third call,
  // calls one to three return `count` zeros and the fourth starts to read.
  state.output_started = state.output.count > 0;
  std::fill_n(out, count, 0);
  return count;
}

}  // namespace

void MISTRA_SoundTouchCalcu_API(SoundTouchState* state) {
  for (const SoundTouchState::Engine& owned : state->engines) {
    SoundtouchInst* engine = owned.get();
    soundtouchSetSampleRate(engine, state->sample_rate);
    soundtouchSetChannels(engine, state->channels);
    soundtouchSetTempoChange(engine, state->tempo_change);
    soundtouchSetPitchSemiTonesByFloat(engine, state->pitch);
    soundtouchSetRateChange(engine, state->rate_change);
    soundtouchsetSetting(engine, kQuickSeek, 0);
    soundtouchsetSetting(engine, kAntiAliasFilter, 1);
    if (state->tuned_for_speech) {
      soundtouchsetSetting(engine, kSequenceMs, 40);
      soundtouchsetSetting(engine, kSeekWindowMs, 15);
      soundtouchsetSetting(engine, kOverlapMs, 8);
    }
  }
}

void MISTRA_SoundTouchReset_API(SoundTouchState* state) {
  state->output.count = 0;
  state->output_started = false;
}

int MISTRA_SoundTouchRun_API(SoundTouchState* state, const int16_t* in, int count, int16_t* out, int* out_count) {
  const int channels = state->channels;
  const int frames = FrameCount(count, channels);
  *out_count = frames * channels;
  SoundtouchInst* engine = state->engines[0].get();
  if (!engine) {
    if (in != out) std::copy_n(in, *out_count, out);
    return 0;
  }
  if (frames == 0) return 0;
  Feed(engine, in, frames, channels);

  if (state->KeepsLength()) {
    // Drains only what the buffer has room for; the rest stays in the engine until the next call.
    Drain(engine, (kReframeCapacity - state->output.count) / channels, [&](const float* samples, int length) {
      MISTRA_putin_iNormalizeAPI(&state->output, samples, length * channels);
    });
    return TakeBlock(*state, out, *out_count);
  }

  // With two passes this runs once: engine 0 empties into engine 1, and the last drain reads
  // engine 1.
  for (int pass = 1; pass < std::min(state->passes, SoundTouchState::kMaxPasses); ++pass) {
    SoundtouchInst* next = state->engines[pass].get();
    Drain(engine, INT32_MAX, [=](const float* samples, int length) { soundtouchputSamples(next, samples, length); });
    engine = next;
  }
  int16_t* end = out;
  // All input has been fed by now, so `out` may be the same array as `in`. For 480 frames of input
  // at most 3840 are taken.
  Drain(engine, SoundTouchState::kMaxStretch * frames, [&](const float* samples, int length) {
    end = std::transform(samples, samples + length * channels, end, NormalizedToInt16);
  });
  *out_count = static_cast<int>(end - out);
  return 0;
}
