#include <immintrin.h>

#include "compute/vqn/layers/lstm/lstm_int8_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/vector_math.h"

namespace vqn {
namespace lanes {
namespace {

// Products of 32 columns a step by the unsigned-by-signed byte multiply-add: a code z becomes u = z + 128, and the
// row's correction (−128 times its sum of codes) takes the offset away again. So that two products fit a 16-bit sum,
// u is halved rounding up; the doubled sum then counts an odd u as u + 1, which the exact form takes away again by
// the products of the low bits. Tail columns go one by one.
struct Avx2Int8Products {
  static void Gates(const int8_t* const* rows, const int32_t* const* corrections, int j, int count, const int8_t* z,
                    bool halved_blocks, bool halved_tail, int32_t sums[kInt8GateCount]) {
    const __m256i ones = _mm256_set1_epi16(1), offset = _mm256_set1_epi8(-128), low_bit = _mm256_set1_epi8(1);
    __m256i acc[kInt8GateCount], low[kInt8GateCount];
    const int8_t* w[kInt8GateCount];
    for (int q = 0; q < kInt8GateCount; ++q) {
      acc[q] = low[q] = _mm256_setzero_si256();
      w[q] = rows[q] + static_cast<int64_t>(j) * count;
    }
    int k = 0;
    for (; k + 32 <= count; k += 32) {
      __m256i u = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + k)), offset);
      __m256i half = _mm256_avg_epu8(u, _mm256_setzero_si256());
      __m256i bits = _mm256_and_si256(u, low_bit);
      for (int q = 0; q < kInt8GateCount; ++q) {
        __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[q] + k));
        acc[q] = _mm256_add_epi32(acc[q], _mm256_madd_epi16(_mm256_maddubs_epi16(half, weights), ones));
        if (!halved_blocks)
          low[q] = _mm256_add_epi32(low[q], _mm256_madd_epi16(_mm256_maddubs_epi16(bits, weights), ones));
      }
    }
    // The four gates' doubled sums less their low bits, reduced across the lanes together.
    __m256i total[kInt8GateCount];
    for (int q = 0; q < kInt8GateCount; ++q) total[q] = _mm256_sub_epi32(_mm256_slli_epi32(acc[q], 1), low[q]);
    __m256i pairs = _mm256_hadd_epi32(_mm256_hadd_epi32(total[0], total[1]), _mm256_hadd_epi32(total[2], total[3]));
    alignas(16) int32_t blocks[kInt8GateCount];
    _mm_store_si128(reinterpret_cast<__m128i*>(blocks),
                    _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1)));
    for (int q = 0; q < kInt8GateCount; ++q) {
      int32_t sum = blocks[q] + corrections[q][j];
      for (int tail = k; tail < count; ++tail) {
        int32_t u = z[tail] + 128;
        sum += (halved_tail ? 2 * ((u + 1) / 2) : u) * w[q][tail];
      }
      sums[q] = sum;
    }
  }
  static float Range(const float* values, int count) {
    float scale = 1;
    StatisticsRangeAVX(values, count, scale);
    return scale;
  }
  static void Quantize(const float* values, int8_t* codes, float scale, int count) {
    QuantizeBuffAVX(values, codes, scale, count);
  }
  // Eight units at a time, with reciprocal estimates where the layer asks for approximate activations and true
  // divisions otherwise; the tail exactly.
  static void Activate(const Int8LstmRun& r, float* y) {
    int j = 0;
    if (!r.approximate) {
      using L = Avx2<false>;
      auto sigmoid = [](__m256 x) { return L::Div(L::Set(1.0f), L::Add(L::Exp(L::Sub(L::Zero(), x)), L::Set(1.0f))); };
      auto tanh = [](__m256 x) {
        return L::Sub(L::Div(L::Set(2.0f), L::Add(L::Exp(L::Mul(L::Set(-2.0f), x)), L::Set(1.0f))), L::Set(1.0f));
      };
      for (; j + 8 <= r.num_output; j += 8) {
        __m256 i = sigmoid(L::Load(r.preactivation[kInt8GateI] + j));
        __m256 f = sigmoid(L::Load(r.preactivation[kInt8GateF] + j));
        __m256 o = sigmoid(L::Load(r.preactivation[kInt8GateO] + j));
        __m256 g = tanh(L::Load(r.preactivation[kInt8GateG] + j));
        __m256 c = L::Add(L::Mul(f, L::Load(r.cell + j)), L::Mul(g, i));
        L::Store(r.cell + j, c);
        L::Store(y + j, L::Mul(tanh(c), o));
      }
    } else {
      const __m256 one = _mm256_set1_ps(1.0f), limit = _mm256_set1_ps(40.0f), low_limit = _mm256_set1_ps(-40.0f);
      auto exp_doubled = [&](__m256 x) {  // e^2x, with 2x kept where the quotients below stay finite
        return exp256_ps(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(x, x), low_limit), limit));
      };
      auto exp_negated = [](__m256 x) { return exp256_ps(_mm256_sub_ps(_mm256_setzero_ps(), x)); };
      for (; j + 8 <= r.num_output; j += 8) {
        __m256 pi = _mm256_loadu_ps(r.preactivation[kInt8GateI] + j);
        __m256 pf = _mm256_loadu_ps(r.preactivation[kInt8GateF] + j);
        __m256 pg = _mm256_loadu_ps(r.preactivation[kInt8GateG] + j);
        __m256 po = _mm256_loadu_ps(r.preactivation[kInt8GateO] + j);
        __m256 c = _mm256_loadu_ps(r.cell + j);
        __m256 eg = exp_doubled(pg);
        __m256 forget = _mm256_rcp_ps(_mm256_add_ps(one, exp_negated(pf)));
        __m256 candidate_in =
            _mm256_mul_ps(_mm256_sub_ps(eg, one),
                          _mm256_rcp_ps(_mm256_mul_ps(_mm256_add_ps(one, exp_negated(pi)), _mm256_add_ps(eg, one))));
        c = _mm256_add_ps(_mm256_mul_ps(forget, c), candidate_in);
        _mm256_storeu_ps(r.cell + j, c);
        __m256 ec = exp_doubled(c);
        _mm256_storeu_ps(
            y + j,
            _mm256_mul_ps(_mm256_sub_ps(ec, one),
                          _mm256_rcp_ps(_mm256_mul_ps(_mm256_add_ps(ec, one), _mm256_add_ps(one, exp_negated(po))))));
      }
    }
    ExactActivations(r, j, r.num_output, y);
  }
};

}  // namespace
}  // namespace lanes

