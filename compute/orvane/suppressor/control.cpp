/*
 * Routes numbered control commands to the suppressor's shared NsState. Each call is first tried as
 * a question, whose answer is written through the argument, and only when no question matches is
 * it tried as a setting, which reads the argument. Settings change fields of the state, go on to
 * the mode setters, or, when no case matches, store a model file's path under the command's own
 * number. Storing a path opens nothing: the mode setters look the paths up later, so a path has to
 * be given before the mode that needs it.
 */
#include <algorithm>
#include <utility>

#include "compute/orvane/base/log.h"
#include "compute/orvane/engine/commands.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

// Membership in this table is what makes a number a path command, and the text beside it serves
// only the log. SetPath refuses a command that is missing here.
constexpr std::pair<Command, const char*> kPathCommands[] = {
    {kSetLstmParams16k, "SET_LSTM_PARAM_FILE"},
    {kSetLstmWeights16k, "SET_LSTM_BIN_FILE"},
    {kSetLstmTable16k, "SET_LSTM_TABLE_FILE"},
    {kSetBluetoothParams, "SET_LSTM_BLUETOOTH_PARAM_FILE"},
    {kSetBluetoothWeights, "SET_LSTM_BLUETOOTH_BIN_FILE"},
    {kSetLeakEchoParams, "SET_LSTM_LEAKECHO_PARAM_FILE"},
    {kSetLeakEchoWeights, "SET_LSTM_LEAKECHO_BIN_FILE"},
    {kSetLeakEchoTable, "SET_LSTM_LEAKECHO_TABLE_FILE"},
    {kSetLstmParams32k, "SET_LSTM_PARAM_FILE_32k"},
    {kSetLstmWeights32k, "SET_LSTM_BIN_FILE_32k"},
    {kSetLstmTable32k, "SET_LSTM_TABLE_FILE_32k"},
    {kSetGruWeights32k, "SET_BIN_FILE_GRU32K"},
    {kSetGruWeights16k, "SET_BIN_FILE_GRU16K"},
    {kSetClapParams1, "SET_LSTM_CLAP_PARAM_FILE"},
    {kSetClapWeights1, "SET_LSTM_CLAP_BIN_FILE"},
    {kSetClapTable1, "SET_LSTM_CLAP_TABLE_FILE"},
    {kSetClapParams2, "SET_LSTM_CLAP_PARAM_FILE_2"},
    {kSetClapWeights2, "SET_LSTM_CLAP_BIN_FILE_2"},
    {kSetClapTable2, "SET_LSTM_CLAP_TABLE_FILE_2"},
    {kSetExtractionParams1, "SET_LSTM_SPEX_PARAM_FILE"},
    {kSetExtractionWeights1, "SET_LSTM_SPEX_BIN_FILE"},
    {kSetExtractionTable1, "SET_LSTM_SPEX_TABLE_FILE"},
    {kSetExtractionParams2, "SET_LSTM_SPEX_PARAM_FILE_2"},
    {kSetExtractionWeights2, "SET_LSTM_SPEX_BIN_FILE_2"},
    {kSetExtractionTable2, "SET_LSTM_SPEX_TABLE_FILE_2"},
    {kSetFarFieldParams, "SET_FAR_FIELD_LSTM_PARAM_FILE"},
    {kSetFarFieldWeights, "SET_FAR_FIELD_LSTM_BIN_FILE"},
    {kSetFarFieldTable, "SET_FAR_FIELD_LSTM_TABLE_FILE"},
};

// A later path for the same command replaces the earlier one, but a model that is already open
// stays as it is, because the mode setters open only what is not open yet.
bool SetPath(NsState& ns, int command, const char* path) {
  const auto* found = std::ranges::find(kPathCommands, command, &std::pair<Command, const char*>::first);
  if (found == std::end(kPathCommands)) return false;
  ns.model_paths[command] = path;
  ORVANE_LOG(kInterfaceTag, "Model:%s: %s", found->second, path);
  return true;
}

// The copy in the state is what MISTRA_ORVANE_Ns_Set_SpexMode hands to a model it opens, so a
// vector that comes before its model is not lost. A model that is already open gets the vector
// directly as well. The array must hold kEmbeddingSize floats.
void SetEmbedding(NsState& ns, int index, const float* e) {
  const char* name = index == 0 ? "SET_LSTM_SPEX_EMB" : "SET_LSTM_SPEX_EMB_2";
  std::copy_n(e, nn_model_t::kEmbeddingSize, ns.spex_embeddings[index].begin());
  ORVANE_LOG(kInterfaceTag, "%s:%f %f %f %f %f", name, e[0], e[1], e[2], e[3], e[4]);
  if (!ns.spex_models[index]) return;
  ORVANE_LOG(kInterfaceTag, "RE%s:%f %f %f %f %f", name, e[0], e[1], e[2], e[3], e[4]);
  ns.spex_models[index]->SetEmbedding(e);
}

