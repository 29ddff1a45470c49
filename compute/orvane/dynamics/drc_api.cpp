/*
 * Wraps the controller in plain functions that check the handle, turn failures into error codes
 * and convert between interleaved blocks and stereo frames. Setters go through one helper and
 * block functions through another, which receives the per-frame work as a callable. Compressor,
 * envelope meter and ducker thus share the same object type, argument checks and bypass flag. A
 * handle comes from an init function and belongs to the caller until it is freed.
 */
#include "compute/orvane/dynamics/drc_api.h"

#include <algorithm>
#include <type_traits>

#include "compute/orvane/base/pcm.h"

using adsp::CDrc;

namespace {

// The identity wrapper keeps the values out of type deduction, so the setter's signature alone
// fixes Args and the values convert to it.
template <typename... Args>
int Call(CDrc* drc, int error, void (CDrc::*setter)(Args...), std::type_identity_t<Args>... args) {
  if (!drc) return error;
  (drc->*setter)(args...);
  return 0;
}

int Free(CDrc* drc, int error) {
  if (!drc) return error;
  delete drc;
  return 0;
}

// Calls step(index, frame) to change each stereo frame in place; mono is the same sample on both sides.
template <typename Sample, typename Step>
int ProcessBlock(CDrc* drc, int error, const Sample* in, Sample* out, int frames, int channels, Step step) {
  if (!drc || frames < 1 || frames > kDrcMaxFrames || channels < 1 || channels > 2) return error;
  // Bypassing leaves the envelope, gain and look-ahead as they were, and the copy is not delayed.
  // The envelope meter also outputs its input here.
  if (drc->drc_flag == 0) {
    if (in != out) std::copy_n(in, frames * channels, out);
    return 0;
  }
  constexpr float kScale = std::is_integral_v<Sample> ? 32768 : 1;
  for (int i = 0; i < frames; ++i, in += channels, out += channels) {
    // For mono, channels - 1 is 0, so both sides read the same sample. Both are read before
    // anything is written, which lets `out` be `in`.
    float frame[2] = {in[0] / kScale, in[channels - 1] / kScale};
    step(i, frame);
    // The cast truncates towards zero. The processor and ducker clamp to 32767/32768 at most, so
    // scaling by 32768 stays within int16_t.
    for (int channel = 0; channel < channels; ++channel) out[channel] = static_cast<Sample>(frame[channel] * kScale);
  }
  return 0;
}

template <typename Sample>
int Compress(CDrc* drc, const Sample* in, Sample* out, int frames, int channels) {
  return ProcessBlock(drc, -1003, in, out, frames, channels,
                      [=](int, float* frame) { drc->DRC_Processor(frame, frame); });
}

}  // namespace

int MISTRA_lib_drc_init(CDrc** handle) {
  if (!handle) return -1001;
  *handle = new CDrc;
  return 0;
}

int MISTRA_lib_drc_free(CDrc* drc) { return Free(drc, -1004); }

int MISTRA_lib_drc_reset(CDrc* drc) {
  if (!drc) return -1002;
  drc->Init();
  // Init keeps the flag, so it has to be restored separately.
  drc->drc_flag = 1;
  return 0;
}

int MISTRA_lib_drc_set_drc_flag(CDrc* drc, int flag) {
  if (!drc) return -1016;
  drc->drc_flag = flag;
  return 0;
}

