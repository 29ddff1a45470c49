/*
 * Writes a 200 MiB file, checks that GetFileMd5 and md5sum agree on it, then times them in turn
 * within each iteration. The check comes before the loop, so a wrong digest is reported and not
 * just timed.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <random>

#include "lite/application/Brisa/util/misc/files.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

// Verifying a downloaded installer, as the upgrade window does on the worker pool, against md5sum on the same file.
namespace {

constexpr size_t kInstallerBytes = size_t(200) << 20;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakMebibytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

std::string WriteInstaller() {
  const std::string path = test_support::Home() / "installer.deb";
  std::ofstream out(path, std::ios::binary);
  // The fixed seed gives the same file in every run.
  std::mt19937_64 random(7);
  std::string block(1 << 20, '\0');
  for (size_t written = 0; written < kInstallerBytes; written += block.size()) {
    // Filled eight bytes at a time, which needs a block size divisible by 8; 1 MiB takes 131072
    // words.
    for (size_t i = 0; i < block.size(); i += 8) {
      const uint64_t word = random();
      std::memcpy(block.data() + i, &word, 8);
    }
    out.write(block.data(), std::streamsize(block.size()));
  }
  // The stream closes on return, which flushes the file before the readers open it by its path.
  return path;
}

void VerifyInstaller(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  const std::string path = WriteInstaller();
  const QString file = QString::fromStdString(path);
  // Both read from the page cache, which the first runs fill.
  const std::string expected = test_support::OutputOf({"md5sum", path}).substr(0, 32);
  // md5sum prints the digest before the file name, so its first 32 characters are the hex digits
  // to compare.
  if (Zuz::Misc::GetFileMd5(file).toStdString() != expected) state.SkipWithError("the two disagree");
  const double before = PeakMebibytes();
  double ours = 0;
  double peer = 0;
  for (auto _ : state) {
    ours += Seconds([&] { benchmark::DoNotOptimize(Zuz::Misc::GetFileMd5(file)); });
    // Includes starting the md5sum process and collecting its output.
    peer += Seconds([&] { benchmark::DoNotOptimize(test_support::OutputOf({"md5sum", path})); });
  }
  // The sums are divided by the number of iterations, here 3. The ratio needs no such division, as
  // both sums cover the same iterations.
  state.counters["ours_s"] = {ours, benchmark::Counter::kAvgIterations};
  state.counters["md5sum_s"] = {peer, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = ours / peer;
  state.counters["extra_MiB"] = PeakMebibytes() - before;
}

BENCHMARK(VerifyInstaller)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
