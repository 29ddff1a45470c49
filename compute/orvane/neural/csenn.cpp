/*
 * Enhances speech blocks by masking their spectrum with a neural network. A run frames the block,
 * transforms it, lets Mask infer and apply one factor per bin, and then transforms and overlaps
 * the result back into samples. The model object holds the framing history, the work buffers, the
 * last gains and the last inference status, so blocks of one stream must pass through one model in
 * order. Opening builds the inference context, unless the caller shares one, and then the engine
 * inside it.
 */
#include "compute/orvane/neural/csenn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/neural/inference_engine.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/transforms/dsp_fft.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_csenn";
constexpr int kHop = 320;
constexpr int kFrame = 512;
// A real frame of 512 samples has 512 / 2 + 1 = 257 distinct bins.
constexpr int kBins = kFrame / 2 + 1;
constexpr int kStatusQuery = 1000;
constexpr int kNoEngine = 5;
constexpr const char* kOutputBlob = "Sigmoid_0_0";
constexpr float kFullScale = 32768;

}  // namespace
}  // namespace orvane

struct csenn_t final : nn_model_t {
  ~csenn_t() override {
    // A null context tells the release function to leave the context alone, which keeps a shared
    // one alive for its owner.
    MISTRA_csenn_vqn_destroy(engine, shared ? nullptr : context);
    MISTRA_dsp_fft_close(&fft);
  }

  int Run(const int16_t* in, int count, int16_t* out) override { return MISTRA_orvane_csenn_run(this, in, count, out); }
  const float* GetGain() override { return gain.data(); }
  const float* CalcGain(const float*, int) override { return gain.data(); }
  int Control(int id, void* out) override { return MISTRA_orvane_csenn_ctrl(this, id, out); }

  // Runs the model on `spectrum` and masks it.
  void Mask(float* spectrum) {
    for (int k = 0; k < orvane::kBins; ++k) {
      // The network wants all real parts and then all imaginary parts, while the spectrum
      // interleaves them: bin 3 moves from entries 6 and 7 to entries 3 and 260.
      net_in[k] = spectrum[2 * k];
      net_in[orvane::kBins + k] = spectrum[2 * k + 1];
    }
    status = static_cast<int16_t>(MISTRA_csenn_vqn_run(this, net_in.data(), mask.data()));
    // After a failure the mask may hold anything, so ones replace it and the spectrum passes
    // unchanged.
    if (status != 0) mask.fill(1);
    for (int k = 0; k < orvane::kBins; ++k) {
      // A single NaN or infinity is replaced for its bin alone; it would otherwise spread over the
      // whole frame in the inverse transform.
      const float m = std::isfinite(mask[k]) ? mask[k] : 1.0f;
      spectrum[2 * k] *= m;
      spectrum[2 * k + 1] *= m;
      // Stores the factor that was really applied, after both replacements.
      gain[k] = m;
    }
  }

  std::array<float, orvane::kBins> gain{};
  orvane::Handle<overlap_t, MISTRA_orvane_overlap_close> framing{
      MISTRA_orvane_overlap_open(orvane::kFrame, orvane::kHop)};
  std::array<float, orvane::kFrame> frame{};
  std::array<float, 2 * orvane::kBins> spectrum{};
  std::array<float, 2 * orvane::kBins> net_in{};
  std::array<float, orvane::kBins> mask{};
  std::array<float, orvane::kFrame> out_frame{};
  VqnContextHandle context = nullptr;
  VqnEngineHandle engine = nullptr;
  bool shared = false;
  DspFft* fft = MISTRA_dsp_fft_open(orvane::kFrame);
  int16_t status = 0;
};

int MISTRA_csenn_vqn_create(VqnEngineHandle* engine, VqnContextHandle context, const char* weights_file,
                            const char* description_file, const char* table_file, int running_mode) {
  // Kept for the log, since the next call may change the mode.
  const int requested = running_mode;
  if (const int result = orvane::inference::ChooseRunningMode(&running_mode, orvane::kTag)) {
    ORVANE_LOG(orvane::kTag, "ERROR|ssr_vqn_create VqnIsSupportModelRunningMode failed,err:%d,mode[%d,%d]\n", result,
               requested, running_mode);
    return result;
  }
  const orvane::inference::EngineRequest request({1, 2, 1, orvane::kBins}, orvane::kOutputBlob, weights_file,
                                                 description_file, table_file, running_mode);
  if (const int result = MISTRA_VqnModelEngineCreate(context, &request.param, engine)) {
    ORVANE_LOG(orvane::kTag, "ERROR|ssr_vqn_create VqnModelEngineCreate failed,nRet:%d\n", result);
    return result;
  }
  VqnBlobDimension_ output_dims{};
  // If this query or the size check below fails, the engine stays in `*engine` and the caller has
  // to release it; in MISTRA_orvane_csenn_open the model's destructor does so.
  if (const int result = MISTRA_VqnModelEngineGetBlobDimension(*engine, orvane::kOutputBlob, &output_dims)) {
    ORVANE_LOG(orvane::kTag, "ERROR|ssr_vqn_create VqnModelEngineGetBlobDimension failed,nRet:%d\n", result);
    return result;
  }
  // The mask array holds one value per bin; a model that gives another count would write past it or leave it short.
  return orvane::inference::Count(output_dims) == orvane::kBins ? 0 : VQN_ERR_INVALID_PARAM;
}

