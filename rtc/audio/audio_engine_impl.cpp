/*
 * Builds the parts of one shared audio engine, wires them together, and switches playout and
 * capture on and off as users come and go. Tracks go to the mixer and keep the speaker running,
 * while observers go to the preprocessor and keep capture and its voice processing running. One
 * lock guards tracks and playout, one observers and capture, and one the frames that an
 * application sends; Build and TearDown hold all three. A separate count of users decides when
 * shared settings are forgotten. Several calls use the parts untested, so they need a built
 * engine.
 */
#include "rtc/audio/audio_engine_impl.h"

#include <algorithm>

#include "rtc/audio/local_audio_stream.h"
#include "rtc/audio/mixer/audio_mixer_impl.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

AudioEngine* AudioEngine::GetInstance() { return AudioEngineImpl::GetInstance(); }

AudioEngineImpl* AudioEngineImpl::GetInstance() {
  // Created on the first call, which the language makes thread-safe, and never deleted, so a call
  // made late in process exit still finds an object.
  static auto* const engine = new AudioEngineImpl;
  return engine;
}

// Two users take the count to 1 and then 2, and only the first builds. The lock is held
// throughout, so the second cannot return before the parts exist.
void AudioEngineImpl::Initialize() {
  std::lock_guard lock(lifecycle_mutex_);
  if (initialize_count_++ == 0) Build();
}

void AudioEngineImpl::Terminate() {
  std::lock_guard lock(lifecycle_mutex_);
  // A surplus Terminate finds the count at zero and does nothing, so it cannot push the count
  // below zero and spoil the next Initialize.
  if (initialize_count_ > 0 && --initialize_count_ == 0) TearDown();
}

// The order matters: most parts receive plain pointers to parts made above them. All three locks
// are held because other methods look at the parts under just one of them.
void AudioEngineImpl::Build() {
  std::scoped_lock lock(track_mutex_, capture_mutex_, custom_capture_mutex_);
  dsp_config_ = AudioDspConfigManager::Create();
  processor_manager_ = std::make_unique<Audio3aProcessorManager>(dsp_config_.get());
  mixer_ = std::make_unique<AudioMixerImpl>();
  effects_ = AudioEffectsManager::Create();
  stats_ = std::make_unique<StatsCollector>();
  abnormal_stats_ = std::make_unique<AudioAbnormalStatsCollector>(stats_.get());
  preprocessor_ = std::make_unique<AudioPreprocessorImpl>(processor_manager_.get(), effects_.get(), mixer_.get(),
                                                          stats_.get(), abnormal_stats_.get());
  device_ = AudioDeviceBase::Create(preprocessor_.get());
  device_->Initialize();
  dsp_config_->SetDeviceStatusProvider(device_.get());
  spatial_effector_ = AudioSpatialEffectorInterface::Create(device_.get());
  custom_io_ = std::make_unique<AudioCustomIO>(preprocessor_.get());
}

void AudioEngineImpl::TearDown() {
  // It waits for the audio threads, whose callbacks may be calling the engine.
  device_->Terminate();

  // Declared before the lock and therefore destroyed after it, so the last reference to a track is
  // dropped with no engine lock held.
  std::vector<std::shared_ptr<AudioTrack>> abandoned_tracks;
  std::scoped_lock lock(track_mutex_, capture_mutex_, custom_capture_mutex_);
  abandoned_tracks.swap(tracks_);
  // Gives back the count that AddTrack took for each track, since RemoveTrack returns early once
  // the device is gone. With two tracks and one other user, the count falls from 3 to 1.
  reset_forbid_count_ -= static_cast<int>(abandoned_tracks.size());
  observers_.clear();
  capture_type_ = AudioCaptureType::kNone;
  // Parts that were given pointers go before the parts they point to: the custom IO and the device
  // before the preprocessor, the processor manager before its configuration. A null device then
  // tells other methods that the engine is down.
  custom_io_.reset();
  processor_manager_.reset();
  dsp_config_.reset();
  device_.reset();
  preprocessor_.reset();
}

std::unique_ptr<AudioBgmManagerInterface> AudioEngineImpl::CreateBgmManager() {
  return AudioBgmManagerInterface::Create(this);
}

std::unique_ptr<LocalAudioStreamInterface> AudioEngineImpl::CreateLocalStream(AudioBgmManagerInterface* music) {
  return std::make_unique<LocalAudioStream>(this, music);
}

AudioStats AudioEngineImpl::GetStats() {
  std::lock_guard lock(capture_mutex_);
  return stats_ ? stats_->GetAudioStats() : AudioStats();
}

