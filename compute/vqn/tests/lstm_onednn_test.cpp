#include <gtest/gtest.h>

#include <oneapi/dnnl/dnnl.hpp>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/tests/recurrent_cases.h"

// The LSTM layer against oneDNN's LSTM on the same seeded weights, in one and in both directions.
namespace vqn {
namespace {

using recurrent_cases::Sequence;
using tag = dnnl::memory::format_tag;
using dt = dnnl::memory::data_type;

// oneDNN's result for the weights as the layer's stream holds them (per direction: the four gates' input rows,
// recurrent rows, input biases and recurrent biases), from zero states.
Sequence OneDnnLstm(const std::vector<float>& stream, int inputs, int units, int directions, const Sequence& in) {
  const int steps = in.c, gates = 4;
  std::vector<float> layer_weights(size_t(directions) * inputs * gates * units);
  std::vector<float> iter_weights(size_t(directions) * units * gates * units);
  std::vector<float> bias(size_t(directions) * gates * units);
  const float* at = stream.data();
  for (int d = 0; d < directions; ++d) {
    for (int q = 0; q < gates; ++q)
      for (int j = 0; j < units; ++j)
        for (int k = 0; k < inputs; ++k) layer_weights[((size_t(d) * inputs + k) * gates + q) * units + j] = *at++;
    for (int q = 0; q < gates; ++q)
      for (int j = 0; j < units; ++j)
        for (int k = 0; k < units; ++k) iter_weights[((size_t(d) * units + k) * gates + q) * units + j] = *at++;
    for (int set = 0; set < 2; ++set)
      for (int q = 0; q < gates; ++q)
        for (int j = 0; j < units; ++j) bias[(size_t(d) * gates + q) * units + j] += *at++;
  }
  dnnl::engine engine(dnnl::engine::kind::cpu, 0);
  dnnl::stream queue(engine);
  auto direction =
      directions == 2 ? dnnl::rnn_direction::bidirectional_concat : dnnl::rnn_direction::unidirectional_left2right;
  dnnl::memory::desc src({steps, 1, inputs}, dt::f32, tag::tnc);
  dnnl::memory::desc weights_layer({1, directions, inputs, gates, units}, dt::f32, tag::ldigo);
  dnnl::memory::desc weights_iter({1, directions, units, gates, units}, dt::f32, tag::ldigo);
  dnnl::memory::desc bias_desc({1, directions, gates, units}, dt::f32, tag::ldgo);
  dnnl::memory::desc dst({steps, 1, directions * units}, dt::f32, tag::tnc);
  dnnl::lstm_forward::desc description(dnnl::prop_kind::forward_inference, direction, src, dnnl::memory::desc(),
                                       dnnl::memory::desc(), weights_layer, weights_iter, bias_desc, dst,
                                       dnnl::memory::desc(), dnnl::memory::desc());
  dnnl::lstm_forward::primitive_desc primitive(description, engine);
  std::vector<float> source = in.values;
  Sequence out{1, steps, directions * units, std::vector<float>(size_t(steps) * directions * units)};
  dnnl::memory src_memory(src, engine, source.data()), dst_memory(dst, engine, out.values.data());
  dnnl::memory layer_memory(weights_layer, engine, layer_weights.data());
  dnnl::memory iter_memory(weights_iter, engine, iter_weights.data());
  dnnl::memory bias_memory(bias_desc, engine, bias.data());
  dnnl::lstm_forward(primitive).execute(queue, {{DNNL_ARG_SRC_LAYER, src_memory},
                                                {DNNL_ARG_WEIGHTS_LAYER, layer_memory},
                                                {DNNL_ARG_WEIGHTS_ITER, iter_memory},
                                                {DNNL_ARG_BIAS, bias_memory},
                                                {DNNL_ARG_DST_LAYER, dst_memory}});
  queue.wait();
  return out;
}

TEST(LstmLayer, MatchesOneDnn) {
  std::vector<VqnRunningMode_> modes{VQNRUNNINGMODE_C};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX);
  const int sizes[][2] = {{13, 10}, {32, 24}, {3, 1}};
  uint32_t seed = 1;
  for (auto mode : modes)
    for (const auto& size : sizes)
      for (int directions : {1, 2}) {
        auto weights =
            testing::SeededValues(seed++, size_t(directions) * (4 * size[1] * (size[0] + size[1]) + 8 * size[1]), 0.5f);
        Json::Value params;
        params["num_input"] = size[0];
        params["num_output"] = size[1];
        params["direction"] = directions;
        recurrent_cases::LayerRun run(mode, "LSTM", params, recurrent_cases::Bytes(weights));
        ASSERT_EQ(run.code(), 0);
        Sequence in = recurrent_cases::SeededSequence(seed, 1, 7, size[0]), got;
        ASSERT_EQ(run.Run(in, got), 0);
        EXPECT_LT(recurrent_cases::WorstError(got, OneDnnLstm(weights, size[0], size[1], directions, in)), 1e-5)
            << "mode " << mode << " I " << size[0] << " H " << size[1] << " directions " << directions;
      }
}

}  // namespace
}  // namespace vqn
