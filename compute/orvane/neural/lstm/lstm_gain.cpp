#include "compute/orvane/neural/lstm/lstm_gain.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/model.h"

namespace orvane::lstm {
namespace {

constexpr int kBandGains = 29;
constexpr float kFixedPointPower = 1.0f / (1 << 30);
constexpr float kFloor = 1e-7f;

float Feature(float energy, bool log) {
  const double magnitude = std::sqrt(static_cast<double>(energy + kFloor));
  return static_cast<float>(log ? std::log10(magnitude) : magnitude);
}

}  // namespace

bool ClassOutput::Fits(const VqnBlobDimension_& dims, int classes, int bins) {
  return dims.n == 1 && dims.c == 1 &&
         static_cast<long long>(dims.h) * dims.w >= static_cast<long long>(classes) * bins;
}

void MagnitudeFeatures(const float* spectrum, int bins, float* features, bool log) {
  for (int k = 0; k < bins; ++k) {
    const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
    features[k] = Feature(re * re + im * im, log);
  }
}

void PowerFeatures(const float* power, int bins, float* features, bool log) {
  for (int k = 0; k < bins; ++k) features[k] = Feature(power[k] * kFixedPointPower, log);
}

void ApplyGains(float* spectrum, int bins, const float* gains) {
  spectrum[0] *= gains[0];
  spectrum[2 * (bins - 1)] *= gains[bins - 1];
  for (int k = 1; k < bins - 1; ++k) {
    spectrum[2 * k] *= gains[k];
    spectrum[2 * k + 1] *= gains[k];
  }
}

int AnswerQuery(const char* tag, int id, void* out, uint64_t cost, int bins) {
  if (out == nullptr) return -1;
  if (id == nn_model_t::kModelTime) {
    *static_cast<uint64_t*>(out) = cost;
  } else if (id == nn_model_t::kGainLength) {
    *static_cast<int*>(out) = bins;
  } else {
    ORVANE_LOG(tag, "Not find identification: %d", id);
    return -1;
  }
  return 0;
}

void ExpectationGains(const ClassOutput& output, float* gains) {
  for (int k = 0; k < output.bins; ++k) {
    const float* scores = &output.values[static_cast<size_t>(k) * output.classes];
    float sum = 0;
    for (int c = 0; c < output.classes; ++c) sum += static_cast<float>(std::exp(static_cast<double>(scores[c])));
    float gain = 0;
    for (int c = 0; c < output.classes; ++c) {
      gain += static_cast<float>(std::exp(static_cast<double>(scores[c]))) / sum * static_cast<float>(c);
    }
    gains[k] = gain;
  }
}

int get_lstm_gain(LstmCore& core, const char* tag, float* features, float* gains, bool mask_mode) {
  void* inputs[] = {features};
  void* outputs[] = {core.outputs[0].values.data(), core.outputs[1].values.data()};
  const int result = core.engine.Run(tag, inputs, outputs, &core.cost);
  const bool band_gains = core.sample_rate == 32000 && !mask_mode;
  const int count = band_gains ? kBandGains : core.outputs[0].bins;
  if (result != 0) {
    std::fill_n(gains, count, 1.0f);
    return result;
  }
  const float* first = core.outputs[0].values.data();
  if (band_gains) {
    for (int i = 0; i < kBandGains; ++i) gains[i] = static_cast<float>(1 / (1 + std::exp(-double{first[i]})));
  } else if (mask_mode) {
    std::copy_n(first, count, gains);
  } else {
    ExpectationGains(core.outputs[0], gains);
  }
  return 0;
}

}  // namespace orvane::lstm
