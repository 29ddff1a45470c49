/*
 * Measures Transfer between pixel layouts against the libyuv function that does the same
 * conversion, on 1280x720 pictures.
 */
#include "platform/codec/pixel_transfer.h"

#include <libyuv.h>

#include "tests/support/bench/ratio.h"

namespace platform::codec {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Both sides share one source and one target, allocated before the two callbacks are handed over,
// so neither callback creates these buffers itself.
template <class Peer>
void Compare(benchmark::State& state, PixelLayout from, PixelLayout to, Peer peer) {
  PixelBuffer source({from, kWidth, kHeight});
  PixelBuffer target({to, kWidth, kHeight});
  test_support::CompareWithPeer(
      state, 4, [&] { Transfer(source.view(), target); }, [&] { peer(source, target); });
}

void Nv12ToI420(benchmark::State& state) {
  Compare(state, PixelLayout::kNv12, PixelLayout::kI420, [](PixelBuffer& a, PixelBuffer& b) {
    libyuv::NV12ToI420(a.plane(0), a.stride(0), a.plane(1), a.stride(1), b.plane(0), b.stride(0), b.plane(1),
                       b.stride(1), b.plane(2), b.stride(2), kWidth, kHeight);
  });
}
BENCHMARK(Nv12ToI420);

void BgraToNv12(benchmark::State& state) {
  Compare(state, PixelLayout::kBgra, PixelLayout::kNv12, [](PixelBuffer& a, PixelBuffer& b) {
    // libyuv names ARGB by the 32-bit word, which in little-endian memory is the byte order B, G,
    // R, A.
    libyuv::ARGBToNV12(a.plane(0), a.stride(0), b.plane(0), b.stride(0), b.plane(1), b.stride(1), kWidth, kHeight);
  });
}
BENCHMARK(BgraToNv12);

}  // namespace
}  // namespace platform::codec
