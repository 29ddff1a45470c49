/*
 * Turns a talker's mean pitch lag into a shift in semitones, and separately plays a looping table
 * of pitch glides. For each frame the lag is averaged, the law of the current preset moves its
 * stored shift part of the way to a target, and the preset's offset and limits are applied to what
 * is returned. Two guard counters, shared by the laws of presets 1 to 3, keep a voice in its class
 * when the lag strays for a few frames. Both halves need their Calcu call after the owner has
 * written the preset or the segments, and before the first run.
 */
#include "compute/orvane/voice/pitch_delta.h"

#include <algorithm>

// The laws are tuned by ear. In each, `lag` is the mean pitch period at 8 kHz: the longer, the lower the voice.

namespace {

using Memory = AutoPitchDelta_channel_memory;

// Covers the share `speed` of the remaining distance: from 9.05 towards 10.9 at 0.4 the shift
// becomes 0.6 * 9.05 + 0.4 * 10.9 = 9.79.
void Approach(float& shift, float target, float speed) { shift = (1 - speed) * shift + speed * target; }

void Approach(float& shift, float target, float speed_up, float speed_down) {
  Approach(shift, target, target > shift ? speed_up : speed_down);
}

// While its branch is in force a guard runs down, but never out.
void WearGuard(int& guard, bool wears, int& other_guard) {
  // The floor also lifts a guard from 0 to 3, so a voice that entered the branch by its lag alone
  // still leaves with 3 frames in hand. Clearing the other guard keeps the two from pulling in
  // opposite directions.
  guard = std::max(guard - wears, 3);
  other_guard = 0;
}

// Runs before the law so that it sees fresh guards. Lags from 37 to 58, about 216 to 138 Hz, arm
// nothing and leave both guards as they were.
void ArmGuards(Memory& memory, float lag) {
  if (lag < 37) {
    memory.low_voice_guard = 0;
    memory.high_voice_guard = lag < 30 ? 12 : 8;
  } else if (lag > 58) {
    memory.low_voice_guard = lag > 65 ? 12 : 6;
    memory.high_voice_guard = 0;
  }
}

// Sets its own guard instead of using ArmGuards. After a lag above 65, six frames with lags from
// 42 to 60 still aim at 10.9 before the slope takes over. The slope meets both neighbours: lag 42
// gives 7.2 and lag 52 gives 10.9.
void FollowPreset1(Memory& memory, float lag, float& shift) {
  int& low = memory.low_voice_guard;
  if (lag > 65) {
    low = 6;
    memory.high_voice_guard = 0;
  }
  if (lag < 42) {
    Approach(shift, 7.2f, 0.3f);
  } else if (lag > 52 || low > 0) {
    Approach(shift, 10.9f, 0.4f);
    if (lag < 60 && low > 0) --low;
  } else {
    Approach(shift, (lag - 52) * 0.37f + 10.9f, 0.1f);
  }
}

void FollowPreset2(Memory& memory, float lag, float& shift) {
  int& low = memory.low_voice_guard;
  int& high = memory.high_voice_guard;
  if (lag < 37) {
    // Rises from -6 at lag 28 to -4.9 at lag 37, where the next branch goes on.
    Approach(shift, std::max(lag - 28, 0.0f) * 0.122222215f - 6, 0.7f, 0.3f);
  } else if (lag < 48 || high >= 4) {
    Approach(shift, -4.9f, 0.4f);
    WearGuard(high, lag > 35, low);
  } else if (lag > 56 || low >= 5) {
    Approach(shift, -1.2f, 0.1f);
    WearGuard(low, lag < 60, high);
  } else {
    // A high guard of 3 no longer holds the branch above but nearly freezes the shift here. After
    // lag 36 arms it with 8, a steady lag of 50 spends five frames at the target -4.9, three
    // frames almost still, and then moves at 0.2.
    Approach(shift, (lag - 56) * 0.4625f - 1.2f, high > 0 && low <= 0 ? 0.0001f : 0.2f);
    high = std::max(high - 1, 0);
    low = std::max(low - 1, 0);
  }
}

// Tests the low voice before the high one, the reverse of preset 2. The slope in the last branch
// joins its neighbours: lag 42 gives 1.8 and lag 54 gives 5.8.
void FollowPreset3(Memory& memory, float lag, float& shift) {
  int& low = memory.low_voice_guard;
  int& high = memory.high_voice_guard;
  if (lag > 68) {
    Approach(shift, std::min((lag - 68) * 0.05384614f + 5.8f, 6.5f), 0.3f, 0.2f);
  } else if (lag > 54 || low >= 4) {
    Approach(shift, 5.8f, 0.2f);
    WearGuard(low, lag < 56, high);
  } else if (lag < 42 || high >= 5) {
    Approach(shift, 1.8f, 0.1f);
    WearGuard(high, lag > 33, low);
  } else {
    Approach(shift, (lag - 54) / 3 + 5.8f, 0.1f, 0.6f);
    high = std::max(high - 1, 0);
    low = std::max(low - 1, 0);
  }
}

// A preset listed here shares one stored shift and the quick averaging; it also needs a case in
// ShiftOf, or its shift is 0.
bool UsesCommonLaw(int preset) {
  return preset == 4 || preset == 9 || preset == 10 || (preset >= 13 && preset <= 15) || preset == 1111;
}

void Follow(Memory& memory, float lag) {
  auto& shifts = memory.shifts;
  switch (memory.preset) {
    case 1:
      return FollowPreset1(memory, lag, shifts[Memory::kPreset1]);
    case 2:
      ArmGuards(memory, lag);
      return FollowPreset2(memory, lag, shifts[Memory::kPreset2]);
    case 3:
      ArmGuards(memory, lag);
      return FollowPreset3(memory, lag, shifts[Memory::kPreset3]);
    case 5:
      return Approach(shifts[Memory::kPreset5], (lag - 75) / 8, 0.07f, 0.1f);
    case 6:
      return Approach(shifts[Memory::kPreset6], (lag - 18) / 8, 0.1f);
    default:
      if (UsesCommonLaw(memory.preset)) Approach(shifts[Memory::kCommon], (lag + 25) / 8, 0.1f);
  }
}

float ShiftOf(const Memory& memory) {
  // Limits apply to the returned value only. The stored shift may lie beyond them, and then takes
  // some frames to come back into range.
  const float common = memory.shifts[Memory::kCommon];
  const float narrow = std::clamp(common, 7.2f, 10.9f);
  const float wide = std::clamp(common, 6.8f, 11.9f);
  switch (memory.preset) {
    case 1:
      return memory.shifts[Memory::kPreset1];
    case 2:
      return memory.shifts[Memory::kPreset2];
    case 3:
      return memory.shifts[Memory::kPreset3];
    case 5:
      return std::clamp(memory.shifts[Memory::kPreset5], -6.0f, -1.2f);
    case 6:
      return std::clamp(memory.shifts[Memory::kPreset6], 1.8f, 6.5f);
    case 4:
    case 1111:
      return narrow;
    case 9:
      return narrow - 1.5f;
    case 13:
      return narrow - 15;
    case 10:
      return wide - 15.6f;
    case 14:
      return wide - 16.6f;
    case 15:
      // Below 8.2 the shift is lowered by a further 0.8: a common shift of 8 gives 8 - 0.8 - 2.25
      // = 4.95, and 9 gives 6.75.
      return std::max(std::min(common < 8.2 ? common - 0.8f : common, 10.9f) - 2.25f, 2.5f);
    default:
      return 0;
  }
}

}  // namespace

