/*
 * Reduces overlapping windows of audio to 32 bits each, which can be compared by counting the bits
 * that differ. Calcu derives the analysis rate, the framing and the band edges from `mode` and
 * `input_rate`, and must come before the first run. A run appends resampled audio to `pending` and
 * takes whole chunks from its front. The rest, the window and the previous energies carry over to
 * the next run, so blocks may have any size.
 */
#include "compute/orvane/delay/fingerprint_extractor.h"

#include <algorithm>
#include <cmath>

namespace {

using Extractor = FingerprintExtractor;

struct Mode {
  int analysis_rate;
  double top_hz;
};

constexpr Mode kModes[] = {{16000, 6000}, {5535, 5500}, {691, 2000}};
constexpr double kBottomHz = 300;
constexpr int kUnfilteredLinear = 5;

void Append(Extractor& e, const int16_t* samples, int count) {
  if (e.input_rate == e.analysis_rate) {
    e.pending.insert(e.pending.end(), samples, samples + count);
    return;
  }
  const size_t held = e.pending.size();
  // Reserves the ratio of the rates, rounded down, plus one for each input sample: 3 from 8000 Hz
  // to 16000 Hz. The surplus is cut off once `written` is known.
  e.pending.resize(held + static_cast<size_t>(count) * (e.analysis_rate / e.input_rate + 1));
  int written = 0;
  MISTRA_ResampleRun_API(&e.resampler, samples, count, e.pending.data() + held, &written);
  e.pending.resize(held + written);
}

uint32_t Fingerprint(Extractor& e, float* frame) {
  e.transform.Forward(frame, frame);
  std::array<float, Extractor::kBands> energies{};
  for (int band = 0; band < Extractor::kBands; ++band) {
    for (int bin = e.band_edges[band]; bin < e.band_edges[band + 1]; ++bin) {
      // The upper bands reach past half the analysis rate, where the spectrum is its own mirror image.
      const int wrapped = bin % Extractor::kFrame;
      // In mode 2 the bins run up to 740: 740 % 256 is 228, which mirrors to bin 28.
      const float* value = frame + 2 * std::min(wrapped, Extractor::kFrame - wrapped);
      energies[band] += value[0] * value[0] + value[1] * value[1];
    }
  }
  uint32_t print = 0;
  for (int m = 0; m + 1 < Extractor::kBands; ++m) {
    // The previous energies are zero after a reset, so the first print only tells which band of
    // each pair is stronger. Equal differences, as in digital silence, give 0.
    print |= uint32_t{energies[m] - energies[m + 1] > e.previous_energies[m] - e.previous_energies[m + 1]} << m;
  }
  e.previous_energies = energies;
  return print;
}

}  // namespace

void MISTRA_AHRAFSReset_API(FingerprintExtractor* extractor) {
  extractor->previous_energies = {};
  extractor->pending.clear();
  extractor->filled = 0;
  MISTRA_ResampleReset_API(&extractor->resampler);
  MISTRA_OWASReset_API(&extractor->framing);
  MISTRA_LevelReset_API(&extractor->meter);
}

void MISTRA_AHRAFSCalcu_API(FingerprintExtractor* extractor) {
  Extractor& e = *extractor;
  const Mode& mode = kModes[std::clamp(e.mode, 0, 2)];
  e.analysis_rate = mode.analysis_rate;
  e.framing.frame_length = Extractor::kFrame;
  e.framing.hop = Extractor::kHop;
  e.framing.window_type = OwasState::kHann;
  MISTRA_OWASCalcu_API(&e.framing);

  e.resampler.input_rate = e.input_rate;
  e.resampler.output_rate = e.analysis_rate;
  e.resampler.channels = 1;
  e.resampler.filter_order = 12;
  e.resampler.kind = kUnfilteredLinear;
  MISTRA_ResampleCalcu_API(&e.resampler);
  orvane::ConfigureMeter(e.meter, 1, e.analysis_rate, 300);

  for (int k = 0; k <= Extractor::kBands; ++k) {
    // The edges keep an equal ratio: in mode 1 they rise by about 9% a step, from 300 Hz at bin 14
    // to 5500 Hz at bin 254.
    e.edges_hz[k] = kBottomHz * std::pow(mode.top_hz / kBottomHz, static_cast<double>(k) / Extractor::kBands);
    e.band_edges[k] = static_cast<int>(e.edges_hz[k] * Extractor::kFrame / e.analysis_rate + 0.5);
  }
}

int MISTRA_AHRAFSExtractionRun_API(FingerprintExtractor* extractor, const int16_t* samples, int count,
                                   Fingerprints* out) {
  Extractor& e = *extractor;
  out->prints.clear();
  out->levels_db.clear();
  if (count <= 0 || e.input_rate <= 0) return 0;
  Append(e, samples, count);
  auto chunk = e.pending.begin();
  for (; e.pending.end() - chunk >= Extractor::kHop; chunk += Extractor::kHop) {
    if (e.level_output) out->levels_db.push_back(MISTRA_LevelRun_API_avgxdb(&e.meter, &*chunk, Extractor::kHop));
    std::array<float, Extractor::kFrame + 2> frame;
    MISTRA_OWASAnalysisRun_API(&e.framing, &*chunk, frame.data());
    e.filled = std::min(e.filled + Extractor::kHop, Extractor::kFrame);
    if (e.filled == Extractor::kFrame) out->prints.push_back(Fingerprint(e, frame.data()));
  }
  // Fewer than 64 samples stay. Erasing after the loop keeps `chunk` valid while it walks.
  e.pending.erase(e.pending.begin(), chunk);
  return 0;
}
