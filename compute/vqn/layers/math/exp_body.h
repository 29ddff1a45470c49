#pragma once

// The vector exponential, once for every lane type: a clamp, n = round(x · log2 e), a degree-5 polynomial in the
// remainder, and 2^n built from exponent bits. L supplies the arithmetic (fused or not) and Round and Pow2.
namespace vqn::lanes {
namespace {

template <typename L>
typename L::V ExpBody(typename L::V x) {
  using V = typename L::V;
  // Min first with x: a NaN lane becomes the upper bound.
  x = L::Min(x, L::Set(88.3762626647949f));
  x = L::Max(x, L::Set(-88.3762626647949f));
  V n = L::Round(L::Mul(x, L::Set(1.44269504088896341f)));
  V r = L::Sub(x, L::Mul(n, L::Set(0.693147182f)));
  V p = L::Set(1.9875691500e-4f);
  p = L::MulAdd(p, r, L::Set(1.3981999507e-3f));
  p = L::MulAdd(p, r, L::Set(8.3334519073e-3f));
  p = L::MulAdd(p, r, L::Set(4.1665795894e-2f));
  p = L::MulAdd(p, r, L::Set(1.6666665459e-1f));
  p = L::MulAdd(p, r, L::Set(5.0000001201e-1f));
  V y = L::MulAdd(p, L::Mul(r, r), r);
  y = L::Add(y, L::Set(1.0f));
  return L::Mul(y, L::Pow2(n));
}

}  // namespace
}  // namespace vqn::lanes
