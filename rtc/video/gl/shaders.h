/*
 * Declares functions that return shader texts by value; the filters hand a fragment text, and
 * where they need one a vertex text, to the constructor of a GlPass.
 */
#pragma once

#include <string>

namespace mistra::video {

// GLSL 1.20 sources.
struct VykCShaders {
  static std::string basicVertex();
  // Goes with the mix and blend fragments, whose draws take two frames.
  static std::string twoInputVertex();
  static std::string basicFragment();
  static std::string rgbRenderFragment();
  static std::string nv12RenderFragment();
  static std::string i420RenderFragment();
  static std::string blendFragment();
  static std::string lookupFragment();

  // The passes of the beauty filters.
  static std::string smoothHorizontalVertex();
  static std::string smoothVerticalVertex();
  static std::string softBeautifyFragment();
  static std::string maskFragment();
  static std::string smoothHorizontalFragment();
  static std::string smoothVerticalFragment();
  static std::string smoothMixFragment();
  // Shared by two beauty styles, each with its own strength.
  static std::string sharpFragment();
  static std::string quarnBlurFragment();
  static std::string quarnDifferenceFragment();
  static std::string quarnSmoothFragment();
};

}  // namespace mistra::video
