#include "compute/vqn/layers/esf/esf.h"
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/map_elements.h"
#include "compute/vqn/layers/math/vector_math.h"

namespace vqn {
namespace {

// A function of one element over whole planes where they divide into vectors, else row by row with the tail through
// a one-lane vector.
template <__m256 (*kFunction)(__m256)>
void Apply(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  lanes::MapPlanes<lanes::Avx2<false>>(*in, *out, []<typename M>(typename M::V x, int) {
    if constexpr (M::kWidth == 8) {
      return kFunction(x);
    } else {
      float lanes[8] = {x};
      _mm256_storeu_ps(lanes, kFunction(_mm256_loadu_ps(lanes)));
      return lanes[0];
    }
  });
}

}  // namespace

void ESF_VAZ(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) { Apply<vaz256_ps>(in, out); }
void ESF_SIN(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) { Apply<sin256_ps>(in, out); }
void ESF_ATAN(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) { Apply<atan256_ps>(in, out); }
void ESF_LOG(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) { Apply<log256_ps>(in, out); }

}  // namespace vqn
