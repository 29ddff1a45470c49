// Layers against the libraries that do the same, one thread, in NCHW: the fully connected layer (one row of 1024
// values into 1024 outputs) against OpenBLAS's sgemv, and sigmoid, tanh, softmax and pooling (64 channels of
// 4 x 250 values) against oneDNN, and 3x3 convolutions on 56 x 56 maps against oneDNN's. The layers run in the AVX
// mode; run with OMP_NUM_THREADS=1 (oneDNN's threads start before main could say so), OPENBLAS_CORETYPE=Haswell and
// ONEDNN_MAX_CPU_ISA=AVX2 to hold the peers to one thread and the same instruction set.

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <oneapi/dnnl/dnnl.hpp>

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

constexpr int kChannels = 64, kRows = 4, kColumns = 250;

// One layer of `type` (with its line tokens) against a oneDNN primitive made by `make` from the NCHW input and output
// descriptions; the output has `out_rows` x `out_columns` values a channel.
template <typename Make>
void AgainstOneDnn(benchmark::State& state, const char* type, vqn::VqnTokenList tokens, Make make, int out_rows = kRows,
                   int out_columns = kColumns) {
  MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
  vqn::VqnLayerMapInit();
  auto layer = vqn::VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_AVX).at(type)();
  layer->layer_type = type;
  layer->LoadParam(tokens, true);
  auto manager = vqn::CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  auto values = vqn::testing::SeededValues(4, size_t(kChannels) * kRows * kColumns, 3.0f);
  auto input = std::make_shared<vqn::VqnTensor>();
  input->SetDimension(1, kColumns, kRows, kChannels);
  input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data());
  vqn::VqnTensorList inputs{input}, outputs{std::make_shared<vqn::VqnTensor>()};
  layer->Forward(resource, true, inputs, outputs);

  dnnl::engine engine(dnnl::engine::kind::cpu, 0);
  dnnl::stream stream(engine);
  dnnl::memory::desc desc({1, kChannels, kRows, kColumns}, dnnl::memory::data_type::f32,
                          dnnl::memory::format_tag::nchw);
  dnnl::memory::desc out_desc({1, kChannels, out_rows, out_columns}, dnnl::memory::data_type::f32,
                              dnnl::memory::format_tag::nchw);
  std::vector<float> result(size_t(kChannels) * out_rows * out_columns);
  dnnl::memory src(desc, engine, values.data()), dst(out_desc, engine, result.data());
  auto primitive = make(desc, out_desc, engine);
  test_support::CompareWithPeer(
      state, 20, [&] { benchmark::DoNotOptimize(layer->Forward(resource, false, inputs, outputs)); },
      [&] {
        primitive.execute(stream, {{DNNL_ARG_SRC, src}, {DNNL_ARG_DST, dst}});
        stream.wait();
      });
}

dnnl::eltwise_forward Eltwise(dnnl::algorithm algorithm, const dnnl::memory::desc& desc, const dnnl::engine& engine) {
  dnnl::eltwise_forward::desc op(dnnl::prop_kind::forward_inference, algorithm, desc, 0.0f, 0.0f);
  return dnnl::eltwise_forward(dnnl::eltwise_forward::primitive_desc(op, engine));
}

void SigmoidAgainstOneDnn(benchmark::State& state) {
  AgainstOneDnn(state, "Sigmoid", {}, [](const auto& desc, const auto&, const auto& engine) {
    return Eltwise(dnnl::algorithm::eltwise_logistic, desc, engine);
  });
}
BENCHMARK(SigmoidAgainstOneDnn)->Unit(benchmark::kMicrosecond);

void TanhAgainstOneDnn(benchmark::State& state) {
  AgainstOneDnn(state, "Tanh", {"0", "0", "0"}, [](const auto& desc, const auto&, const auto& engine) {
    return Eltwise(dnnl::algorithm::eltwise_tanh, desc, engine);
  });
}
BENCHMARK(TanhAgainstOneDnn)->Unit(benchmark::kMicrosecond);

// The line form is never approximate, so the layer runs its exact path.
void SoftmaxAgainstOneDnn(benchmark::State& state) {
  AgainstOneDnn(state, "Softmax", {"0", "0", "0"}, [](const auto& desc, const auto&, const auto& engine) {
    dnnl::softmax_forward::desc op(dnnl::prop_kind::forward_inference, desc, 1);
    return dnnl::softmax_forward(dnnl::softmax_forward::primitive_desc(op, engine));
  });
}
BENCHMARK(SoftmaxAgainstOneDnn)->Unit(benchmark::kMicrosecond);

// Pooling tokens: type, kernel, stride, pad, global.
template <int kType, int kKernel, int kStride>
void PoolingAgainstOneDnn(benchmark::State& state) {
  constexpr int kOutRows = (kRows - kKernel) / kStride + 1, kOutColumns = (kColumns - kKernel) / kStride + 1;
  AgainstOneDnn(
      state, "Pooling", {std::to_string(kType), std::to_string(kKernel), std::to_string(kStride), "0", "0"},
      [](const auto& desc, const auto& out_desc, const auto& engine) {
        auto algorithm = kType == 0 ? dnnl::algorithm::pooling_max : dnnl::algorithm::pooling_avg_include_padding;
        dnnl::pooling_forward::desc op(dnnl::prop_kind::forward_inference, algorithm, desc, out_desc,
                                       {kStride, kStride}, {kKernel, kKernel}, {0, 0}, {0, 0});
        return dnnl::pooling_forward(dnnl::pooling_forward::primitive_desc(op, engine));
      },
      kOutRows, kOutColumns);
}
BENCHMARK(PoolingAgainstOneDnn<0, 2, 2>)->Name("MaxPooling2x2Stride2AgainstOneDnn")->Unit(benchmark::kMicrosecond);
BENCHMARK(PoolingAgainstOneDnn<1, 3, 1>)->Name("AveragePooling3x3Stride1AgainstOneDnn")->Unit(benchmark::kMicrosecond);

