#pragma once

// A point of the complex plane in two forms. Operations with "ab" in their name use the rectangular pair and those
// with "rw" the polar one; the other pair of a result is zero.
struct ComplexValue {
  float a;  // real part
  float b;  // imaginary part
  float r;  // magnitude
  float w;  // angle in radians
};

// The origin gets the angle -pi/2.
ComplexValue MISTRA_ab2rw(ComplexValue x);
ComplexValue MISTRA_rw2ab(ComplexValue x);

float MISTRA_ab_abs(ComplexValue x);
// Conjugates.
ComplexValue MISTRA_ab_(ComplexValue x);
ComplexValue MISTRA_rw_(ComplexValue x);

ComplexValue MISTRA_ab_add(ComplexValue x, ComplexValue y);
ComplexValue MISTRA_ab_sub(ComplexValue x, ComplexValue y);
ComplexValue MISTRA_ab_mut(ComplexValue x, ComplexValue y);
ComplexValue MISTRA_ab_mutf(ComplexValue x, float factor);
ComplexValue MISTRA_rw_mut(ComplexValue x, ComplexValue y);
ComplexValue MISTRA_rw_pow(ComplexValue x, float exponent);

// A vanishing divisor leaves the dividend as it is.
ComplexValue MISTRA_ab_div(ComplexValue x, ComplexValue y);
ComplexValue MISTRA_rw_div(ComplexValue x, ComplexValue y);
