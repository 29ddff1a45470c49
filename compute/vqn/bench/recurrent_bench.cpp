// The recurrent layers and the transform against the libraries that do the same, one thread: one step of an LSTM and
// of a GRU with 256 inputs and 256 units against OpenBLAS's sgemv on matrices of the same size (all gates' rows
// times the input and the state), the int8 LSTM against the float one, and a 512-point real transform against FFTW.
// The layers run in the AVX modes; run with OPENBLAS_NUM_THREADS=1 and OPENBLAS_CORETYPE=Haswell to hold the peer to
// one thread and AVX2.

#include <benchmark/benchmark.h>
#include <cblas.h>
#include <fftw3.h>

#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layers/spectrogram/transforms.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr int kInputs = 256, kUnits = 256;

struct OneStep {
  vqn::VqnLayerPtr layer;
  std::shared_ptr<vqn::VqnRTResourceMgr> manager = vqn::CreateVqnRTResourceMgr(nullptr);
  vqn::VqnResourcePtr resource = manager->CreateRTResource(0);
  vqn::VqnTensorList inputs{std::make_shared<vqn::VqnTensor>()}, outputs{std::make_shared<vqn::VqnTensor>()};

  OneStep(VqnRunningMode_ mode, const std::string& type, Json::Value params, size_t weights,
          const Json::Value& table = Json::nullValue) {
    MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
    vqn::VqnLayerMapInit();
    layer = vqn::VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at(type)();
    layer->input_blob_names = {"in"};
    layer->output_blob_names = {"out"};
    Json::Value description;
    description["layer_param"] = std::move(params);
    layer->LoadParamJson(description, true);
    if (!table.isNull()) {
      layer->LoadTable(table, false, true, true, "per_channel");  // a table without "reduce_range" reduces it
      layer->input_scales = {127 / 2.0f};
    }
    auto values = vqn::testing::SeededValues(1, weights, 0.1f);
    std::istringstream stream(std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4));
    layer->LoadBin(stream);
    auto x = vqn::testing::SeededValues(2, kInputs);
    inputs[0]->SetDimension(1, kInputs, 1, 1);
    inputs[0]->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, x.data());
    if (!table.isNull()) {
      // The codes of the same input, as a quantising layer before it would leave them.
      inputs[0]->GenerateData(resource, VQN_INT8_NCHW, false);
      std::shared_ptr<vqn::VqnBuff> codes;
      inputs[0]->GetDataBuff2Write(VQN_INT8_NCHW, codes);
      auto* data = static_cast<int8_t*>(codes->data());
      for (int k = 0; k < kInputs; ++k) data[k] = vqn::float2int8(x[k] * layer->input_scales[0]);
    }
    code = layer->Forward(resource, true, inputs, outputs);
    if (code == VQN_OK) code = layer->Forward(resource, false, inputs, outputs);
  }
  int code = VQN_OK;  // of the first step: a benchmark of a failing layer measures nothing
  void Run() { benchmark::DoNotOptimize(layer->Forward(resource, false, inputs, outputs)); }
};

Json::Value LstmParams() {
  Json::Value params;
  params["num_input"] = kInputs;
  params["num_output"] = kUnits;
  params["direction"] = 1;
  return params;
}
constexpr size_t kLstmWeights = 4 * kUnits * (kInputs + kUnits) + 8 * kUnits;

// All gates' rows times the input and the state: one matrix of gates × units rows and inputs + units columns.
bool Failed(benchmark::State& state, const OneStep& step) {
  if (step.code == VQN_OK) return false;
  state.SkipWithError(("the layer fails with " + std::to_string(step.code)).c_str());
  return true;
}

template <typename Ours>
void AgainstSgemv(benchmark::State& state, int gates, Ours&& ours) {
  openblas_set_num_threads(1);
  const int rows = gates * kUnits, columns = kInputs + kUnits;
  auto matrix = vqn::testing::SeededValues(3, size_t(rows) * columns);
  auto x = vqn::testing::SeededValues(4, columns);
  std::vector<float> y(rows);
  test_support::CompareWithPeer(state, 20, ours, [&] {
    cblas_sgemv(CblasRowMajor, CblasNoTrans, rows, columns, 1.0f, matrix.data(), columns, x.data(), 1, 0.0f, y.data(),
                1);
    benchmark::DoNotOptimize(y.data());
  });
}

void LstmStepAgainstSgemv(benchmark::State& state) {
  OneStep lstm(VQNRUNNINGMODE_AVX, "LSTM", LstmParams(), kLstmWeights);
  if (Failed(state, lstm)) return;
  AgainstSgemv(state, 4, [&] { lstm.Run(); });
}
BENCHMARK(LstmStepAgainstSgemv)->Unit(benchmark::kMicrosecond);

void GruStepAgainstSgemv(benchmark::State& state) {
  Json::Value params;
  params["num_input"] = kInputs;
  params["num_output"] = kUnits;
  OneStep gru(VQNRUNNINGMODE_AVX, "GRU", params, 3 * kUnits * (kInputs + kUnits) + 6 * kUnits);
  if (Failed(state, gru)) return;
  AgainstSgemv(state, 3, [&] { gru.Run(); });
}
BENCHMARK(GruStepAgainstSgemv)->Unit(benchmark::kMicrosecond);

// The peer here is the float layer: the ratio is the int8 step's time over the float step's.
void Int8LstmAgainstFloat(benchmark::State& state) {
  Json::Value table;
  for (int j = 0; j < 2 * kUnits; ++j) table["weight_scale"].append(127 / 0.1);
  OneStep int8(VQNRUNNINGMODE_AVX2_INT8, "LSTM", LstmParams(), kLstmWeights, table);
  OneStep fp32(VQNRUNNINGMODE_AVX, "LSTM", LstmParams(), kLstmWeights);
  if (Failed(state, int8) || Failed(state, fp32)) return;
  test_support::CompareWithPeer(
      state, 20, [&] { int8.Run(); }, [&] { fp32.Run(); });
}
BENCHMARK(Int8LstmAgainstFloat)->Unit(benchmark::kMicrosecond);

void RealTransformAgainstFftw(benchmark::State& state) {
  constexpr int kLength = 512;
  auto x = vqn::testing::SeededValues(5, kLength);
  std::vector<float> packed(kLength);
  vqn::KftPlan plan(vqn::kiss_fft_init(kLength));
  float* in = fftwf_alloc_real(kLength);
  fftwf_complex* out = fftwf_alloc_complex(kLength / 2 + 1);
  fftwf_plan peer = fftwf_plan_dft_r2c_1d(kLength, in, out, FFTW_MEASURE);
  std::copy(x.begin(), x.end(), in);
  test_support::CompareWithPeer(
      state, 2000,
      [&] {
        vqn::kiss_fft2(plan.get(), x.data(), packed.data());
        benchmark::DoNotOptimize(packed.data());
      },
      [&] {
        fftwf_execute(peer);
        benchmark::DoNotOptimize(out);
      });
  fftwf_destroy_plan(peer);
  fftwf_free(in);
  fftwf_free(out);
}
BENCHMARK(RealTransformAgainstFftw)->Unit(benchmark::kMicrosecond);

}  // namespace
