#pragma once

#include <cstdint>
#include <vector>

#include "compute/orvane/neural/inference_engine.h"

// What the LSTM suppressors on the inference library share: the features of a spectrum, the turning of the model's
// class scores into gains, and their use on the spectrum.
namespace orvane::lstm {

// One model output: a row of `classes` scores for each of `bins` bins, a bin's scores adjacent.
struct ClassOutput {
  // Whether a blob of these dimensions is one such row (anything else would be read past its end or left short).
  static bool Fits(const VqnBlobDimension_& dims, int classes, int bins);

  std::vector<float> values;
  int classes = 1;
  int bins = 0;
};

// The engine of a suppressor and its outputs.
struct LstmCore {
  inference::RecurrentEngine engine;
  VqnBlobDimension_ output_dims[2] = {};
  ClassOutput outputs[2];
  int sample_rate = 0;
  uint64_t cost = 0;  // microseconds of the last inference
};

// features[k] = log10 |X_k| for n/2 + 1 bins of (real, imaginary) pairs, or the magnitude itself without `log`.
void MagnitudeFeatures(const float* spectrum, int bins, float* features, bool log = true);
// The same from a power spectrum on the suppressor's fixed-point scale (2^30 for full scale).
void PowerFeatures(const float* power, int bins, float* features, bool log = true);
// Scales bins 1 … n/2 − 1 and the real parts of bins 0 and n/2 by their gains.
void ApplyGains(float* spectrum, int bins, const float* gains);

// Runs the model on `features` into `gains`. In mask mode the output values are the gains; at 32 kHz they are 29 band
// gains through the logistic; otherwise each bin's gain is the expectation of the class values 0, 1, 2 … under the
// softmax of its scores, so it lies between 0 and classes − 1. A failed inference gives unity gains. Writes
// `outputs[0].bins` gains (29 at 32 kHz) and returns the library's result.
int get_lstm_gain(LstmCore& core, const char* tag, float* features, float* gains, bool mask_mode = false);

// The queries of a suppressor: the microseconds of its last inference (400, uint64_t) and its number of gains (401,
// int). Any other is logged under `tag`; it and a null `out` give −1.
int AnswerQuery(const char* tag, int id, void* out, uint64_t cost, int bins);

// The expectation gains of one output.
void ExpectationGains(const ClassOutput& output, float* gains);

}  // namespace orvane::lstm
