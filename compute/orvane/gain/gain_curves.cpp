/*
 * Shapes the compressor's curve around the noise floor, and holds the rules for moving the
 * microphone's volume and boost and for spotting clipped blocks. For each frame the curve is
 * rebuilt or reset, the echo step may then change the state, and the compressor is recalculated
 * last. Curve points pair an input level with an output level in dB, and the third is derived from
 * the second and fourth. The volume factors and the clipping test keep no state, while a granted
 * dB boost is recorded in the microphone's properties.
 */
#include "compute/orvane/gain/gain_curves.h"

#include <cmath>

#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/gain/agc_rules.h"

using namespace orvane::agc;
using enum MicProperty::Flag;

namespace {

using Point = StaticCurve::Point;

constexpr float kLowestFloorDb = -69;
constexpr float kHighestFloorDb = -17;
constexpr float kCeilingDb = -1.2f;
// About 11 dB below the full scale of 32768.
constexpr int kLoudSample = 9000;

// Where a steep line from the second point meets a flat one into the fourth.
Point Knee(const Point& second, const Point& fourth) {
  // Both lines are solved for the input level they share. For speech over a floor of -60 dB, the
  // points (-58.57, -57.28) and (-6, -3) give about (-32.96, -12.97).
  constexpr float kSteep = 1.73f;
  constexpr float kFlat = 0.37f;
  const float x = (fourth.y - second.y + kSteep * second.x - kFlat * fourth.x) / (kSteep - kFlat);
  return {x, second.y + kSteep * (x - second.x)};
}

// Only a quiet room allows a lift.
void LimitLift(StaticCurve& curve, float floor_db, float most_db) {
  // The allowance shrinks as the room gets louder: a floor of -45 dB leaves 2.5 dB, and one above
  // -42.5 dB leaves none.
  const float lift = floor_db > -42.5f ? 0 : floor_db > -49.5f ? -42.5f - floor_db : most_db;
  curve.points[2].y = std::min(curve.points[2].y, curve.points[2].x + lift);
  // A reset curve uses one point only, so the count has to be restored before the other three
  // matter.
  curve.point_count = 4;
  curve.curve_offset = kCeilingDb;
}

// Steps are ratios with 1 as no change, and the margin makes 1.0005 count as no change too.
bool Raises(float step) { return step > 1.001f; }

float Below(float gain, float limit, float factor) { return gain < limit ? factor : 1; }

// Below a gain of 0.25 both cases come to 1.05 * 1.1 = 1.155, so the boost matters only from there
// up to 0.45.
float ValueModeFactor(float boost, float gain) {
  const bool boosted = boost > 0.5f;
  return Below(gain, 0.45f, boosted ? 1.05f : 1.1f) * Below(gain, 0.25f, boosted ? 1.1f : 1.05f);
}

// `low` and `high` are the lowest and the highest sample of the channel.
int FlatTop(const int16_t* samples, int frames, int stride, int low, int high, int sample_rate) {
  // The lowest sample is never above 0 and the highest never below it, so each threshold lies
  // slightly nearer to zero than its peak. A full-scale 32767 gives 31882.
  const int thresholds[] = {static_cast<int>(0.973 * low), static_cast<int>(0.973 * high)};
  int below = 0, above = 0, longest = 0;
  for (int i = 0; i < frames; ++i) {
    // A single sample off the peak restarts the run, and the two polarities are counted apart.
    below = samples[i * stride] < thresholds[0] ? below + 1 : 0;
    above = samples[i * stride] > thresholds[1] ? above + 1 : 0;
    longest = std::max({longest, below, above});
  }
  // Two comparisons add up to 0, 1 or 2. At 16 kHz the limits truncate to 21 and 34, so 22 samples
  // in a row give 1 and 35 give 2.
  return (longest > static_cast<int>(0.00136 * sample_rate)) + (longest > static_cast<int>(0.00218 * sample_rate));
}

}  // namespace

void MISTRA_StaticCurvReset(StaticCurve* curve, int mode_flags) {
  const bool loud = mode_flags & kLoudCurve;
  curve->point_count = 1;
  curve->curve_gain = 1;
  // The loud point lies 11.9 dB above its input, while the other one leaves its level unchanged.
  curve->points[0] = loud ? Point{-15, -3.1f} : Point{-1.8f, -1.8f};
  curve->curve_offset = loud ? kCeilingDb : 0;
}

