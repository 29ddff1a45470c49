#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"

#include "rtc/audio/effects_processing/audio_spatial_effector.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {
namespace {

using audio::AudioCaptureType;

constexpr char kTag[] = "WavoPipeline-LocalAudioManager:";
constexpr uint32_t kMaxBacklogMs = 500;

audio::AudioEncodeParams ToEncodeParams(const audio::AudioQualityParams& quality) {
  return {.channels = quality.channels,
          .sample_rate = quality.sample_rate,
          .bitrate = quality.encode_bitrate,
          .encode_mode = quality.encode_mode};
}

std::unique_ptr<audio::AudioPacket> ToPacket(audio::AudioFrame&& frame) {
  auto packet = std::make_unique<audio::AudioPacket>();
  packet->codec_format = frame.codec_format;
  packet->frame_length_ms = frame.SamplesPerChannel() * 1000 / frame.sample_rate;
  packet->sample_rate = frame.sample_rate;
  packet->channels = frame.channels;
  packet->timestamp = frame.timestamp_ms;
  packet->is_muted = frame.is_muted;
  packet->energy = frame.is_muted ? 0 : frame.energy;
  packet->payload = std::move(frame.data);
  packet->extra_data = std::move(frame.extra_data);
  packet->side_data = std::move(frame.side_data);
  return packet;
}

bool HasSamples(const audio::AudioFrame& frame) { return frame.sample_rate > 0 && frame.SamplesPerChannel() > 0; }

}  // namespace

LocalAudioManager::LocalAudioManager(audio::AudioEngine* audio_engine, ::wavo::Engine* engine,
                                     audio::AudioQualityManager* quality,
                                     std::shared_ptr<manager::AudioEffectManager> effects, ClientEvents client)
    : audio_engine_(audio_engine),
      engine_(engine),
      quality_(quality),
      effects_(std::move(effects)),
      client_(std::move(client)),
      spatial_effector_(audio_engine->GetAudioSpatialEffectorInterface()) {
  quality_->SetClient(this);
  effects_->AddBgmStateObserver(this);
}

LocalAudioManager::~LocalAudioManager() {
  effects_->RemoveBgmStateObserver(this);
  quality_->SetClient(nullptr);
  DestroyStreamIfNeeded();
}

audio::LocalAudioStreamInterface& LocalAudioManager::GetStream() {
  if (!stream_) {
    stream_ = audio_engine_->CreateLocalStream(effects_->GetBgmManager());
    stream_->AddObserver(this);
  }
  return *stream_;
}

void LocalAudioManager::DestroyStreamIfNeeded() {
  if (!stream_) return;
  stream_->RemoveObserver(this);
  audio_engine_->GetDevice()->RemoveLoopbackObserver(stream_.get());
  stream_.reset();
}

void LocalAudioManager::Uninit() {
  DestroyStreamIfNeeded();
  Unpublish(kVoice | kMusic);
  std::lock_guard lock(mutex_);
  muted_ = false;
}

void LocalAudioManager::SetNetworkChannel(std::shared_ptr<::wavo::LocalChannel> channel) {
  MISTRA_LOG(kInfo, "{}SetNetworkChannel:{}", kTag, static_cast<void*>(channel.get()));
  {
    std::lock_guard lock(mutex_);
    channel_ = channel;
    if (!channel_) return;
    ApplyMuteLocked();
    channel_->SetAudioEncodeParams(ToEncodeParams(GetQualityParams()));
  }
  GetStream().SetAudioQualityParams(GetQualityParams());
}

void LocalAudioManager::StartLocalAudio() {
  if (capture_ != AudioCaptureType::kNone) {
    MISTRA_LOG(kWarning, "{}local audio has been started", kTag);
    return;
  }
  StartVoice(AudioCaptureType::kDevice);
}

bool LocalAudioManager::StopLocalAudio() {
  if (capture_ == AudioCaptureType::kCustom) {
    MISTRA_LOG(kWarning, "{}local audio hasn't been created because of custom capture enabled.", kTag);
    return false;
  }
  if (capture_ == AudioCaptureType::kNone) {
    MISTRA_LOG(kWarning, "{}local audio hasn't been created.", kTag);
    return true;
  }
  MISTRA_LOG(kInfo, "{}remove audio sender from audio engine.", kTag);
  return StopVoice() == AudioCaptureType::kDevice;
}

bool LocalAudioManager::SetCustomAudioCaptureEnabled(bool enabled) {
  if (enabled && capture_ != AudioCaptureType::kNone) {
    MISTRA_LOG(kWarning, "{}local audio or custom capture has been started", kTag);
    return false;
  }
  if (!enabled && capture_ != AudioCaptureType::kCustom) {
    MISTRA_LOG(kWarning, "{}custom audio capture not started", kTag);
    return false;
  }
  if (enabled) {
    StartVoice(AudioCaptureType::kCustom);
  } else {
    StopVoice();
  }
  return true;
}

int LocalAudioManager::SendCustomAudioData(const audio::AudioFrame& frame) {
  if (!HasSamples(frame)) return -1;
  const auto copy = frame.Clone();
  copy->extra_data = frame.extra_data;
  audio_engine_->SendCustomAudioData(copy.get());
  return 0;
}

