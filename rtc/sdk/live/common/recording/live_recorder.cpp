#include "rtc/sdk/live/common/recording/live_recorder.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

std::shared_ptr<LiveRecorder> LiveRecorder::Create(Client* client, platform::task::RunnerPtr runner) {
  return std::shared_ptr<LiveRecorder>(new LiveRecorder(client, std::move(runner)));
}

LiveRecorder::~LiveRecorder() {
  Recording current;
  {
    std::lock_guard lock(mutex_);
    client_ = nullptr;
    current = std::move(current_);
  }
  current.reset();
  releasing_.clear();
}

LiveRecorder::Recording LiveRecorder::Current() const {
  std::lock_guard lock(mutex_);
  return recording_ ? current_ : nullptr;
}

void LiveRecorder::StartRecord(const std::string& path) {
  Recording recording;
  {
    std::lock_guard lock(mutex_);
    if (current_) {
      MISTRA_LOG(kError, "local_recording_ != nullptr");
      return;
    }
    current_ = recording = recording::LocalRecording::Create(weak_from_this());
    path_ = path;
    recording_ = true;
  }
  recording->Start({.file_path = path,
                    .media_format = recording::MediaFormat::kMediaFormatMp4,
                    .callback_interval = kProgressIntervalMs,
                    .need_add_mute_frame = false,
                    .record_type = recording::kRecordTypeBoth});
  MISTRA_LOG(kInfo, "local recording start,path:{}", path);
}

void LiveRecorder::StopRecord() {
  Recording stopped;
  std::string path;
  {
    std::lock_guard lock(mutex_);
    if (!recording_ || !current_) return;
    recording_ = false;
    stopped = std::move(current_);
    path = path_;
  }
  stopped->Stop();
  releasing_[path] = std::move(stopped);
  MISTRA_LOG(kInfo, "local recording stop");
}

void LiveRecorder::OnEncodedFrame(std::unique_ptr<video::VideoFrame> frame) {
  if (const Recording recording = Current()) recording->WriteVideoFrame(std::move(frame));
}

void LiveRecorder::OnMixFrame(const audio::AudioFrame& frame) {
  if (const Recording recording = Current()) recording->WriteAudioFrame(frame.Clone());
}

void LiveRecorder::OnRecordingStart(const recording::LocalRecording* recorder, recording::Error error) {
  {
    std::lock_guard lock(mutex_);
    if (current_.get() != recorder) return;
  }
  runner_->Post([weak = weak_from_this(), error] {
    if (const auto self = weak.lock()) self->RecordingStart(error);
  });
}

void LiveRecorder::RecordingStart(recording::Error error) {
  std::string path;
  Client* client;
  {
    std::lock_guard lock(mutex_);
    path = path_;
    client = client_;
  }
  if (client) client->OnLiveRecordingStart(static_cast<int32_t>(error), path);
}

void LiveRecorder::OnRecordingProgress(const recording::LocalRecording* recorder, int64_t duration_ms) {
  std::string path;
  Client* client;
  {
    std::lock_guard lock(mutex_);
    if (current_.get() != recorder || !client_) return;
    path = path_;
    client = client_;
  }
  client->OnLiveRecordingProgress(duration_ms, path);
}

void LiveRecorder::OnRecordingComplete(const recording::LocalRecording* recorder, recording::Error error,
                                       int64_t /*duration_ms*/, int64_t /*size*/) {
  {
    std::lock_guard lock(mutex_);
    if (!client_) return;
  }
  runner_->Post([weak = weak_from_this(), recorder, error] {
    if (const auto self = weak.lock()) self->RecordingCompleted(recorder, error);
  });
}

void LiveRecorder::RecordingCompleted(const recording::LocalRecording* recorder, recording::Error error) {
  // A recording that ended by itself, after a failure, counts as stopped; an older one's end leaves the running one.
  bool own = false;
  {
    std::lock_guard lock(mutex_);
    own = recording_ && current_.get() == recorder;
  }
  if (own) StopRecord();
  for (auto it = releasing_.begin(); it != releasing_.end(); ++it) {
    if (it->second.get() != recorder) continue;
    const std::string path = it->first;
    // The entry goes after the client has heard, but keeps the engine alive until then.
    const Recording finished = std::move(it->second);
    releasing_.erase(it);
    Client* client;
    {
      std::lock_guard lock(mutex_);
      client = client_;
    }
    if (client) client->OnLiveRecordingComplete(static_cast<int32_t>(error), path);
    return;
  }
  MISTRA_LOG(kError, "not found releasing local recording obj");
}

}  // namespace mistra::live