// Places two points near the floor and one near full scale, then derives the knee between them. A
// raised curve moves the lower two up by 20 dB afterwards, so its knee still belongs to the
// unraised floor.
void MISTRA_UpdateCurv3(StaticCurve* curve, int vad_flag, int raised, float floor_db) {
  const float shift = raised == kRaisedCurve ? 20 : 0;
  // The range moves down by the same 20 dB that is added back below, so the raised points still
  // start from a floor between -69 and -17 dB.
  const float r = std::clamp(floor_db, kLowestFloorDb - shift, kHighestFloorDb - shift);
  const bool speech = vad_flag == 1;
  auto& p = curve->points;
  p[0].x = r + (speech ? -2 : 3);
  p[1] = speech ? Point{r + 1.43f, r + 2.72f} : Point{r + 9.43f, r + 11.02f};
  p[3] = speech ? Point{-6, -3} : Point{-10, -10};
  p[2] = Knee(p[1], p[3]);
  if (shift != 0) {
    // The speech offsets serve pauses here as well. The caps keep this point below the knee in
    // input and output, even if the knee later loses its whole lift. With speech and a floor of
    // -60 dB it lands at (-38.57, -37.28).
    p[1] = {std::min(r + shift + 1.43f, p[2].x - 3), std::min(r + shift + 2.72f, p[2].x - 2)};
    // The small gap keeps the segment between the first two points from having no width.
    p[0].x = std::min(r + shift - 2, p[1].x - 0.001f);
  }
  // Must follow the last change of the input level, so that the curve starts without any gain.
  p[0].y = p[0].x;
  curve->curve_gain = speech ? 1 : 1.5f;
  LimitLift(*curve, floor_db, speech ? 7 : 1.75f);
}

int MISTRA_UpdateDy(DynamicState* dynamics, int mode_flags, int echo_state, int vad_flag, int raised, float floor_db) {
  // The curve is left alone here, so a fixed one must have been set beforehand.
  if (!(mode_flags & (kNoiseCurve | kEchoCurve))) return 0;
  if (mode_flags & kNoiseCurve) {
    MISTRA_UpdateCurv3(&dynamics->curve, vad_flag, raised, floor_db);
  } else {
    MISTRA_StaticCurvReset(&dynamics->curve, mode_flags);
  }
  const int ducked = mode_flags & kEchoCurve ? MISTRA_ESdy(dynamics, echo_state, floor_db, 1) : 0;
  // Comes after the curve and the echo step, so that it works from their final values.
  MISTRA_DynamicCalcu_API(dynamics);
  // The added 1 tells an updated frame without ducking from the 0 of a fixed curve.
  return ducked + 1;
}

// Reads the fourth point, which the caller must have set, and leaves the point count, gain and
// offset as they were.
void MISTRA_UpdateCurv(StaticCurve* curve, float floor_db) {
  const float r = std::clamp(floor_db, kLowestFloorDb, kHighestFloorDb);
  curve->points[0] = {r - 5, r - 5};
  curve->points[1] = {r + 0.28f, r + 2.69f};
  curve->points[2] = Knee(curve->points[1], curve->points[3]);
}

// Sets all four points itself and allows the 7 dB lift without asking for speech.
void MISTRA_UpdateCurv2(StaticCurve* curve, float floor_db) {
  const float r = std::clamp(floor_db, kLowestFloorDb, kHighestFloorDb);
  curve->points[0] = {r - 3, r - 3};
  curve->points[1] = {r + 0.43f, r + 1.02f};
  curve->points[3] = {-6, -3};
  curve->points[2] = Knee(curve->points[1], curve->points[3]);
  LimitLift(*curve, floor_db, 7);
}

// The output is 10 dB under the level but at least 0.5 dB under the limit. With a limit of -1, a
// level of 5 gives -5 and a level of 12 gives -1.5.
void MISTRA_GainCurv(StaticCurve::Point* point, float level_db, float limit_db) {
  *point = {-10, std::min(level_db - 10, limit_db - 0.5f)};
}

// A level more than 9 dB above the noise is lifted by 10.5 dB, up to -20 dB: over noise at -60, a
// level of -40 becomes -29.5. Otherwise the point changes nothing.
void MISTRA_GainSpeechCurv(StaticCurve::Point* point, float noise_db, float level_db) {
  *point = level_db - noise_db > 9 ? Point{level_db, std::min(-20.0f, level_db + 10.5f)} : Point{-12, -12};
}

// Reductions pass unchanged. The factors multiply, so a gain of 0.2 without a reported boost gets
// 1.3 * 1.4 = 1.82.
float MISTRA_GainMicMod_fast(const AgcState* state, float boost, float gain, float step) {
  if (!Raises(step)) return 1;
  if (Has(*state, kBoostInSteps | kBoostInDb)) {
    const float position = BoostPosition(*state, boost);
    // This applies even at full volume, and below a gain of 0.5 it grows to 1.625.
    if (position < 0.2f) return 1.25f * Below(gain, 0.5f, 1.3f);
    return position < 0.5f ? 1.1f * Below(gain, 0.35f, 1.2f) : Below(gain, 0.2f, 1.4f);
  }
  if (!Has(*state, kReportsBoost)) return Below(gain, 0.4f, 1.3f) * Below(gain, 0.25f, 1.4f);
  const bool boosted = boost > 0.5f;
  return Below(gain, 0.45f, boosted ? 1.05f : 1.2f) * Below(gain, 0.25f, boosted ? 1.2f : 1.4f);
}

