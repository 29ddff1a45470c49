#pragma once

namespace vqn::chroma_key {

// The key colour as the distance layer keeps it: Y, U, V divided by 255 and the hue in degrees, with the weights of
// the squared Y difference, of the squared U and V differences and of the hue term.
struct KeyColour {
  float luma_weight = 0.0f;
  float neg_luma_weight = 1.0f;
  float h_weight = 1.0f;
  float y = 0.0f, u = 0.0f, v = 0.0f, h = 0.0f;
};

}  // namespace vqn::chroma_key
