/*
 * Writes small models to the test home, opens them through the library's C interface and checks
 * what they compute or that they are refused. Numeric behaviour is compared with ReferenceLayer
 * over several steps, while wiring and storage are checked with weights simple enough to work out
 * by hand. The kernel slots are global, so a test that changes them holds a Kernels object, which
 * puts the earlier pointers back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "compute/orvane/kernels/cpu_features.h"
#include "compute/orvane/kernels/network_kernels.h"
#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/neural/network.h"
#include "compute/orvane/neural/tests/model_writer.h"
#include "tests/support/home.h"

namespace orvane::test {
namespace {

// Puts the plain or the AVX kernels in the network's slots for the life of the object.
class Kernels {
 public:
  explicit Kernels(bool avx) {
    // Called before the assignments, so that the choice made here is the last one written to the
    // slots.
    MISTRA_orvane_asm_init();
    MISTRA_orvane_dense_flt32 = avx ? MISTRA_orvane_dense_flt32_avx : MISTRA_orvane_dense_flt32_c;
    MISTRA_orvane_rnn_gate_flt32 = avx ? MISTRA_orvane_rnn_gate_flt32_avx : MISTRA_orvane_rnn_gate_flt32_c;
    MISTRA_orvane_gru_o_gate_flt32 = avx ? MISTRA_orvane_gru_o_gate_flt32_avx : MISTRA_orvane_gru_o_gate_flt32_c;
  }
  ~Kernels() {
    MISTRA_orvane_dense_flt32 = dense_;
    MISTRA_orvane_rnn_gate_flt32 = gate_;
    MISTRA_orvane_gru_o_gate_flt32 = output_;
  }

 private:
  // These initialisers run before the constructor's body, so they hold the pointers from before
  // the init call and the switch.
  DenseKernel* dense_ = MISTRA_orvane_dense_flt32;
  RnnGateKernel* gate_ = MISTRA_orvane_rnn_gate_flt32;
  GruOutputKernel* output_ = MISTRA_orvane_gru_o_gate_flt32;
};

// The result equals nullptr when the library refuses the model. Calls without a name write over
// the same file.
Network Open(const ModelSpec& model, const std::string& name = "model.bin") {
  return Network(MISTRA_orvane_nn_open(WriteModel(model, name).c_str()));
}

// The network keeps its state between calls, so successive calls on one network are successive
// steps. The input must have as many values as the network reads, since no length is passed on.
std::vector<float> Step(nn_network* net, std::vector<float> input) {
  std::vector<float> output(NetworkOutputSize(net));
  MISTRA_orvane_nn_run(net, input.data(), output.data());
  return output;
}

TEST(Network, LayersMatchADoublePrecisionReference) {
  // Without AVX and AVX2 the test fails instead of passing with half the kernels unchecked.
  ASSERT_TRUE(CpuHas(kCpuAvx | kCpuAvx2)) << "the AVX kernels cannot be checked on this processor";
  // One fixed seed drives both weights and inputs, so a failure repeats; adding or removing a case
  // changes the values of those after it.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> input(-1.5, 1.5);
  for (const bool avx : {false, true}) {
    // In place before any network of this pass is opened, and undone at its end, so the next pass
    // saves the original pointers again.
    const Kernels kernels(avx);
    for (const int quant_bits : {0, 7}) {
      for (const char* kind : {"dense", "gru", "lstm"}) {
        for (const char* activation : {"actn_sigmoid", "actn_tanh", "actn_relu"}) {
          // The small shape is narrower than an AVX vector of eight floats. The large one fills
          // whole vectors and leaves a rest: 37 is 4 × 8 + 5, and 19 is 2 × 8 + 3.
          for (const auto& [n, units] : {std::pair(5, 3), {37, 19}}) {
            SCOPED_TRACE(testing::Message() << kind << " " << activation << " " << n << "x" << units << " q"
                                            << quant_bits << (avx ? " avx" : " plain"));
            LayerSpec layer = RandomLayer(kind, n, units, quant_bits != 0, random());
            layer.activation = activation;
            const Network net = Open({.quant_bits = quant_bits, .layers = {layer}});
            ASSERT_NE(net, nullptr);
            ReferenceLayer reference(layer, quant_bits);
            // The first step starts from a zero state, where recurrent weights add nothing; only
            // the later ones exercise them. Both sides must take every step together.
            for (int step = 0; step < 4; ++step) {
              std::vector<double> x(n);
              // Rounded to float first, so that the reference and the network get exactly the same
              // input.
              for (double& v : x) v = static_cast<float>(input(random));
              const std::vector<double> expected = reference.Step(x);
              const std::vector<float> got = Step(net.get(), std::vector<float>(x.begin(), x.end()));
              for (int i = 0; i < units; ++i)
                ASSERT_NEAR(got[i], expected[i], 1e-4) << "step " << step << " unit " << i;
            }
          }
        }
      }
    }
  }
}

// A dense layer whose weights pass each input through, so that the wiring shows in the output.
LayerSpec PassThrough(const std::string& sources, int inputs, std::string delivery = "direct") {
  LayerSpec layer{.kind = "dense",
                  .sources = sources,
                  .activation = "actn_purelin",
                  .input_size = inputs,
                  .units = inputs,
                  .delivery = std::move(delivery)};
  layer.weights.assign(inputs * inputs, 0);
  // Ones on the diagonal: for two inputs the weights are {1, 0, 0, 1}.
  for (int i = 0; i < inputs; ++i) layer.weights[i * inputs + i] = 1;
  layer.bias.assign(inputs, 0);
  return layer;
}

// A dense layer whose one unit adds its two inputs.
LayerSpec SumOfTwo(const std::string& sources, const std::string& delivery) {
  // Both strings may hold two entries split by "|", the first for input 0 and the second for input
  // 1, as in "l_2|l_1" with "direct|copy".
  return {.kind = "dense",
          .sources = sources,
          .activation = "actn_none",
          .input_size = 2,
          .units = 1,
          .delivery = delivery,
          .weights = {1, 1},
          .bias = {0}};
}

TEST(Network, WiresLayersAsTheirLinesSay) {
  // The first layer reads the caller's array, the last writes into the caller's.
  LayerSpec first = PassThrough("input_0", 2);
  first.alloc = false;
  first.bias = {1, 2};
  const Network chain = Open({.layers = {first, PassThrough("l_1", 2)}});
  ASSERT_NE(chain, nullptr);
  // Layer 1 adds its biases, 10 + 1 and 20 + 2, and layer 2 passes the result on. Small whole
  // numbers are exact in float, so equality is fair here.
  EXPECT_EQ(Step(chain.get(), {10, 20}), (std::vector<float>{11, 22}));

  // Layer 1 writes straight into layer 2's buffer; layer 3 takes a copy of the same output.
  LayerSpec plus_one = PassThrough("l_1", 1);
  plus_one.bias = {1};
  const LayerSpec sum = SumOfTwo("l_2|l_1", "direct|copy");
  const Network shared = Open({.layers = {PassThrough("input_0", 1), plus_one, sum}});
  ASSERT_NE(shared, nullptr);
  // Layer 1 gives 3, layer 2 gives 4, and the sum is 7. A stale or overwritten buffer would show
  // as another number.
  EXPECT_EQ(Step(shared.get(), {3}), std::vector<float>{7});

  // A copy needs a producer that already writes somewhere.
  const LayerSpec early = SumOfTwo("input_0|l_2", "direct|copy");
  EXPECT_EQ(Open({.layers = {early, PassThrough("l_1", 1)}}), nullptr);
}

TEST(Network, FeedsALaterLayerBackIntoAnEarlierOne) {
  // Layer 2 sums the input and the output of layer 3 from the step before; layer 3 adds one and writes into layer 2's
  // buffer. It is also the last layer, and the caller gets its output too.
  const LayerSpec sum = SumOfTwo("l_1|l_3", "direct|direct");
  LayerSpec plus_one = PassThrough("l_2", 1);
  plus_one.bias = {1};
  const Network net = Open({.layers = {PassThrough("input_0", 1), sum, plus_one}});
  ASSERT_NE(net, nullptr);
  // The feedback starts at zero: 5 + 0 + 1 = 6, then 5 + 6 + 1 = 12, then 0 + 12 + 1 = 13. The
  // last step has no input of its own, so its result comes from the stored feedback alone.
  EXPECT_EQ(Step(net.get(), {5}), std::vector<float>{6});
  EXPECT_EQ(Step(net.get(), {5}), std::vector<float>{12});
  EXPECT_EQ(Step(net.get(), {0}), std::vector<float>{13});
}

TEST(Network, ReadsTheHeaderAndTheWeightsAsStored) {
  LayerSpec dense{.kind = "dense", .activation = "actn_none", .input_size = 2, .units = 2};
  dense.weights = {-128, 127, 64, 0};  // Unit 0: -1, 0.9921875; unit 1: 0.5, 0.
  dense.bias = {0, 0};
  const Network quantised = Open({.quant_bits = 7, .layers = {dense}});
  ASSERT_NE(quantised, nullptr);
  // An input with a single 1 picks one weight per unit and so shows the storage order: read
  // without undoing the transpose, unit 1 would give 0.9921875 here, not 0.5. All these values are
  // exact in float.
  EXPECT_EQ(Step(quantised.get(), {1, 0}), (std::vector<float>{-1, 0.5f}));
  EXPECT_EQ(Step(quantised.get(), {0, 1}), (std::vector<float>{0.9921875f, 0}));

  // The line that ends the header is dropped even when it reads like a layer.
  const std::string text = ModelText({.layers = {dense}});
  const size_t layers = text.find("# layers");
  std::string shifted = text;
  shifted.insert(layers, "dense input_0 actn_none 2 2 alloc direct\n");
  const auto bytes = ModelBytes({.layers = {dense}});
  // The weights are cut from the unchanged model at the length of its own text, then joined to the
  // altered header.
  std::string file = shifted + std::string(bytes.begin() + text.size(), bytes.end());
  const auto path = test_support::Home() / "shifted.bin";
  test_support::WriteFile(path, file);
  EXPECT_NE(Network(MISTRA_orvane_nn_open(path.c_str())), nullptr);
}

// Each bad file departs from one good GRU model or a small dense pair, so that a refusal points at
// that departure.
TEST(Network, RefusesFilesThatNoModelIs) {
  const LayerSpec gru = RandomLayer("gru", 4, 3, false, 1);
  const std::vector<uint8_t> good = ModelBytes({.layers = {gru}});
  const std::string text = ModelText({.layers = {gru}});
  // Replaces the first match in the header and keeps the weight bytes. The searched text must be
  // there: if it is not, replace throws std::out_of_range.
  const auto with_text = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed + std::string(good.begin() + text.size(), good.end());
  };
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"no tag", with_text("vnne model", "nnet model")},
      {"quant_bits 0", with_text("num_layers", "quant_bits: 0\nnum_layers")},
      {"quant_bits 16", with_text("num_layers", "quant_bits: 16\nnum_layers")},
      {"16-bit weights", with_text("num_layers", "quant_bits: 12\nnum_layers")},
      {"no layers", with_text("num_layers: 1", "num_layers: 0")},
      {"fewer lines than layers", with_text("num_layers: 1", "num_layers: 2")},
      {"an unknown kind", with_text("gru\t", "conv\t")},
      {"a slot wider than the buffer",
       [] {
         // Layer 1 puts out 3 values, but layer 2 has room for only 2 inputs.
         const auto bytes = ModelBytes({.layers = {RandomLayer("dense", 2, 3, false, 1), [] {
                                                     LayerSpec narrow = RandomLayer("dense", 2, 2, false, 2);
                                                     narrow.sources = "l_1";
                                                     return narrow;
                                                   }()}});
         return std::string(bytes.begin(), bytes.end());
       }()},
      {"a source past the last layer", with_text("input_0", "l_5")},
      {"no marker", text.substr(0, text.find("vnne weights"))},
      {"short weights", std::string(good.begin(), good.end() - 1)},
      {"a line too long", with_text("# layers", std::string(300, '#'))},
  };
  for (const auto& c : cases) {
    const auto path = test_support::Home() / "bad.bin";
    test_support::WriteFile(path, c.file);
    EXPECT_EQ(Network(MISTRA_orvane_nn_open(path.c_str())), nullptr) << c.what;
  }
  // The unaltered file must open, or the refusals above would prove nothing about the changes.
  const auto path = test_support::Home() / "good.bin";
  test_support::WriteFile(path, std::string(good.begin(), good.end()));
  EXPECT_NE(Network(MISTRA_orvane_nn_open(path.c_str())), nullptr);
  EXPECT_EQ(MISTRA_orvane_nn_open((test_support::Home() / "none.bin").c_str()), nullptr);
  EXPECT_EQ(MISTRA_orvane_nn_open(nullptr), nullptr);
}

}  // namespace
}  // namespace orvane::test
