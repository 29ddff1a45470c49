#pragma once

#include <cmath>
#include <numbers>

namespace orvane {

// The ideal low-pass at a distance of x samples; a cutoff of 1 is the Nyquist frequency.
inline double LowPassSinc(double cutoff, double x) {
  return x == 0 ? cutoff : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
}

// The Kaiser window, for u from -1 to 1.
inline double Kaiser(double beta, double u) {
  return std::cyl_bessel_i(0.0, beta * std::sqrt(1 - u * u)) / std::cyl_bessel_i(0.0, beta);
}

}  // namespace orvane
