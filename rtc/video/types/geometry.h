/*
 * Provides points, sizes and rectangles in double precision, with helpers that centre or fit one
 * size in another. Comparisons are exact, with no tolerance for rounding.
 */
#pragma once

namespace mistra::video {

struct Point {
  double x = 0;
  double y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;

  // Written as a negation so that NaN counts as empty too.
  bool empty() const { return !(width > 0 && height > 0); }
  Size Transposed() const { return {height, width}; }
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Size size() const { return {width, height}; }
  bool empty() const { return size().empty(); }
  bool operator==(const Rect&) const = default;
};

inline Size MakeSize(double width, double height) { return {width, height}; }

// A size larger than the bounds gives negative offsets.
inline Rect CenteredIn(Size size, Size bounds) {
  return {(bounds.width - size.width) / 2, (bounds.height - size.height) / 2, size.width, size.height};
}

// The largest centred rectangle of that shape inside the bounds. The side that touches them is exact.
inline Rect AspectFit(Size shape, Size bounds) {
  // Compares the shapes without dividing. 320 by 240 in 80 by 80 gives 25600 >= 19200, so the
  // width is filled, the height is 60 and y is 10. A shape of 0 by 0 gives NaN.
  if (shape.width * bounds.height >= shape.height * bounds.width) {
    return CenteredIn({bounds.width, bounds.width * shape.height / shape.width}, bounds);
  }
  return CenteredIn({bounds.height * shape.width / shape.height, bounds.height}, bounds);
}

}  // namespace mistra::video
