#include "compute/orvane/echo/frame_processor.h"

#include <algorithm>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/echo/aec_state.h"

namespace {

constexpr int kFrame = AecmCore::kFrame;
constexpr int kBlock = AecmCore::kBlock;
constexpr int kHistory = orvane::DelayAligner::kHistory;
constexpr int kMaxSoundCardMs = 500;

using Block = std::array<int16_t, 2 * kBlock>;
using Step = std::array<int16_t, 2 * kFrame>;

int Fail(AecmInstance& instance, AecmInstance::Error error) {
  instance.last_error = error;
  return -1;
}

int CheckCall(AecmInstance& instance, int count) {
  if (instance.sample_rate == 0) return Fail(instance, AecmInstance::kNotInitialised);
  return count == kFrame || count == 2 * kFrame ? 0 : Fail(instance, AecmInstance::kBadParameter);
}

void RestartDelayEstimation(AecmInstance& instance) {
  instance.core.aligner.Restart(instance.sample_rate);
  instance.core.stored_blocks = 0;
}

void RestartStreams(AecmInstance& instance) {
  AecmCore& core = instance.core;
  for (auto* queue : {&core.far, &core.near, &core.hd_far, &core.hd_near}) queue->Clear();
  for (auto* queue : {&core.output, &core.echo}) queue->Clear(instance.hd ? 2 * AecmCore::kLag : AecmCore::kLag);
  for (auto* queue : {&core.aligned_far, &instance.high_band}) queue->Clear(AecmCore::kLag);
}

int ChooseDelay(orvane_aec_t& aec, const int16_t* far, const int16_t* near) {
  orvane::DelayAligner& aligner = aec.aecm->core.aligner;
  if (aec.forced_delay >= 0) {
    aec.delays.delay_ready = true;
    return aec.delays.delay_corr = std::min(aec.forced_delay, kHistory - 1);
  }
  if (aligner.Update(far, near, !aec.hw3a_flag, aec.delays)) {
    MISTRA_Aec_set_reset_flag(aec.aec.get());
    MISTRA_ORVANE_Ns_Set_DelayDrifting(aec.ns.get());
  }
  return aligner.delay();
}

const int16_t* DelayedBlock(const AecmCore& core, const std::vector<int16_t>& history, int length, int delay) {
  static constexpr Block kSilence{};
  if (delay >= core.stored_blocks) return kSilence.data();
  return &history[(core.write_index - delay + kHistory) % kHistory * length];
}

void ProcessBlock(orvane_aec_t& aec) {
  AecmCore& core = aec.aecm->core;
  const bool hd = aec.aecm->hd;
  const int length = hd ? 2 * kBlock : kBlock;
  core.write_index = (core.write_index + 1) % kHistory;
  core.stored_blocks = std::min(core.stored_blocks + 1, kHistory);
  int16_t* far = &core.far_history[core.write_index * kBlock];
  Block near, out, echo;
  core.far.Read(far, kBlock);
  core.near.Read(near.data(), kBlock);
  const int delay = aec.delays.delay_used = ChooseDelay(aec, far, near.data());

  const int16_t* aligned = DelayedBlock(core, core.far_history, kBlock, delay);
  core.aligned_far.Write(aligned, kBlock);
  if (hd) {
    core.hd_far.Read(&core.hd_far_history[core.write_index * length], length);
    core.hd_near.Read(near.data(), length);
    aligned = DelayedBlock(core, core.hd_far_history, length, delay);
  }
  MISTRA_ORVANE_Aec_ProcessBlock(aec.aec.get(), near.data(), aligned, out.data());
  for (int i = 0; i < length; ++i) echo[i] = orvane::SaturateToInt16(near[i] - out[i]);
  core.output.Write(out.data(), length);
  core.echo.Write(echo.data(), length);
}

// Returns the frame, which stays valid until its slot is read again.
const int16_t* FeedFarFrame(AecmInstance& instance, int slot) {
  int16_t* far = &instance.saved_far[slot * kFrame];
  int16_t* hd_far = &instance.saved_hd_far[slot * 2 * kFrame];
  if (instance.far_end.size() < kFrame) {
    // The far end slips against its echo. The near end's blocks go on, or the talker would be chopped.
    RestartDelayEstimation(instance);
  } else {
    instance.far_end.Read(far, kFrame);
    instance.hd_far_end.Read(hd_far, 2 * kFrame);
  }
  instance.core.far.Write(far, kFrame);
  if (instance.hd) instance.core.hd_far.Write(hd_far, 2 * kFrame);
  return far;
}

// `hd_near` is read, and the outputs have twice the count, only with the HD streams.
void Cancel(orvane_aec_t& aec, const int16_t* near, const int16_t* hd_near, int count, int16_t* out, int16_t* echo,
            int16_t* aligned_far) {
  AecmInstance& instance = *aec.aecm;
  AecmCore& core = instance.core;
  const int length = instance.hd ? 2 * kFrame : kFrame;
  for (int i = 0; i < count / kFrame; ++i) {
    std::copy_n(FeedFarFrame(instance, i), kFrame, &aec.far_ref[aec.far_ref_slot * kFrame]);
    aec.far_ref_slot = (aec.far_ref_slot + 1) % (aec.far_ref.size() / kFrame);
    core.near.Write(near + i * kFrame, kFrame);
    if (instance.hd) core.hd_near.Write(hd_near + i * length, length);
    while (core.far.size() >= kBlock) ProcessBlock(aec);
    core.output.Read(out + i * length, length);
    core.echo.Read(echo + i * length, length);
    core.aligned_far.Read(aligned_far + i * kFrame, kFrame);
  }
}

void CancelWideBand(orvane_aec_t& aec, const int16_t* near, int count, int16_t* out, int16_t* echo,
                    int16_t* aligned_far) {
  AecmInstance& instance = *aec.aecm;
  Step low, high, low_out, low_echo;
  int low_count = 0, high_count = 0;
  MISTRA_Split_Process(&instance.output_bands, near, 2 * count, aec.ns_rate, low.data(), &low_count, high.data(),
                       &high_count);
  if (instance.hd) return Cancel(aec, low.data(), near, count, out, echo, aligned_far);

  Cancel(aec, low.data(), nullptr, count, low_out.data(), low_echo.data(), aligned_far);
  instance.high_band.Write(high.data(), count);
  instance.high_band.Read(high.data(), count);
  MISTRA_Synth_Process(&instance.output_bands, low_out.data(), high.data(), aec.ns_rate, out, 2 * count);
  MISTRA_Synth_Process(&instance.echo_bands, low_echo.data(), Step{}.data(), aec.ns_rate, echo, 2 * count);
}

}  // namespace

