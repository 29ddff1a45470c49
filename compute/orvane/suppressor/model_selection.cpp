// Opens the models that a mode needs, from the paths given earlier.

#include "compute/orvane/base/log.h"
#include "compute/orvane/engine/commands.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

// The values are the mode numbers that callers pass in, which lets MISTRA_ORVANE_Ns_Set_RnnMode
// compare a mode with model_kind directly.
enum ModelKind : int { kLstm = 1, kGru = 6, kFarField = 7 };

// Looked up like any other command number, and yields null as long as no path is stored under 0.
constexpr int kNoPath = 0;
constexpr int kFarFieldRunMode = -11;
constexpr int kFarFieldAiLevel = 3;
constexpr int kClapCreateError = -7;
constexpr int kExtractionCreateError = -10;
constexpr int kClapFeatures = 2;

// Null where a path was never given.
struct ModelFiles {
  const char* description;
  const char* weights;
  const char* table;

  bool usable() const { return description && weights; }
  bool complete() const { return usable() && table; }
};

// The pointer belongs to the string in the map, so it must be used before the same command gets a
// new path. Searching with find avoids inserting an empty entry for a path that was never given.
const char* Path(const NsState& ns, int command) {
  const auto found = ns.model_paths.find(command);
  return found == ns.model_paths.end() ? nullptr : found->second.c_str();
}

ModelFiles Files(const NsState& ns, int description, int weights, int table) {
  return {Path(ns, description), Path(ns, weights), Path(ns, table)};
}

const char* Printable(const char* path) { return path ? path : "NULL"; }

// Only the table may be null here. Description and weights go to %s as they are, so check usable()
// first.
void LogFiles(const char* label, const ModelFiles& files) {
  ORVANE_LOG(kInterfaceTag, "%s: %s, %s, %s", label, files.description, files.weights, Printable(files.table));
}

// The results pointer leads into the state itself, so the state must not move while an open model
// still uses it.
nn_model_params_t ParamsFor(NsState& ns, const ModelFiles& files, bool quantised) {
  return {.description_file = files.description,
          .table_file = files.table,
          .running_mode = quantised ? nn_model_params_t::kQuantisedMode : nn_model_params_t::kDefaultMode,
          .results = &ns.shared_status};
}

// Logs why there is none.
std::optional<ModelFiles> ChooseFiles(NsState& ns, ModelKind kind) {
  // Each branch returns its files on success. A failure falls through to the common end, where a
  // 16 kHz stream has rnn_state marked as missing its model, while a 32 kHz stream leaves that
  // field alone.
  const bool wide = ns.sample_rate == 32000;
  const char* rate = wide ? "32k" : "16k";
  if (kind == kGru) {
    const ModelFiles files = Files(ns, kNoPath, wide ? kSetGruWeights32k : kSetGruWeights16k, kNoPath);
    if (files.weights) return files;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode gru error-model-%s", rate);
    if (wide) ns.nn_run_mode = kMissingModel;
  } else if (kind == kFarField && wide) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode far field mode need 16000 sample rate");
  } else if (kind == kFarField) {
    const ModelFiles files = Files(ns, kSetFarFieldParams, kSetFarFieldWeights, kSetFarFieldTable);
    if (files.complete()) return files;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode error-far-field-model-16k");
  } else {
    const ModelFiles files = wide ? Files(ns, kSetLstmParams32k, kSetLstmWeights32k, kSetLstmTable32k)
                                  : Files(ns, kSetLstmParams16k, kSetLstmWeights16k, kSetLstmTable16k);
    if (files.usable()) return files;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode error-model-%s", rate);
  }
  if (!wide) ns.rnn_state = kMissingModel;
  return std::nullopt;
}

void OpenGru(NsState& ns, const char* weights) {
  ns.nn_model.reset(MISTRA_orvane_nn_ns_open(ns.sample_rate, weights, nullptr));
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode: GRU-model: %s, %p", weights, static_cast<void*>(ns.nn_model.get()));
  // The 1 is read again by MISTRA_ORVANE_Ns_Set_RnnMode, where a positive run mode means that GRU
  // files are chosen.
  ns.nn_run_mode = ns.nn_model ? 1 : kCreateError;
}

void OpenLstm(NsState& ns, ModelKind kind, const ModelFiles& files) {
  // The presence of a table is what makes the model a quantised one, both in this flag and in the
  // running mode below.
  if (files.table) ns.quant = 1;
  nn_model_params_t params = ParamsFor(ns, files, files.table);
  if (kind == kFarField) params.kind = nn_model_params_t::kFarField;
  ns.nn_model.reset(MISTRA_orvane_nn_ns_open(ns.sample_rate, files.weights, &params));
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode: coef:quant: %d, running_mode:%d, %p", ns.quant, params.running_mode,
             static_cast<void*>(ns.nn_model.get()));
  LogFiles("ORVANE_Ns_Set_RnnMode: model", files);
  // The far field's run mode and AI level are set only once its model is open, so a failed opening
  // leaves both as they were.
  if (kind != kFarField || !ns.nn_model) return;
  ns.nn_run_mode = kFarFieldRunMode;
  MISTRA_ORVANE_Ns_Set_AI_level(&ns, kFarFieldAiLevel);
}

