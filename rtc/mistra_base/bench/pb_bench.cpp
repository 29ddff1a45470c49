#include "rtc/mistra_base/tests/proto/sample_report.h"
#include "tests/support/bench/ratio.h"

namespace mistra {
namespace {

constexpr int kBatch = 200;

void EncodeReport(benchmark::State& state) {
  const test::Report report = test::SampleReport();
  test_support::CompareWithPeer(
      state, kBatch, [&] { benchmark::DoNotOptimize(pb::Encode(report)); },
      [&] { benchmark::DoNotOptimize(test::EncodeWithProtoc(report)); });
}
BENCHMARK(EncodeReport);

void DecodeReport(benchmark::State& state) {
  const std::string wire = test::EncodeWithProtoc(test::SampleReport());
  test_support::CompareWithPeer(
      state, kBatch, [&] { benchmark::DoNotOptimize(pb::Decode<test::Report>(AsBytes(wire))); },
      [&] { benchmark::DoNotOptimize(sample::Report().ParseFromString(wire)); });
}
BENCHMARK(DecodeReport);

}  // namespace
}  // namespace mistra
