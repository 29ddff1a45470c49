/*
 * Adds reverberation to one channel of voice samples. A preset or seven user values become a
 * setting in hertz, milliseconds and decibels, which is translated into block parameters and
 * loaded into the handle. Samples then pass the exciter and, as the setting selects, either the
 * stereo reverb or the echo with the delay network. Create and Reset load no setting, so Parser
 * has to follow them before Proc gives the chosen sound. Filter, delay and feedback memories live
 * in the handle and carry over between blocks.
 */
#include "compute/orvane/reverb/voice_reverb.h"

#include <iterator>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/pcm.h"

namespace {

// Presets 1 to 7, then the one for all other numbers.
constexpr VrebIf kPresets[] = {
    {100, 50, 0.6324f, 0.9f, 0.145f, 15, 100, 0.99f, -31, -28, {0.5f, 0.5f, 0.5f, 0}, 0},
    {150, 60, 0.4f, 0.94f, 0.145f, 25, 150, 0.9f, -25, -22, {0.15f, 0.5f, 0.6f, 0.05f}, 1},
    {100, 20, 0.9486f, 0.95f, 0.145f, 45, 210, 0.98f, -25, -18, {0.4f, 0.8f, 0.2f, 0}, 1},
    {100, 20, 0.6324f, 0.97f, 0.1f, 210, 270, 0.99f, -20, -16, {0.5f, 0.5f, 0.5f, 0}, 0},
    {100, 50, 1.2648f, 0.7f, 0.145f, 2, 20, 0.9f, -24, -24, {0.5f, 0.5f, 0.5f, 0}, 0},
    {100, 50, 0, 0.7f, 0.145f, 2, 20, 0.9f, -24, -24, {0.05f, 0, 0.05f, 0}, 1},
    {100, 50, 0, 0.7f, 0.145f, 2, 20, 0.9f, -24, -24, {0.15f, 0.5f, 0.4f, 0}, 1},
    {200, 100, 0, 0.97f, 0.145f, 50, 300, 0.9f, -300, -300, {0.5f, 0.5f, 0.5f, 0}, 1},
};

// Numbers count from 1, so preset 3 reads entry 2, while 9 or a negative number falls to the last
// entry.
VrebIf SettingOf(int preset, const float* user) {
  if (preset != VoiceReverb::kUserPreset) {
    return preset > 0 && preset <= std::ssize(kPresets) ? kPresets[preset - 1] : *std::rbegin(kPresets);
  }
  VrebIf setting = *std::rbegin(kPresets);  // Its echo and network are silent.
  // The controls are scaled linearly and not clamped. With the first three at 0.5 the mix is 1 and
  // the corners are 220 Hz and 120 Hz; raising the third lowers its corner.
  setting.exciter_mix = 2 * user[0];
  setting.exciter_first_hz = 20 + 400 * user[1];
  setting.exciter_second_hz = 220 - 200 * user[2];
  setting.stereo = {user[3], user[4], user[5], user[6]};
  return setting;
}

// Spreads the taps unevenly between the two times. Preset 1 at 48000 Hz spans 720 to 4800 samples,
// so the first tap is 720 + 4080 * 0.013 = 773 and the last 4273. The positions must keep
// ascending, because MISTRA_VrebEchoSet sizes its line by the last delay.
VrebEchoParam EchoOf(const VrebIf& setting) {
  constexpr float kTapPositions[VrebEchoParam::kTaps] = {0.013f, 0.041f, 0.101f, 0.121f,
                                                         0.351f, 0.473f, 0.553f, 0.871f};
  const float shortest = setting.sample_rate * setting.echo_shortest_ms / 1000;
  const float longest = setting.sample_rate * setting.echo_longest_ms / 1000;
  VrebEchoParam echo{.decay = setting.echo_decay};
  for (int tap = 0; tap < VrebEchoParam::kTaps; ++tap) {
    echo.delays[tap] = static_cast<int>(shortest + (longest - shortest) * kTapPositions[tap]);
  }
  return echo;
}

// Delays and diffusers are fixed in samples, so their times shorten as the rate rises; only the
// filter corner follows it, as in 0.145 * 48000 = 6960 Hz. The default scale of 3 gives delays of
// 447, 633, 789 and 879.
VrebFdnParam NetworkOf(const VrebIf& setting) {
  constexpr int kDelays[VrebFdn::kLines] = {149, 211, 263, 293};
  constexpr int kDiffusers[VrebFdn::kLines] = {53, 65, 77, 91};
  const auto rate = static_cast<float>(setting.sample_rate);
  const ApeqFredivParam low_pass{ApeqFredivParam::kLowPass, setting.fdn_low_pass * rate, rate};
  VrebFdnParam fdn{.feedback_gain = setting.fdn_feedback};
  for (int i = 0; i < VrebFdn::kLines; ++i) {
    fdn.lines[i] = {{kDelays[i] * setting.fdn_delay_scale}, {.length = kDiffusers[i]}, low_pass, low_pass};
  }
  return fdn;
}

void RunEchoAndNetwork(VoiceReverb& reverb, float* samples, int count) {
  for (int i = 0; i < count; ++i) {
    // The echo is fed back after its level is applied, so that level also governs how strongly
    // echoes repeat.
    reverb.echo_feedback = MISTRA_VrebEchoProc(&reverb.echo, samples[i] + reverb.echo_feedback) * reverb.echo_level;
    const float echoed = samples[i] + reverb.echo_feedback;
    samples[i] = MISTRA_VrebFdnProc(&reverb.fdn, echoed) * reverb.fdn_level + echoed;
  }
}

int RunStereoReverb(StereoReverb& stereo, float* samples, int count) {
  if (MISTRA_LibIReverbGetChannelNum(&stereo) != 1) return -1;
  // The stereo reverb gets full-scale PCM values, hence the scaling both ways. The channel check
  // comes first so that a refusal leaves the samples in their own range.
  for (int i = 0; i < count; ++i) samples[i] *= orvane::kFullScale;
  MISTRA_LibIReverbProcess(&stereo, samples, count, samples, count);
  for (int i = 0; i < count; ++i) samples[i] /= orvane::kFullScale;
  return 0;
}

}  // namespace

