// The processor share that receiving a 2 Mbit/s stream over RTMP costs the player's reading thread, through nginx.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "rtc/sdk/live/common/net/rtmp_channel.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "tests/service/live/nginx_rtmp.h"
#include "tests/service/test_service.h"
#include "tests/support/bench/thread_cpu.h"
#include "tests/support/home.h"

namespace mistra::live {
namespace {

constexpr int kBitsPerSecond = 2'000'000;
constexpr int kFramesPerSecond = 25;
// 40 ms at 25 frames; the integer division is exact only while kFramesPerSecond divides 1000.
constexpr auto kFrameInterval = std::chrono::milliseconds(1000 / kFramesPerSecond);
constexpr auto kDuration = std::chrono::seconds(6);
// The parameter sets of a 320x240 picture, as libx264 writes them.
constexpr char kParameterSets[] =
    "\0\0\0\1\x67\x64\x00\x0D\xAC\xB2\x02\x83\xF6\x02\x20\x00\x00\x03\x00\x20\x00\x00\x06\x41\xE2\x85\x49"
    "\0\0\0\1\x68\xEB\xC3\xCB\x22\xC0";

// Publishes predicted frames of a steady size, in real time, until told to stop.
void Publish(const std::string& url, const std::atomic<bool>& stop) {
  RTMPChannel channel;
  if (channel.Connect({.url = url, .domain_url = url, .publish = 1}) != RTMPChannel::kSuccess) return;
  // Channel and packetizer must use the same chunk size, because an RTMP receiver finds the chunk
  // borders by the size last announced.
  channel.SetChunkSize(4096);
  RTMPChunkPacketizer packetizer;
  packetizer.SetChunkSize(4096);
  packetizer.SetStreamID(channel.GetStreamId());
  // 2,000,000 / 8 / 25 gives 10,000 bytes a frame; start codes and parameter sets come on top, so
  // the rate lies slightly above the nominal one.
  const std::string payload(kBitsPerSecond / 8 / kFramesPerSecond, 'p');
  // The lengths are explicit because the literals contain zero bytes, at which a string built from
  // the pointer alone would end; the - 1 drops the terminator.
  const std::string key_frame =
      std::string(kParameterSets, sizeof kParameterSets - 1) + std::string("\0\0\0\1\x65", 5) + payload;
  const std::string predicted = std::string("\0\0\0\1\x41", 5) + payload;
  auto next = std::chrono::steady_clock::now();
  for (uint64_t index = 0; !stop; ++index) {
    // One key frame a second, the first at index 0, so the stream opens with its parameter sets.
    const bool key = index % kFramesPerSecond == 0;
    video::VideoFrame frame{CopyOnWriteBuffer(key ? key_frame : predicted)};
    frame.dts = frame.pts = 1 + index * 1000 / kFramesPerSecond;
    frame.frame_type = key ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
    for (auto& chunk : packetizer.SplitVideoFrame(frame)) {
      if (channel.SendChunk(std::move(chunk)) != RTMPChannel::kSuccess) return;
    }
    // Advancing a fixed schedule, instead of sleeping 40 ms after each send, keeps the time spent
    // sending from lowering the rate.
    next += kFrameInterval;
    std::this_thread::sleep_until(next);
  }
}

void BM_Receive2MbitOverRtmp(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  service::TestService service;
  auto& nginx = service.Use<service::NginxRtmp>();
  const std::string url = nginx.Url("bench");
  RTMPChannel player;
  // Waiting for the player here keeps the publisher from starting before there is a receiver.
  if (player.Connect({.url = url, .domain_url = url}) != RTMPChannel::kSuccess || !nginx.WaitForPlayer("bench")) {
    state.SkipWithError("no connection");
    return;
  }
  std::atomic<bool> stop = false;
  std::thread publisher([&] { Publish(url, stop); });
  for (auto _ : state) {
    size_t received = 0;
    // Only the CPU time of this thread counts, so the publisher stays out although it runs in the
    // same process.
    const double cpu_start = test_support::CurrentThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kDuration) {
      RTMPChannel::ErrorCode error = RTMPChannel::kSuccess;
      const auto packet = player.ReadNextPacket(&error);
      if (!packet) break;
      received += packet->body_size;
    }
    // The deadline is checked between packets and a failed read ends the loop early, so the real
    // duration is measured rather than taken as kDuration.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["core_percent"] = 100 * (test_support::CurrentThreadCpuSeconds() - cpu_start) / wall;
    state.counters["mbit_per_s"] = static_cast<double>(received) * 8 / wall / 1e6;
  }
  // The publisher looks at stop once a frame, so join may have to wait out a frame interval.
  stop = true;
  publisher.join();
}
// One iteration is enough, as its inner loop already runs for kDuration.
BENCHMARK(BM_Receive2MbitOverRtmp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace mistra::live
