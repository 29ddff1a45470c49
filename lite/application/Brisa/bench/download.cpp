/*
 * Downloads 1 GiB from the local service twice, first with the curl program and then with
 * DownLoadFileToPath, and reports the time of curl, the ratio of the two and the growth in peak
 * memory. Both go through the same service and write to the same folder. The service runs inside
 * this process, so its memory counts in the peak too.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/net/download.h"
#include "tests/service/core/connection.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

constexpr int kMebibytes = 1024;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Linux gives ru_maxrss in KiB, hence the division. The value is a high-water mark that does not
// fall when memory is freed.
double PeakMebibytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

service::Response LargeFile(const service::Request&) {
  // 1024 << 20 is 1073741824, which still fits an int.
  return {.headers = {{"Content-Length", std::to_string(kMebibytes << 20)}},
          .then = [](service::Connection& connection) {
            // One block is written 1024 times, so the response is not built as a gigabyte in the
            // process whose peak is measured.
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < kMebibytes; ++i) connection.Write(block);
          }};
}

class Client : ClientTest {
 public:
  void Compare(benchmark::State& state) {
    const std::string url = "https://course.quillon.test/large";
    const std::string folder = test_support::Home();
    const std::string proxy = "127.0.0.1:" + std::to_string(service_.http().port());
    service_.http().Route("*", "/large", LargeFile);
    QObject owner;

    const double peer = Seconds([&] {
      test_support::OutputOf({"curl", "-sf", "--tls-max", "1.2", "-x", proxy, "--cacert", service_.ca_file(), "-o",
                              folder + "/peer", url});
    });
    // Removed before the second run, so that the disk need not hold both copies.
    std::filesystem::remove(folder + "/peer");
    // Read after curl has finished; curl is a process of its own and is not part of RUSAGE_SELF.
    const double before = PeakMebibytes();
    const double ours = Seconds([&] {
      Zuz::Net::DownLoadFileToPath(url.c_str(), QString::fromStdString(folder + "/ours"),
                                   {&owner, [this](int code, const QString&, const QString&) {
                                      answers_.push_back({code, {}});
                                    }});
      if (NextAnswer().code != 0) state.SkipWithError("the download failed");
    });
    std::filesystem::remove(folder + "/ours");
    state.counters["peer_s"] = peer;
    state.counters["ratio"] = ours / peer;
    // Only growth beyond the earlier peak shows: 0 means that the download stayed below it.
    state.counters["more_MiB"] = PeakMebibytes() - before;
  }

 private:
  void TestBody() override {}
};

void DownloadOneGibibyte(benchmark::State& state) {
  for (auto _ : state) Client().Compare(state);
}
BENCHMARK(DownloadOneGibibyte)->Iterations(1)->Unit(benchmark::kSecond);

// Run as a test, which gives the client a home of its own.
TEST(Download, Benchmark) { benchmark::RunSpecifiedBenchmarks(); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return test_support::RunTests(argc, argv);
}