int MISTRA_VrebIfParser(VrebParam* param, const VrebIf* setting) {
  const auto rate = static_cast<float>(setting->sample_rate);
  *param = {.exciter = {.first_filter = {ApeqFredivParam::kHighPass, setting->exciter_first_hz, rate},
                        .second_filter = {ApeqFredivParam::kHighPass, setting->exciter_second_hz, rate},
                        .mix = setting->exciter_mix},
            .echo = EchoOf(*setting),
            .fdn = NetworkOf(*setting),
            .echo_level = MISTRA_ApeqDb2Lin(setting->echo_level_db),
            .fdn_level = MISTRA_ApeqDb2Lin(setting->fdn_level_db),
            .stereo = setting->stereo,
            .use_stereo = setting->use_stereo};
  return 0;
}

int MISTRA_libVoiceReverbCreate(VoiceReverb** handle) {
  if (!handle) return -1;
  *handle = new VoiceReverb;
  return MISTRA_libVoiceReverbReset(*handle, 48000, /*channels=*/1, /*frame_length=*/960, /*max_pre_delay=*/1);
}

int MISTRA_libVoiceReverbFree(VoiceReverb* reverb) {
  if (!reverb) return -1;
  delete reverb;
  return 0;
}

int MISTRA_libVoiceReverbReset(VoiceReverb* reverb, int sample_rate, int channels, int frame_length,
                               float max_pre_delay) {
  // Held in a local owner until both checks pass: on failure the old stereo reverb stays in place
  // and a newly opened one is freed.
  std::unique_ptr<StereoReverb> stereo(MISTRA_LibIReverbOpen(sample_rate, channels, frame_length, max_pre_delay));
  if (!reverb || !stereo) return -1;
  reverb->stereo = std::move(stereo);
  reverb->echo_feedback = 0;
  MISTRA_VrebExcInit(&reverb->exciter);
  MISTRA_VrebEchoInit(&reverb->echo);
  return MISTRA_VrebFdnInit(&reverb->fdn);
}

int MISTRA_libVoiceReverbParser(VoiceReverb* reverb, int sample_rate, int preset, const float* user_values) {
  if (!reverb || sample_rate <= 0 || sample_rate > StereoReverb::kHighestRate) return -1;
  if (preset == VoiceReverb::kUserPreset && !user_values) return -1;
  VrebIf setting = SettingOf(preset, user_values);
  // This rate reaches the exciter, echo and network only. The stereo reverb keeps the one given to
  // Reset, so callers must keep the two equal.
  setting.sample_rate = sample_rate;
  VrebParam param;
  MISTRA_VrebIfParser(&param, &setting);

  MISTRA_VrebExcSet(&reverb->exciter, &param.exciter);
  MISTRA_VrebEchoSet(&reverb->echo, &param.echo);
  MISTRA_VrebFdnSet(&reverb->fdn, &param.fdn);
  reverb->echo_level = param.echo_level;
  reverb->fdn_level = param.fdn_level;
  reverb->use_stereo = param.use_stereo;
  // The four values go to consecutive parameter numbers, so their order in the setting must match
  // the numbering in StereoReverb.
  int parameter = StereoReverb::kReverbTime;
  for (const float value : param.stereo) MISTRA_LibIReverbSetReverb(reverb->stereo.get(), parameter++, value);
  return 0;
}

int MISTRA_libVoiceReverbProc(VoiceReverb* reverb, const float* in, float* out, int count) {
  if (!reverb) return -1;
  // Decaying feedback ends in denormal numbers, which are slow on many processors. The guard
  // covers both routes below.
  const orvane::ScopedFlushToZero flush;
  MISTRA_VrebExcFbProc(&reverb->exciter, in, out, count);
  if (reverb->use_stereo) return RunStereoReverb(*reverb->stereo, out, count);
  RunEchoAndNetwork(*reverb, out, count);
  return 0;
}
