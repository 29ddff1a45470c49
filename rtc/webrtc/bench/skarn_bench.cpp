// The processor share that receiving a 2 Mbit/s low-latency stream costs the client: its worker, network and signal
// threads, with the edge server's sending thread as the yardstick beside them.
#include <benchmark/benchmark.h>
#include <atomic>
#include <thread>

#include "rtc/webrtc/skarn/skarn_connection.h"
#include "tests/service/skarn/edge_server.h"
#include "tests/service/test_service.h"
#include "tests/support/bench/thread_cpu.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

constexpr auto kDuration = std::chrono::seconds(8);

// Adds up the encoded bytes of video and audio as they arrive. The members are atomic because the
// benchmark's thread reads them while the connection's callbacks write them from other threads.
class Counter : public skarn::SkarnConnection::Client {
 public:
  void OnEncodedVideo(std::unique_ptr<mistra::video::VideoFrame> frame) override { bytes += frame->data.size(); }
  void OnEncodedAudio(std::unique_ptr<mistra::audio::AudioPacket> packet) override { bytes += packet->payload.size(); }
  void OnError(skarn::RtcError) override { failed = true; }
  void OnNetState(skarn::NetState) override {}
  void OnBoundToUuid(const std::string&) override {}
  void OnSwitchStreamResult(const std::string&, skarn::SwitchStreamResult) override {}
  std::atomic<uint64_t> bytes = 0;
  std::atomic<bool> failed = false;
};

// Encodes a test clip, serves it from the local edge server and waits until data flows before it
// measures. Encoding and connecting therefore stay outside the measured window.
void BM_Receive2MbitOverRtp(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  service::TestService service;
  auto& edge = service.Use<service::skarn::EdgeServer>();
  const std::filesystem::path file = test_support::Home() / "stream.ts";
  // Ten seconds of 720p video at 30 frames a second with a sine tone. Video at 2100 kbit/s and
  // audio at 64 kbit/s add up to about 2.16 Mbit/s, and the rate cap with its small buffer keeps
  // the flow even. A key frame comes every 60 frames, which is 2 s, and there are no B-frames, so
  // frames are stored in display order.
  test_support::ChildProcess ffmpeg({"ffmpeg",
                                     "-v",
                                     "error",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc2=size=1280x720:rate=30",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=440:sample_rate=48000",
                                     "-t",
                                     "10",
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "veryfast",
                                     "-g",
                                     "60",
                                     "-bf",
                                     "0",
                                     "-b:v",
                                     "2100k",
                                     "-maxrate",
                                     "2200k",
                                     "-bufsize",
                                     "1000k",
                                     "-c:a",
                                     "aac",
                                     "-ac",
                                     "2",
                                     "-b:a",
                                     "64k",
                                     "-f",
                                     "mpegts",
                                     file.string()});
  const std::optional<int> status = ffmpeg.Wait(std::chrono::minutes(5));
  // An empty status also differs from 0, so a run without an exit code lands here too and is shown
  // as -1.
  if (status != 0) {
    return state.SkipWithError(("no stream: " + std::to_string(status.value_or(-1)) + " " + ffmpeg.Errors()).c_str());
  }
  edge.AddStream("live.test/app/stream", {{"hd", file}});

  Counter counter;
  const auto connection = skarn::SkarnConnection::Create(&counter);
  connection->Start({.url = "webrtc://live.test/app/stream"});
  const auto started = std::chrono::steady_clock::now();
  // Polls for up to 30 s for the first payload, so that connection setup doesn't dilute the
  // shares.
  while (counter.bytes == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (counter.bytes == 0) return state.SkipWithError("nothing received");
  for (auto _ : state) {
    const uint64_t bytes_start = counter.bytes;
    // Processor time is a running total, so a reading is taken on each side of the window and only
    // the difference counts.
    const double client_start = test_support::ThreadCpuSeconds("SKARN_"),
                 server_start = test_support::ThreadCpuSeconds("skarn-edge");
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kDuration);
    // The sleep may overrun, so the shares are divided by the time that really passed and not by
    // kDuration.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A share of one core: 0.4 s of processor time in an 8 s window gives 0.05. Several threads
    // together could exceed 1.
    state.counters["client_core_share"] = (test_support::ThreadCpuSeconds("SKARN_") - client_start) / wall;
    state.counters["server_core_share"] = (test_support::ThreadCpuSeconds("skarn-edge") - server_start) / wall;
    // Shows whether the stream really came at its rate, without which the shares mean little. For
    // example, 2,000,000 bytes in 8 s are 2000 kbit/s.
    state.counters["received_kbps"] = static_cast<double>(counter.bytes - bytes_start) * 8 / 1000 / wall;
  }
  connection->Stop();
}
// One iteration is a full window. The counters are assigned and not summed, so with more
// iterations only the last would be reported. The benchmark's own time is mostly the sleep; the
// result is in the counters.
BENCHMARK(BM_Receive2MbitOverRtp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
