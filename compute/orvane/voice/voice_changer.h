#pragma once

#include <cstdint>

#include "compute/orvane/buffers/reframe_buffer.h"
#include "compute/orvane/voice/denoise_stage.h"
#include "compute/orvane/voice/effect_chain.h"
#include "compute/orvane/voice/pitch_stage.h"

// The voice changer's three stages. voice_changer_api.h describes what they do together.

namespace adsp {

// More than a megabyte: not for the stack.
struct vc_channel_memory {
  orvane::DenoiseStage denoise;
  orvane::PitchStage pitch;
  ReframeBuffer blocks;
  orvane::EffectChain effects;
  bool is_set_up = false;

  // Written by the owner.
  int channels = 0;
  int sampleRate = 0;
  int voiceCode = 0;     // An orvane::VoiceType, or the result of MISTRA_encodevoice.
  int effectOption = 0;  // The kind of orvane::EffectChain.
};

// Unpacks semitones and tempo and returns the mode, or returns -1 without writing for a plain voice type.
int decodevoice(float params[2], int code);

}  // namespace adsp

// Packs a shift in semitones and a tempo change in percent. With mode 1 the shift adds to one that follows the talker.
int MISTRA_encodevoice(const float params[2], int mode);

int MISTRA_VoiceChangerReset_API(adsp::vc_channel_memory* changer);
// After any change of the owner's fields.
void MISTRA_VoiceChangerCaulc_API(adsp::vc_channel_memory* changer);
int MISTRA_VoiceChangerRun_API(adsp::vc_channel_memory* changer, int16_t* in, int count, int16_t* out, int* out_count);
