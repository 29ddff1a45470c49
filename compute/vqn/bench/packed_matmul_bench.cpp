// The packed product of the NC4HW4 convolutions against OpenBLAS's sgemm, one thread, on a 1x1 convolution of 128
// into 128 channels over a 56 x 56 map: the data is packed into tiles on every call, as the tiled executor does, the
// weights once. Run with OPENBLAS_NUM_THREADS=1 and OPENBLAS_CORETYPE=Haswell to hold OpenBLAS to one thread and AVX2.

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstdlib>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/packed_matmul.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr size_t kPositions = 56 * 56, kDepth = 128, kOutputs = 128;

void PackedAgainstSgemm(benchmark::State& state) {
  openblas_set_num_threads(1);
  vqn::FunctionInit(vqn::VqnDevInfo::IsSupportFMAInner());
  int eP = 0, lP = 0, hP = 0;
  vqn::GetMatMulPackMode(&eP, &lP, &hP);
  const size_t tile = static_cast<size_t>(eP);

  std::vector<float> x = vqn::testing::SeededValues(1, kDepth * kPositions);  // four-channel blocks
  std::vector<float> w = vqn::testing::SeededValues(2, kOutputs * kDepth), bias(kOutputs, 0.5f);
  std::vector<float> packed_b(kOutputs * kDepth), packed_a(tile * kDepth);
  vqn::PackForMatMul_B(packed_b.data(), w.data(), kOutputs, kDepth, true);
  auto* c = static_cast<float*>(std::aligned_alloc(32, kOutputs * kPositions * sizeof(float)));
  const float post[4] = {1, 1, 0, 3.4028235e38f};

  std::vector<float> rows(kPositions * kDepth), y(kPositions * kOutputs);
  test_support::CompareWithPeer(
      state, 5,
      [&] {
        size_t sizes[6] = {tile * sizeof(float), kDepth, kOutputs, kPositions * 4 * sizeof(float), 0, 0};
        for (size_t start = 0; start < kPositions; start += tile) {
          size_t n = std::min(tile, kPositions - start);
          vqn::PackC4ForMatMul_A(packed_a.data(), x.data() + start * 4, n, kDepth, kPositions);
          sizes[0] = n * sizeof(float);
          if (n == tile)
            vqn::PackedMatMul(c + start * 4, packed_a.data(), packed_b.data(), sizes, post, bias.data());
          else
            vqn::PackedMatMulRemain(c + start * 4, packed_a.data(), packed_b.data(), n, sizes, post, bias.data());
        }
        benchmark::DoNotOptimize(c);
      },
      [&] {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, kOutputs, kPositions, kDepth, 1.0f, w.data(), kDepth,
                    rows.data(), kPositions, 0.0f, y.data(), kPositions);
        benchmark::DoNotOptimize(y.data());
      });
  std::free(c);
}
BENCHMARK(PackedAgainstSgemm)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
