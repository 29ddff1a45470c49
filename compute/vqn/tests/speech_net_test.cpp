/*
 * Builds the same seeded model spec twice: once written to files that the engine loads, and once
 * for an evaluator whose layer formulas are spelled out here, so both sides must agree on the
 * order of the weights. The fixture opens a context for each test and makes engines from it, and
 * the shape given to an engine fixes how many samples one call takes. Recurrent state lives on in
 * an engine between calls, so the order of runs, clears and destroys in the test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/engine/net_pool.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/evaluator.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

// A streaming speech net of seeded weights through the C API: a spectrogram of a WAV file that ffmpeg makes, a GRU, an
// LSTM and a linear layer, against a double-precision evaluator of the four; fed chunk by chunk it equals the whole
// file, and after a clear of its caches or from the pool it equals a fresh net.
namespace vqn {
namespace {

using testing::Blob;
using testing::LayerSpec;
using testing::ModelSpec;

// A segment of 64 real samples has 64 / 2 + 1 = 33 distinct bins, which is also the input width of
// the GRU.
constexpr int kSegment = 64, kHop = 32, kBins = kSegment / 2 + 1, kUnits = 16, kCells = 12, kOutputs = 4;
constexpr int kSegmentsPerChunk = 5, kChunks = 6, kSegments = kSegmentsPerChunk * kChunks;
// n segments span kSegment + (n - 1) * kHop samples: 64 + 4 * 32 = 192 for a chunk of 5, and 64 +
// 29 * 32 = 992 for all 30.
constexpr int kChunkSamples = kSegment + (kSegmentsPerChunk - 1) * kHop;
constexpr int kSamples = kSegment + (kSegments - 1) * kHop;

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

ModelSpec SpeechModel() {
  ModelSpec spec;
  spec.inputs = {{"data", 1, 1, 1, kSamples}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  LayerSpec spectrogram{"Spectrogram", "spec", {"data"}, {"spec"}};
  spectrogram.params["nperseg"] = kSegment;
  // An overlap of 32 in a segment of 64 leaves a step of 32, so one constant can stand for overlap
  // and hop only while the hop is half the segment.
  spectrogram.params["noverlap"] = kHop;
  // A periodic Hann window: dividing by kSegment, not kSegment - 1, gives 0 at sample 0 and the
  // peak of 1 at sample 32.
  for (int i = 0; i < kSegment; ++i)
    spectrogram.weights.push_back(float(0.5 - 0.5 * std::cos(2 * M_PI * i / kSegment)));
  LayerSpec gru{"GRU", "gru", {"spec"}, {"gru"}};
  gru.params["num_input"] = kBins;
  gru.params["num_output"] = kUnits;
  // Input weights, state weights, then two sets of biases, each for three gates: 1584 + 768 + 96 =
  // 2448 values. The GRU reference indexes the flat array by this layout.
  gru.weights = testing::SeededValues(1, 3 * kUnits * kBins + 3 * kUnits * kUnits + 6 * kUnits, 0.3f);
  LayerSpec lstm{"LSTM", "lstm", {"gru"}, {"lstm"}};
  lstm.params["num_input"] = kUnits;
  lstm.params["num_output"] = kCells;
  lstm.params["direction"] = 1;
  // The same order of blocks with four gates, fed by the GRU's 16 units: 768 + 576 + 96 = 1440
  // values.
  lstm.weights = testing::SeededValues(2, 4 * kCells * kUnits + 4 * kCells * kCells + 8 * kCells, 0.4f);
  LayerSpec linear{"Linear", "out", {"lstm"}, {"out"}};
  linear.params["num_input"] = kCells;
  linear.params["num_output"] = kOutputs;
  linear.weights = testing::SeededValues(3, kOutputs * kCells + kOutputs, 0.5f);
  spec.layers.insert(spec.layers.end(), {spectrogram, gru, lstm, linear});
  spec.outputs = {"out"};
  return spec;
}

// One pass over a whole sequence; the layers' states start at zero.
testing::Evaluator References() {
  testing::Evaluator e;
  e.Register("Spectrogram", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& x = in.at(0);
    // Only whole segments count, with no padding: (992 - 64) / 32 + 1 = 30.
    int segments = (x.w - kSegment) / kHop + 1;
    // Time goes on the channel axis and the features on the width, so the layers after this one
    // take x.c as the number of steps.
    Blob out = Blob::Shaped(1, segments, 1, kBins);
    for (int t = 0; t < segments; ++t)
      for (int k = 0; k < kBins; ++k) {
        std::complex<double> bin;
        for (int i = 0; i < kSegment; ++i)
          bin += layer.weights[i] * x.at(0, 0, 0, kHop * t + i) * std::polar(1.0, -2 * M_PI * i * k / kSegment);
        // The 1e-5 sits under the root, so a silent bin has a magnitude of about 0.00316 and gives
        // 2 * ln(1.00316), about 0.0063, not zero.
        double magnitude = std::sqrt(std::norm(bin) + 1e-5);
        out.at(0, t, 0, k) = std::log((1 + magnitude) * (1 + magnitude));
      }
    return std::vector<Blob>{out};
  });
  e.Register("GRU", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& x = in.at(0);
    const int inputs = x.w, units = kUnits;
    const float* w = layer.weights.data();
    auto input_row = [&](int gate, int k) { return w + (gate * units + k) * inputs; };
    auto state_row = [&](int gate, int k) { return w + 3 * units * inputs + (gate * units + k) * units; };
    // Set 0 belongs to the input sum and set 1 to the state sum. With 33 inputs and 16 units they
    // start at 3 * 16 * 49 = 2352 and at 2352 + 48 = 2400.
    auto bias = [&](int set, int gate, int k) {
      return double(w[3 * units * (inputs + units) + (set * 3 + gate) * units + k]);
    };
    std::vector<double> h(units, 0.0);
    Blob out = Blob::Shaped(1, x.c, 1, units);
    for (int t = 0; t < x.c; ++t) {
      std::vector<double> sums[3];
      for (int gate = 0; gate < 3; ++gate)
        for (int k = 0; k < units; ++k) {
          // The two sums stay apart, each with its own bias, because the candidate below scales
          // only the state's part; unit k finds them at 2 * k and 2 * k + 1.
          double from_input = bias(0, gate, k), from_state = bias(1, gate, k);
          for (int i = 0; i < inputs; ++i) from_input += input_row(gate, k)[i] * x.at(0, t, 0, i);
          for (int i = 0; i < units; ++i) from_state += state_row(gate, k)[i] * h[i];
          sums[gate].push_back(from_input);
          sums[gate].push_back(from_state);
        }
      std::vector<double> next(units);
      for (int k = 0; k < units; ++k) {
        double r = Sigmoid(sums[0][2 * k] + sums[0][2 * k + 1]), z = Sigmoid(sums[1][2 * k] + sums[1][2 * k + 1]);
        // The reset gate r multiplies the state sum after the matrix product, bias included, and
        // not the state before the product; the two forms give different numbers.
        double n = std::tanh(sums[2][2 * k] + r * sums[2][2 * k + 1]);
        // z weighs the old state: z = 1 keeps h[k] as it is, z = 0 replaces it with the candidate.
        next[k] = z * h[k] + (1 - z) * n;
      }
      h = next;
      for (int k = 0; k < units; ++k) out.at(0, t, 0, k) = h[k];
    }
    return std::vector<Blob>{out};
  });
  e.Register("LSTM", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& x = in.at(0);
    const int inputs = x.w, units = kCells;
    const float* w = layer.weights.data();
    auto input_row = [&](int gate, int j) { return w + (gate * units + j) * inputs; };
    auto state_row = [&](int gate, int j) { return w + 4 * units * inputs + (gate * units + j) * units; };
    auto bias = [&](int set, int gate, int j) {
      return double(w[4 * units * (inputs + units) + (set * 4 + gate) * units + j]);
    };
    std::vector<double> h(units, 0.0), c(units, 0.0);
    Blob out = Blob::Shaped(1, x.c, 1, units);
    for (int t = 0; t < x.c; ++t) {
      // The gates of each cell read the whole h of the previous step, so new outputs wait in
      // `next` until the loop over cells ends. c[j] can change in place because only cell j reads
      // it.
      std::vector<double> next(units);
      for (int j = 0; j < units; ++j) {
        double pre[4];
        for (int gate = 0; gate < 4; ++gate) {
          pre[gate] = bias(0, gate, j) + bias(1, gate, j);
          for (int i = 0; i < inputs; ++i) pre[gate] += input_row(gate, j)[i] * x.at(0, t, 0, i);
          for (int i = 0; i < units; ++i) pre[gate] += state_row(gate, j)[i] * h[i];
        }
        // This fixes the order of gates in the weights: 0 input, 1 forget, 2 candidate, 3 output.
        c[j] = Sigmoid(pre[1]) * c[j] + Sigmoid(pre[0]) * std::tanh(pre[2]);
        next[j] = std::tanh(c[j]) * Sigmoid(pre[3]);
      }
      h = next;
      for (int j = 0; j < units; ++j) out.at(0, t, 0, j) = h[j];
    }
    return std::vector<Blob>{out};
  });
  e.Register("Linear", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& x = in.at(0);
    Blob out = Blob::Shaped(1, x.c, 1, kOutputs);
    for (int t = 0; t < x.c; ++t)
      for (int o = 0; o < kOutputs; ++o) {
        double sum = layer.weights[kOutputs * kCells + o];
        for (int i = 0; i < kCells; ++i) sum += layer.weights[o * kCells + i] * x.at(0, t, 0, i);
        out.at(0, t, 0, o) = sum;
      }
    return std::vector<Blob>{out};
  });
  return e;
}

// The samples of a WAV file of a rising tone with noise, as floats.
std::vector<float> WavSamples() {
  auto wav = test_support::Home() / "speech.wav";
  // Storing 16-bit PCM rounds the samples, so the engine and the reference both work from the
  // decoded values, not from the formula. 0.2 s at 16 kHz is 3200 samples, more than the 992
  // needed, and a peak of at most 0.65 cannot clip.
  test_support::OutputOf({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "aevalsrc=0.6*sin(2*PI*(300+400*t)*t)+0.05*random(1):s=16000:d=0.2", "-ac", "1", "-c:a",
                          "pcm_s16le", wav.string()});
  std::string raw =
      test_support::OutputOf({"ffmpeg", "-v", "error", "-i", wav.string(), "-f", "f32le", "-ac", "1", "pipe:1"});
  // The decoder writes bare floats without a header, so the byte count over 4 is the sample count;
  // bytes short of a whole float are dropped.
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  return samples;
}

// The leading :: is needed: inside vqn a plain `testing` means vqn::testing, not GoogleTest.
class SpeechNet : public ::testing::Test {
 protected:
  void SetUp() override {
    VqnInitParam_* init = nullptr;
    ASSERT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    ASSERT_EQ(MISTRA_VqnInitialize(init, &context_), VQN_OK);
    model_ = testing::WriteJsonModel(SpeechModel(), test_support::Home() / "models", "speech");
    // Kept as members because the engine parameters carry only c_str() pointers into them.
    model_file_ = model_.model.string();
    weights_file_ = model_.weights.string();
  }
  void TearDown() override { MISTRA_VqnUninitialize(context_); }

  // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value; after a failure the handle may be null. The caller destroys the engine before TearDown
  // releases the context.
  VqnEngineHandle Engine(int32_t mode, int samples) {
    // The parameters point at this one member, so a later call rewrites the shape that an earlier
    // engine was made from; the test has finished running `whole` by then.
    dims_ = {1, 1, 1, samples};
    VqnModelEngineParam_ param{};
    param.model_file = model_file_.c_str();
    param.weights_file = weights_file_.c_str();
    param.input_names = inputs_;
    param.input_count = 1;
    param.output_names = outputs_;
    param.output_count = 1;
    param.input_dims = &dims_;
    param.running_mode = mode;
    param.input_data_type = VQN_FP32_NCHW;
    param.output_data_type = VQN_FP32_NCHW;
    VqnEngineHandle engine = nullptr;
    EXPECT_EQ(MISTRA_VqnModelEngineCreate(context_, &param, &engine), VQN_OK);
    return engine;
  }

  // The output of `segments` segments from samples[first …].
  static std::vector<float> Run(VqnEngineHandle engine, const std::vector<float>& samples, size_t first, int segments) {
    // `segments` must match the sample count the engine was made for, and the range must end
    // within `samples`: the last chunk starts at 25 * 32 = 800 and ends at exactly 992.
    std::vector<float> in(samples.begin() + first, samples.begin() + first + kSegment + (segments - 1) * kHop);
    std::vector<float> out(size_t(segments) * kOutputs);
    void* inputs[] = {in.data()};
    void* outputs[] = {out.data()};
    EXPECT_EQ(MISTRA_VqnModelEngineDoProcess(engine, inputs, outputs), VQN_OK);
    return out;
  }

  VqnContextHandle context_ = nullptr;
  testing::WrittenModel model_;
  std::string model_file_, weights_file_;
  const char* inputs_[1] = {"data"};
  const char* outputs_[1] = {"out"};
  VqnBlobDimension_ dims_{};
};

TEST_F(SpeechNet, RunsAWavFileWholeOrChunkByChunkAndStartsAgainAfterAClearOrFromThePool) {
  std::vector<float> samples = WavSamples();
  // Guards the resize, which would pad a shorter decode with zeros instead of failing.
  ASSERT_GE(samples.size(), size_t(kSamples));
  samples.resize(kSamples);
  Blob want = References().Run(SpeechModel(), {{"data", testing::FromFloats(samples, 1, 1, 1, kSamples)}}).at("out");
  std::vector<VqnRunningMode_> modes{VQNRUNNINGMODE_C};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX);
  for (auto mode : modes) {
    SCOPED_TRACE(mode);
    VqnEngineHandle whole = Engine(mode, kSamples);
    std::vector<float> all = Run(whole, samples, 0, kSegments);
    // The bound against the double-precision reference is looser than the 1e-5 used below between
    // two engine runs.
    for (size_t i = 0; i < all.size(); ++i) ASSERT_NEAR(all[i], want.values[i], 2e-4) << i;

    // Chunks of five segments, each chunk overlapping the last by a segment less a hop, carry the states on.
    VqnEngineHandle chunked = Engine(mode, kChunkSamples);
    std::vector<float> joined;
    for (int c = 0; c < kChunks; ++c) {
      // Chunk c starts 160 * c samples in, five hops per chunk, yet takes 192 samples. The 32 read
      // twice let the first segment of the next chunk follow on without a gap or a repeat.
      auto part = Run(chunked, samples, size_t(c) * kSegmentsPerChunk * kHop, kSegmentsPerChunk);
      joined.insert(joined.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(joined[i], all[i], 1e-5) << i;

    // A clear of the caches starts the stream again: the first chunk comes out as it did.
    ASSERT_EQ(MISTRA_VqnModelEngineClearCalcCache(chunked), VQN_OK);
    auto again = Run(chunked, samples, 0, kSegmentsPerChunk);
    // Exact equality holds because the same input from the same zero states repeats the same
    // arithmetic.
    EXPECT_EQ(again, std::vector<float>(joined.begin(), joined.begin() + again.size()));
    // This run also leaves used states in the net, so the pool check below would fail if they
    // survived.
    EXPECT_NE(Run(chunked, samples, 0, kSegmentsPerChunk), again);  // the state carried on

    // The net given back to the pool and taken again by a new engine is as new.
    ASSERT_EQ(MISTRA_VqnModelEngineDestroy(chunked), VQN_OK);
    auto& pool = *static_cast<VqnContext*>(context_)->resource_mgr()->net_pool;
    // A lower bound, since the context and its pool outlast each round of the mode loop and may
    // still hold nets from the round before.
    EXPECT_GE(pool.pooled_count(), 1u);
    VqnEngineHandle pooled = Engine(mode, kChunkSamples);
    EXPECT_EQ(Run(pooled, samples, 0, kSegmentsPerChunk), again);
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(pooled), VQN_OK);
    EXPECT_EQ(MISTRA_VqnModelEngineDestroy(whole), VQN_OK);
  }
}

}  // namespace
}  // namespace vqn