// Takes no lock and tests no part, so the caller must be between its own Initialize and Terminate.
void AudioEngineImpl::SetServerConfig(const ServerAudioConfig& config) {
  device_->SetServerConfig(config);
  dsp_config_->SetServerConfig(config);
  abnormal_stats_->SetServerConfig(config);
}

void AudioEngineImpl::SetCustom3aImplement(const Custom3aImplement& implement) {
  // The two pairs are judged separately, so an application can replace the processor alone and
  // leave the strategy as it was.
  if (implement.create_strategy && implement.destroy_strategy) {
    dsp_config_->SetCustom3aImplement(implement.create_strategy, implement.destroy_strategy);
  }
  if (implement.create_processor && implement.destroy_processor) {
    processor_manager_->SetCustom3aImplement(implement.create_processor, implement.destroy_processor);
  }
}

// With one track and one other user the count is 2; the first to leave brings it to 1 and changes
// nothing, the second brings it to 0 and clears the settings.
void AudioEngineImpl::Reset() {
  if (--reset_forbid_count_ == 0) ForceReset();
}

void AudioEngineImpl::ForceReset() {
  std::lock_guard lock(capture_mutex_);
  // A user may outlive the engine's parts, and its late Reset then ends here.
  if (!device_) return;
  preprocessor_->Reset();
  device_->Reset();
  dsp_config_->Clean();
  abnormal_stats_->Reset();
  spatial_effector_->Clean();
}

void AudioEngineImpl::AddTrack(std::shared_ptr<AudioTrack> track) {
  std::lock_guard lock(track_mutex_);
  if (!device_ || !track) return;
  // Only a track that the mixer accepts is stored and counted, so that each ForbidReset here is
  // matched by one Reset in RemoveTrack.
  if (mixer_->AddSource(track.get())) {
    tracks_.push_back(std::move(track));
    ForbidReset();
  }
  stats_->Start(DeviceDirection::kPlayout);
  SetPlayoutEnabled(true);
}

void AudioEngineImpl::RemoveTrack(const std::shared_ptr<AudioTrack>& track) {
  std::unique_lock lock(track_mutex_);
  // A track the mixer does not hold leaves before Reset; removing one twice therefore cannot lower
  // the count twice.
  if (!device_ || !mixer_->RemoveSource(track.get())) return;
  std::erase(tracks_, track);
  if (tracks_.empty()) {
    SetPlayoutEnabled(false);
    stats_->Stop(DeviceDirection::kPlayout);
  }
  // ForceReset takes the capture lock, and letting go first keeps the two locks from being nested.
  lock.unlock();
  Reset();
}

void AudioEngineImpl::SetPlayoutEnabled(bool enabled) {
  if (!enabled) {
    device_->StopPlayout();
  } else if (custom_io_->IsCustomAudioRenderingEnabled()) {
    MISTRA_LOG(kWarning, "Should not start playout when enable custom audio Rendering");
  } else {
    device_->StartPlayout();
  }
}

void AudioEngineImpl::SetCustomAudioRenderingEnabled(uint64_t render_id, bool enabled) {
  std::lock_guard lock(track_mutex_);
  // Comes before the comparison because GetCustomAudioRenderingFrame turns this flag on by itself,
  // even while custom rendering is off in the custom IO.
  if (!enabled) dsp_config_->SetCustomAudioRenderingEnabled(false);
  if (enabled == custom_io_->IsCustomAudioRenderingEnabled()) return;
  custom_io_->SetCustomAudioRenderingEnabled(render_id, enabled);
  // The state is read back rather than taken from the argument. With tracks present, enabling
  // stops the speaker and disabling starts it again; with none, it stays stopped either way.
  SetPlayoutEnabled(!custom_io_->IsCustomAudioRenderingEnabled() && !tracks_.empty());
}

void AudioEngineImpl::GetCustomAudioRenderingFrame(uint64_t render_id, AudioFrame* frame) {
  dsp_config_->SetCustomAudioRenderingEnabled(true);
  custom_io_->GetCustomAudioRenderingFrame(render_id, frame);
}

void AudioEngineImpl::SendCustomAudioData(AudioFrame* frame) {
  std::lock_guard lock(custom_capture_mutex_);
  // The type is written under the capture lock but read here under another one, which is why it is
  // atomic.
  if (capture_type_ == AudioCaptureType::kCustom) custom_io_->SendCustomAudioData(frame);
}

