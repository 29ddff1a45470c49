#pragma once

#include <math.h>

#include <cstdint>
#include <cstring>

// The scalar lane type. Kernels are templates over a lane type (this one, 8 lanes of AVX2 with or without fused
// multiply-adds, 16 lanes of AVX-512) and are instantiated in the file whose flags match it. Everything here lives in
// an unnamed namespace so that no instantiation compiled with one instruction set's flags is shared with a file
// compiled with another's. For the same reason the scalar functions call the C library (::expf), never an inline
// template of the standard library.
namespace vqn::lanes {
namespace {

struct Scalar {
  using V = float;
  static constexpr int kWidth = 1;

  static V Load(const float* p) { return *p; }
  // p[0], p[2], ... p[2·(kWidth − 1)], reading 2·kWidth floats.
  static V LoadEven(const float* p) { return *p; }
  static void Store(float* p, V v) { *p = v; }
  static V Set(float x) { return x; }
  static V Zero() { return 0.0f; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Div(V a, V b) { return a / b; }
  // a · b + c, rounded twice.
  static V MulAdd(V a, V b, V c) { return a * b + c; }
  // The vector instructions' rule: the second operand when either is NaN.
  static V Max(V a, V b) { return a > b ? a : b; }
  static V Min(V a, V b) { return a < b ? a : b; }
  // x ≥ 0 ? a : b, false for NaN.
  static V IfNonNegative(V x, V a, V b) { return x >= 0.0f ? a : b; }
  static V Exp(V x) { return ::expf(x); }
  static V Tanh(V x) { return ::tanhf(x); }
  static float Sum(V v) { return v; }
};

// The single-precision exponential, in double for the tails of the vector kernels.
inline float ExpViaDouble(float x) { return static_cast<float>(::exp(static_cast<double>(x))); }

}  // namespace
}  // namespace vqn::lanes
