#pragma once

#include <cstdint>

namespace platform::desktop {

// An X window id: the same number in every process, and what QWidget::winId() returns.
using WindowId = uint32_t;
inline constexpr WindowId kNoWindow = 0;

struct Point {
  int x = 0;
  int y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform::desktop
