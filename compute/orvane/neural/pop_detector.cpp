/*
 * Runs a network cut into six sub-models, one step per call, so that the work is spread over many
 * audio blocks. State 0 collects features frame by frame, state 1 prepares them and runs the first
 * sub-model, and states 2 to 6 run the rest. Each sub-model reads the output buffer of the one
 * before, and the last leaves the scores that give the verdict. The caller must therefore go
 * through the states in order, with the frames measured first.
 */
#include "compute/orvane/neural/pop_detector.h"

#include <cmath>
#include <memory>

#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/csenn.h"
#include "compute/orvane/neural/inference_engine.h"

const char* const MISTRA_output_blob_relu00 = "ReLU_0_0";
const char* const MISTRA_output_blob_relu10 = "ReLU_1_0";
const char* const MISTRA_output_blob_softmax = "Softmax_0_0";

namespace orvane {
namespace {

constexpr char kTag[] = "ACpredictor";
constexpr int kStages = 6;
constexpr float kPopScore = 0.65f;
// State 6 answers 0 or 1, so these codes must stay clear of both.
constexpr int kBusy = 3, kInvalidState = 4, kNoDetector = 5;

struct Stage {
  VqnBlobDimension_ input, output;
  // The address of the name rather than the name: a const pointer that is not constexpr cannot be
  // read in a constant expression, but its address can be used in one.
  const char* const* blob;
};
// Each row's input must equal the output of the row above, since RunStage hands the buffer on as
// it is. The buffers hold 8 × 64 × 46 = 23552 floats after the first three stages, 16 × 32 × 23 =
// 11776 after the next two, and 2 at the end.
constexpr Stage kStageShapes[kStages] = {
    {{1, 3, 64, 92}, {1, 8, 64, 46}, &MISTRA_output_blob_relu00},
    {{1, 8, 64, 46}, {1, 8, 64, 46}, &MISTRA_output_blob_relu00},
    {{1, 8, 64, 46}, {1, 8, 64, 46}, &MISTRA_output_blob_relu00},
    {{1, 8, 64, 46}, {1, 16, 32, 23}, &MISTRA_output_blob_relu10},
    {{1, 16, 32, 23}, {1, 16, 32, 23}, &MISTRA_output_blob_relu10},
    {{1, 16, 32, 23}, {1, 1, 1, 2}, &MISTRA_output_blob_softmax},
};

}  // namespace
}  // namespace orvane

struct CnnMicPopDetector {
  struct SubModel {
    VqnContextHandle context = nullptr;
    VqnEngineHandle engine = nullptr;
    // Sized once at creation; the engine writes into it and the next stage reads from it.
    std::vector<float> output;
  };

  // Also runs for a partly built detector when creation fails, so the handles of later stages may
  // still be null here.
  ~CnnMicPopDetector() {
    for (SubModel& model : models) MISTRA_csenn_vqn_destroy(model.engine, model.context);
  }

  // Runs sub-model `stage` (0 to 5) on the previous one's output.
  void RunStage(int stage) {
    // The first stage reads the feature array as one flat block, starting at its first element.
    float* input = stage == 0 ? &features.network_input[0][0][0] : models[stage - 1].output.data();
    void* inputs[] = {input};
    void* outputs[] = {models[stage].output.data(), nullptr};
    result = MISTRA_VqnModelEngineDoProcess(models[stage].engine, inputs, outputs);
  }

  std::array<SubModel, orvane::kStages> models;
  int result = 0;
  PopFeatures features{};
  std::array<float, 2> scores{};
};

// On failure, a handle already written stays with the caller, which has to destroy it; for the
// detector its destructor does so.
int MISTRA_vqn_model_create(VqnEngineHandle* engine, VqnContextHandle* context, const VqnBlobDimension_& input,
                            const VqnBlobDimension_& output, const char* weights_file, const char* description_file,
                            const char* table_file, int running_mode, const char* blob) {
  // Takes the mode by address, so the engine request below uses the value left here and not
  // necessarily the caller's.
  if (const int result = orvane::inference::ChooseRunningMode(&running_mode, orvane::kTag)) return result;
  VqnInitParam_* init = nullptr;
  int result = MISTRA_VqnGetInitParam4CPU(0, &init);
  if (result == 0) {
    init->parallel_task_count = 0;
    result = MISTRA_VqnInitialize(init, context);
  }
  if (result != 0) return result;
  // Success without a context still counts as a failure, before the context is used.
  if (*context == nullptr) return VQN_ERR_INVALID_PARAM;

  const orvane::inference::EngineRequest request(input, blob, weights_file, description_file, table_file, running_mode);
  if ((result = MISTRA_VqnModelEngineCreate(*context, &request.param, engine)) != 0) return result;
  // The shape comes from the loaded engine, not from the caller, so a wrong file is found before
  // the first run. Only the total sizes are compared.
  VqnBlobDimension_ got{};
  if ((result = MISTRA_VqnModelEngineGetBlobDimension(*engine, blob, &got)) != 0) return result;
  // The stages hand each other fixed buffers: a model of another shape would overrun them.
  return orvane::inference::Count(got) == orvane::inference::Count(output) ? 0 : VQN_ERR_INVALID_PARAM;
}