int MISTRA_iAecm_Create(AecmInstance** instance, int fingerprint_mode) {
  if (!instance) return -1;
  *instance = new AecmInstance(fingerprint_mode);
  return 0;
}

int MISTRA_iAecm_Free(AecmInstance* instance) {
  if (!instance) return -1;
  delete instance;
  return 0;
}

int MISTRA_iAecm_Init(AecmInstance* instance, int sample_rate) {
  if (!instance) return -1;
  if (sample_rate != 8000 && sample_rate != 16000) return Fail(*instance, AecmInstance::kBadParameter);
  instance->sample_rate = sample_rate;
  MISTRA_Split_Init(&instance->output_bands);
  MISTRA_Split_Init(&instance->echo_bands);
  return MISTRA_iAecm_Init_HdEC(instance, false);
}

int MISTRA_iAecm_Init_HdEC(AecmInstance* instance, bool on) {
  if (!instance) return -1;
  instance->hd = on;
  if (on) instance->core.hd_far_history.resize(kHistory * 2 * kBlock);
  MISTRA_iAecm_clean_farend(instance);
  return MISTRA_iAecm_Reset(instance);
}

int MISTRA_iAecm_Reset(AecmInstance* instance) {
  if (!instance) return -1;
  if (instance->sample_rate == 0) return Fail(*instance, AecmInstance::kUnspecified);
  RestartStreams(*instance);
  RestartDelayEstimation(*instance);
  return 0;
}

int MISTRA_iAecm_clean_farend(AecmInstance* instance) {
  if (!instance) return -1;
  instance->far_end.Clear();
  instance->hd_far_end.Clear();
  instance->saved_far = {};
  instance->saved_hd_far = {};
  return 0;
}

int MISTRA_iAecm_get_error_code(const AecmInstance* instance) { return instance ? instance->last_error : -1; }

int MISTRA_iAecm_BufferFarend(AecmInstance* instance, const int16_t* far, const int16_t* hd_far, int count) {
  if (!instance) return -1;
  if (!far) return Fail(*instance, AecmInstance::kNullPointer);
  if (CheckCall(*instance, count) != 0) return -1;
  if (hd_far) instance->hd_far_end.Write(hd_far, 2 * count);
  return instance->far_end.Write(far, count) == count ? 0 : -1;
}

int MISTRA_iAecm_SpeedBufferFarend(AecmInstance* instance, bool hd, int count) {
  if (!instance || CheckCall(*instance, count) != 0) return -1;
  const bool had_all = instance->far_end.Skip(count) == count;
  return (hd ? instance->hd_far_end.Skip(2 * count) == 2 * count : had_all) ? 0 : -1;
}

int MISTRA_iAecm_Find(orvane_aec_t* aec, const int16_t* near, int16_t* out, int count, int sound_card_ms, int16_t* echo,
                      int16_t* aligned_far) {
  if (!aec || !aec->aecm) return -1;
  AecmInstance& instance = *aec->aecm;
  if (!near || !out || !echo || !aligned_far) return Fail(instance, AecmInstance::kNullPointer);
  if (CheckCall(instance, count) != 0) return -1;
  if (aec->aec_rate < aec->ns_rate) {
    CancelWideBand(*aec, near, count, out, echo, aligned_far);
  } else {
    Cancel(*aec, near, nullptr, count, out, echo, aligned_far);
  }
  return sound_card_ms < 0 || sound_card_ms > kMaxSoundCardMs ? Fail(instance, AecmInstance::kParameterWarning) : 0;
}
