#pragma once

#include "rtc/audio/device/audio_io_interface.h"
#include "rtc/audio/device/mac/audio_device_property.h"

namespace mistra::audio {

// What a recorder and a player have in common: a bound device, and a new IO for it on every start. It belongs to the
// device thread. Destruction stops the IO without telling anybody.
class AudioDevicePath : protected AudioIOInterface::EventClient {
 public:
  // Takes effect at the next start.
  void SetIOFactory(IOFactory factory) { factory_ = std::move(factory); }

  // Moves a running path over. If the new device does not start, the path is left stopped on the old one.
  bool SetDevice(const AudioDeviceProperty& device);
  const AudioDeviceProperty& device() const { return device_; }

  void Start();
  void Stop();
  void Restart();
  bool IsRunning() const { return running_; }

  // Of the running IO, else what a start would use.
  int GetSampleRate() const { return io_ ? io_->GetParams().sample_rate : device_.GetSampleRate(); }
  int GetChannel() const { return io_ ? io_->GetParams().channels : GetValidChannelNum(device_); }

 protected:
  struct Role {
    DeviceDirection direction;
    std::string_view activity;  // In the names of the operations that are logged.
    std::string_view wrong_device;
    const char* start_failed;
    const char* stop_failed;
  };

  AudioDevicePath(const Role& role, AudioDeviceProperty device) : role_(role), device_(std::move(device)) {}

  // For the destructor of the class that the IO calls.
  void DisposeIO() { io_.reset(); }

  virtual AudioIOInterface::Clients IOClients() = 0;
  virtual int GetValidChannelNum(const AudioDeviceProperty& device) const = 0;
  virtual void NotifyStarted(const AudioDeviceProperty& device) = 0;
  virtual void NotifyStopped(const AudioDeviceProperty& device) = 0;
  virtual void NotifyError(const AudioEventMsg& message) = 0;

 private:
  bool StartOn(const AudioDeviceProperty& device);

  const Role role_;
  AudioDeviceProperty device_;
  IOFactory factory_;
  AudioIOFactory::OwnedIO io_;
  bool running_ = false;
};

}  // namespace mistra::audio
