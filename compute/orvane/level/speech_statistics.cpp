#include "compute/orvane/level/speech_statistics.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "compute/orvane/buffers/pieces.h"

namespace {

// The score is piecewise linear in the level; each band is given by its lower end.
struct QualityBand {
  float level;
  float score;
  float score_per_db;
};
constexpr QualityBand kQualityBands[] = {
    {-2.5f, 4.4f, 0.13999996f}, {-6.8f, 3.5f, 0.20930234f}, {-13.5f, 2.5f, 0.14925374f},
    {-23.5f, 1.5f, 0.1f},       {-38, 0.5f, 0.06896552f},   {kSilentLevelDb, 0, 0.004464286f},
};

const QualityBand& BandOf(float value, float QualityBand::*lower_end) {
  return *std::find_if(std::begin(kQualityBands), std::end(kQualityBands) - 1,
                       [&](const QualityBand& band) { return value >= band.*lower_end; });
}

int AddToHistogram(PesvState& state, float level_sum, int count) {
  ++state.frames;
  state.ring[state.ring_index] = level_sum;
  state.ring_index = (state.ring_index + 1) % state.window_len;
  // Summed afresh, since a running total would gather rounding errors over a long class.
  state.total = std::accumulate(state.ring.begin(), state.ring.begin() + state.window_len, 0.0f);

  const float level = std::max(kSilentLevelDb, state.total / (count * state.window_len));
  const int bin = std::clamp(-static_cast<int>(level), 0, PesvState::kBins - 1);
  const float before = state.bin_count[bin]++;
  state.bin_mean[bin] = (before * state.bin_mean[bin] + level) / (before + 1);
  return bin;
}

// The loudest bin that holds more than stray frames, or else the last.
int LoudestCommonBin(const PesvState& state) {
  const auto share = [&](int bin) { return static_cast<float>(state.bin_count[bin]) / state.frames; };
  for (int bin = 0; bin < PesvState::kBins - 1; ++bin) {
    if (share(bin) <= 0.0078f) continue;
    if (share(bin) > 0.015f || share(bin + 1) > 0.01f || share(bin + 1) > share(bin) - 0.004f) return bin;
  }
  return PesvState::kBins - 1;
}

}  // namespace

void MISTRA_PESVResetCalcu_API(PesvState* state) {
  state->pesv_rate = state->sample_rate;
  state->window_len = 3;
  MISTRA_VWLevelReset_API_Peak(state);
  MISTRA_LevelReset_API(&state->meter);
  orvane::ConfigureMeter(state->meter, state->channels, state->sample_rate, /*fall_time_ms=*/100, /*option=*/0.05f);
  state->vad.channels = state->channels;
  state->vad.sample_rate = state->sample_rate;
  MISTRA_VADCalcu_API(&state->vad);
  MISTRA_VADReset_API(&state->vad);
  state->dcc = {.channels = state->channels, .sample_rate = state->sample_rate};
  MISTRA_DCCCalcu_API(&state->dcc);
  state->max_speech_level = -90;
}

void MISTRA_PESVRun_API(PesvState* state, int16_t* block, int count) {
  const int frames = orvane::FrameCount(count, state->channels);
  if (frames == 0) return;
  if (state->dcc_on) MISTRA_DCCRun_API(&state->dcc, block, count, block);
  if (!MISTRA_VADRun_API(&state->vad, block, count)) return;
  AddToHistogram(*state, MISTRA_LevelRun_API_avgxdb(&state->meter, block, count) * frames, frames);
}

void MISTRA_VWLevelReset_API_Peak(PesvState* state) {
  const float silent_frame_sum = state->pesv_rate * kSilentLevelDb * 0.02f;
  state->frames = 0;
  state->ring.fill(silent_frame_sum);
  state->total = state->window_len * silent_frame_sum;
  state->ring_index = 0;
  state->bin_mean.fill(0);
  state->bin_count.fill(0);
}

int MISTRA_VWLevelRun_API_Peak(PesvState* state, const float* levels, int count) {
  if (count <= 0) return PesvState::kBins - 1;
  return AddToHistogram(*state, std::accumulate(levels, levels + count, 0.0f), count);
}

float MISTRA_Statistics_API(const PesvState* state) {
  if (state->frames == 0) return kNoSpeechYet;
  const int last = LoudestCommonBin(*state);
  if (last == PesvState::kBins - 1) return state->bin_count[last] > 0 ? state->bin_mean[last] : kNoSpeechLevel;
  float sum = 0;
  float count = 0;
  for (int bin = 0; bin <= last; ++bin) {
    sum += state->bin_mean[bin] * state->bin_count[bin];
    count += state->bin_count[bin];
  }
  return sum / count;
}

float MISTRA_PESV_API(const PesvState* state, float* level, float* score, float* noise_level, float* noise_score) {
  *level = MISTRA_Statistics_API(state);
  *score = MISTRA_levelquality(*level);
  *noise_level = kSilentLevelDb;
  *noise_score = 0;
  return *score;
}

float MISTRA_maxPESV_RunAPI(PesvState* state, float* level, float* score, float* noise_level, float* noise_score) {
  MISTRA_PESV_API(state, level, score, noise_level, noise_score);
  if (*level > -60 && *level < 0 && state->frames > 500) {
    state->max_speech_level = std::max(state->max_speech_level, *level);
  }
  return state->max_speech_level;
}

void MISTRA_PESV_REPORT_API(const PesvState* state, float* level) { *level = MISTRA_Statistics_API(state); }

int MISTRA_PESV_VAD_API(const PesvState* state) { return state->vad.vad_flag; }

float MISTRA_levelquality(float level) {
  const QualityBand& band = BandOf(level, &QualityBand::level);
  return (level - band.level) * band.score_per_db + band.score;
}

float MISTRA_level(float score) {
  const QualityBand& band = BandOf(score, &QualityBand::score);
  return (score - band.score) / band.score_per_db + band.level;
}