bool AudioEngineImpl::AddPreprocessorObserver(const ObserverPtr& observer, AudioCaptureType type,
                                              const AudioQualityParams& quality) {
  std::unique_lock lock(capture_mutex_);
  // A refused type leaves before anything has changed. After that the format is set before
  // recording starts, and the observer joins the preprocessor last, outside the capture lock.
  if (!SetCaptureType(type)) return false;
  if (std::ranges::count(observers_, observer) == 0) observers_.push_back(observer);
  stats_->Start(DeviceDirection::kCapture);
  SetAudioQualityParamsInternal(quality);
  if (type == AudioCaptureType::kDevice) device_->StartRecording();
  lock.unlock();
  preprocessor_->AddObserver(observer);
  return true;
}

AudioCaptureType AudioEngineImpl::RemovePreprocessorObserver(const ObserverPtr& observer) {
  std::unique_lock lock(capture_mutex_);
  if (std::erase(observers_, observer) == 0) return AudioCaptureType::kNone;
  // Taken off first, so that it gets no frame that has missed the voice processing.
  lock.unlock();
  // This waits for a delivery in progress. Were the capture lock still held, an observer that asks
  // the engine for its statistics during that delivery would deadlock.
  preprocessor_->RemoveObserver(observer);
  lock.lock();
  // Looked at only after locking again, so an observer added in the meantime keeps capture
  // running.
  return observers_.empty() ? StopCapture() : AudioCaptureType::kNone;
}

void AudioEngineImpl::SetAudioQualityParams(const AudioQualityParams& quality) {
  std::lock_guard lock(capture_mutex_);
  SetAudioQualityParamsInternal(quality);
}

bool AudioEngineImpl::IsCaptureTypeSettable(AudioCaptureType type) const {
  // From kNone any type may start. A second kDevice request joins the first, a second kCustom is
  // refused, and so is a switch between the two while capture runs.
  return capture_type_ == AudioCaptureType::kNone || (type == capture_type_ && type != AudioCaptureType::kCustom);
}

bool AudioEngineImpl::SetCaptureType(AudioCaptureType type) {
  if (!IsCaptureTypeSettable(type)) return false;
  if (type == AudioCaptureType::kCustom) {
    dsp_config_->SetCustomAudioCaptureEnabled(true);
    custom_io_->ResetCustomCapturer();
  }
  // Must precede the next call, which reads the type to choose how the configuration starts.
  capture_type_ = type;
  Prepare3aProcessorIfNeeded();
  return true;
}

void AudioEngineImpl::Prepare3aProcessorIfNeeded() {
  // A processor that is already there serves further observers too, so joining a running capture
  // does not restart it.
  if (processor_manager_->GetProcessor()) return;
  dsp_config_->Start(capture_type_ != AudioCaptureType::kCustom);
  processor_manager_->Start();
}

void AudioEngineImpl::SetAudioQualityParamsInternal(const AudioQualityParams& quality) {
  const AudioQualityDeviceParams format{quality.sample_rate, quality.channels};
  if (capture_type_ == AudioCaptureType::kDevice) {
    device_->SetAudioQualityParams(format);
    dsp_config_->SetAudioQuality(quality.audio_quality);
  } else if (capture_type_ == AudioCaptureType::kCustom) {
    custom_io_->SetAudioQualityParams(format);
  }
  // Passed at the default rank, so a format chosen by the application stands. In blocks of 20 ms,
  // a rate of 48000 gives 960 samples.
  preprocessor_->SetCapture3AProcessedDataCallbackDefaultFormat(
      {.sample_rate = static_cast<uint32_t>(quality.sample_rate),
       .channels = static_cast<uint32_t>(quality.channels),
       .num_samples = static_cast<uint32_t>(SamplesPerBlock(quality.sample_rate)),
       .read_only = false});
}

AudioCaptureType AudioEngineImpl::StopCapture() {
  // Clearing and reading in one step means that a repeated call gets kNone and does not stop the
  // device again. The processor manager then stops before its configuration, the reverse of their
  // start.
  const AudioCaptureType stopped = capture_type_.exchange(AudioCaptureType::kNone);
  if (stopped == AudioCaptureType::kCustom) dsp_config_->SetCustomAudioCaptureEnabled(false);
  if (stopped == AudioCaptureType::kDevice) device_->StopRecording();
  processor_manager_->Stop();
  dsp_config_->Stop();
  stats_->Stop(DeviceDirection::kCapture);
  return stopped;
}

}  // namespace mistra::audio