int VqnLstmAVX2Int8Impl::LSTM_avx(const VqnLstmINT8::Buffers& buffers) {
  auto run = lanes::Int8RunOf(layer_, 0, buffers);
  for (int q = 0; q < lanes::kInt8GateCount; ++q) {
    run.input_correction[q] = layer_.input_offset_correction[q].data();
    run.recurrent_correction[q] = layer_.recurrent_offset_correction[q].data();
  }
  // Only per-channel scales without a reduced range are worth the exact products of whole blocks.
  bool per_channel = run.method == lanes::WeightMethod::kPerChannel;
  run.halved_blocks = !per_channel || layer_.reduce_range;
  run.halved_tail = !per_channel;
  lanes::Int8LstmRecurrence<lanes::Avx2Int8Products>(run);
  if (layer_.dynamic_quantize && layer_.direction == 1)
    layer_.output_scales[0] = lanes::ConvertOutput<lanes::Avx2Int8Products>(buffers, layer_.num_output);
  return 0;
}

int VqnLstmAVX2Int8Impl::ReverseLSTM_avx(const VqnLstmINT8::Buffers& buffers) {
  auto run = lanes::Int8RunOf(layer_, 1, buffers);
  const int64_t units = layer_.num_output;
  for (int q = 0; q < lanes::kInt8GateCount; ++q) {
    run.input_correction[q] = layer_.input_offset_correction[q].data() + units;
    run.recurrent_correction[q] = layer_.recurrent_offset_correction[q].data() + units;
  }
  run.halved_blocks = run.halved_tail = true;
  lanes::Int8LstmRecurrence<lanes::Avx2Int8Products>(run);
  if (layer_.dynamic_quantize)
    layer_.output_scales[0] = lanes::ConvertOutput<lanes::Avx2Int8Products>(buffers, 2 * layer_.num_output);
  return 0;
}

}  // namespace vqn
