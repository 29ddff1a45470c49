/*
 * Makes the IO that an audio path runs on and, for the built-in kind, opens streams of the sound
 * server. Start builds the options for each client, Open adds the shared parameters and keeps the
 * resulting stream in streams_, and Stop drops the streams. Their callbacks hand the bytes to the
 * clients together with the sample rate and channels of params_.
 */
#include "rtc/audio/device/audio_unit_wrapper.h"

#include <charconv>

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

namespace sound = platform::sound;

AudioIOFactory::OwnedIO AudioIOFactory::CreateIO(const AudioIOInterface::Clients& clients,
                                                 const AudioIOInterface::Params& params, const IOFactory& factory) {
  // The IO carries its own deleter, so one made by a factory goes back to that factory's destroy.
  // If either function is unset, the built-in IO is used.
  if (factory.create && factory.destroy) return {factory.create(clients, params), factory.destroy};
  return {new AudioUnitWrapper(clients, params), std::default_delete<AudioIOInterface>()};
}

SystemError AudioUnitWrapper::Start() {
  if (IsStarted()) return {};
  SystemError error;
  if (clients_.recording) {
    error = Open({.on_captured =
                      [this](std::span<const uint8_t> bytes) {
                        clients_.recording->OnRecorderDataAvailable(params_.sample_rate, params_.channels, bytes);
                      },
                  .on_lost = [this](const sound::StreamError& reason) { OnCaptureLost(reason); }});
  }
  if (clients_.playout && error.code == 0) {
    error = Open({.fill = [this](std::span<uint8_t> bytes) {
      clients_.playout->OnMorePlayoutDataNeeded(params_.sample_rate, params_.channels, bytes);
    }});
  }
  // When capture has opened and playout fails, this drops the capture stream, so a failed Start
  // leaves IsStarted false.
  if (error.code != 0) Stop();
  return error;
}

SystemError AudioUnitWrapper::Open(sound::Stream::Options options) {
  // Text that is no number leaves options.device as it was.
  std::from_chars(params_.device_id.data(), params_.device_id.data() + params_.device_id.size(), options.device);
  options.sample_rate = params_.sample_rate;
  options.channels = params_.channels;
  // A fill callback marks an output stream; without one the id is looked up among the inputs.
  if (!sound::FindEndpoint(options.device, options.fill ? sound::Side::kOutput : sound::Side::kInput)) {
    return {-1, Format("specify the device id to {} failed!", options.device)};
  }
  sound::StreamError error;
  auto stream = sound::Stream::Open(std::move(options), &error);
  if (!stream) {
    MISTRA_LOG(kWarning, "Failed to initialize the audiounit. code={} {}", error.code, error.message);
    return {error.code, "start audio unit failed"};
  }
  streams_.push_back(std::move(stream));
  return {};
}

SystemError AudioUnitWrapper::Stop() {
  streams_.clear();
  return {};
}

void AudioUnitWrapper::OnCaptureLost(const sound::StreamError& error) const {
  // The stream stays in streams_, so IsStarted remains true until Stop.
  if (!clients_.events) return;
  clients_.events->OnAudioIOWarning(VykMistraWarning::kCaptureDeviceAbnormal, audio_base_msg::kAudioUnitRenderFailed,
                                    {error.code, "microphone can not capture data"}, "");
}

}  // namespace mistra::audio
