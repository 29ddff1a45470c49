#pragma once

#include <cstdint>

// The vector natural logarithm, once for every lane type: split x into a mantissa in [√½, √2) and an exponent, a
// degree-8 polynomial in the mantissa − 1, and the exponent's share added in two parts of ln 2. x ≤ 0 gives a NaN of
// all bits one; denormals and NaN are taken as the smallest normal; +infinity stays finite. L supplies the arithmetic
// (its MulAdd fused or not), the lane masks and the bit operations.
namespace vqn::lanes {
namespace {

template <typename L>
typename L::V LogBody(typename L::V x) {
  using V = typename L::V;
  const V one = L::Set(1.0f);
  auto invalid = L::LessEqual(x, L::Zero());
  // Max first with x: a NaN lane becomes the smallest normal.
  x = L::Max(x, L::Bits(0x00800000u));
  V e = L::Add(L::Sub(L::ExponentField(x), L::Set(127.0f)), one);
  V m = L::Or(L::And(x, L::Bits(0x807FFFFFu)), L::Set(0.5f));
  auto small = L::Less(m, L::Set(0.707106781186547524f));
  V doubled = L::Select(small, m, L::Zero());
  e = L::Sub(e, L::Select(small, one, L::Zero()));
  m = L::Add(L::Sub(m, one), doubled);
  V z = L::Mul(m, m);
  V p = L::Set(7.0376836292e-2f);
  p = L::MulAdd(p, m, L::Set(-1.1514610310e-1f));
  p = L::MulAdd(p, m, L::Set(1.1676998740e-1f));
  p = L::MulAdd(p, m, L::Set(-1.2420140846e-1f));
  p = L::MulAdd(p, m, L::Set(1.4249322787e-1f));
  p = L::MulAdd(p, m, L::Set(-1.6668057665e-1f));
  p = L::MulAdd(p, m, L::Set(2.0000714765e-1f));
  p = L::MulAdd(p, m, L::Set(-2.4999993993e-1f));
  p = L::MulAdd(p, m, L::Set(3.3333331174e-1f));
  V y = L::Mul(L::Mul(p, m), z);
  y = L::MulAdd(e, L::Set(-2.12194440e-4f), y);
  y = L::MulAdd(L::Set(-0.5f), z, y);
  V result = L::MulAdd(e, L::Set(0.693359375f), L::Add(m, y));
  return L::Select(invalid, L::Bits(0xFFFFFFFFu), result);
}

}  // namespace
}  // namespace vqn::lanes