// A padded 3x3 convolution of stride 1 on 56 x 56 maps ("Convolution" tokens: output channels, kernel, stride, pad,
// bias, group, weight count) against oneDNN's on the same NCHW tensors; `group` equal to the channels makes it
// depthwise.
template <int kIn, int kOut, int kGroup>
void Convolution3x3AgainstOneDnn(benchmark::State& state) {
  constexpr int kSide = 56, kWeights = kOut * (kIn / kGroup) * 9;
  MISTRA_VqnSetLogFuncSimple([](int32_t, const char*) {});
  vqn::VqnLayerMapInit();
  auto layer = vqn::VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_AVX).at("Convolution")();
  layer->layer_type = "Convolution";
  vqn::VqnTokenList tokens{std::to_string(kOut), "3", "1", "1", "1", std::to_string(kGroup), std::to_string(kWeights)};
  layer->LoadParam(tokens, true);
  auto weights = vqn::testing::SeededValues(5, size_t(kWeights) + kOut, 0.5f);
  std::string record(4, '\0');
  record.append(reinterpret_cast<const char*>(weights.data()), weights.size() * sizeof(float));
  std::istringstream stream(record);
  layer->LoadBin(stream);
  auto manager = vqn::CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  auto values = vqn::testing::SeededValues(4, size_t(kIn) * kSide * kSide, 3.0f);
  auto input = std::make_shared<vqn::VqnTensor>();
  input->SetDimension(1, kSide, kSide, kIn);
  input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data());
  vqn::VqnTensorList inputs{input}, outputs{std::make_shared<vqn::VqnTensor>()};
  layer->Forward(resource, true, inputs, outputs);

  using tag = dnnl::memory::format_tag;
  dnnl::engine engine(dnnl::engine::kind::cpu, 0);
  dnnl::stream dnn_stream(engine);
  const auto f32 = dnnl::memory::data_type::f32;
  dnnl::memory::desc src_desc({1, kIn, kSide, kSide}, f32, tag::nchw),
      dst_desc({1, kOut, kSide, kSide}, f32, tag::nchw);
  dnnl::memory::dims weight_dims =
      kGroup == 1 ? dnnl::memory::dims{kOut, kIn, 3, 3} : dnnl::memory::dims{kGroup, kOut / kGroup, kIn / kGroup, 3, 3};
  dnnl::memory::desc weight_desc(weight_dims, f32, kGroup == 1 ? tag::oihw : tag::goihw);
  dnnl::memory::desc bias_desc({kOut}, f32, tag::x);
  // oneDNN chooses its own layouts; the conversions to and from them are part of its time.
  dnnl::memory::desc any_src({1, kIn, kSide, kSide}, f32, tag::any), any_dst({1, kOut, kSide, kSide}, f32, tag::any);
  dnnl::memory::desc any_weights(weight_dims, f32, tag::any);
  dnnl::convolution_forward::desc op(dnnl::prop_kind::forward_inference, dnnl::algorithm::convolution_direct, any_src,
                                     any_weights, bias_desc, any_dst, {1, 1}, {1, 1}, {1, 1});
  dnnl::convolution_forward::primitive_desc pd(op, engine);
  std::vector<float> result(static_cast<size_t>(kOut) * kSide * kSide);
  dnnl::memory src(src_desc, engine, values.data()), dst(dst_desc, engine, result.data());
  dnnl::memory user_weights(weight_desc, engine, weights.data()), bias(bias_desc, engine, weights.data() + kWeights);
  dnnl::memory conv_src(pd.src_desc(), engine), conv_dst(pd.dst_desc(), engine),
      conv_weights(pd.weights_desc(), engine);
  dnnl::reorder(user_weights, conv_weights).execute(dnn_stream, user_weights, conv_weights);
  dnnl::reorder to_conv(src, conv_src), from_conv(conv_dst, dst);
  dnnl::convolution_forward conv(pd);
  test_support::CompareWithPeer(
      state, 5, [&] { benchmark::DoNotOptimize(layer->Forward(resource, false, inputs, outputs)); },
      [&] {
        to_conv.execute(dnn_stream, src, conv_src);
        conv.execute(dnn_stream, {{DNNL_ARG_SRC, conv_src},
                                  {DNNL_ARG_WEIGHTS, conv_weights},
                                  {DNNL_ARG_BIAS, bias},
                                  {DNNL_ARG_DST, conv_dst}});
        from_conv.execute(dnn_stream, conv_dst, dst);
        dnn_stream.wait();
      });
}
BENCHMARK(Convolution3x3AgainstOneDnn<64, 64, 1>)
    ->Name("Convolution3x3From64To64AgainstOneDnn")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Convolution3x3AgainstOneDnn<128, 128, 128>)
    ->Name("DepthWise3x3Of128AgainstOneDnn")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
