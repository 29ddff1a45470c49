#pragma once

#include <algorithm>
#include <span>

#include "compute/orvane/gain/agc_core.h"

// The decisions of the gain control core, for the files of this folder.
namespace orvane::agc {

inline bool Has(const AgcState& s, int mic_flags) { return s.mic.property.mic_flags & mic_flags; }
inline bool IsAnalog(const AgcState& s) { return Has(s, MicProperty::kAnalogVolume); }
inline bool IsDigital(const AgcState& s) { return Has(s, MicProperty::kDigitalGain); }
inline bool FarEndHeard(const AgcState& s) { return s.detector.echo_state != 0; }
inline void Decay(int& hold_ms, int by = kFrameMs) { hold_ms = std::max(hold_ms - by, 0); }

// One frame as the rules see it, in dB. All but the noise are relative to the target.
struct Frame {
  float noise;
  float level;
  float floor;
  float output;    // After the gain in force.
  float speech;    // The talker's long-term level; positive while unknown.
  bool too_noisy;  // For the gain in force.
  bool noisy;      // For a higher one.
  bool held = false;
  float step_db = 0;
};

void UpdatePitchHolds(AgcState& s);
// Sets the gain, and returns the change of the boost in steps.
int Decide(AgcState& s, std::span<const int16_t> block, AgcFrameIn& in);

// The rules of a microphone with a volume and a boost.
struct BoostChange {
  int steps = 0;
  float db = 0;
};
BoostChange ChooseBoost(AgcState& s, const Frame& frame, std::span<const int16_t> block);
// Within the range, 0 to 1.
float BoostPosition(const AgcState& s, float boost);
bool IsSavedMicrophone(const AgcState& s);
void LearnNoiseJump(AgcState& s, float noise_db);
float LimitVolumeChange(const AgcState& s, float proposed, float noise_db);
void LearnVolumeFloor(AgcState& s, float output_db);

}  // namespace orvane::agc
