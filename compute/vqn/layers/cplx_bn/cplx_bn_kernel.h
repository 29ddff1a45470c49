#pragma once

#include "compute/vqn/layers/cplx_bn/cplx_bn.h"
#include "compute/vqn/layers/math/lanes.h"

// The complex pairs of every position for one lane type: two products, their sum, then the bias, each rounded, so
// the vector forms give the plain values bit for bit. Whole vectors of each row, then its tail.
namespace vqn::lanes {
namespace {

template <typename L>
void CplxBnKernel(const VqnCplxBN& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  const int m = layer.middle_num;
  for (int b = 0; b < out.n; ++b)
    for (int k = 0; k < m; ++k) {
      const float* weights[2][2] = {{&layer.W_rr[k], &layer.W_ri[k]}, {&layer.W_ir[k], &layer.W_ii[k]}};
      const float* bias[2] = {&layer.b_re[k], &layer.b_im[k]};
      for (int part = 0; part < 2; ++part) {
        auto from_re = L::Set(*weights[part][0]), from_im = L::Set(*weights[part][1]), shift = L::Set(*bias[part]);
        for (int y = 0; y < out.h; ++y) {
          const float* re = in.data + b * in.batch_stride + k * in.plane_stride + y * in.row_stride;
          const float* im = re + m * in.plane_stride;
          float* to = out.data + b * out.batch_stride + (part * m + k) * out.plane_stride + y * out.row_stride;
          int x = 0;
          for (; x + L::kWidth <= out.w; x += L::kWidth)
            L::Store(to + x, L::Add(L::Add(L::Mul(from_re, L::Load(re + x)), L::Mul(from_im, L::Load(im + x))), shift));
          for (; x < out.w; ++x) to[x] = (*weights[part][0] * re[x] + *weights[part][1] * im[x]) + *bias[part];
        }
      }
    }
}

}  // namespace
}  // namespace vqn::lanes
