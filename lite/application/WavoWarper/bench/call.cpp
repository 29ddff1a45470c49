/*
 * Measures processor time, not elapsed time, for sending video through the room. One benchmark
 * drives the room inside this process and sets each handover of a picture against a plain copy of
 * the same bytes. The other runs a whole call between two visitor processes through a test
 * service, and reads their processor clocks before and after a fixed wait. Results are reported as
 * counters.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>

#include "lite/application/WavoWarper/tests/support/quiet_client.h"
#include "lite/application/WavoWarper/tests/support/visitor.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"
#include "tests/support/sound_server.h"

using namespace std::chrono_literals;
using namespace test_support;
using Seconds = std::chrono::duration<double>;

namespace {

// Made on first use: the support library's own statics are not ready while this file's are made.
void UseProgramHome() { static const ScopedProgramHome home; }

Seconds CpuTime(clockid_t clock) {
  timespec time;
  clock_gettime(clock, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Covers all threads of the visitor's process since it started, so only the difference between two
// readings is meaningful.
Seconds CpuTimeOf(const Visitor& visitor) {
  clockid_t clock;
  clock_getcpuclockid(visitor.process().pid(), &clock);
  return CpuTime(clock);
}

// What the caller pays for handing over a 720p picture, at a camera's pace, against one copy of it.
void FillExternalCaptureFrame(benchmark::State& state) {
  UseProgramHome();
  // QCoreApplication keeps a reference to this, so it has to outlive the application.
  int noArguments = 0;
  const QCoreApplication application(noArguments, nullptr);
  QuietClient client;
  IZuzVideoRoom* room = CreateZuzVideoRoom(&client, nullptr);
  room->EnableExternalCapture(true);
  std::vector<char> picture(1280 * 720 * 3 / 2, 'a');
  std::vector<char> copy(picture.size());

  // Counts the calling thread only; work done on other threads is left out. Two calls per
  // iteration put at least 40 ms between pictures.
  const auto timed = [](const auto& work) {
    std::this_thread::sleep_for(20ms);
    const Seconds start = CpuTime(CLOCK_THREAD_CPUTIME_ID);
    work();
    return CpuTime(CLOCK_THREAD_CPUTIME_ID) - start;
  };
  Seconds ours{};
  Seconds peer{};
  for (auto _ : state) {
    ours += timed([&] { room->FillExternalCaptureFrame(picture.data(), picture.size(), {1280, 720}); });
    peer += timed([&] { benchmark::DoNotOptimize(std::memcpy(copy.data(), picture.data(), picture.size())); });
  }
  state.counters["ours_us"] = {ours / 1us, benchmark::Counter::kAvgIterations};
  state.counters["ratio"] = ours / peer;
  // The room outlives this function but the client does not, so it is detached first.
  room->ClearCallback(&client);
}
BENCHMARK(FillExternalCaptureFrame)->Iterations(100);

// The share of one core that each side of a call takes, with 720p pictures at 20 a second and sound.
void Call720p(benchmark::State& state) {
  UseProgramHome();
  const SoundServer sound;
  service::TestService service;
  service.Use<service::Rooms>();
  OutputOf(
      {"sh", "-c", "ffmpeg -v error -y -f lavfi -i testsrc2=1280x720:20 -frames 60 -pix_fmt yuv420p pictures.yuv"});
  OutputOf({"sox", "-n", "-r48000", "-c1", "-b16", "voice.wav", "synth", "60", "pinknoise", "tremolo", "3", "90"});
  const auto voice = sound.Speak(Home() / "voice.wav");
  Visitor sender("1");
  Visitor receiver("2");
  if (!sender.Enter(7, Visitor::kAnchor) || !receiver.Enter(7, Visitor::kAudience))
    return state.SkipWithError("no room");
  sender.Do("frames ../pictures.yuv\nmic");
  receiver.Do("pull 1.camera");
  // At 20 pictures a second this is about two seconds of video, which keeps the start of the call
  // out of the measurement.
  if (!WaitFor([&] { return receiver.Look("1.camera").count > 40; })) return state.SkipWithError("no pictures");

  constexpr auto kDuration = 15s;
  for (auto _ : state) {
    const int pictures = receiver.Look("1.camera").count;
    const Seconds sending = CpuTimeOf(sender);
    const Seconds receiving = CpuTimeOf(receiver);
    std::this_thread::sleep_for(kDuration);
    // For example, 3 s of processor time in 15 s gives 20. Several busy threads can exceed 100.
    state.counters["sender_percent"] = 100 * (CpuTimeOf(sender) - sending) / kDuration;
    state.counters["receiver_percent"] = 100 * (CpuTimeOf(receiver) - receiving) / kDuration;
    state.counters["fps"] = (receiver.Look("1.camera").count - pictures) / Seconds(kDuration).count();
  }
}
BENCHMARK(Call720p)->Iterations(1);

}  // namespace
