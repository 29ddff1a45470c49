#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/audio/mixer/audio_mixer.h"
#include "rtc/audio/volume/volume_controller.h"

namespace mistra::audio {

// Mixes all music twice: for the speaker, which pulls it as one track, and with each pull for the published stream.
class AudioBgmMixer : public AudioTrack {
 public:
  struct BgmFrameInfo {
    AudioFrame frame;
    int playout_volume = VolumeController::kUnity;
    int publish_volume = VolumeController::kUnity;
    bool publish = true;
    bool has_data = true;
  };

  class BgmTrack {
   public:
    // On the playout thread: 20 ms in stereo.
    virtual BgmFrameInfo GetPlayoutFrame(int sample_rate) = 0;
    virtual ~BgmTrack() = default;
  };

  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnBgmPublishFrame(const AudioFrame* frame) = 0;
  };

  explicit AudioBgmMixer(Client* client) : client_(client) {}

  // Any thread. The first two return the number of tracks.
  size_t AddBgmTrack(std::shared_ptr<BgmTrack> track);
  size_t RemoveBgmTrack(const std::shared_ptr<BgmTrack>& track);
  void ClearTracks();

  AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) override;
  std::string Id() const override { return {}; }
  void Mute(bool) override {}

 private:
  void DoMix(BgmFrameInfo& info, AudioFrame* playout_mix);

  Client* const client_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<BgmTrack>> tracks_;

  // On the playout thread.
  VolumeController playout_volume_;
  VolumeController publish_volume_;
  AudioFrame work_frame_;
  AudioFrame publish_mix_;
  PushResamplerWrapper resampler_;
};

}  // namespace mistra::audio
