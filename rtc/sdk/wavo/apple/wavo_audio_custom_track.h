#pragma once

#include "rtc/sdk/wavo/apple/wavo_frames.h"

namespace mistra::wavo {
class AudioCustomTrack;
}

// Plays the application's own sound through the SDK's audio engine, without a room. Any thread.
class WavoAudioCustomTrack {
 public:
  WavoAudioCustomTrack();
  ~WavoAudioCustomTrack();

  // Off at first.
  void enablePlayout(bool enable);
  // The milliseconds now buffered, or -1 while playout is off.
  int writeData(const WavoAudioFrame& frame);
  void setPlayoutVolume(int volume);
  void pause();
  void resume();
  // Drops what is buffered.
  void seek();
  void clean();

 private:
  std::unique_ptr<mistra::wavo::AudioCustomTrack> track;
  std::atomic<int> playout_volume = 100;
};
