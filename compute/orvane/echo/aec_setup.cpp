/*
 * Creates, configures, resets and frees the canceller. Opening makes the filter, the frame
 * processor and the suppressor once, then MISTRA_Aecmaec_Init checks the three outer rates,
 * derives the two inner ones and prepares converters, stages and detectors from them. Init can be
 * called again for new rates, and keeps the stages and whatever commands have set. High quality is
 * a later switch that rebuilds the filter, while a reset leaves rates and converters alone.
 */
#include <algorithm>

#include "compute/orvane/base/log.h"
#include "compute/orvane/echo/aec_state.h"

using namespace orvane;
using namespace orvane::echo;

namespace {

constexpr int kPartitions = AecBlockProcessor::kMaxPartitions;
constexpr int kWideRate = 32000;

bool IsServedRate(int rate) {
  constexpr int kRates[] = {8000, 16000, 22050, 24000, 32000, 44100, 48000, 96000, 192000};
  return std::ranges::count(kRates, rate) > 0;
}

// 96000 and 192000 are served but not wide: with the microphone and output both at 96000, the
// suppressor works at 16000.
bool IsWideRate(int rate) { return rate == 32000 || rate == 44100 || rate == 48000; }

// The name of the first rate that is not served, or null.
const char* RefusedRate(const orvane_aec_t& aec) {
  if (!IsServedRate(aec.ref_rate)) return "Ref";
  if (!IsServedRate(aec.mic_rate)) return "Mic";
  return IsServedRate(aec.out_rate) ? nullptr : "Out";
}

// One outer rate of 8000 pulls everything down to 8000. Otherwise the canceller works at 16000,
// and the suppressor at 32000 if the lower of microphone and output is wide: 48000 and 44100
// qualify, 48000 and 16000 do not.
void ChooseRates(orvane_aec_t& aec, bool wideband) {
  const bool narrow = std::min({aec.ref_rate, aec.mic_rate, aec.out_rate}) == 8000;
  const bool wide = !narrow && wideband && IsWideRate(std::min(aec.mic_rate, aec.out_rate));
  aec.aec_rate = narrow ? 8000 : 16000;
  aec.ns_rate = wide ? kWideRate : aec.aec_rate;
  aec.hq_mode = wide ? kHighQualityOff : kHighQualityUnavailable;
  aec.conv_far.Open(aec.ref_rate, aec.aec_rate);
  aec.conv_mic.Open(aec.mic_rate, aec.ns_rate);
  aec.conv_out.Open(aec.ns_rate, aec.out_rate);
  aec.conv_det.Open(aec.ns_rate, aec.aec_rate);
  if (aec.mic_rate % aec.aec_rate != 0) aec.conv_mic_aec.Open(aec.mic_rate, aec.aec_rate);
}

void InitFilter(orvane_aec_t& aec) {
  const bool hd = aec.hq_mode == kHighQualityOn;
  MISTRA_ORVANE_Aec_Init(aec.aec.get(), AecmCore::kBlock * (hd ? 2 : 1), kPartitions, hd ? kWideRate : aec.aec_rate);
  // Set after the initialisation, which replaces the whole processor and would wipe it.
  aec.aec->fast_flag = aec.nld_block;
}

}  // namespace

orvane_aec_t* MISTRA_orvane_aec_open(int ref_rate, int mic_rate, int out_rate, int wideband, int delay_estimation,
                                     int core_option) {
  auto aec = std::make_unique<orvane_aec_t>();
  AecBlockProcessor* filter = nullptr;
  AecmInstance* frames = nullptr;
  NsState* ns = nullptr;
  MISTRA_ORVANE_Aec_Creat(&filter);
  aec->aec.reset(filter);
  MISTRA_iAecm_Create(&frames, core_option);
  aec->aecm.reset(frames);
  MISTRA_ORVANE_Ns_Create(&ns);
  aec->ns.reset(ns);
  // The stages already belong to their handles, so returning null here frees them all. The rates
  // of a new record are 0, so Init cannot take them as unchanged.
  if (MISTRA_Aecmaec_Init(aec.get(), ref_rate, mic_rate, out_rate, wideband, delay_estimation) != 0) return nullptr;
  return aec.release();
}

void MISTRA_orvane_aec_close(orvane_aec_t* aec) { delete aec; }