// Leaves nn_model open and its kind recorded, or marks the failure in the state and returns -2.
// While create_failed is set, MISTRA_ORVANE_Ns_Set_RnnMode does not try again.
int OpenMainModel(NsState& ns, ModelKind kind, const ModelFiles& files) {
  if (kind == kGru) {
    OpenGru(ns, files.weights);
  } else {
    OpenLstm(ns, kind, files);
  }
  if (ns.nn_model) {
    ns.model_kind = kind;
    return 0;
  }
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode error-create");
  ns.rnn_state = kCreateError;
  ns.saved_neural_on = 0;  // Or the end of the music mode would switch on a stage that has no model.
  ns.create_failed = true;
  return -2;
}

}  // namespace

int MISTRA_ORVANE_Ns_Set_RnnMode(NsState* state, int mode) {
  if (!state) return -2;
  NsState& ns = *state;
  const bool on = mode > 0;
  // Another kind needs another model, so the old one is closed first. The run mode must lose its
  // positive value, or the choice below would pick GRU again, and rnn_state must go to off, or the
  // next check would take the new mode for one that is already running.
  if (on && ns.nn_model && ns.model_kind != mode) {
    ns.nn_model.reset();
    ns.nn_run_mode = kCreateError;
    ns.rnn_state = kNeuralOff;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode:change model %d->%d", ns.model_kind, mode);
  }
  // Repeating the present state changes nothing. After a failed creation the call also returns 0,
  // so 0 alone does not prove that the stage is running.
  if (ns.create_failed || ns.rnn_state == on) return 0;
  if (ns.sample_rate != 16000 && ns.sample_rate != 32000) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode error-SamplingRate:%d", ns.sample_rate);
    return -1;
  }

  if (on) {
    const ModelKind kind = mode == kGru || ns.nn_run_mode > 0 ? kGru : mode == kFarField ? kFarField : kLstm;
    const auto files = ChooseFiles(ns, kind);
    if (!files) return -1;
    // Switching off does not close the model, so switching on again with the same kind finds it
    // here and opens nothing.
    if (const int result = ns.nn_model ? 0 : OpenMainModel(ns, kind, *files)) return result;
    // The model stays open although the stage is not started; the check has to come before
    // rnn_state is set to on.
    if (ns.frame_ms != 20) return ns.rnn_state = kLayoutError;
  }
  ns.rnn_state = ns.saved_neural_on = on;
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode: mode=%d\n", mode);
  // The result is ignored on purpose of the flow: the main switch has already succeeded, and a
  // missing 16 kHz companion does not undo it.
  if (ns.sample_rate == 32000) MISTRA_ORVANE_Ns_Set_RnnMode_brother16k(state);
  return 0;
}

int MISTRA_ORVANE_Ns_Set_RnnMode_brother16k(NsState* state) {
  if (!state) return -1;
  // A failed opening is remembered and not repeated. A missing path is not, so a later call can
  // still succeed once the path has been given.
  if (state->create_failed || state->brother_failed || state->nn_model_16k) return 0;
  const char* weights = Path(*state, kSetGruWeights16k);
  if (!weights) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode gru-brother error-model-16k");
    return -1;
  }
  state->nn_model_16k.reset(MISTRA_orvane_nn_ns_open(16000, weights, nullptr));
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode: GRU-brother-model: %s, %p", weights,
             static_cast<void*>(state->nn_model_16k.get()));
  if (state->nn_model_16k) return 0;
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_RnnMode_brother16k error-create");
  state->brother_failed = true;
  return -2;
}

int MISTRA_ORVANE_Ns_Set_Bluetooth_Model(NsState* state, int mode) {
  if (!state) return -1;
  NsState& ns = *state;
  const ModelFiles files = Files(ns, kSetBluetoothParams, kSetBluetoothWeights, kNoPath);
  if (!files.usable()) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_Bluetooth_Model error-model: %s, %s", Printable(files.description),
               Printable(files.weights));
    return -1;
  }
  // After a failed creation the call reports 0 and leaves bt_mode as it was, without opening the
  // file again.
  if (ns.bluetooth_failed) return 0;
  if (ns.sample_rate != 16000) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_Bluetooth_Model error-samplerate: %d", ns.sample_rate);
    ns.bt_mode = 0;
    return -1;
  }
  if (!ns.nn_model_bt) {
    const nn_model_params_t params = ParamsFor(ns, files, false);
    ns.nn_model_bt.reset(MISTRA_orvane_nn_ns_open(ns.sample_rate, files.weights, &params));
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_Bluetooth_Model: %s, %s", files.description, files.weights);
  }
  if (!ns.nn_model_bt) {
    ns.bluetooth_failed = true;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_Bluetooth_Model error-create");
    return -1;
  }
  // Checked only after the opening, so a mode above 1 is refused with bt_mode unchanged, but the
  // model remains open for a later call.
  if (mode > 1) return -1;
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_Bluetooth_Model: mode=%d,%p", mode,
             static_cast<void*>(ns.nn_model_bt.get()));
  ns.bt_mode = mode;
  return 0;
}

