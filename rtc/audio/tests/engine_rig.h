/*
 * Shared tools for the audio tests: objects that start the engine, publish a stream or act as a
 * remote user, and functions that fetch and measure sound. The objects work for as long as they
 * live, so a RunningEngine must be declared before the Publisher and RemoteUser that rely on it.
 * Sound is recognised by its level at one frequency over the last tenth of a second.
 */
#pragma once

#include <mutex>

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/bgm/audio_bgm_manager.h"
#include "rtc/audio/common_audio/tests/signals.h"
#include "rtc/audio/remote_audio_track.h"
#include "rtc/mistra_base/aliases.h"
#include "tests/support/home.h"
#include "tests/support/sound_server.h"

namespace mistra::audio::test {

using namespace test_support;

constexpr int kRate = 48000;
constexpr size_t kBlock = SamplesPerBlock(kRate);
constexpr AudioQualityParams kMusicQuality{kRate, 1, 0, 0, AudioQuality::kMusic};

struct RunningEngine {
  RunningEngine() { AudioEngine::GetInstance()->Initialize(); }
  // A copy would call Terminate a second time for one Initialize.
  RunningEngine(const RunningEngine&) = delete;
  ~RunningEngine() { AudioEngine::GetInstance()->Terminate(); }
  AudioEngine* operator->() const { return AudioEngine::GetInstance(); }
};

// For an engine that only the application feeds and drains.
struct NoSoundServer : ScopedEnvironment {
  NoSoundServer() : ScopedEnvironment("PULSE_SERVER", "unix:/nonexistent") {}
};

// A local stream, and what it has sent.
class Publisher : LocalAudioStreamInterface::Observer {
 public:
  explicit Publisher(AudioBgmManagerInterface* music = nullptr)
      : stream(AudioEngine::GetInstance()->CreateLocalStream(music)) {
    stream->AddObserver(this);
  }

  void Send(const Samples& samples, int rate = kRate, int channels = 1) {
    stream->SendCustomAudioData(FrameOf(samples, rate, channels).Clone());
  }
  // Returns a copy made under the lock, because frames may arrive on another thread meanwhile.
  Samples Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  bool LastWasMuted() {
    std::lock_guard lock(mutex_);
    return muted_;
  }

 private:
  void OnLocalAudioFrame(std::unique_ptr<AudioFrame> frame) override {
    std::lock_guard lock(mutex_);
    sent_.insert(sent_.end(), frame->samples().begin(), frame->samples().end());
    muted_ = frame->is_muted;
  }

  std::mutex mutex_;
  Samples sent_;
  bool muted_ = false;

 public:
  const std::unique_ptr<LocalAudioStreamInterface> stream;  // Last, so that it stops first.
};

// A remote user who says the same mono samples over and over.
class RemoteUser : RemoteAudioTrack::Client {
 public:
  RemoteUser(Samples samples, int rate) : samples_(std::move(samples)), rate_(rate) {
    // The track joins in the body, since the engine may ask for a frame at once, and samples_ and
    // rate_ are declared after track.
    AudioEngine::GetInstance()->AddTrack(track);
  }
  ~RemoteUser() { AudioEngine::GetInstance()->RemoveTrack(track); }

  const std::shared_ptr<RemoteAudioTrack> track{new RemoteAudioTrack(this, "remote")};

 private:
  int GetAudioFrame(AudioFrame* frame, bool*) override {
    const size_t count = SamplesPerBlock(rate_);
    // A tail shorter than a block is skipped, so the samples must hold at least one block; 320
    // samples at 16000 give the same 20 ms each time.
    if (position_ + count > samples_.size()) position_ = 0;
    *frame = FrameOf(std::span(samples_).subspan(position_, count), rate_, 1);
    frame->energy = std::ranges::max(frame->samples());
    position_ += count;
    return 0;
  }

  const Samples samples_;
  const int rate_;
  size_t position_ = 0;
};

constexpr uint64_t kRenderer = 7;

// The next 20 ms of playout, for an engine whose custom renderer is kRenderer.
inline Samples Render(int channels = 1) {
  AudioFrame frame = FrameOf(Samples(kBlock * channels), kRate, channels);
  AudioEngine::GetInstance()->GetCustomAudioRenderingFrame(kRenderer, &frame);
  return SamplesOf(frame);
}

inline Samples Last(const Samples& samples, size_t count) {
  return {samples.end() - std::min(count, samples.size()), samples.end()};
}

// Of the last tenth of a second.
inline double LevelNow(const Samples& samples, double hz) {
  // Needs 4800 mono samples at kRate; with fewer the level is 0, so a waiting test goes on
  // waiting.
  return samples.size() < kRate / 10 ? 0 : ToneLevel(Last(samples, kRate / 10), hz);
}

// A minute of 1000 Hz at a quarter of full scale.
inline std::filesystem::path SpokenFile() {
  const std::filesystem::path file = Home() / "tone.wav";
  // The file is made once and then reused.
  if (!exists(file))
    OutputOf({"sox", "-n", "-r", "48000", "-b", "16", file, "synth", "60", "sine", "1000", "vol", "0.25"});
  return file;
}

// Passes about 0.23 to 0.27, which rules out silence as well as the same tone added twice.
inline bool IsSpoken(const Samples& samples) { return std::abs(LevelNow(samples, 1000) - 0.25) < 0.02; }

}  // namespace mistra::audio::test
