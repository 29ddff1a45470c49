/*
 * Carries out numbered commands on one echo canceller: each is tried as a query, then as a
 * setting, and what neither knows goes to the noise suppressor's control function. Settings that
 * concern both parts are stored in the canceller and passed on to the suppressor. A single
 * `argument` pointer is written by queries and read by settings, so its type has to suit the
 * command.
 */
#include "compute/orvane/base/log.h"
#include "compute/orvane/echo/aec_state.h"
#include "compute/orvane/engine/commands.h"

using namespace orvane;
using namespace orvane::echo;

namespace {

bool UpTo(int value, int highest) { return value >= 0 && value <= highest; }

// Modes outside the range leave `ec_mode` alone. Only 3 and kSlowLevel also move the filter's
// level; other modes leave it where it was.
void SetRunMode(orvane_aec_t& aec, int mode) {
  // Compares with the old mode, so it must come before the assignment. Repeating mode 1 does not
  // throw away what the canceller has learnt.
  if (mode == 1 && aec.ec_mode != 1) MISTRA_orvane_aec_reset(&aec);
  if (UpTo(mode, AecBlockProcessor::kSlowLevel)) aec.ec_mode = mode;
  if (mode == 3 || mode == AecBlockProcessor::kSlowLevel) {
    aec.aec->level = mode;
    ORVANE_LOG(kTag, "ID=%d:aec_level=%d\n", aec.id, mode);
  }
  ORVANE_LOG(kTag, "ID=%d:SET_AECNS_EC_INTERNAL_RUN_MODE:%d\n", aec.id, mode);
}

// A detector, once made, runs until the canceller is closed.
void SetEchoDetector(orvane_aec_t& aec, int mode) {
  if (!UpTo(mode, 2) || aec.invalid || mode == aec.echo_det_mode) return;
  ORVANE_LOG(kTag, "ID=%d:EnableEchoDetector=%d,mode=%d", aec.id, aec.echo_det_mode, mode);
  aec.echo_det_mode = mode;
  // Going from mode 1 to 2, or back to 0, changes only `echo_det_mode`; the existing detector is
  // neither rebuilt nor configured again.
  if (aec.det_echo) return;
  aec.det_echo = std::make_unique<EchoDetector>();
  ConfigureEchoDetector(aec);
}

// Works like SetEchoDetector: the probe is made on the first accepted change of mode and kept
// after that, even in mode 0.
void SetInvalidDetector(orvane_aec_t& aec, int mode) {
  if (!UpTo(mode, 2) || aec.invalid || mode == aec.invalid_det_mode) return;
  ORVANE_LOG(kTag, "ID=%d:EnableEcInvalidToReport = %d, mode = %d\n", aec.id, aec.invalid_det_mode, mode);
  aec.invalid_det_mode = mode;
  if (aec.det_invalid) return;
  aec.det_invalid = std::make_unique<EchoDelayProbe>();
  ConfigureInvalidDetector(aec);
}

void SetHardware3A(orvane_aec_t& aec, int on) {
  // Other values are dropped before either part sees them, so canceller and suppressor agree.
  if (!UpTo(on, 1)) return;
  aec.hw3a_flag = on;
  MISTRA_ORVANE_Ns_set_HW3A(aec.ns.get(), on);
  ORVANE_LOG(kTag, "ID=%d:SET_HW3A_FLAG %d", aec.id, on);
}

void SetHeadset(orvane_aec_t& aec, int on) {
  // The suppressor is told only about changes.
  if (aec.invalid || on == aec.headset) return;
  ORVANE_LOG(kTag, "ID=%d:HeadsetOn:%d \n", aec.id, on);
  aec.headset = on;
  MISTRA_ORVANE_Ns_Set_HeadsetOn(aec.ns.get(), on);
}

// Resets the counters and `simplex`. The last scores, the current invalid flag and the delay stay
// readable.
void ClearReports(Detections& d) {
  d.invalid_events = d.invalid_mid_events = 0;
  d.echo_frames = d.echo_mid_frames = 0;
  d.leak_resets = d.simplex = 0;
}

// Returns true for each command it knows, even if the value was refused, so the caller of
// MISTRA_orvane_aec_ctrl gets 0 in that case too.
bool Set(orvane_aec_t& aec, int command, void* argument) {
  NsState* ns = aec.ns.get();
  // Read only on demand, because the argument of a command not handled here may not be an int.
  const auto value = [argument] { return Argument<int>(argument); };
  switch (command) {
    // Accepted without effect. Listing them keeps them from being forwarded to the suppressor.
    case kClearSpareFlag:
    case kSetEchoSpare:
    case kSetEchoOption1:
    case kSetEchoOption2:
    case kSetEchoOption3:
    case kSetEchoGainDb:
      break;
    case kSetHardware3A:
      SetHardware3A(aec, value());
      break;
    case kSetDetectNoisy:
      // Passed on only when the output runs at the suppressor's rate, otherwise dropped.
      if (aec.out_rate == aec.ns_rate) MISTRA_ORVANE_Ns_set_DetectNoisy(ns, value());
      break;
    case kSetEchoDetector:
      SetEchoDetector(aec, value());
      break;
    case kSetInvalidDetector:
      SetInvalidDetector(aec, value());
      break;
    case kSetNonlinearMode:
      // The assignment inside the call stores the mode and hands the same value to the suppressor;
      // outside 0 to 2 both keep the old one.
      if (UpTo(value(), 2)) MISTRA_ORVANE_Ns_EnableNLD(ns, aec.nld_mode = value());
      ORVANE_LOG(kTag, "ID=%d:ns nld_mode=%d", aec.id, value());
      break;
    case kSetInstanceId:
    case kSetCancellerId:
      MISTRA_ORVANE_Ns_Set_IdName(ns, aec.id = value());
      break;
    case kSetTransparentMode:
      if (UpTo(value(), 3)) aec.transparent_mode = value();
      MISTRA_orvane_ns_ctrl(ns, command, argument);
      ORVANE_LOG(kTag, "ID=%d:SET_AECNS_TRANSPARENT_MODE:%d\n", aec.id, value());
      break;
    case kSetHeadset:
      SetHeadset(aec, value());
      break;
    case kSetHardware3ADetection:
      aec.detections.hw3a_detect_on = value();
      ORVANE_LOG(kTag, "ID=%d:Enable HW3A detect:%d\n", aec.id, value());
      break;
    case kSetEchoRunMode:
      SetRunMode(aec, value());
      break;
    case kSetSpecialMode:
      MISTRA_ORVANE_Ns_set_SpecialWorkMode(ns, aec.special_mode = value());
      break;
    case kClearReports:
      ClearReports(aec.detections);
      MISTRA_orvane_ns_ctrl(ns, command, argument);
      break;
    case kSetFixedDelayMs:
      // Converts milliseconds to units of 4 ms, rounding down: 100 and 103 both give 25, and -1
      // stays -1.
      aec.forced_delay = value() >> 2;
      break;
    case kSetBandwidthDetection:
      MISTRA_ORVANE_Ns_EnableBandwidthDetect(ns, value());
      break;
    case kSetEchoReferenceMode:
      aec.echo_ref_mode = value();
      break;
    case kSetDataLog:
      aec.data_log = value();
      MISTRA_orvane_ns_ctrl(ns, command, argument);
      ORVANE_LOG(kTag, "ID=%d:print_data_log=%d", aec.id, value());
      break;
    case kSetNoEchoHold:
      aec.aec->fast_flag = aec.nld_block = value();
      break;
    case kSetLeakThreshold:
      // The one setting here that is read as a float; an int passed by mistake would be misread.
      aec.leak_threshold = Argument<float>(argument);
      break;
    case kEnableHighQualityEcho:
      // Can only switch on. Zero changes nothing, and switching off takes kSetHighQualityEchoMode.
      if (value() > 0) Aecmaec_set_HighQualityEC(&aec, kHighQualityOn);
      break;
    case kSetHighQualityEchoMode:
      Aecmaec_set_HighQualityEC(&aec, value());
      break;
    default:
      return false;
  }
  return true;
}

// An empty result means that the command is no query known here, which sets it apart from a valid
// answer of 0.
std::optional<int> Get(const orvane_aec_t& aec, int command) {
  const Detections& d = aec.detections;
  switch (command) {
    case kGetDelay:
      return aec.delays.delay_used;
    case kGetBinaryDelay:
      return aec.delays.delay_binary;
    case kGetFingerprintDelay:
      return aec.delays.delay_corr;
    case kGetInvalidScore:
      return d.invalid_score_last;
    case kGetInvalidFlag:
      return d.ec_invalid;
    case kGetInvalidDelay:
      return d.invalid_delay;
    case kGetInvalidEvents:
      return d.invalid_events;
    case kGetEchoScore:
      return d.echo_score_last;
    case kGetEchoFrames:
      return d.echo_frames;
    case kGetHeadsetAndHardware3A:
      // Packs two values into one decimal number: headset 1 with state 2 reads 12. They can be
      // separated as long as the state is below 10.
      return aec.headset * 10 + d.hw3a_state;
    case kGetNeuralBetterFrames:
      return MISTRA_ORVANE_Ns_Get_LSTM_Better_Duration(aec.ns.get());
    case kGetEchoSpare:
      return 0;
    case kGetTestValue:
      return MISTRA_ORVANE_Ns_Get_ValforTest(aec.ns.get());
    case kGetLeakResets:
      return d.leak_resets;
    case kGetWeakEchoFrames:
      return d.echo_mid_frames;
    case kGetSimplex:
      return d.simplex;
    case kGetWeakInvalidEvents:
      return d.invalid_mid_events;
    case kGetHardwareEchoScore:
      return static_cast<int>(d.hw3a_score_sum / d.hw3a_score_count);
    case kGetEchoRunMode:
      return aec.ec_mode;
    case kGetNonlinearState:
      return aec.nld_state;
    case kGetLeakFlag:
      return aec.leak_hyst.flag;
    default:
      return std::nullopt;
  }
}

}  // namespace

int MISTRA_orvane_aec_ctrl(orvane_aec_t* aec, int command, void* argument) {
  // A null argument is refused for settings as well as queries, since both go through it.
  if (!aec || !argument) return -1;
  if (const auto value = Get(*aec, command)) {
    // Queries are answered first and never reach Set.
    Answer(argument, *value);
  } else if (command == kGetNeuralBetterRatio) {
    // Kept out of Get, whose results are all int.
    Answer(argument, MISTRA_ORVANE_Ns_Get_LSTM_Better_Ratio(aec->ns.get()));
  } else if (!Set(*aec, command, argument)) {
    // The suppressor's own status becomes the result, so a command unknown to the canceller fails
    // only if the suppressor reports it.
    return MISTRA_orvane_ns_ctrl(aec->ns.get(), command, argument);
  }
  return 0;
}
