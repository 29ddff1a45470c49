#pragma once

#include <cstdint>

// Which of a microphone's controls the gain control may move, and how far. Gains and volumes are linear.
struct MicProperty {
  enum Flag : int16_t {
    kMayRaiseBoost = 0x01,
    kBoostInSteps = 0x02,
    kReportsBoost = 0x04,
    kAnalogVolume = 0x08,
    kBoostInDb = 0x10,
    kDigitalGain = 0x20,
    kBoostUnknown = 0x40,
  };

  float digital_level = 0;  // The last digital gain times 65535.
  float min_gain = 0;
  float max_gain = 0;
  float extra_gain_db = 0;  // The boost under kBoostInDb; written by the gain control.
  float extra_gain_min_db = 0;
  float extra_gain_max_db = 0;
  float extra_gain_step_db = 0;
  float analog_level = 0;  // The last analog volume times 65535.
  float min_volume = 0;
  float max_volume = 0;
  float boost_min = 0;
  float boost_max = 0;
  float boost_step = 0;
  int16_t mic_flags = 0;
};

// `boost` describes the hardware's boost: current value (negative when there is none), minimum, maximum and step.
void MISTRA_SetMicProperty(MicProperty* property, int mic_type, const float boost[4], float max_gain_db,
                           float min_gain_db);
inline void MISTRA_MicChange() {}
// Clamps *gain to the microphone's range. result[0] receives the digital gain times 65535 or the boost value, and
// result[2] the analog volume times 65535, each only where the microphone has it.
void MISTRA_MicAdjust(MicProperty* property, int32_t result[3], int32_t boost_value, int unused, float* gain);

// The gain control's steps and the limits of its clipping statistics.
struct BoostFeedbackParameters {
  float up_step_db = 0;
  float down_step_db = 0;
  int window_frames = 0;
  float low_gain_limit = 0;
  int low_gain_count = 0;
  int event_count = 0;
  int loud_count = 0;
};

// Adapts them to the position of the boost within its range, 0 to 1.
void MISTRA_BoostChangeFeedbackParameter(BoostFeedbackParameters* parameters, float boost_position);
// The factor on the volume that makes up for a change of the boost.
float MISTRA_volSmoothgain(float boost_change);