int MISTRA_ORVANE_Ns_Set_Clap_Mode(NsState* state, int mode) {
  if (!state) return -2;
  NsState& ns = *state;
  constexpr const char* kLabels[] = {"ORVANE_Ns_Set_clap_Mode", "ORVANE_Ns_Set_clap_Mode_2"};
  const ModelFiles sets[] = {Files(ns, kSetClapParams1, kSetClapWeights1, kSetClapTable1),
                             Files(ns, kSetClapParams2, kSetClapWeights2, kSetClapTable2)};
  // Both sets are checked before anything is opened, so a missing path can never leave just one of
  // the two models newly opened.
  for (const int i : {0, 1}) {
    if (sets[i].complete()) continue;
    ORVANE_LOG(kInterfaceTag, "%s error-model", kLabels[i]);
    ns.clap_state = kMissingModel;
    return -1;
  }
  ns.clap_state = mode;
  for (const int i : {0, 1}) {
    // A model that is already open is kept, so a call after a failure opens only what is lacking.
    // Mode 0 takes the same way and opens the models too.
    if (ns.clap_models[i]) continue;
    // These models are always opened as quantised, which is why the check above demands complete()
    // and not merely usable().
    nn_model_params_t params = ParamsFor(ns, sets[i], true);
    params.variant = 1;
    ns.clap_models[i].reset(MISTRA_orvane_nn_calp_open(sets[i].weights, &params, kClapFeatures));
    LogFiles((std::string(kLabels[i]) + ": model").c_str(), sets[i]);
    if (ns.clap_models[i]) continue;
    ORVANE_LOG(kInterfaceTag, "%s error-create", kLabels[i]);
    ns.clap_state = kClapCreateError;
    return -1;
  }
  return 0;
}

int MISTRA_ORVANE_Ns_Set_SpexMode(NsState* state, int mode) {
  if (!state) return -2;
  NsState& ns = *state;
  constexpr const char* kSuffixes[] = {"", "-2"};
  const ModelFiles sets[] = {Files(ns, kSetExtractionParams1, kSetExtractionWeights1, kSetExtractionTable1),
                             Files(ns, kSetExtractionParams2, kSetExtractionWeights2, kSetExtractionTable2)};
  // For these models a table is optional: a description and weights are enough, but both sets must
  // have them before either model is opened.
  for (const int i : {0, 1}) {
    if (sets[i].usable()) continue;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_spex_Mode error-model%s", kSuffixes[i]);
    ns.spex_state = kMissingModel;
    return -1;
  }
  ns.spex_state = mode;
  if (ns.sample_rate != 16000) {
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_SpexMode error-samplerate:%d", ns.sample_rate);
    return -1;
  }
  for (const int i : {0, 1}) {
    if (ns.spex_models[i]) continue;
    const nn_model_params_t params = ParamsFor(ns, sets[i], sets[0].table);
    // The embedding kept by the control commands goes in here, so a vector sent before the models
    // were opened still reaches them.
    ns.spex_models[i].reset(
        MISTRA_orvane_se_main_open(ns.sample_rate, sets[i].weights, &params, ns.spex_embeddings[i].data(), i));
    LogFiles(i == 0 ? "ORVANE_Ns_Set_RnnMode: model" : "ORVANE_Ns_Set_RnnMode: model2", sets[i]);
    if (ns.spex_models[i]) continue;
    ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_SpexMode error-create%s", kSuffixes[i]);
    ns.spex_state = kExtractionCreateError;
    return -1;
  }
  ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_SpexMode: enable %d", mode);
  return 0;
}

int MISTRA_ORVANE_Ns_Set_EnableSpex(NsState* state, int on) {
  // Any failure below sets spex_failed, and from then on each call is refused here. The model
  // paths and a 16 kHz stream must therefore be in place before the first switch.
  if (!state || state->spex_failed) return -1;
  if (on == state->spex_enabled) return 0;
  ORVANE_LOG(kInterfaceTag, "EnableSpex onoff:%d!\n", on);
  if (MISTRA_ORVANE_Ns_Set_SpexMode(state, on) != 0) {
    ORVANE_LOG(kInterfaceTag, "Spex init error!\n");
    state->spex_failed = true;
    return -1;
  }
  // Recorded only after success, so that the comparison above skips a repeated request only when
  // the earlier one was carried out.
  state->spex_enabled = on;
  return 0;
}
