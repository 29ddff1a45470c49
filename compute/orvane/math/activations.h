#pragma once

// Activation functions of the small networks.

float MISTRA_sigmoid(float x);
// The hyperbolic tangent.
float MISTRA_tansig(float x);
inline float MISTRA_relu(float x) { return x > 0 ? x : 0; }
inline float MISTRA_hardlim(float x) { return x >= 0 ? 1 : 0; }
inline float MISTRA_hardlims(float x) { return x >= 0 ? 1 : -1; }

// The softmax of values[index].
float MISTRA_softmax(const float* values, int count, int index);
// Winner takes all: the first largest value becomes 1 and the others 0. Returns its position.
int MISTRA_compet(float* values, int count);
