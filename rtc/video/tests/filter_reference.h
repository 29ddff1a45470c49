#pragma once

#include <functional>
#include <valarray>
#include <vector>

// The beauty styles in double precision, for pictures too small to be reduced first.
namespace mistra::video::reference {

using Colour = std::valarray<double>;  // Red, green, blue and alpha, from 0 to 1.

class Picture {
 public:
  // Clamps the colours, as a texture does.
  Picture(int width, int height, const std::function<Colour(int x, int y)>& pixel);

  // Between pixels it interpolates; outside it repeats the edge.
  Colour At(double x, double y) const;
  Picture Map(const std::function<Colour(int x, int y)>& pixel) const { return {width, height, pixel}; }

  const int width;
  const int height;

 private:
  std::vector<Colour> pixels_;
};

struct Levels {
  double beauty;
  double whiteness;
  double ruddiness;
};

Colour Mix(const Colour& a, const Colour& b, double share_of_b);

Picture Smooth(const Picture& in, Levels levels);
Picture Soft(const Picture& in, Levels levels);  // With sharpening.
Picture Quarn(const Picture& in, Levels levels);

}  // namespace mistra::video::reference
