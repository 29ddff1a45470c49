#pragma once

#include <memory>

#include "platform/task/timer.h"
#include "rtc/wavo/encoded_data_interface.h"
#include "rtc/wavo/records/media_settings.h"

namespace wavo {

// Makes silent PCM packets while the microphone is muted, so that the stream and its time stamps go on. With
// `send_eos` it delivers nothing. On the channel's runner.
class MutedAudioProducer {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnMutedAudioFrame(std::unique_ptr<mistra::audio::AudioPacket> packet) = 0;
  };

  explicit MutedAudioProducer(Client* client) : client_(client) {}

  // Ignored while running.
  void Start(const AudioMuteSettingsInternal& settings);
  void Stop() { timer_.Stop(); }

 private:
  void ScheduleNextFrame();
  void ProduceOneFrame();

  Client* const client_;
  AudioMuteSettingsInternal settings_;
  task::TimePoint start_time_;
  task::TimePoint next_frame_time_;
  task::Timer timer_;
};

}  // namespace wavo