int MISTRA_Aecmaec_Init(orvane_aec_t* aec, int ref_rate, int mic_rate, int out_rate, int wideband,
                        int delay_estimation) {
  if (!aec) return kAecMissingArgument;
  const bool unchanged = ref_rate == aec->ref_rate && mic_rate == aec->mic_rate && out_rate == aec->out_rate;
  aec->ref_rate = ref_rate;
  aec->mic_rate = mic_rate;
  aec->out_rate = out_rate;
  const char* refused = RefusedRate(*aec);
  aec->invalid = refused;
  // The refused rates have been stored, so going back to served ones counts as a change and
  // reopens conv_out. Until then it links microphone and output directly for the near run.
  if (refused) {
    aec->conv_out.Open(mic_rate, out_rate);
    ORVANE_LOG(kTag, "ID=%d:Wrong %s SampleRateFreq!", aec->id, refused);
    return kAecBadRate;
  }
  // The call under way goes on, and new values of wideband and delay_estimation are ignored.
  if (unchanged) return 0;

  // Replaces just the Call part. Rates, stages, detectors and command settings survive, but fields
  // inside Call, such as nld_block and detections.hw3a_detect_on, fall back to their defaults.
  // InitFilter reads nld_block, so it must follow.
  static_cast<Call&>(*aec) = {};
  ChooseRates(*aec, wideband > 0);
  InitFilter(*aec);
  ORVANE_LOG(kTag, "ID=%d:ORVANE_Aec_Init,NR_PART= %d", aec->id, kPartitions);
  aec->aecm->core.aligner.EnableFingerprints(delay_estimation == 1);
  MISTRA_iAecm_Init(aec->aecm.get(), aec->aec_rate);
  if (wideband == kHighQualityOn) Aecmaec_set_HighQualityEC(aec, kHighQualityOn);

  if (MISTRA_ORVANE_Ns_Init(aec->ns.get(), aec->ns_rate, 20) != 0) return kAecFailure;
  MISTRA_ORVANE_Ns_Set_NRpolicy(aec->ns.get(), 3);
  MISTRA_ORVANE_Ns_Set_SceneMode(aec->ns.get(), 0);
  for (TdVAD* vad : {&aec->vad_far, &aec->vad_near, &aec->vad_out}) MISTRA_TdVAD_Initial(vad, aec->aec_rate, INT16_MAX);
  ConfigureInvalidDetector(*aec);
  ConfigureEchoDetector(*aec);
  return 0;
}

void Aecmaec_set_HighQualityEC(orvane_aec_t* aec, int mode) {
  if (!aec || aec->invalid || aec->hq_mode == kHighQualityUnavailable || mode == aec->hq_mode) return;
  if (mode != kHighQualityOff && mode != kHighQualityOn) return;
  if (!IsWideRate(aec->mic_rate)) {
    aec->hq_mode = kHighQualityUnavailable;
    return;
  }
  ORVANE_LOG(kTag, "%d \n", mode);
  // hq_mode changes only after the converter has opened, so a failure leaves the old mode working.
  if (mode == kHighQualityOn && !aec->conv_far32k.Open(aec->ref_rate, kWideRate)) return;
  aec->hq_mode = mode;
  MISTRA_iAecm_Init_HdEC(aec->aecm.get(), mode == kHighQualityOn);
  // InitFilter would put the flag back to its default in the middle of a call.
  const bool startup_mute = aec->aec->startup_mute;
  InitFilter(*aec);
  aec->aec->startup_mute = startup_mute;
}

// The filter is only marked here and emptied at its next block. Delays and nld_frames are cleared,
// so SwitchNonlinearProcessing asks for new proof of an echo.
void MISTRA_orvane_aec_reset(orvane_aec_t* aec) {
  if (!aec || aec->invalid) return;
  MISTRA_iAecm_Reset(aec->aecm.get());
  MISTRA_iAecm_clean_farend(aec->aecm.get());
  MISTRA_Aec_Set_SpeakerSwitch(aec->aec.get());
  MISTRA_Aec_set_reset_flag(aec->aec.get());
  MISTRA_ORVANE_Ns_Set_SpeakerSwitch(aec->ns.get());
  aec->vad_far.gate = {};
  aec->vad_far.block_decision = 0;
  aec->delays = {};
  aec->detections.simplex_votes = aec->detections.simplex = 0;
  aec->mute_log_pending = true;
  aec->nld_frames = 0;
  ORVANE_LOG(kTag, "ID=%d:[AEC] run orvane_aec_reset!", aec->id);
}

// `out` must point to a pointer of the type that `what` calls for. The object handed out still
// belongs to the canceller, so the caller must not free it or use it after closing.
int MISTRA_orvane_aec_query(orvane_aec_t* aec, int what, void* out) {
  if (!aec || !out) return kAecFailure;
  if (what == kAecSuppressor) {
    *static_cast<NsState**>(out) = aec->ns.get();
  } else if (what == kAecOutputWithoutNeuralGain) {
    *static_cast<const int16_t**>(out) = MISTRA_ORVANE_Get_ProcessOutNoRNN(aec->ns.get());
  } else {
    return kAecFailure;
  }
  return 0;
}
