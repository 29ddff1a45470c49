#include "rtc/sdk/wavo/pipeline/recording/local_recording_wrapper.h"

#include <strings.h>

#include <fstream>

#include "platform/task/event.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {
namespace {

using recording::Error;
using recording::MediaFormat;

constexpr auto kAudioStartLimit = std::chrono::seconds(3);
// The public codes of a local recording.
constexpr int kFailed = -1;
constexpr int kNotMp4 = -2;

int ToPublicCode(Error error) {
  constexpr int kCodes[] = {0, -1, -2, -1, 0, -1, -2, -1, -3};
  const auto index = static_cast<size_t>(error);
  return index < std::size(kCodes) ? kCodes[index] : 0;
}

MediaFormat ToRecodingMediaFormat(const std::string& path) {
  constexpr std::pair<const char*, MediaFormat> kFormats[] = {{"MP4", MediaFormat::kMediaFormatMp4},
                                                              {"AAC", MediaFormat::kMediaFormatAac},
                                                              {"PCM", MediaFormat::kMediaFormatPcm},
                                                              {"WAV", MediaFormat::kMediaFormatWav}};
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
  for (const auto& [name, format] : kFormats) {
    if (strcasecmp(extension.c_str(), name) == 0) return format;
  }
  return MediaFormat::kMediaFormatUnknown;
}

bool MakeFileExist(const fs::path& path) {
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) {
    MISTRA_LOG(kError, "create recording directory failed with code: {} path:{}", error.value(), path.parent_path());
    return false;
  }
  return std::ofstream(path).is_open();
}

}  // namespace

// A recorder with subscriptions of its own, so that the end of one recording cannot starve the other.
class LocalRecordingWrapper::Recording final : public EncodedVideoFrameCallback,
                                               public audio::LocalAudioStreamInterface::Observer,
                                               public audio::AudioMixedAllDataCallback,
                                               public audio::AudioPlayoutDataCallback,
                                               public std::enable_shared_from_this<Recording> {
 public:
  Recording(std::shared_ptr<Recorder> recorder, std::string path, bool is_audio_recording)
      : recorder(std::move(recorder)), path(std::move(path)), is_audio_recording(is_audio_recording) {}

  void SubscribeAudio(int32_t content, LocalAudioManager* local_audio) {
    auto* callbacks = audio::AudioEngine::GetInstance()->GetAudioCallbackInterface();
    switch (content) {
      case WavoAudioRecordingParams::kAll:
        callbacks->AddMixAllDataCallback(this);
        unsubscribe_.push_back([this, callbacks] { callbacks->RemoveMixAllDataCallback(this); });
        break;
      case WavoAudioRecordingParams::kLocal:
        local_audio->AddLocalAudioObserver(this);
        unsubscribe_.push_back([this, local_audio] { local_audio->RemoveLocalAudioObserver(this); });
        break;
      case WavoAudioRecordingParams::kRemote:
        callbacks->AddPlayoutDataCallback(this);
        unsubscribe_.push_back([this, callbacks] { callbacks->RemovePlayoutDataCallback(this); });
        break;
    }
  }

  void SubscribeVideo(LocalVideoManager* video) {
    video->AddEncodedVideoFrameCallback(WavoVideoStreamType::kBig, shared_from_this());
    unsubscribe_.push_back(
        [this, video] { video->RemoveEncodedVideoFrameCallback(WavoVideoStreamType::kBig, shared_from_this()); });
  }

  void Unsubscribe() {
    for (const auto& undo : std::exchange(unsubscribe_, {})) undo();
  }

  const std::shared_ptr<Recorder> recorder;
  const std::string path;
  const bool is_audio_recording;

 private:
  void OnEncodedFrame(WavoVideoStreamType, std::unique_ptr<video::VideoFrame> frame) override {
    recorder->WriteVideoFrame(std::move(frame));
  }
  void OnLocalAudioFrame(std::unique_ptr<audio::AudioFrame> frame) override {
    recorder->WriteAudioFrame(std::move(frame));
  }
  void OnMixedAllData(audio::AudioFrame* frame) override { recorder->WriteAudioFrame(frame->Clone()); }
  void OnPlayoutData(audio::AudioFrame* frame) override { recorder->WriteAudioFrame(frame->Clone()); }

  std::vector<std::function<void()>> unsubscribe_;
};

std::shared_ptr<LocalRecordingWrapper> LocalRecordingWrapper::Create(Client* client, LocalVideoManager* video,
                                                                     LocalAudioManager* audio, task::RunnerPtr runner) {
  return std::shared_ptr<LocalRecordingWrapper>(new LocalRecordingWrapper(client, video, audio, std::move(runner)));
}

int LocalRecordingWrapper::StartAudioRecording(const WavoAudioRecordingParams& params) {
  if (audio_started_.exchange(true)) {
    MISTRA_LOG(kError, "audio recording had started");
    return kAlreadyStarted;
  }
  const AudioResult result = PrepareAndStartAudio(params);
  if (result == kStarted) {
    MISTRA_LOG(kInfo, "audio recording start,filepath:{},content:{}", params.file_path, params.recording_content);
  } else if (result == kTimedOut) {
    StopAudioRecording();
    MISTRA_LOG(kError, "start audio recording time out");
  } else {
    audio_started_ = false;
  }
  return result;
}

