#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/mistra_base/video/video_frame.h"

namespace mistra::recording {

enum class MediaFormat : int32_t {
  kMediaFormatUnknown = 0,
  kMediaFormatMp4 = 1,
  kMediaFormatWav = 2,
  kMediaFormatPcm = 3,
  kMediaFormatAac = 4,
};

enum class Error : int32_t {
  kErrorNone = 0,
  kErrorAlreadyStarted = 1,
  kErrorUnsupported = 2,  // A format without writer, or video of a reference-picture-selection profile.
  kErrorAudioEncoder = 3,
  kErrorWriter = 5,  // The file could not be started, written or finished.
  kErrorResolutionChanged = 6,
  kErrorTimestamp = 7,
  kErrorNoStream = 8,  // Stopped before the streams it needs had come.
};

enum RecordType : int32_t { kRecordTypeAudio = 0, kRecordTypeVideo = 1, kRecordTypeBoth = 2 };

struct LocalRecordingInitialParams {
  std::string file_path;
  MediaFormat media_format = MediaFormat::kMediaFormatMp4;
  int32_t callback_interval = -1;  // Milliseconds between progress reports; below 1 for none.
  bool need_add_mute_frame = false;
  int32_t record_type = kRecordTypeAudio;
};

// Records PCM audio and encoded video into one file, on a thread of its own. Any thread; no call waits. Once told to
// stop it finishes its file, also when it is released first.
class LocalRecording {
 public:
  // Called on the recording's thread.
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnRecordingStart(const LocalRecording* recorder, Error error) = 0;
    virtual void OnRecordingProgress(const LocalRecording* recorder, int64_t duration_ms) = 0;
    // `size` is what the writer's stop gave: the bytes written, or a negative value.
    virtual void OnRecordingComplete(const LocalRecording* recorder, Error error, int64_t duration_ms,
                                     int64_t size) = 0;
  };
  using Factory = std::function<std::shared_ptr<LocalRecording>(std::weak_ptr<Client>)>;

  // Replaces the engine that Create makes, as tests do; null brings it back.
  static void SetFactory(Factory factory);
  static std::shared_ptr<LocalRecording> Create(std::weak_ptr<Client> client);

  virtual ~LocalRecording() = default;

  virtual void Start(const LocalRecordingInitialParams& params) = 0;
  virtual void Stop() = 0;
  virtual void WriteAudioFrame(std::unique_ptr<audio::AudioFrame> frame) = 0;
  virtual void WriteVideoFrame(std::unique_ptr<video::VideoFrame> frame) = 0;
};

}  // namespace mistra::recording
