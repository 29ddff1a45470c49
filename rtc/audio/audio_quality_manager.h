#pragma once

#include <cstdint>
#include <string>

#include "rtc/audio/common_audio/audio_params.h"

namespace mistra::audio {

enum class AppScene : int32_t { kVideoCall = 0, kLive = 1, kAudioCall = 2, kVoiceChatRoom = 3 };

std::string AppSceneToString(AppScene scene);
std::string AudioQualityToString(AudioQuality quality);

// Merges what the scene, the quality level, the application and the service ask of one local stream: for each
// parameter the request of the highest rank holds, and of two equal ones the later. Used on its owner's thread.
class AudioQualityManager {
 public:
  // Called inside the request.
  class Client {
   public:
    virtual void OnEncodeBitrateChanged(int bitrate) = 0;
    virtual void OnAudioMetadataChanged(int sample_rate, int channels) = 0;
    virtual ~Client() = default;
  };

  enum class AudioQualityPriority : int32_t {
    kNone = 0,
    kScene = 1,
    kQuality = 2,
    kDerived = 5,  // The bitrate that goes with a new format.
    kCustom = 6,
    kCloud = 7,
  };

  void SetClient(Client* client) { client_ = client; }

  void SetParamsByScene(AppScene scene);
  void SetParamsByQuality(AudioQuality quality) { SetAudioQualityInternal(quality, AudioQualityPriority::kQuality); }
  void SetParamsByCustom(const AudioQualityParams& params) {
    SetAudioQualityInternal(params, AudioQualityPriority::kCustom);
  }
  void SetParamsByCloud(const AudioQualityParams& params) {
    SetAudioQualityInternal(params, AudioQualityPriority::kCloud);
  }
  void Notify3DSpatialEnabled(bool) {}
  // The client is not told.
  void Reset() { params_ = {}; }

  int GetSampleRate() const { return params_.sample_rate.value; }
  int GetChannels() const { return params_.channels.value; }
  int GetEncodeBitrate() const { return params_.encode_bitrate.value; }
  int GetEncodeMode() const { return params_.encode_mode.value; }
  AudioQuality GetAudioQuality() const { return params_.audio_quality.value; }
  AudioQualityParams GetQualityParams() const;

 private:
  template <typename T>
  struct Ranked {
    // Returns whether the value changed. Zero is no request.
    bool Request(T wanted, AudioQualityPriority rank);

    T value;
    AudioQualityPriority priority = AudioQualityPriority::kNone;
  };

  struct AudioQualityPriorityParams {
    Ranked<AudioQuality> audio_quality{kDefaultAudioQualityParams.audio_quality};
    Ranked<int> sample_rate{kDefaultAudioQualityParams.sample_rate};
    Ranked<int> channels{kDefaultAudioQualityParams.channels};
    Ranked<int> encode_bitrate{kDefaultAudioQualityParams.encode_bitrate};
    Ranked<int> encode_mode{kDefaultAudioQualityParams.encode_mode};
  };

  static int GenEncodeBitRateInternal(int sample_rate, int channels);
  void SetAudioQualityInternal(AudioQuality quality, AudioQualityPriority priority);
  void SetAudioQualityInternal(const AudioQualityParams& request, AudioQualityPriority priority);

  Client* client_ = nullptr;
  AudioQualityPriorityParams params_;
};

}  // namespace mistra::audio
