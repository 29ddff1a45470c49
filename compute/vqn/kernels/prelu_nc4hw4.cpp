#include "compute/vqn/kernels/prelu_nc4hw4.h"

namespace vqn {

int VqnPReLUAVXNc4hw4Impl::Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out, int slope_count,
                                       const float* slopes, int) {
  int groups = (in->c + 3) / 4;
  for (int b = 0; b < in->n; ++b)
    for (int g = 0; g < groups; ++g) {
      const float* from = in->data + b * in->batch_stride + g * in->plane_stride;
      float* to = out->data + b * out->batch_stride + g * out->plane_stride;
      for (int64_t e = 0; e < in->plane_stride; e += 4)
        for (int lane = 0; lane < 4; ++lane) {
          float slope = slope_count >= 2 ? slopes[4 * g + lane] : slopes[0];
          float x = from[e + lane];
          to[e + lane] = x >= 0 ? x : slope * x;
        }
    }
  return 0;
}

int VqnPReLUAVXNc4hw4Impl::ForwardInplace_avx(VqnBuffFp32Nc4hw4Proxy* data, int slope_count, const float* slopes,
                                              int thread_count) {
  return Forward_avx(data, data, slope_count, slopes, thread_count);
}

}  // namespace vqn
