// The processor share that receiving a 2 Mbit/s stream over QUIC costs the client: its network thread and the reader.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "rtc/quic/nimbo/live/nimbo_live_net_client_context.h"
#include "tests/service/quic/quic_front.h"
#include "tests/service/test_service.h"
#include "tests/support/bench/thread_cpu.h"
#include "tests/support/home.h"

namespace {

constexpr int kBitsPerSecond = 2'000'000;
constexpr auto kTick = std::chrono::milliseconds(5);
constexpr auto kDuration = std::chrono::seconds(6);

// A TCP server that sends a steady stream to its one connection.
class SteadySource {
 public:
  SteadySource() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one, which getsockname reads back
    // below.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      // 2,000,000 / 8 * 5 / 1000 makes 1250 bytes per tick.
      const std::string chunk(kBitsPerSecond / 8 * kTick.count() / 1000, 'v');
      auto next = std::chrono::steady_clock::now();
      while (!stop_) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error; otherwise SIGPIPE could
        // end the whole benchmark.
        if (send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
        // Each wake-up is set from the last planned time and not from now, so late ones do not
        // lower the average rate.
        next += kTick;
        std::this_thread::sleep_until(next);
      }
      close(connection);
    });
  }
  // The flag ends the send loop, and the shutdown wakes a thread that still waits in accept. Both
  // must come before the join, which could otherwise wait forever.
  ~SteadySource() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Passes the source's stream through the QUIC front to a blocking client and reads it for six
// seconds. The processor time that the network thread and this reading thread spend meanwhile is
// set against the wall time.
void BM_Receive2MbitOverQuic(benchmark::State& state) {
  test_support::ScopedProgramHome home;
  service::TestService service;
  auto& front = service.Use<service::QuicFront>();
  SteadySource source;
  front.SetTarget(source.port());
  nimbo::NimboLiveNetClientContext context({});
  context.Initialize();
  nimbo::NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
  if (client->Connect("127.0.0.1", front.port(), 10000) != 0 || client->Write("go", 2, 10000) != 2) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) {
    std::vector<char> buffer(16384);
    size_t received = 0;
    const double network_start = test_support::ThreadCpuSeconds(nimbo::kNetworkThreadName);
    const double reader_start = test_support::CurrentThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kDuration) {
      const int got = client->Recv(buffer.data(), static_cast<int>(buffer.size()), 3000);
      if (got <= 0) break;
      received += static_cast<size_t>(got);
    }
    // Measured anew, since the last Recv may run past kDuration and a failed one ends the loop
    // early.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = test_support::ThreadCpuSeconds(nimbo::kNetworkThreadName) - network_start +
                       test_support::CurrentThreadCpuSeconds() - reader_start;
    // For example, 0.03 s of processor time in 6 s comes to 0.5 percent of one core.
    state.counters["core_percent"] = 100 * cpu / wall;
    state.counters["Mbit_per_s"] = static_cast<double>(received) * 8 / wall / 1e6;
  }
  client->CloseConn();
  context.ReleaseSyncNetClient(client);
}
// A single iteration, because the body sets its own duration and each pass would overwrite the
// counters.
BENCHMARK(BM_Receive2MbitOverQuic)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
