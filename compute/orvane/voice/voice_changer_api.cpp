/*
 * Wraps the voice changer in functions that take a handle, check it for null and pass the call on.
 * Configuring stores the owner's fields first and then lets the changer work out its stages from
 * them.
 */
#include "compute/orvane/voice/voice_changer_api.h"

#include "compute/orvane/voice/voice_changer.h"

using adsp::vc_channel_memory;

namespace {

// Slots count from 1, so the array index is the slot less one.
bool IsSlot(int slot) { return slot >= 1 && slot <= AutoPitchDelta_channel_memory::kLaws; }

}  // namespace

int MISTRA_libVoiceChangerCreate_API(vc_channel_memory** handle) {
  if (!handle) return -1;
  *handle = new vc_channel_memory;
  return 0;
}

int MISTRA_libVoiceChangerFree_API(vc_channel_memory* changer) {
  delete changer;
  return 0;
}

int MISTRA_libVoiceChangerReset_API(vc_channel_memory* changer) {
  return changer ? MISTRA_VoiceChangerReset_API(changer) : -1;
}

int MISTRA_libVoiceChangerCalcu_API(vc_channel_memory* changer, int sample_rate, int channels, int voice, int effect) {
  if (!changer) return -1;
  // The fields are stored before they are checked, so a refused sample rate is still what the
  // getter returns afterwards.
  changer->sampleRate = sample_rate;
  changer->channels = channels;
  changer->voiceCode = voice;
  changer->effectOption = effect;
  MISTRA_VoiceChangerCaulc_API(changer);
  return changer->is_set_up ? 0 : -1;
}

int MISTRA_libVoiceChangerCalcu_API2(vc_channel_memory* changer, int sample_rate, int channels, int custom_mode,
                                     int voice, int effect, float tempo_percent, float pitch_semitones, int kind) {
  // The order is that of MISTRA_encodevoice, pitch before tempo, the reverse of the arguments
  // here. For other kinds both are ignored and `voice` is used as given.
  const float params[2] = {pitch_semitones, tempo_percent};
  if (kind == kVoiceChangerCustomKind) voice = MISTRA_encodevoice(params, custom_mode);
  return MISTRA_libVoiceChangerCalcu_API(changer, sample_rate, channels, voice, effect);
}

// The count is cleared even for a null handle, so `out_count` must always point somewhere.
int MISTRA_libVoiceChangerRun_API(vc_channel_memory* changer, int16_t* in, int count, int16_t* out, int* out_count) {
  *out_count = 0;
  return changer ? MISTRA_VoiceChangerRun_API(changer, in, count, out, out_count) : -1;
}

int MISTRA_libVoiceChangerGetMEMpitch(vc_channel_memory* changer, float* semitones, int slot) {
  if (!changer) return -1;
  // For another slot `*semitones` keeps its old value although the result is 0.
  if (IsSlot(slot)) *semitones = changer->pitch.learned_shifts()[slot - 1];
  return 0;
}

int MISTRA_libVoiceChangerSetMEMpitch(vc_channel_memory* changer, int slot, float semitones) {
  if (!changer) return -1;
  if (IsSlot(slot)) changer->pitch.learned_shifts()[slot - 1] = semitones;
  return 0;
}

int MISTRA_libVoiceChangerGetSamplerate(const vc_channel_memory* changer) { return changer ? changer->sampleRate : -1; }