void ClearReports(NeuralGain& neural) {
  neural.nn_frames = neural.nn_better_frames = 0;
  neural.nn_better_ratio = 0;
  neural.extraction.sdr_total = neural.extraction.sdr_low = 0;
  neural.extraction.sdr_low_ratio = 0;
}

// Both models must be open, or the answer is the neutral 1. The slots start at 1 too, so a query
// that leaves its slot alone counts as 1; gains of 0.4 and 0.7 give 0.7.
float ExtractionGain(NsState& ns) {
  float gains[] = {1, 1};
  if (!ns.spex_models[0] || !ns.spex_models[1]) return 1;
  for (const int i : {0, 1}) MISTRA_orvane_nn_ns_ctrl(ns.spex_models[i].get(), nn_model_t::kExtractionGain, &gains[i]);
  return std::max(gains[0], gains[1]);
}

// True means that the command was recognised, not that its value was taken: transparent mode 5
// lies outside 0 to 3 and is dropped, yet the caller still gets true.
bool Set(NsState& ns, int command, void* argument) {
  switch (command) {
    case kSetTransparentMode:
      if (const int mode = Argument<int>(argument); mode >= 0 && mode <= 3) MISTRA_ORVANE_Ns_Set_MusicMode(&ns, mode);
      return true;
    // These are accepted without effect. Without the cases they would fall through to SetPath,
    // which does not list them, and end as -1.
    case kSetMusicDetection:
    case kSetClapDetection:
    case kSetTransientSuppression:
    case kSetTransientMode:
      return true;
    case kSetBuiltInMode:
      ns.built_in_mode = Argument<int>(argument);
      return true;
    case kClearReports:
      ClearReports(ns.neural);
      return true;
    case kSetRollOff:
      ns.rolloff_enable = Argument<int>(argument);
      return true;
    case kSetDataLog:
      ns.report_log = Argument<int>(argument);
      return true;
    case kSetSnrPosition: {
      const float position = Argument<float>(argument);
      // A position outside 0 to 1 leaves the old one in place, although the log shows the value
      // that was sent.
      if (position >= 0 && position <= 1) ns.snr_position = position;
      ORVANE_LOG(kInterfaceTag, "ID=%d:SET_AECNS_SNR_IMPROVE_HISTOGRAM_POSITION:%f", ns.instance_id, position);
      return true;
    }
    case kSetSpeakerEmbedding1:
    case kSetSpeakerEmbedding2:
      SetEmbedding(ns, command == kSetSpeakerEmbedding2, static_cast<const float*>(argument));
      return true;
    case kSetSpeakerExtraction:
      MISTRA_ORVANE_Ns_Set_EnableSpex(&ns, Argument<int>(argument));
      return true;
    case kSetPopGains:
      ns.nn_gain_cap = static_cast<const float*>(argument);
      return true;
    case kSetLowCut:
      ns.dc_suppress = Argument<int>(argument);
      ORVANE_LOG(kInterfaceTag, "SET_ENABLE_NLP_DC_SUPPRESS:%d", ns.dc_suppress);
      return true;
    case kSetExternalVoiceFlag:
      ns.external_vad = Argument<int>(argument);
      return true;
    default:
      // Whatever no case claims is taken for a path, so the argument must then be a C string.
      // SetPath reads it only after the number has matched its table.
      return SetPath(ns, command, static_cast<const char*>(argument));
  }
}

bool Get(NsState& ns, int command, void* out) {
  switch (command) {
    // Nothing feeds these.
    case kGetStatisticA:
    case kGetStatisticB:
    case kGetStatisticD:
    case kGetStatisticF:
    case kGetStatisticH:
    case kGetStatisticK:
    case kGetStatisticL:
    case kGetBandwidthSwitches:
    case kGetBandwidthType:
      return Answer(out, 0);
    case kGetStatisticC:
    case kGetStatisticE:
    case kGetStatisticG:
      return Answer(out, 0.0f);
    case kGetQuantised:
      return Answer(out, ns.quant);
    case kGetNeuralOverheadTime:
      return Answer(out, ns.neural.nn_elapsed_us);
    case kGetNeuralModelTime:
      return Answer(out, ns.neural.nn_model_us);
    case kGetModelStatus:
      return Answer(out, ns.shared_status);
    case kGetSnrImprovementDb:
      // Reading takes the value away: a second question before a new measurement is stored answers
      // -1.
      return Answer(out, std::exchange(ns.snr.snr_improve_db, -1.0f));
    case kGetLowSdrRatio:
      return Answer(out, ns.neural.extraction.sdr_low_ratio);
    case kGetExtractionGain:
      return Answer(out, ExtractionGain(ns));
    default:
      return false;
  }
}

}  // namespace

int MISTRA_orvane_ns_ctrl(NsState* state, int command, void* argument) {
  // Questions write through the argument and settings read from it, so a null one is refused
  // before either is tried.
  if (!state || !argument) return -1;
  return Get(*state, command, argument) || Set(*state, command, argument) ? 0 : -1;
}