float MISTRA_GainMicMod_mid(const AgcState* state, float boost, float gain, float step) {
  if (!Raises(step)) return 1;
  if (Has(*state, kBoostInSteps | kBoostInDb)) {
    const bool stepped = Has(*state, kBoostInSteps);
    const float position = BoostPosition(*state, boost);
    if (position < 0.2f) return stepped ? Below(gain, 0.45f, 1.08f) : Below(gain, 0.5f, 1.05f);
    return position < 0.5f ? Below(gain, 0.35f, 1.05f) : Below(gain, 0.2f, stepped ? 1.13f : 1.2f);
  }
  if (Has(*state, kReportsBoost)) return ValueModeFactor(boost, gain);
  // The thresholds nest, so an analog microphone at a gain of 0.05 gets 1.15 * 1.1 * 1.1, about
  // 1.39.
  return IsAnalog(*state) ? Below(gain, 0.4f, 1.15f) * Below(gain, 0.25f, 1.1f) * Below(gain, 0.1f, 1.1f) : 1;
}

// Differs from the mid form in smaller factors and, for an analog microphone without a reported
// boost, in a single threshold.
float MISTRA_GainMicMod_slow(const AgcState* state, float boost, float gain, float step) {
  if (!Raises(step)) return 1;
  if (Has(*state, kBoostInSteps | kBoostInDb)) {
    const bool stepped = Has(*state, kBoostInSteps);
    const float position = BoostPosition(*state, boost);
    if (position < 0.2f) return Below(gain, stepped ? 0.4f : 0.5f, 1.05f);
    return position < 0.5f ? Below(gain, 0.35f, stepped ? 1.05f : 1.005f) : Below(gain, 0.2f, 1.05f);
  }
  if (Has(*state, kReportsBoost)) return ValueModeFactor(boost, gain);
  return IsAnalog(*state) ? Below(gain, 0.25f, 1.05f) : 1;
}

float MISTRA_boostdB(AgcState* state, int request, int* step_change, int* db_change, float boost, float boost_cap) {
  MicProperty& mic = state->mic.property;
  // The request is passed on unscaled while the room is checked for one step, so it must be -1, 0
  // or 1.
  const auto grant = [request](bool may_cut, bool may_raise) {
    return (request > 0 ? may_raise : may_cut) ? request : 0;
  };
  const bool may_raise = Has(*state, kMayRaiseBoost);
  *step_change = *db_change = 0;
  if (Has(*state, kBoostInSteps)) {
    *step_change = grant(boost - 1 >= mic.boost_min, may_raise && boost + 1 <= std::min(mic.boost_max, boost_cap));
  } else if (Has(*state, kReportsBoost)) {
    *step_change = grant(boost >= 0.5f, may_raise && boost <= std::min(0.5f, boost_cap));
  }
  // Not an alternative to the branches above: a microphone with both kinds of boost can change
  // both in one call.
  if (Has(*state, kBoostInDb)) {
    *db_change = grant(mic.extra_gain_db - 1 >= mic.extra_gain_min_db,
                       mic.extra_gain_db + 1 <= std::min(mic.extra_gain_max_db, boost_cap));
  }
  // The dB boost is recorded here, but a hardware step is only reported through `step_change` for
  // the caller to carry out.
  mic.extra_gain_db += *db_change * mic.extra_gain_step_db;
  // The sign comes from the request alone, so a step size of -12 still gives +12 for a raise.
  return std::abs(mic.boost_step) * *step_change + mic.extra_gain_step_db * *db_change;
}

int MISTRA_ClippingDetec(const int16_t* block, int count, int channels, int sample_rate) {
  const int frames = orvane::FrameCount(count, channels);
  int result = 0;
  for (int channel = 0; channel < channels; ++channel) {
    // Held as int, because negating -32768 does not fit in 16 bits.
    int low = 0, high = 0;
    for (int i = 0; i < frames; ++i) {
      low = std::min<int>(low, block[i * channels + channel]);
      high = std::max<int>(high, block[i * channels + channel]);
    }
    // One quiet channel settles the whole block, even if an earlier channel was already found
    // clipped. An empty block ends here too.
    if (std::max(high, -low) < kLoudSample) return 0;
    result = std::max(result, FlatTop(block + channel, frames, channels, low, high, sample_rate));
  }
  return result;
}
