/*
 * Computes softmax over channels with AVX2 lanes. The planar entry points hand their buffers to
 * the shared SoftmaxKernel. The version for blocks of four channels works here, one batch item at
 * a time: it unpacks to planes, gathers each position's maximum, exponentials and sum, divides,
 * and packs the result. Its work buffers are members, so one object can serve only one call at a
 * time.
 */
#include <math.h>

#include <algorithm>

#include "compute/vqn/kernels/pack_c4.h"
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/softmax/softmax_impl.h"
#include "compute/vqn/layers/softmax/softmax_kernel.h"

namespace vqn {

int VqnSoftmaxAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx2<false>>(*in, *out, approximate);
}

int VqnSoftmaxAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx2<false>>(*data, *data, approximate);
}

int VqnSoftmaxAVXNc4hw4Impl::Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out,
                                         bool approximate) {
  using L = lanes::Avx2<false>;
  const int64_t area = int64_t{out->h} * out->w, channels = out->c;
  // The buffers hold a single batch item and are refilled for each one.
  exponentials_.resize(static_cast<size_t>(channels * area));
  maximum_.resize(static_cast<size_t>(area));
  sum_.resize(static_cast<size_t>(area));
  float* max = maximum_.data();
  float* sum = sum_.data();
  for (int32_t i = 0; i < out->n; ++i) {
    float* planes = out->data + i * out->batch_stride;
    UnpackC4(planes, in->data + i * in->batch_stride, static_cast<uint64_t>(area), static_cast<uint64_t>(channels));
    // Starting from channel 0 rather than from zero gives the right maximum where all channels are
    // negative.
    std::copy(planes, planes + area, max);
    for (int64_t k = 1; k < channels; ++k)
      for (int64_t p = 0; p < area; ++p)
        if (planes[k * area + p] > max[p]) max[p] = planes[k * area + p];
    std::fill(sum, sum + area, 0.0f);
    for (int64_t k = 0; k < channels; ++k) {
      const float* plane = planes + k * area;
      float* e = exponentials_.data() + k * area;
      int64_t p = 0;
      if (approximate)
        for (; p + L::kWidth <= area; p += L::kWidth)
          L::Store(e + p, L::Exp(L::Sub(L::Load(plane + p), L::Load(max + p))));
      // With the maximum subtracted no exponent is above 0, so large inputs cannot overflow.
      // Channels 1 and 3 become e^-2 = 0.135 and e^0 = 1; their sum 1.135 gives 0.119 and 0.881.
      for (; p < area; ++p) e[p] = lanes::ExpViaDouble(plane[p] - max[p]);
      for (p = 0; p + L::kWidth <= area; p += L::kWidth) L::Store(sum + p, L::Add(L::Load(sum + p), L::Load(e + p)));
      for (; p < area; ++p) sum[p] += e[p];
    }
    // The maximum contributes e^0 = 1, so no sum is below 1.
    for (int64_t k = 0; k < channels; ++k) {
      float* e = exponentials_.data() + k * area;
      int64_t p = 0;
      for (; p + L::kWidth <= area; p += L::kWidth) L::Store(e + p, L::Div(L::Load(e + p), L::Load(sum + p)));
      for (; p < area; ++p) e[p] /= sum[p];
    }
    PackC4(planes, exponentials_.data(), static_cast<uint64_t>(area), static_cast<uint64_t>(channels));
  }
  return VQN_OK;
}

int VqnSoftmaxAVXNc4hw4Impl::ForwardInplace_avx(VqnBuffFp32Proxy*, bool) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
