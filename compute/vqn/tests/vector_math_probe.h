#pragma once

// The vector math functions on arrays of eight or sixteen floats, so that tests compiled for the baseline can call
// them. Each is defined in the file of its instruction set.
namespace vqn::probe {

void Log8(const float* in, float* out);
void Sin8(const float* in, float* out);
void Cos8(const float* in, float* out);
void Atan8(const float* in, float* out);
void Exp8(const float* in, float* out);
// The horizontal sum of eight lanes of `lane`.
int SumInt8(int lane);
void Log16(const float* in, float* out);

}  // namespace vqn::probe
