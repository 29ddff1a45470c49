#include "compute/vqn/kernels/packed_matmul.h"

#include <xmmintrin.h>

#include <atomic>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/c4_elements.h"
#include "compute/vqn/kernels/pack_c4.h"
#include "compute/vqn/kernels/packed_matmul_body.h"

namespace vqn {
namespace {

// Positions first..first + count of the source, depth rows `step` floats apart in dst. Each block of four depth rows
// is read unit by unit; the channels of the last block past l are not read.
void PackPositions(float* dst, size_t step, const float* src, size_t first, size_t count, size_t l, size_t eReal) {
  for (size_t g = 0; g * 4 < l; ++g) {
    const float* units = src + (g * eReal + first) * 4;
    const size_t rows = l - g * 4 < 4 ? l - g * 4 : 4;
    float* d = dst + g * 4 * step;
    if (rows == 4) {
      size_t x = 0;
      for (; x + 4 <= count; x += 4) {
        __m128 u0 = _mm_loadu_ps(units + 4 * x), u1 = _mm_loadu_ps(units + 4 * x + 4);
        __m128 u2 = _mm_loadu_ps(units + 4 * x + 8), u3 = _mm_loadu_ps(units + 4 * x + 12);
        _MM_TRANSPOSE4_PS(u0, u1, u2, u3);
        _mm_storeu_ps(d + x, u0);
        _mm_storeu_ps(d + step + x, u1);
        _mm_storeu_ps(d + 2 * step + x, u2);
        _mm_storeu_ps(d + 3 * step + x, u3);
      }
      for (; x < count; ++x)
        for (size_t c = 0; c < 4; ++c) d[c * step + x] = units[4 * x + c];
    } else {
      for (size_t x = 0; x < count; ++x)
        for (size_t c = 0; c < rows; ++c) d[c * step + x] = units[4 * x + c];
    }
  }
}

template <size_t kTile>
void PackA(float* dst, const float* src, size_t e, size_t l, size_t eReal) {
  const size_t tiles = e / kTile, rest = e % kTile;
  for (size_t t = 0; t < tiles; ++t) PackPositions(dst + t * l * kTile, kTile, src, t * kTile, kTile, l, eReal);
  if (rest > 0) PackPositions(dst + tiles * l * kTile, rest, src, tiles * kTile, rest, l, eReal);
}

struct Kernels {
  int eP;
  void (*pack_a)(float*, const float*, size_t, size_t, size_t);
  void (*full)(float*, const float*, const float*, const size_t*, const float*, const float*, const float*);
  void (*remain)(float*, const float*, const float*, size_t, const size_t*, const float*, const float*, const float*);
};

constexpr Kernels kInitial{12, _SSE_PackC4ForMatMul_A, _SSE_PackedMatMul, _SSE_PackedMatMulRemain};
constexpr Kernels kAvx{24, _AVX_PackC4ForMatMul_A, _AVX_PackedMatMul, _AVX_PackedMatMulRemain};
constexpr Kernels kAvxFma{24, _AVX_PackC4ForMatMul_A, _AVX_PackedMatMulFMA, _AVX_PackedMatMulRemainFMA};

std::atomic<const Kernels*> installed{&kInitial};

const Kernels& Installed() { return *installed.load(std::memory_order_acquire); }

}  // namespace

void _SSE_PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal) {
  PackA<12>(dst, src, e, l, eReal);
}

void _AVX_PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal) {
  PackA<24>(dst, src, e, l, eReal);
}

void _SSE_PackForMatMul_B(float* dst, const float* src, size_t h, size_t l, bool transposed) {
  if (transposed)
    PackC4(dst, src, l, h);
  else
    UnpackTranspose(dst, src, l, h);
}

void _SSE_PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float*, const float* post,
                       const float* bias) {
  packed::Full<lanes::Scalar, 12>(C, A, B, sizes, post, bias);
}

void _SSE_PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes, const float*,
                             const float* post, const float* bias) {
  packed::Remain<lanes::Scalar>(C, A, B, eSize, sizes, post, bias);
}

void _SSE_GemmPostTreat(float* C, size_t eSize, const size_t* sizes, const float* post, const float* bias) {
  packed::PostTreat(C, eSize, sizes, post, bias);
}

void AVX2GemmPostTreat(float* C, size_t eSize, const size_t* sizes, const float* post, const float* bias) {
  packed::PostTreat(C, eSize, sizes, post, bias);
}

void GetMatMulPackMode(int* eP, int* lP, int* hP) {
  *eP = Installed().eP;
  *lP = 1;
  *hP = 4;
}

void FunctionInit(bool use_fma) {
  // The 256-bit kernels are built with AVX2 flags; a processor without AVX2 keeps the initial ones.
  if (!VqnDevInfo::IsSupportAVX2Inner()) return;
  installed.store(use_fma ? &kAvxFma : &kAvx, std::memory_order_release);
}

void PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal) {
  Installed().pack_a(dst, src, e, l, eReal);
}

void PackForMatMul_B(float* dst, const float* src, size_t h, size_t l, bool transposed) {
  _SSE_PackForMatMul_B(dst, src, h, l, transposed);
}

void PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float* post, const float* bias) {
  Installed().full(C, A, B, sizes, nullptr, post, bias);
}

void PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes, const float* post,
                        const float* bias) {
  Installed().remain(C, A, B, eSize, sizes, nullptr, post, bias);
}

}  // namespace vqn
