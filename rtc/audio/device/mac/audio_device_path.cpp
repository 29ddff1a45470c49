/*
 * Binds a device to an IO and moves between stopped and running, for recorder and player alike.
 * Each start creates a new IO from the device's current format, and Stop destroys it. The derived
 * class supplies the clients and the channel count and is told of starts, stops and errors.
 */
#include "rtc/audio/device/mac/audio_device_path.h"

#include "rtc/audio/audio_dump.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

bool AudioDevicePath::SetDevice(const AudioDeviceProperty& device) {
  MISTRA_LOG(kVerbose, "Set{}Device called. ", role_.activity);
  if (!device.IsValid() || device.direction() != role_.direction) {
    MISTRA_LOG(kWarning, "{}{}", role_.wrong_device, device);
    return false;
  }
  // The same id counts as success and leaves a running IO untouched.
  if (device.GetID() == device_.GetID()) {
    MISTRA_LOG(kWarning, "Set{}Device same device={}", role_.activity, device);
    return true;
  }
  if (running_) {
    // Stop comes before device_ changes, so the stopped event names the old device; StartOn gets
    // the new one as an argument.
    Stop();
    if (!StartOn(device)) return false;
  }
  device_ = device;
  MISTRA_LOG(kInfo, "Set{}Device success. {}", role_.activity, device);
  return true;
}

void AudioDevicePath::Start() {
  MISTRA_LOG(kVerbose, "Start{} called. ", role_.activity);
  if (!running_) StartOn(device_);
}

bool AudioDevicePath::StartOn(const AudioDeviceProperty& device) {
  const AudioIOInterface::Params params{.sample_rate = device.GetSampleRate(),
                                        .channels = GetValidChannelNum(device),
                                        .device_id = std::to_string(device.GetID())};
  io_ = AudioIOFactory::CreateIO(IOClients(), params, factory_);
  const SystemError error = io_ ? io_->Start() : SystemError{-1, "start audio unit failed"};
  if (error.code != 0) {
    MISTRA_LOG(kWarning, "Start{} start audiounit failed. {}", role_.activity, error);
    // Dropped before the error is reported, so that GetSampleRate and GetChannel no longer answer
    // from the failed IO.
    io_.reset();
    NotifyError(AudioEventMsg(role_.start_failed, error, device.ToString()));
    return false;
  }
  running_ = true;
  NotifyStarted(device);
  return true;
}

void AudioDevicePath::Stop() {
  MISTRA_LOG(kVerbose, "Stop{} called.", role_.activity);
  if (!running_) return;
  // An IO may have ended by itself. It is then not stopped again, but the path is still cleaned up
  // and reported as stopped.
  if (io_->GetIOStates().started) {
    const SystemError error = io_->Stop();
    // A failed stop is reported but does not keep the path running.
    if (error.code != 0) NotifyError(AudioEventMsg(role_.stop_failed, error, device_.ToString()));
    MISTRA_LOG(kInfo, "Stop{} result={}", role_.activity, error);
  } else {
    MISTRA_LOG(kInfo, "Stop{} already stopped.", role_.activity);
  }
  io_.reset();
  running_ = false;
  NotifyStopped(device_);
  AudioDump::Restart();
}

void AudioDevicePath::Restart() {
  // Does nothing on a stopped path, so Restart then amounts to Start.
  Stop();
  Start();
}

}  // namespace mistra::audio
