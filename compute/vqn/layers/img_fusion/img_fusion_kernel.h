#pragma once

#include "compute/vqn/layers/chroma_key/chroma_key_kernels.h"

// The blend of the image fusion layer over a lane type; the vector form multiplies by 1/255 where the plain form
// divides. Include only from the plain file and the AVX2 file of the layer.
namespace vqn::img_fusion {
namespace {

using chroma_key::ForRows;
using chroma_key::kInverse255;
using chroma_key::Row;

// (1 − a) · background + a · foreground with a = alpha / 255, over the first three planes.
template <typename L, bool kVector>
void ImgFusionKernel(const VqnBuffFp32Proxy& alpha, const VqnBuffFp32Proxy& background,
                     const VqnBuffFp32Proxy& foreground, VqnBuffFp32Proxy& out) {
  ForRows<L>(foreground, [&]<typename P>(int32_t i, int32_t y, int32_t x) {
    using V = typename P::V;
    V m = P::Load(Row(alpha, i, 0, y) + x);
    for (int c = 0; c < 3; ++c) {
      V front = P::Load(Row(foreground, i, c, y) + x), back = P::Load(Row(background, i, c, y) + x);
      V blended;
      if constexpr (kVector && P::kWidth > 1) {
        V k = P::Set(kInverse255);
        blended = P::Add(P::Mul(P::Mul(m, k), front), P::Mul(P::Mul(P::Sub(P::Set(255.0f), m), k), back));
      } else {
        V a = kVector ? P::Mul(P::Set(kInverse255), m) : P::Div(m, P::Set(255.0f));
        blended = P::Add(P::Mul(P::Sub(P::Set(1.0f), a), back), P::Mul(a, front));
      }
      P::Store(Row(out, i, c, y) + x, blended);
    }
  });
}

}  // namespace
}  // namespace vqn::img_fusion
