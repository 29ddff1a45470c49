#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row from the top.

  uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
  void SavePng(const std::filesystem::path& file) const;
};

// The largest difference of red, green or blue between two 0xRRGGBB colours.
int ColourDistance(uint32_t a, uint32_t b);

}  // namespace test_support