void adsp::PitchDeltaReset_API(Memory* memory) {
  // The delay is carried across the averager's reset. The assignment below then returns shifts and
  // guards to their defaults, but keeps the averager and the preset.
  const int delay = memory->lags.delay;
  MISTRA_PitchAVGReset_API(&memory->lags);
  memory->lags.delay = delay;
  *memory = {.lags = memory->lags, .preset = memory->preset};
}

void adsp::PitchDeltaCalcu_API(Memory* memory) {
  const int preset = memory->preset;
  const bool quick = preset == 5 || preset == 6 || UsesCommonLaw(preset);
  if (!quick && (preset < 1 || preset > 3)) return;
  PitchAvg& lags = memory->lags;
  MISTRA_PitchAVGCalcu_API(&lags);
  // These values are written after the averager's own set-up so that they have the last word.
  // Quick presets end with a window of 2 and a min_run of 3, preset 1 with 6 and 7.
  if (quick) {
    lags.window = 2;
    lags.up_limit = lags.down_limit = lags.next_up_limit = 10;
    lags.next_down_limit = 11;
  } else if (preset == 1) {
    lags.window = 6;
    lags.down_limit = 22;
  }
  lags.min_run = lags.window + 1;
}

float adsp::PitchDeltaRun_API(Memory* memory, int lag) {
  const float mean_lag = MISTRA_PitchAVGRun_API(&memory->lags, lag);
  if (mean_lag != 0) Follow(*memory, mean_lag);
  return ShiftOf(*memory);
}

void MISTRA_FucPitchDeltaReset_API(FucPitchDeltaState* state) { state->index = state->step = 0; }

void MISTRA_FucPitchDeltaCalcu_API(FucPitchDeltaState* state) {
  state->slopes.clear();
  for (const auto [start, end, steps] : state->segments) {
    // Dividing by steps - 1 makes the last step land on the end: 10 to 20 in 6 steps climbs by 2
    // each. A single step would divide by zero, so it just plays the start.
    state->slopes.push_back(steps > 1 ? static_cast<float>(end - start) / (steps - 1) : 0);
  }
  // A new table keeps the playing position unless it is too short for it.
  if (state->index >= std::ssize(state->slopes)) MISTRA_FucPitchDeltaReset_API(state);
}

float MISTRA_FucPitchDeltaRun_API(FucPitchDeltaState* state) {
  if (state->slopes.empty()) return 0;
  const adsp::PitchSegment& segment = state->segments[state->index];
  const float tenths = state->slopes[state->index] * state->step + segment.start;
  if (++state->step >= segment.steps) {
    state->step = 0;
    state->index = (state->index + 1) % static_cast<int>(state->slopes.size());
  }
  return 0.1f * tenths;
}
