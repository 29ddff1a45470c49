#pragma once

#include "rtc/audio/common_audio/audio_params.h"
#include "rtc/audio/data_callback/audio_data_callbacks.h"
#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/mixer/audio_mixer.h"

namespace mistra::audio {

enum class AudioCaptureType : int32_t { kNone = 0, kDevice = 1, kCustom = 2 };

// What one publisher sends: the cleaned voice at its volume, with music, external tracks and system sound mixed in, in
// frames of 20 ms. One thread controls it. For system sound, add it to the device as a loopback observer, and remove it
// there before it is destroyed.
class LocalAudioStreamInterface : public SystemLoopbackObserver {
 public:
  class Observer {
   public:
    // On an audio thread, one frame at a time, with the observer list locked.
    virtual void OnLocalAudioFrame(std::unique_ptr<AudioFrame> frame) = 0;

   protected:
    ~Observer() = default;
  };

  virtual ~LocalAudioStreamInterface() = default;

  // Lets music go out on silent frames while no voice is captured.
  virtual void PublishBgm(const AudioQualityParams& quality) = 0;
  virtual void UnpublishBgm() = 0;
  // False while the engine is busy with a capture that it cannot share.
  virtual bool PublishVoice(AudioCaptureType type, const AudioQualityParams& quality) = 0;
  // Returns the capture that this has ended, if any. Also unmutes.
  virtual AudioCaptureType UnpublishVoice() = 0;
  virtual void Mute(bool muted) = 0;

  virtual void AddExternalTrack(std::shared_ptr<AudioTrack> track) = 0;
  virtual void RemoveExternalTrack(const std::shared_ptr<AudioTrack>& track) = 0;
  virtual void AddObserver(Observer* observer) = 0;
  virtual void RemoveObserver(Observer* observer) = 0;

  // In percent, up to 150.
  virtual void SetCaptureVolume(unsigned percent) = 0;
  virtual void SetSystemLoopbackVolume(unsigned percent) = 0;
  // The peak since the last call, from 0 to 100.
  virtual int16_t GetVolumeLevel() const = 0;
  virtual int GetVadValue() const = 0;

  virtual void SetLocalProcessedDataCallback(LocalAudioStreamDataCallback* callback) = 0;
  virtual void SetLocalProcessedDataCallbackFormat(const DataCallbackFormat& format) = 0;
  virtual void SetAudioQualityParams(const AudioQualityParams& quality) = 0;

  virtual void SendCustomAudioData(std::unique_ptr<AudioFrame> frame) = 0;
  // Custom frames then bypass the engine. Set it before PublishVoice; UnpublishVoice clears it.
  virtual void DisableCustomDataPreprocessing(bool disabled) = 0;
};

}  // namespace mistra::audio
