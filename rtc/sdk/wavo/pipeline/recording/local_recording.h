#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/mistra_base/video/video_frame.h"

namespace mistra::recording {

enum class MediaFormat : int32_t { kNone, kMp4, kWav, kPcm, kAac };
// The recorder has further values, up to 8.
enum class Error : int32_t { kNone, kAlreadyRecording, kUnsupportedFormat };

struct LocalRecordingInitialParams {
  std::string file_path;
  MediaFormat format = MediaFormat::kNone;
  int32_t callback_interval_ms = -1;
  bool need_add_mute_frame = false;
  int32_t record_type = 0;  // 0 audio, 1 video, 2 both.
};

// Writes one file, on a runner of its own. Any thread; no call waits. Once told to stop it finishes its file, also if
// it is released first.
class LocalRecording {
 public:
  // Called on the recorder's runner.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnRecordingStart(const LocalRecording* recorder, Error error) = 0;
    virtual void OnRecordingProgress(const LocalRecording* recorder, int64_t duration_ms) = 0;
    virtual void OnRecordingComplete(const LocalRecording* recorder, Error error, int64_t, int64_t) = 0;
  };
  using Factory = std::function<std::shared_ptr<LocalRecording>(std::weak_ptr<Client>)>;

  // Whoever has a recorder installs it here. Without one, Create gives null.
  static void SetFactory(Factory factory);
  static std::shared_ptr<LocalRecording> Create(std::weak_ptr<Client> client);

  virtual ~LocalRecording() = default;

  virtual void Start(const LocalRecordingInitialParams& params) = 0;
  virtual void Stop() = 0;
  virtual void WriteAudioFrame(std::unique_ptr<audio::AudioFrame> frame) = 0;
  virtual void WriteVideoFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
};

}  // namespace mistra::recording
