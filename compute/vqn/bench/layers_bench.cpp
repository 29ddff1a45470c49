// The fully connected layer on one row of 1024 values into 1024 outputs, one thread, against OpenBLAS's sgemv with
// the same matrix. Run with OPENBLAS_CORETYPE=Haswell to hold the peer to AVX2, as the layer is.

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr int kSize = 1024;

void LinearAgainstSgemv(benchmark::State& state) {
  MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
  openblas_set_num_threads(1);
  vqn::VqnLayerMapInit();
  auto layer = vqn::VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_AVX).at("Linear")();
  vqn::VqnTokenList tokens{std::to_string(kSize), std::to_string(kSize)};
  layer->LoadParam(tokens, true);
  auto weights = vqn::testing::SeededValues(1, size_t(kSize) * kSize + kSize);
  std::istringstream stream(std::string(reinterpret_cast<const char*>(weights.data()), weights.size() * 4));
  layer->LoadBin(stream);

  auto manager = vqn::CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  auto input = std::make_shared<vqn::VqnTensor>();
  input->SetDimension(1, kSize, 1, 1);
  auto x = vqn::testing::SeededValues(2, kSize);
  input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, x.data());
  vqn::VqnTensorList inputs{input}, outputs{std::make_shared<vqn::VqnTensor>()};
  layer->Forward(resource, true, inputs, outputs);
  std::vector<float> y(kSize);

  test_support::CompareWithPeer(
      state, 50, [&] { benchmark::DoNotOptimize(layer->Forward(resource, false, inputs, outputs)); },
      [&] {
        cblas_sgemv(CblasRowMajor, CblasNoTrans, kSize, kSize, 1.0f, weights.data(), kSize, x.data(), 1, 1.0f, y.data(),
                    1);
        benchmark::DoNotOptimize(y.data());
      });
}
BENCHMARK(LinearAgainstSgemv)->Unit(benchmark::kMicrosecond);

}  // namespace
