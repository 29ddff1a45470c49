#pragma once

#include <atomic>

#include "platform/task/runner.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/sdk/common/local_recording/local_recording.h"
#include "rtc/sdk/wavo/pipeline/records.h"

namespace mistra::wavo {

class LocalAudioManager;
class LocalVideoManager;

// A pipeline's two recordings: the room's sound, and the local user's sound and camera. The audio recording may be
// started and stopped from any thread; all else belongs to the runner.
class LocalRecordingWrapper final : public recording::LocalRecording::Client,
                                    public std::enable_shared_from_this<LocalRecordingWrapper> {
 public:
  // On the runner.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnLocalRecordingStart(int code, const std::string& path) = 0;
    virtual void OnLocalRecordingProgress(int64_t duration_ms, const std::string& path) = 0;
    virtual void OnLocalRecordingComplete(int code, const std::string& path) = 0;
    virtual void OnAudioRecordingFailed(recording::Error error) = 0;
  };

  enum AudioResult {
    kStarted = 0,
    kAlreadyStarted = -1,
    kCannotCreateFile = -2,
    kUnsupportedFormat = -3,
    kTimedOut = -4
  };

  // The client and the managers must live until Destroy.
  static std::shared_ptr<LocalRecordingWrapper> Create(Client* client, LocalVideoManager* video,
                                                       LocalAudioManager* audio, task::RunnerPtr runner);

  // Waits up to three seconds for the runner.
  int StartAudioRecording(const WavoAudioRecordingParams& params);
  // Whether one was running.
  bool StopAudioRecording();
  void StartLocalRecording(const WavoLocalRecordingParams& params);
  void StopLocalRecording();
  // Finishes the files, and tells nobody.
  void Destroy();

 private:
  class Recording;
  using RecordingPtr = std::shared_ptr<Recording>;
  using Recorder = recording::LocalRecording;

  LocalRecordingWrapper(Client* client, LocalVideoManager* video, LocalAudioManager* audio, task::RunnerPtr runner)
      : client_(client), video_(video), audio_(audio), runner_(std::move(runner)) {}

  void OnRecordingStart(const Recorder* recorder, recording::Error error) override;
  void OnRecordingProgress(const Recorder* recorder, int64_t duration_ms) override;
  void OnRecordingComplete(const Recorder* recorder, recording::Error error, int64_t, int64_t) override;

  AudioResult PrepareAndStartAudio(const WavoAudioRecordingParams& params);
  void DoStartAudioRecording(std::shared_ptr<Recorder> recorder, const WavoAudioRecordingParams& params);
  void Stop(RecordingPtr& slot);
  // On the runner, if the recorder is still known there.
  void WithRecording(const Recorder* recorder, std::function<void(const RecordingPtr&)> handle);
  void Forget(const RecordingPtr& ended);

  Client* client_;  // Null after Destroy.
  LocalVideoManager* const video_;
  LocalAudioManager* const audio_;
  const task::RunnerPtr runner_;
  std::atomic<bool> audio_started_ = false;
  RecordingPtr audio_recording_;
  RecordingPtr media_recording_;
  std::vector<RecordingPtr> unfinished_;  // Those two, and the stopped ones that have yet to complete.
};

}  // namespace mistra::wavo
