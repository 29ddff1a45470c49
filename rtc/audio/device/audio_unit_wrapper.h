/*
 * Declares the built-in IO, whose list of open streams is also its state: it counts as started
 * while the list holds a stream.
 */
#pragma once

#include "platform/sound/stream.h"
#include "rtc/audio/device/audio_io_interface.h"

namespace mistra::audio {

// The built-in IO: one stream of the sound server for each data client.
class AudioUnitWrapper : public AudioIOInterface {
 public:
  AudioUnitWrapper(const Clients& clients, Params params) : clients_(clients), params_(std::move(params)) {}

  SystemError Start() override;
  SystemError Stop() override;
  Params GetParams() const override { return params_; }
  IOStates GetIOStates() const override {
    return {IsStarted(), clients_.recording != nullptr, clients_.playout != nullptr};
  }
  bool IsStarted() const { return !streams_.empty(); }

 private:
  SystemError Open(platform::sound::Stream::Options options);
  void OnCaptureLost(const platform::sound::StreamError& error) const;

  const Clients clients_;
  const Params params_;
  // Declared last and so destroyed first: the callbacks of the streams read clients_ and params_,
  // which must still exist then.
  std::vector<std::unique_ptr<platform::sound::Stream>> streams_;
};

}  // namespace mistra::audio
