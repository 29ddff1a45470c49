/*
 * Moves the roots of a linear-prediction polynomial, or its line-spectral frequencies, by fixed
 * rules. MoveRoots takes each complex root to polar form, lets a rule change its radius and angle,
 * and converts it back; the numbered functions differ in the rule they pass. The frequency
 * functions work directly on arrays of doubles.
 */
#include "compute/orvane/math/formant_shift.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

using std::numbers::pi;

namespace {

// The rule sees each root mirrored into the upper half plane, so conjugates stay conjugates.
template <typename Rule>
void MoveRoots(ComplexValue* dst, const ComplexValue* src, int count, Rule rule) {
  for (int i = 0; i < count; ++i) {
    dst[i] = src[i];
    if (dst[i].b == 0) continue;
    const ComplexValue polar = MISTRA_ab2rw(dst[i]);
    float radius = polar.r, angle = std::abs(polar.w);
    rule(radius, angle);
    // copysign puts the root back in its own half plane but drops the sign of `angle`, so a rule
    // has to keep the angle positive.
    const ComplexValue moved = MISTRA_rw2ab({.r = radius, .w = std::copysign(angle, polar.w)});
    // Just the rectangular pair is replaced; r and w remain those of the source root.
    dst[i].a = moved.a;
    dst[i].b = moved.b;
  }
}

void RaiseLowFormants(ComplexValue* dst, const ComplexValue* src, int count, float shift) {
  MoveRoots(dst, src, count, [shift](float& radius, float& angle) {
    if (radius > 0.3 && angle < pi / 4) angle += shift;
  });
}

}  // namespace

void MISTRA_changeroot(ComplexValue* dst, const ComplexValue* src, int count, int variant) {
  constexpr decltype(&MISTRA_changeroottest) kVariants[] = {MISTRA_changeroottest1, MISTRA_changeroottest2,
                                                            MISTRA_changeroottest3, MISTRA_changeroottest4,
                                                            MISTRA_changeroottest5, MISTRA_changeroottest6};
  if (variant >= 1 && variant <= std::ssize(kVariants)) kVariants[variant - 1](dst, src, count);
}

void MISTRA_changeroottest1(ComplexValue* dst, const ComplexValue* src, int count) {
  RaiseLowFormants(dst, src, count, 0.25f);
}

void MISTRA_changeroottest2(ComplexValue* dst, const ComplexValue* src, int count) {
  MoveRoots(dst, src, count, [](float& radius, float& angle) {
    // Angles above 0.12 stay above 0.02 after the shift, so the root cannot reach the real axis.
    if (radius < 0.9 && angle > 0.12) angle -= 0.1f;
  });
}

void MISTRA_changeroottest3(ComplexValue* dst, const ComplexValue* src, int count) {
  MoveRoots(dst, src, count, [](float&, float& angle) {
    // The margin exceeds the shift, so the new angle stays about 0.02 or more below pi.
    if (angle + 0.12 < pi) angle += 0.1f;
  });
}

void MISTRA_changeroottest4(ComplexValue* dst, const ComplexValue* src, int count) {
  MoveRoots(dst, src, count, [](float& radius, float& angle) {
    // The cap keeps the root inside the unit circle: 0.9 becomes 0.945, while 0.96 would become
    // 1.008 and is set to 0.999.
    if (angle < pi / 6) radius = std::min(1.05f * radius, 0.999f);
  });
}

void MISTRA_changeroottest5(ComplexValue* dst, const ComplexValue* src, int count) {
  MoveRoots(dst, src, count, [](float& radius, float& angle) {
    if (radius < 0.94 && angle > 0.82) {
      angle -= 0.2f;
      radius *= 0.6f;
    }
  });
}

void MISTRA_changeroottest6(ComplexValue* dst, const ComplexValue* src, int count) {
  RaiseLowFormants(dst, src, count, 0.14f);
}

void MISTRA_changeroottest(ComplexValue* dst, const ComplexValue* src, int count) {
  MoveRoots(dst, src, count, [](float& radius, float&) { radius *= 0.7f; });
}

void MISTRA_changelsf(double* dst, const double* src, int count, int mode) {
  constexpr int kRaise = 101, kCopy = 102;
  if (mode == kRaise) MISTRA_changelsftest(dst, src, count);
  if (mode == kCopy) MISTRA_changelsftest3(dst, src, count);
}

void MISTRA_changelsftest(double* dst, const double* src, int count) {
  constexpr double kShift = 0.1, kCeiling = 3.14;
  // A frequency that the shift would carry to 3.14 or beyond is copied unchanged.
  for (int i = 0; i < count; ++i) dst[i] = src[i] + kShift < kCeiling ? src[i] + kShift : src[i];
}

void MISTRA_changelsftest3(double* dst, const double* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = src[i];
}

void MISTRA_changelsftest1(double* dst, const double* src, int count) {
  constexpr int kRespaced = 12;
  if (count <= kRespaced) return;
  // With 1.4 as the thirteenth value the spacing is 0.1, and the first twelve become 0.05, 0.1,
  // 0.2 and so on up to 1.1.
  const double spacing = src[kRespaced] / 14;
  MISTRA_changelsftest3(dst, src, count);
  dst[0] = spacing / 2;
  for (int k = 1; k < kRespaced; ++k) dst[k] = k * spacing;
}