void LocalAudioManager::StartVoice(AudioCaptureType type) {
  capture_ = type;
  {
    std::lock_guard lock(mutex_);
    awaits_first_frame_ = true;
  }
  GetStream().PublishVoice(type, GetQualityParams());
  Publish(kVoice);
}

AudioCaptureType LocalAudioManager::StopVoice() {
  capture_ = AudioCaptureType::kNone;
  const AudioCaptureType ended = GetStream().UnpublishVoice();
  Unpublish(kVoice);
  std::lock_guard lock(mutex_);
  awaits_first_frame_ = false;
  return ended;
}

void LocalAudioManager::OnFirstBgmStarted() {
  GetStream().PublishBgm(GetQualityParams());
  Publish(kMusic);
  MISTRA_LOG(kInfo, "BGM start.");
}

void LocalAudioManager::OnAllBgmStopped() {
  GetStream().UnpublishBgm();
  Unpublish(kMusic);
  MISTRA_LOG(kInfo, "BGM stop.");
}

void LocalAudioManager::Publish(PublishType type) {
  MISTRA_LOG(kInfo, "{}start create audio channel", kTag);
  if (published_ == 0) engine_->CreateAudioChannel(nullptr);
  published_ |= type;
}

void LocalAudioManager::Unpublish(uint32_t types) {
  const uint32_t before = std::exchange(published_, published_ & ~types);
  if (before == 0 || published_ != 0) return;
  engine_->DestroyChannel(StreamType::kAudio);
  std::lock_guard lock(mutex_);
  channel_.reset();
  // What was said before must not open the next channel, which may be in another room.
  backlog_.clear();
}

void LocalAudioManager::Mute(bool muted) {
  GetStream().Mute(muted);
  std::lock_guard lock(mutex_);
  muted_ = muted;
  ApplyMuteLocked();
}

void LocalAudioManager::SetMuteMode(::wavo::AudioMuteMode mode) {
  std::lock_guard lock(mutex_);
  mute_mode_ = mode;
  ApplyMuteLocked();
}

void LocalAudioManager::ApplyMuteLocked() {
  if (channel_) channel_->MuteAudio(muted_, ::wavo::AudioMuteSettings{mute_mode_});
}

void LocalAudioManager::OnLocalAudioFrame(std::unique_ptr<audio::AudioFrame> frame) {
  if (!HasSamples(*frame)) return;
  spatial_effector_->ApplySelfPositionToFrame(frame.get());
  auto packet = ToPacket(std::move(*frame));

  std::lock_guard lock(mutex_);
  if ((packet->is_muted || muted_) && mute_mode_ == ::wavo::AudioMuteMode::kUnpublish) {
    backlog_.clear();
    return;
  }
  if (channel_) {
    for (auto& earlier : backlog_) channel_->SendFrame(std::move(earlier));
    backlog_.clear();
    channel_->SendFrame(std::move(packet));
  } else {
    if (!backlog_.empty() && packet->timestamp - backlog_.front()->timestamp > kMaxBacklogMs) backlog_.pop_front();
    backlog_.push_back(std::move(packet));
  }
  if (std::exchange(awaits_first_frame_, false)) client_.Post(&PipelineClient::OnCaptureFirstLocalAudioFrame);
}

void LocalAudioManager::SetLocalAudioStreamDataCallback(audio::LocalAudioStreamDataCallback* callback) {
  GetStream().SetLocalProcessedDataCallback(callback);
}

void LocalAudioManager::SetLocalAudioStreamDataCallbackFormat(const audio::DataCallbackFormat& format) {
  GetStream().SetLocalProcessedDataCallbackFormat(format);
}

void LocalAudioManager::SetAudioQualityByScene(audio::AppScene scene) {
  MISTRA_LOG(kInfo, "set audio quality by scene: {}", audio::AppSceneToString(scene));
  quality_->SetParamsByScene(scene);
}

void LocalAudioManager::SetAudioQualityByQuality(audio::AudioQuality quality) {
  MISTRA_LOG(kInfo, "set audio quality by type: {}", audio::AudioQualityToString(quality));
  quality_->SetParamsByQuality(quality);
}

void LocalAudioManager::OnEncodeBitrateChanged(int bitrate) {
  std::lock_guard lock(mutex_);
  if (channel_) channel_->SetAudioEncodeBitrate(bitrate);
}

void LocalAudioManager::OnAudioMetadataChanged(int, int) {
  GetStream().SetAudioQualityParams(GetQualityParams());
  std::lock_guard lock(mutex_);
  if (channel_) channel_->SetAudioEncodeParams(ToEncodeParams(GetQualityParams()));
}

void LocalAudioManager::StartSystemLoopback(const std::string& device_id) {
  audio_engine_->GetDevice()->SetSystemLoopbackDevice(device_id);
  audio_engine_->GetDevice()->AddLoopbackObserver(&GetStream());
}

void LocalAudioManager::SetSystemLoopbackVolume(uint32_t volume) {
  MISTRA_LOG(kInfo, "{}Set system loopback volume: {}", kTag, volume);
  GetStream().SetSystemLoopbackVolume(volume);
}

}  // namespace mistra::wavo