csenn_t* MISTRA_orvane_csenn_open(int, const char* weights_file, const char* description_file, const char* table_file,
                                  int running_mode, int* results, VqnContextHandle shared) {
  auto model = std::make_unique<csenn_t>();
  // This exit comes before any library call and does not write `results`.
  if (!model->framing || model->fft == nullptr) return nullptr;
  int result = 0;
  if (shared != nullptr) {
    model->context = shared;
    // Set before the engine is created, so that a later failure does not release the caller's
    // context.
    model->shared = true;
  } else {
    VqnInitParam_* init = nullptr;
    result = MISTRA_VqnGetInitParam4CPU(0, &init);
    if (result == 0) {
      init->parallel_task_count = 0;  // Runs on the caller's thread.
      result = MISTRA_VqnInitialize(init, &model->context);
    }
    // Success without a context counts as a failure, because the engine cannot be created in it.
    if (result == 0 && model->context == nullptr) result = VQN_ERR_INVALID_PARAM;
    if (result != 0) ORVANE_LOG(orvane::kTag, "ERROR|ssr_vqn_create VqnInitialize failed,vqn_ret:%d\n", result);
  }
  if (result == 0) {
    result = MISTRA_csenn_vqn_create(&model->engine, model->context, weights_file, description_file, table_file,
                                     running_mode);
    if (result != 0) ORVANE_LOG(orvane::kTag, "ERROR|csenn_vqn_create failed, vqn_ret: %d", result);
  }
  // Returning here destroys the model, and with it the engine and a context of its own. `results`
  // is written only on failure, so callers should not read it after success.
  if (result != 0) {
    if (results != nullptr) *results = result;
    return nullptr;
  }
  return model.release();
}

void MISTRA_orvane_csenn_close(csenn_t* model) { delete model; }

int MISTRA_orvane_csenn_run(csenn_t* model, const int16_t* in, int, int16_t* out) {
  if (model == nullptr || in == nullptr || out == nullptr) return -1;
  MISTRA_orvane_overlap_analysis_short(model->framing.get(), in, model->frame.data());
  // The network sees samples in [-1, 1) before windowing effects; the loop after the inverse
  // transform restores the 16-bit scale.
  for (float& sample : model->frame) sample /= orvane::kFullScale;
  MISTRA_dsp_fft_forward(model->fft, model->frame.data(), model->spectrum.data());
  model->Mask(model->spectrum.data());
  MISTRA_dsp_fft_backward(model->fft, model->spectrum.data(), model->out_frame.data());
  for (float& sample : model->out_frame) sample *= orvane::kFullScale;
  MISTRA_orvane_overlap_synthesis_short(model->framing.get(), model->out_frame.data(), out);
  // A failed inference still gives 0, because the block was produced with unity gains. The status
  // query tells the difference.
  return 0;
}

// The pointer leads into the model: the next inference overwrites the values and closing ends
// their life. They are zeros before the first inference.
const float* MISTRA_orvane_csenn_get_gain(csenn_t* model) { return model == nullptr ? nullptr : model->gain.data(); }

const float* MISTRA_orvane_csenn_calc_gain(csenn_t* model, const float*, int) {
  return MISTRA_orvane_csenn_get_gain(model);
}

int MISTRA_orvane_csenn_ctrl(csenn_t* model, int id, void* out) {
  if (model == nullptr || out == nullptr || id != orvane::kStatusQuery) return -1;
  return model->status;
}

int MISTRA_csenn_core(csenn_t* model, float* spectrum) {
  // A null argument is ignored without a sign to the caller. No scaling happens here, whereas
  // MISTRA_orvane_csenn_run passes spectra of samples divided by 32768.
  if (model != nullptr && spectrum != nullptr) model->Mask(spectrum);
  return 0;
}

void MISTRA_csenn_set_mask_phase(float* dst, const double* a_re, const double* a_im, const double* b_re,
                                 const double* b_im, const double* phase) {
  constexpr int kHalf = 321;
  for (int k = 0; k < kHalf; ++k) {
    // For a = 3 + 4i and b = 6 + 8i this is 10 / 5 = 2. The magnitude of a must not be zero if the
    // ratio is to be finite.
    dst[k] = static_cast<float>(std::hypot(b_re[k], b_im[k]) / std::hypot(a_re[k], a_im[k]));
    dst[kHalf + k] = static_cast<float>(phase[k]);
  }
}

void MISTRA_conj_csenn(float* spectrum) {
  // Fills bins 321 to 639 from bins 319 down to 1. Bins 0 and 320 are their own mirror images and
  // stay as they are. The array must hold 1280 floats.
  for (int m = 0; m <= 318; ++m) {
    spectrum[2 * (321 + m)] = spectrum[2 * (319 - m)];
    spectrum[2 * (321 + m) + 1] = -spectrum[2 * (319 - m) + 1];
  }
}

int MISTRA_csenn_vqn_run(csenn_t* model, const float* input, float* output) {
  // The code is not zero, so Mask treats a missing engine like a failed inference.
  if (model == nullptr || model->engine == nullptr) return orvane::kNoEngine;
  void* inputs[] = {const_cast<float*>(input)};
  void* outputs[] = {output, nullptr};
  const int result = MISTRA_VqnModelEngineDoProcess(model->engine, inputs, outputs);
  if (result != 0) ORVANE_LOG(orvane::kTag, "DoProcess failed");
  return result;
}

int MISTRA_csenn_vqn_destroy(VqnEngineHandle engine, VqnContextHandle context) {
  // The engine goes first because it was created inside the context. When a context is given, its
  // release decides the returned code.
  int result = engine != nullptr ? MISTRA_VqnModelEngineDestroy(engine) : 0;
  if (context != nullptr) result = MISTRA_VqnUninitialize(context);
  return result;
}

// Defined here because the conversion to the base needs the complete type, which the header only
// declares.
nn_model_t* orvane::AsModel(csenn_t* model) { return model; }