CnnMicPopDetector* MISTRA_CnnMicPopDetector_create(const char* weights1, const char* description1, const char* weights2,
                                                   const char* description2, const char* weights3,
                                                   const char* description3, const char* weights4,
                                                   const char* description4, const char* weights5,
                                                   const char* description5, const char* weights6,
                                                   const char* description6) {
  ORVANE_LOG(orvane::kTag, "CnnMicPopDetector: create detector... ");
  const char* const files[orvane::kStages][2] = {{weights1, description1}, {weights2, description2},
                                                 {weights3, description3}, {weights4, description4},
                                                 {weights5, description5}, {weights6, description6}};
  auto detector = std::make_unique<CnnMicPopDetector>();
  for (int stage = 0; stage < orvane::kStages; ++stage) {
    const orvane::Stage& shape = orvane::kStageShapes[stage];
    auto& model = detector->models[stage];
    if (files[stage][0] == nullptr || files[stage][1] == nullptr ||
        MISTRA_vqn_model_create(&model.engine, &model.context, shape.input, shape.output, files[stage][0],
                                files[stage][1], nullptr, -1, *shape.blob) != 0) {
      // Dropping the detector here also releases the sub-models opened so far.
      return nullptr;
    }
    model.output.resize(orvane::inference::Count(shape.output));
  }
  ORVANE_LOG(orvane::kTag, "CnnMicPopDetector: detector has been created. ");
  return detector.release();
}

int MISTRA_CnnMicPopDetector_destroy(CnnMicPopDetector* detector) {
  if (detector == nullptr) return 0;
  delete detector;
  ORVANE_LOG(orvane::kTag, "CnnMicPopDetector: detector has been destroyed. ");
  return 0;
}

int MISTRA_CnnMicPopDetector_run(CnnMicPopDetector* detector, const int16_t* ring, int state, int index) {
  if (detector == nullptr) {
    ORVANE_LOG(orvane::kTag, "CnnMicPopDetector: error when running the detector, cnnpop_st is empty! ");
    return orvane::kNoDetector;
  }
  switch (state) {
    // The one state that uses ring and index; it fills in a single frame per call.
    case 0:
      MISTRA_GetFBank_byFrame(&detector->features, ring, index);
      return orvane::kBusy;
    case 1:
      MISTRA_ProcessFeatureData(&detector->features);
      detector->RunStage(0);
      return orvane::kBusy;
    case 2:
    case 3:
    case 4:
    case 5:
      // The stage is one behind the state, because state 1 has already run stage 0: state 2 runs
      // stage 1 and state 5 runs stage 4.
      detector->RunStage(state - 1);
      return orvane::kBusy;
    case 6: {
      detector->RunStage(5);
      const std::vector<float>& softmax = detector->models[5].output;
      // Copied out so that the score stays readable while the next pass collects its features.
      detector->scores = {softmax[0], softmax[1]};
      ORVANE_LOG(orvane::kTag, "%.3f\n", detector->scores[0]);
      // The comparison is strict: 0.7 gives 0, while exactly 0.65 gives 1.
      return detector->scores[0] > orvane::kPopScore ? 0 : 1;  // NaN is no pop.
    }
    default:
      ORVANE_LOG(orvane::kTag, "CnnMicPopDetector: invalid cnnpop_operate_state! ");
      return orvane::kInvalidState;
  }
}

float MISTRA_CnnMicPopDetector_score(const CnnMicPopDetector* detector) {
  // Zero until state 6 has run once, then unchanged until it runs again.
  return detector == nullptr ? 0 : detector->scores[0];
}
