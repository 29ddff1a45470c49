/*
 * Measures two client controllers against plain counterparts: reading the server time against
 * clock_gettime, and a cloud upload against the same bytes sent by a bare HTTP client. Each
 * benchmark builds a Client, which borrows the test fixture for its local service and its queue of
 * answers. Main starts the tests, and one test runs the benchmarks, so the fixture works in its
 * usual surroundings.
 */
#include <benchmark/benchmark.h>
#include <future>

#include "lite/application/Brisa/interfaces/cloud_pindle.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "platform/net/http_client.h"
#include "tests/service/core/text.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/delivery/server_clock.h"
#include "tests/support/bench/ratio.h"
#include "tests/support/home.h"

namespace {

constexpr size_t kFileSize = 100 << 20;
// The peer's slice: 100 MiB in steps of 5 MiB makes 20 requests.
constexpr size_t kSliceSize = 5 << 20;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Client : ClientTest {
 public:
  void CompareClocks(benchmark::State& state) {
    service_.Use<service::ServerClock>();
    Zuz::Core::GetGoloableController()->FireEvent(ILoginCoreController::Evt_OnLogIn());
    // The login event comes first and the wait second, so that the measured calls find a server
    // time already set.
    if (!test_support::WaitFor([] { return Global<INtpCheckTimeCoreController>().IsServerTimeReady(); }))
      return state.SkipWithError("no server time");
    timespec now;
    test_support::CompareWithPeer(
        state, 10'000, [] { benchmark::DoNotOptimize(Zuz::Core::GetServerTimeInMillisecond()); },
        [&] { clock_gettime(CLOCK_MONOTONIC, &now); });
  }

  void CompareUploads(benchmark::State& state) {
    // The storage's own work would hide the difference.
    service_.Use<service::ObjectStorage>();
    service_.http().Route("*", "/files/v2/*", [](const service::Request&) {
      return service::Response::Content("application/json", R"({"code": 0, "data": {"access_url": "done"}})");
    });
    const std::string contents = service::RandomBytes(kFileSize);
    const auto file = test_support::Home() / "large";
    test_support::WriteFile(file, contents);

    // The upload reports through this callback; NextAnswer below waits for the entry it adds,
    // which puts the whole upload inside the timed part.
    const auto collect = [this](const Zuz::_tagPindleErrorMsg& outcome) { answers_.push_back({outcome.nErrCode, {}}); };
    // Opening the class is no part of the upload.
    CCoreControllerBase* const room = OpenClassRoom();
    const double ours = Seconds([&] {
      Global<IZuzCloudPindleCoreController>().UploadCloudPindleFile(room, Bucket_Log, file.c_str(), collect);
      if (NextAnswer().code != 0) state.SkipWithError("the upload failed");
    });
    platform::net::HttpClient curl;
    const double peer = Seconds([&] {
      for (size_t offset = 0; offset < kFileSize; offset += kSliceSize) {
        // Waiting for each slice keeps the requests in sequence, and keeps `sent` alive until the
        // callback that refers to it has set it.
        std::promise<bool> sent;
        curl.Send({"https://logs.storage.quillon.test/files/v2/peer", "POST", {}, contents.substr(offset, kSliceSize)},
                  [&](const platform::net::HttpResponse& response) { sent.set_value(response.succeeded()); });
        if (!sent.get_future().get()) return state.SkipWithError("the peer failed");
      }
    });
    state.counters["peer_s"] = peer;
    // Above 1 the client is slower: 3 s against 2 s gives 1.5.
    state.counters["ratio"] = ours / peer;
  }

 private:
  // Google Test leaves this pure virtual, so an object made by hand needs a body, even an empty
  // one.
  void TestBody() override {}
};

void ServerTime(benchmark::State& state) { Client().CompareClocks(state); }
BENCHMARK(ServerTime)->Iterations(500);

void SlicedUpload(benchmark::State& state) {
  for (auto _ : state) Client().CompareUploads(state);
}
BENCHMARK(SlicedUpload)->Iterations(1)->Unit(benchmark::kSecond);

// Run as a test, which gives the client a home of its own.
TEST(Controllers, Benchmark) { benchmark::RunSpecifiedBenchmarks(); }

}  // namespace

int main(int argc, char** argv) {
  // Takes the benchmark flags out of the arguments before the test runner reads the rest.
  benchmark::Initialize(&argc, argv);
  return test_support::RunTests(argc, argv);
}
