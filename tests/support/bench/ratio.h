#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace test_support {

// The processor time of the whole process, which other load on the machine disturbs less than it does wall time.
inline std::chrono::duration<double> ProcessCpuTime() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The body of a benchmark that runs our code and its peer in turns, `batch` calls at a time, and reports the time of
// one call of each and their ratio. Choose `batch` so that a turn takes 100 µs or more.
template <class Ours, class Peer>
void CompareWithPeer(benchmark::State& state, int batch, Ours&& ours, Peer&& peer) {
  const auto turn = [batch](auto& work) {
    const auto start = ProcessCpuTime();
    for (int i = 0; i < batch; ++i) work();
    return std::chrono::duration<double, std::micro>(ProcessCpuTime() - start).count() / batch;
  };
  double ours_us = 0;
  double peer_us = 0;
  for (auto _ : state) {
    ours_us += turn(ours);
    peer_us += turn(peer);
  }
  state.counters["ours_us"] = {ours_us, benchmark::Counter::kAvgIterations};
  state.counters["peer_us"] = {peer_us, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = ours_us / peer_us;
}

}  // namespace test_support