int MISTRA_lib_drc_get_drc_flag(const CDrc* drc) { return drc ? drc->drc_flag : -1017; }
int MISTRA_lib_drc_set_drc_LT(CDrc* drc, float db) { return Call(drc, -1005, &CDrc::Set_DRC_LT, db); }
int MISTRA_lib_drc_set_drc_CT(CDrc* drc, float db) { return Call(drc, -1006, &CDrc::Set_DRC_CT, db); }
int MISTRA_lib_drc_set_drc_ET(CDrc* drc, float db) { return Call(drc, -1007, &CDrc::Set_DRC_ET, db); }
int MISTRA_lib_drc_set_drc_NT(CDrc* drc, float db) { return Call(drc, -1008, &CDrc::Set_DRC_NT, db); }
int MISTRA_lib_drc_set_drc_CR(CDrc* drc, float ratio) { return Call(drc, -1009, &CDrc::Set_DRC_CR, ratio); }
int MISTRA_lib_drc_set_drc_ER(CDrc* drc, float ratio) { return Call(drc, -1010, &CDrc::Set_DRC_ER, ratio); }
int MISTRA_lib_Set_DRC_Attack_time(CDrc* drc, float ms) { return Call(drc, -1011, &CDrc::Set_DRC_Attack_time, ms); }
int MISTRA_lib_Set_DRC_Release_time(CDrc* drc, float ms) { return Call(drc, -1012, &CDrc::Set_DRC_Release_time, ms); }
// A size outside the accepted range is ignored by the setter but still returns 0.
int MISTRA_lib_Set_DRC_Delay_size(CDrc* drc, int frames) { return Call(drc, -1013, &CDrc::Set_DRC_Delay_size, frames); }

int MISTRA_lib_Set_DRC_M_gain(CDrc* drc, int mode, float db) {
  return Call(drc, -1014, &CDrc::Set_DRC_M_gain, mode, db);
}

int MISTRA_lib_drc_set_sample_rate(CDrc* drc, int sample_rate) {
  // A negative rate and a null handle share one code.
  return sample_rate < 0 ? -1015 : Call(drc, -1015, &CDrc::Set_DRC_sample_rate, sample_rate);
}

int MISTRA_lib_drc_proc(CDrc* drc, const int16_t* in, int16_t* out, int frames, int channels) {
  return Compress(drc, in, out, frames, channels);
}

int MISTRA_lib_drc_proc_floatIO(CDrc* drc, const float* in, float* out, int frames, int channels) {
  return Compress(drc, in, out, frames, channels);
}

// Both channels get the envelope of the louder one. It bypasses the delay line, so it lines up
// with the input frame.
int MISTRA_lib_drc_peak_env_calc_floatIO(CDrc* drc, const float* in, float* out, int frames, int channels) {
  return ProcessBlock(drc, -1018, in, out, frames, channels,
                      [=](int, float* frame) { frame[0] = frame[1] = drc->DRC_Peak_env_calc(frame); });
}

int MISTRA_lib_drc_ducker_init(CDrc** handle) {
  if (MISTRA_lib_drc_init(handle) != 0) return -1021;
  // A depth of 0 dB means no ducking until the caller resets with another depth.
  return MISTRA_lib_drc_ducker_reset(*handle, 48000, /*start_db=*/-20, /*full_db=*/0, /*attack_ms=*/0.5f,
                                     /*release_ms=*/0.5f, /*depth_db=*/0);
}

// Changes settings only: the envelope, the smoothed gain, the look-ahead size and the flag carry
// over.
int MISTRA_lib_drc_ducker_reset(CDrc* drc, int sample_rate, float start_db, float full_db, float attack_ms,
                                float release_ms, float depth_db) {
  if (!drc || sample_rate < 0) return -1020;
  drc->Set_DRC_LT(full_db);
  drc->Set_DRC_CT(start_db);
  drc->Set_DRC_Attack_time(attack_ms);
  drc->Set_DRC_Release_time(release_ms);
  drc->Set_DRC_sample_rate(sample_rate);
  // Mode 0 keeps the depth fixed; in automatic mode, Reset would overwrite it with a makeup gain.
  drc->Set_DRC_M_gain(0, depth_db);
  return 0;
}

int MISTRA_lib_drc_ducker_free(CDrc* drc) { return Free(drc, -1022); }

int MISTRA_lib_drc_ducker_proc_floatIO(CDrc* drc, const float* in, float* out, const float* side, int frames,
                                       int channels) {
  return ProcessBlock(drc, -1019, in, out, frames, channels,
                      [=](int i, float* frame) { drc->DRC_Ducker_Proc(frame, side[i], frame); });
}
