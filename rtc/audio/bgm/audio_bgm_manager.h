#pragma once

#include <memory>
#include <string>

#include "rtc/audio/audio_bgm_params.h"
#include "rtc/audio/mixer/audio_mixer.h"

namespace mistra::audio {

enum class BgmErrorCode : int32_t { kOk = 0, kPrepareFailed = -4001, kDecodeFailed = -4002 };

class AudioBgmNotifyCallback {
 public:
  virtual ~AudioBgmNotifyCallback() = default;
  virtual void OnPlayStart(int64_t id, BgmErrorCode code, const std::string& message) = 0;
  virtual void OnPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) = 0;
  virtual void OnPlayLoop(int64_t id, int64_t loops_left) = 0;
  virtual void OnPlayEnd(int64_t id, BgmErrorCode code, const std::string& message) = 0;
};

// Plays any number of pieces of background music, each under an id that the caller chooses. Any thread; only
// GetDurationByPath waits for a file.
class AudioBgmManagerInterface {
 public:
  // Plays the one track in which all music is mixed.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnBgmStartPlayout(const std::shared_ptr<AudioTrack>& track) = 0;
    virtual void OnBgmStopPlayout(const std::shared_ptr<AudioTrack>& track) = 0;
  };

  class PublishObserver {
   public:
    virtual ~PublishObserver() = default;
    // On the playout thread, with the observer list locked: 20 ms of the music that is to be sent.
    virtual void OnBgmPublishFrame(const AudioFrame* frame) = 0;
  };

  static std::unique_ptr<AudioBgmManagerInterface> Create(Client* client);
  virtual ~AudioBgmManagerInterface() = default;

  // A callback is called on the runner that added it.
  virtual void AddNotifyCallback(AudioBgmNotifyCallback* callback) = 0;
  virtual void RemoveNotifyCallback(AudioBgmNotifyCallback* callback) = 0;
  virtual void AddPublishObserver(PublishObserver* observer) = 0;
  virtual void RemovePublishObserver(PublishObserver* observer) = 0;

  // Every start needs a preload of its own. One for an id in use replaces that music and keeps its volumes.
  virtual void Preload(int64_t id, const AudioBgmParams& params) = 0;
  virtual void StartPlay(int64_t id) = 0;
  virtual void StopPlay(int64_t id) = 0;
  virtual void Pause(int64_t id) = 0;
  virtual void Resume(int64_t id) = 0;
  virtual void Seek(int64_t id, int64_t position_ms) = 0;
  // For the music that is preloaded afterwards.
  virtual void SetPublishOn(bool on) = 0;
  virtual void SetPitch(int64_t id, float octaves) = 0;
  virtual void SetSpeedRate(int64_t id, float rate) = 0;
  // In percent. They may be set ahead of the preload.
  virtual void SetPlayoutVolume(int64_t id, int volume) = 0;
  virtual void SetPublishVolume(int64_t id, int volume) = 0;
  virtual void SetAllVolume(int volume) = 0;

  virtual int64_t GetTotalDurationInMs(int64_t id) = 0;
  virtual int64_t GetCurrentPositionInMs(int64_t id) = 0;
  // -1 when it cannot be opened.
  virtual int64_t GetDurationByPath(const std::string& path) = 0;

  // Ends all music without a report, and forgets the publish observers.
  virtual void Reset() = 0;
};

}  // namespace mistra::audio
