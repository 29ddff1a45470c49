#pragma once

// For packed pictures of four bytes a pixel.

#include <QRect>
#include <cstdint>
#include <cstring>

namespace BaseLib {

// The smallest box around the pixels that are content; empty if none is. Reads little more than the border.
template <class IsContent>
QRect FindContentBox(const uint8_t* pixels, QSize size, IsContent is_content) {
  const auto at = [&](int x, int y) { return is_content(pixels + (ptrdiff_t{y} * size.width() + x) * 4); };
  const auto first_in_row = [&](int y, int limit) {
    int x = 0;
    while (x < limit && !at(x, y)) ++x;
    return x;
  };
  const auto is_blank = [&](int y) { return first_in_row(y, size.width()) == size.width(); };

  int top = 0;
  while (top < size.height() && is_blank(top)) ++top;
  if (top == size.height()) return {};
  int bottom = size.height() - 1;
  while (is_blank(bottom)) --bottom;

  int left = size.width();
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    left = first_in_row(y, left);
    int x = size.width() - 1;
    while (x > right && !at(x, y)) --x;
    right = x;
  }
  return {QPoint(left, top), QPoint(right, bottom)};
}

// Copies an area into a picture of its own, which may start where the source does.
inline void PackArea(const uint8_t* pixels, int width, QRect area, uint8_t* out) {
  const size_t row_bytes = size_t{4} * area.width();
  for (int y = area.top(); y <= area.bottom(); ++y, out += row_bytes) {
    std::memmove(out, pixels + (ptrdiff_t{y} * width + area.left()) * 4, row_bytes);
  }
}

}  // namespace BaseLib
