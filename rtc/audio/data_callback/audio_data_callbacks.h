#pragma once

#include <string>

#include "rtc/audio/common_audio/data_callback/data_callback_format.h"

// The places where an application sees audio. Each is called on an audio thread with its list locked, so it must not
// add or remove callbacks of its own kind.
namespace mistra::audio {

class AudioCaptureProcessedDataCallback {
 public:
  virtual ~AudioCaptureProcessedDataCallback() = default;
  virtual void OnCaptureProcessedData(AudioFrame* frame) = 0;
};

class AudioPlayoutDataCallback {
 public:
  virtual ~AudioPlayoutDataCallback() = default;
  virtual void OnPlayoutData(AudioFrame* frame) = 0;
};

// What is captured plus what is played.
class AudioMixedAllDataCallback {
 public:
  virtual ~AudioMixedAllDataCallback() = default;
  virtual void OnMixedAllData(AudioFrame* frame) = 0;
};

// What is about to be sent. It may change the samples and attach `extra_data`.
class LocalAudioStreamDataCallback {
 public:
  virtual ~LocalAudioStreamDataCallback() = default;
  virtual void OnLocalAudioStreamData(AudioFrame* frame) = 0;
};

// A copy of what one remote user adds to the playout.
class RemoteAudioStreamDataCallback {
 public:
  virtual ~RemoteAudioStreamDataCallback() = default;
  virtual void OnRemoteAudioStreamData(AudioFrame* frame, const std::string& user_id) = 0;
};

class AudioCallbackInterface {
 public:
  virtual void AddCapture3AProcessedDataCallback(AudioCaptureProcessedDataCallback* callback) = 0;
  virtual void RemoveCapture3AProcessedDataCallback(AudioCaptureProcessedDataCallback* callback) = 0;
  virtual void SetCapture3AProcessedDataCallbackFormat(const DataCallbackFormat& format) = 0;
  // Ignored once the application has set a format.
  virtual void SetCapture3AProcessedDataCallbackDefaultFormat(const DataCallbackFormat& format) = 0;

  virtual void AddPlayoutDataCallback(AudioPlayoutDataCallback* callback) = 0;
  virtual void RemovePlayoutDataCallback(AudioPlayoutDataCallback* callback) = 0;
  virtual void SetPlayoutDataCallbackFormat(const DataCallbackFormat& format) = 0;

  virtual void AddMixAllDataCallback(AudioMixedAllDataCallback* callback) = 0;
  virtual void RemoveMixAllDataCallback(AudioMixedAllDataCallback* callback) = 0;
  virtual void SetMixAllDataCallbackFormat(const DataCallbackFormat& format) = 0;

 protected:
  ~AudioCallbackInterface() = default;
};

}  // namespace mistra::audio
