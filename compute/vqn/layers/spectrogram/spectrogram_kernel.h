#pragma once

#include <math.h>

#include "compute/vqn/layers/math/lanes.h"
#include "compute/vqn/layers/spectrogram/spectrogram.h"

// The spectrogram of every item and segment for one lane type: windowing and scaling whole vectors and then the
// tail, the magnitudes one bin at a time, the compression through the lane type's logarithm.
namespace vqn::lanes {
namespace {

inline float Magnitude(float re, float im) {
  return static_cast<float>(::sqrt(static_cast<double>(re * re + im * im) + 0.00001));
}

// ln((1 + y)²) of each value; the tail through the C library.
template <typename L>
void Compress(float* y, int count) {
  int k = 0;
  if constexpr (L::kWidth > 1)
    for (; k + L::kWidth <= count; k += L::kWidth) {
      typename L::V one_more = L::Add(L::Load(y + k), L::Set(1.0f));
      L::Store(y + k, L::Log(L::Mul(one_more, one_more)));
    }
  for (; k < count; ++k) y[k] = ::logf((y[k] + 1.0f) * (y[k] + 1.0f));
}

template <typename L>
void SpectrogramKernel(const VqnSpectrogram& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out,
                       VqnSpectrogram::Scratch& scratch) {
  const int length = layer.nperseg, bins = out.w;
  const float* window = layer.window.data();
  float* frame = scratch.frame.data();
  float* spectrum = scratch.spectrum.data();
  const typename L::V gain = L::Set(layer.norm_sq * layer.norm_inv);
  for (int b = 0; b < out.n; ++b)
    for (int t = 0; t < out.c; ++t) {
      const float* x = in.data + b * in.batch_stride + static_cast<int64_t>(layer.hop) * t;
      int i = 0;
      for (; i + L::kWidth <= length; i += L::kWidth) L::Store(frame + i, L::Mul(L::Load(window + i), L::Load(x + i)));
      for (; i < length; ++i) frame[i] = window[i] * x[i];
      kiss_fft2(scratch.plan.get(), frame, spectrum);
      for (i = 0; i + L::kWidth <= length; i += L::kWidth) L::Store(spectrum + i, L::Mul(L::Load(spectrum + i), gain));
      for (; i < length; ++i) spectrum[i] = spectrum[i] * (layer.norm_sq * layer.norm_inv);
      float* y = out.data + b * out.batch_stride + t * out.plane_stride;
      y[0] = Magnitude(spectrum[0], 0.0f);
      // Bin k lies at 2k − 1 and 2k; the last bin of an even length is real and alone at the end.
      for (int k = 1; k < bins; ++k)
        y[k] = 2 * k < length ? Magnitude(spectrum[2 * k - 1], spectrum[2 * k]) : Magnitude(spectrum[length - 1], 0.0f);
      Compress<L>(y, bins);
    }
}

}  // namespace
}  // namespace vqn::lanes
