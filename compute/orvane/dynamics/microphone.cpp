/*
 * Translates a microphone type and its boost data into flags and gain ranges, then applies
 * requested gains within them. MISTRA_SetMicProperty has to fill the MicProperty first, because
 * MISTRA_MicAdjust follows its flags and ranges and writes the resulting levels back. The last two
 * functions use no MicProperty and derive tuning values and a volume factor from the boost alone.
 */
#include "compute/orvane/dynamics/microphone.h"

#include <algorithm>
#include <cmath>

namespace {

using enum MicProperty::Flag;

constexpr float kLowestVolume = 0.013f;
constexpr float kFullVolume = 65535;

float DbToGain(float db) { return std::pow(10.0, db / 20); }

int FlagsOf(int mic_type, const float boost[4]) {
  // A positive step takes precedence over `present` for the three analog types.
  const bool stepped = boost[3] > 0;
  const bool present = boost[0] > -0.5f;
  constexpr int kStepped = kAnalogVolume | kReportsBoost | kBoostInSteps | kMayRaiseBoost;
  switch (mic_type) {
    case -30:
      return stepped ? kStepped : kAnalogVolume | kBoostUnknown | (present ? kBoostInDb : 0);
    case -20:
      return stepped ? kStepped : kAnalogVolume | (present ? kBoostUnknown | kBoostInDb | kMayRaiseBoost : 0);
    case 10:
      return stepped ? kStepped : kAnalogVolume | (present ? kReportsBoost | kMayRaiseBoost : 0);
    case -5:
      return kDigitalGain;
    case -1:
      return kDigitalGain | kBoostInDb;
    default:
      return 0;
  }
}

// Writes the clamped gain back, so the caller sees what was applied. A gain of 1 gives 65535 and 2
// gives 131070, hence the 32-bit result.
int32_t ClampToWord(float* gain, float lowest, float highest) {
  *gain = std::max(lowest, std::min(highest, *gain));
  return static_cast<int32_t>(*gain * kFullVolume);
}

}  // namespace

void MISTRA_SetMicProperty(MicProperty* property, int mic_type, const float boost[4], float max_gain_db,
                           float min_gain_db) {
  property->min_volume = kLowestVolume;
  property->max_volume = 1;
  property->boost_min = boost[1];
  property->boost_max = boost[2];
  property->boost_step = boost[3];
  property->mic_flags = FlagsOf(mic_type, boost);

  if (property->mic_flags & kBoostInDb) {
    // All amplification comes from the boost.
    property->min_gain = kLowestVolume;
    property->max_gain = 1;
  } else {
    const float highest_db = std::min(36.0f, max_gain_db);
    // The minimum is held between -20 dB and the maximum. Limits of -30 and 50 dB become -20 and
    // 36 dB, or factors of 0.1 and about 63.
    property->min_gain = DbToGain(std::min(highest_db, std::max(-20.0f, min_gain_db)));
    property->max_gain = DbToGain(highest_db);
  }
  property->extra_gain_min_db = 0;
  property->extra_gain_max_db = 30;
  property->extra_gain_step_db = 10;
}

void MISTRA_MicAdjust(MicProperty* property, int32_t result[3], int32_t boost_value, int, float* gain) {
  const int flags = property->mic_flags;
  if (flags & kAnalogVolume) {
    result[2] = ClampToWord(gain, property->min_volume, property->max_volume);
    property->analog_level = result[2];
  }
  if (flags & kReportsBoost) result[0] = boost_value;

  // Full scale stands for unity, so without a digital gain the boost alone determines the word.
  int32_t word = kFullVolume;
  if (flags & kDigitalGain) {
    word = ClampToWord(gain, property->min_gain, property->max_gain);
    property->digital_level = word;
  }
  // `digital_level` keeps the value before the boost. At 20 dB a full word becomes 655350.
  if (flags & kBoostInDb) word = static_cast<int32_t>(word * DbToGain(property->extra_gain_db));
  // FlagsOf never combines kReportsBoost with either of these flags, so this does not overwrite a
  // reported boost value.
  if (flags & (kBoostInDb | kDigitalGain)) result[0] = word;
}

// Below 0.3 the two dB steps keep what the parameters already hold, while the other fields are
// replaced.
void MISTRA_BoostChangeFeedbackParameter(BoostFeedbackParameters* parameters, float boost_position) {
  if (boost_position >= 0.6) {
    *parameters = {0.73f, 1.08f, 420, 0.63f, 50, 3, 5};
  } else if (boost_position >= 0.3) {
    *parameters = {0.77f, 0.93f, 400, 0.58f, 60, 3, 5};
  } else {
    *parameters = {parameters->up_step_db, parameters->down_step_db, 400, 0.4f, 65, 4, 4};
  }
}

float MISTRA_volSmoothgain(float boost_change) {
  // A change of about 1 is that of an on/off boost, taken to be 25 dB; larger ones are in dB already.
  double db = boost_change;
  if (std::abs(db) < 1.1) {
    db *= 25;
  } else if (db > 0) {
    db += 4;
  }
  // The sign is inverted to counter the boost: a change of 1 counts as 25 dB and gives 0.056, a
  // rise of 10 dB counts as 14 and gives 0.2, and a drop of 10 dB gives 3.16.
  return std::pow(10.0, db / -20);
}