LocalRecordingWrapper::AudioResult LocalRecordingWrapper::PrepareAndStartAudio(const WavoAudioRecordingParams& params) {
  if (ToRecodingMediaFormat(params.file_path) == MediaFormat::kMediaFormatUnknown) return kUnsupportedFormat;
  auto recorder = Recorder::Create(weak_from_this());
  if (!recorder) return kUnsupportedFormat;
  if (!MakeFileExist(params.file_path)) return kCannotCreateFile;

  const auto started = std::make_shared<task::Event>();
  runner_->RunOrPost([self = shared_from_this(), recorder, params, started] {
    if (!self->client_) return;
    self->DoStartAudioRecording(recorder, params);
    started->Signal();
  });
  return started->WaitFor(kAudioStartLimit) ? kStarted : kTimedOut;
}

void LocalRecordingWrapper::DoStartAudioRecording(std::shared_ptr<Recorder> recorder,
                                                  const WavoAudioRecordingParams& params) {
  Stop(audio_recording_);
  audio_recording_ = unfinished_.emplace_back(std::make_shared<Recording>(recorder, params.file_path, true));
  recorder->Start({params.file_path, ToRecodingMediaFormat(params.file_path)});
  audio_recording_->SubscribeAudio(params.recording_content, audio_);
}

bool LocalRecordingWrapper::StopAudioRecording() {
  if (!audio_started_.exchange(false)) return false;
  runner_->RunOrPost([self = shared_from_this()] { self->Stop(self->audio_recording_); });
  MISTRA_LOG(kInfo, "audio recording stop");
  return true;
}

void LocalRecordingWrapper::StartLocalRecording(const WavoLocalRecordingParams& params) {
  using enum WavoLocalRecordingParams::Type;
  if (media_recording_) return client_->OnLocalRecordingStart(kFailed, media_recording_->path);
  if (ToRecodingMediaFormat(params.file_path) != MediaFormat::kMediaFormatMp4)
    return client_->OnLocalRecordingStart(kNotMp4, params.file_path);
  const auto recorder = Recorder::Create(weak_from_this());
  if (!recorder) return client_->OnLocalRecordingStart(kFailed, params.file_path);

  const int32_t type = params.record_type;
  media_recording_ = unfinished_.emplace_back(std::make_shared<Recording>(recorder, params.file_path, false));
  recorder->Start({params.file_path, MediaFormat::kMediaFormatMp4, params.interval, type != kVideo,
                   std::min<int32_t>(type, kBoth)});
  if (type == kAudio || type == kBoth) media_recording_->SubscribeAudio(WavoAudioRecordingParams::kLocal, audio_);
  if (type == kVideo || type == kBoth) media_recording_->SubscribeVideo(video_);
  MISTRA_LOG(kInfo, "local recording start,path:{},recordtype:{},interval:{}", params.file_path, type, params.interval);
}

void LocalRecordingWrapper::StopLocalRecording() {
  if (!media_recording_) return;
  Stop(media_recording_);
  MISTRA_LOG(kInfo, "local recording stop");
}

void LocalRecordingWrapper::Destroy() {
  Stop(audio_recording_);
  Stop(media_recording_);
  unfinished_.clear();
  client_ = nullptr;
}

void LocalRecordingWrapper::Stop(RecordingPtr& slot) {
  const RecordingPtr stopped = std::exchange(slot, nullptr);
  if (!stopped) return;
  stopped->Unsubscribe();
  stopped->recorder->Stop();
}

void LocalRecordingWrapper::OnRecordingStart(const Recorder* recorder, Error error) {
  WithRecording(recorder, [this, error](const RecordingPtr& started) {
    if (!started->is_audio_recording) client_->OnLocalRecordingStart(ToPublicCode(error), started->path);
    if (error == Error::kErrorNone) return;
    Forget(started);
    if (started->is_audio_recording) client_->OnAudioRecordingFailed(error);
  });
}

void LocalRecordingWrapper::OnRecordingProgress(const Recorder* recorder, int64_t duration_ms) {
  WithRecording(recorder, [this, duration_ms](const RecordingPtr& running) {
    if (running == media_recording_) client_->OnLocalRecordingProgress(duration_ms, running->path);
  });
}

void LocalRecordingWrapper::OnRecordingComplete(const Recorder* recorder, Error error, int64_t, int64_t) {
  WithRecording(recorder, [this, error](const RecordingPtr& ended) {
    Forget(ended);
    if (!ended->is_audio_recording) {
      client_->OnLocalRecordingComplete(ToPublicCode(error), ended->path);
    } else if (error != Error::kErrorNone) {
      client_->OnAudioRecordingFailed(error);
    }
  });
}

void LocalRecordingWrapper::WithRecording(const Recorder* recorder, std::function<void(const RecordingPtr&)> handle) {
  runner_->Post([self = shared_from_this(), recorder, handle = std::move(handle)] {
    const auto found =
        std::ranges::find(self->unfinished_, recorder, [](const RecordingPtr& known) { return known->recorder.get(); });
    if (found != self->unfinished_.end()) return handle(RecordingPtr(*found));
    if (self->client_) MISTRA_LOG(kError, "not found releasing local recording obj");
  });
}

void LocalRecordingWrapper::Forget(const RecordingPtr& ended) {
  ended->Unsubscribe();
  if (ended == media_recording_) media_recording_.reset();
  if (ended == audio_recording_) {
    audio_recording_.reset();
    audio_started_ = false;
  }
  std::erase(unfinished_, ended);
}

}  // namespace mistra::wavo
