/*
 * Runs background music and voice effects by turning public calls into tasks for one runner. A
 * call logs its arguments and hands the work to Post, which drops it once the manager is gone or
 * destroyed. Engine callbacks arrive in OnPlayStart, OnPlayProgress and OnPlayEnd and go on
 * through NotifyObserver to the observer registered for that track. The preloaded parameters
 * decide whether a start must load the track again, and the list of playing ids decides when the
 * state observers are told.
 */
#include "rtc/sdk/common/manager/audio_effect_manager.h"

#include <algorithm>

#include "rtc/audio/audio_engine.h"
#include "rtc/sdk/common/manager/api_log.h"

namespace mistra::manager {
namespace {

using internal::AudioMusicParam;
using internal::MusicPlayObserver;

constexpr char kApi[] = "aem_api";

// The id is not part of the result; callers pass it to the music manager beside these parameters.
// Designated initializers must keep the order in which the target struct declares its fields.
audio::AudioBgmParams ToBgmParams(const AudioMusicParam& param) {
  return {.path = param.path,
          .loop_count = param.loop_count,
          .publish = param.publish,
          .is_short_file = param.is_short_file,
          .start_time_ms = param.start_time_ms,
          .end_time_ms = param.end_time_ms,
          .enable_seek_precisely = param.enable_seek_precisely};
}

}  // namespace

// The current runner is captured here and used for all later work, so the constructing thread
// decides where that work runs. The callback is registered as a bare pointer, which is why both
// Destroy and the destructor remove it.
AudioEffectManager::AudioEffectManager(std::shared_ptr<OnlineLogger> online_logger,
                                       std::shared_ptr<PlatformDispatcher> dispatcher,
                                       std::weak_ptr<ManagerProxyInterface> manager_proxy)
    : bgm_manager_(audio::AudioEngine::GetInstance()->CreateBgmManager()),
      online_logger_(std::move(online_logger)),
      dispatcher_(std::move(dispatcher)),
      task_runner_(task::CurrentRunner()),
      manager_proxy_(std::move(manager_proxy)),
      effects_(audio::AudioEngine::GetInstance()->GetAudioEffectsInterface()) {
  bgm_manager_->AddNotifyCallback(this);
}

// Callbacks are removed first, so that none is directed at a dying object. The music manager then
// moves into an empty task, and is destroyed with that task instead of on whichever thread
// released the last reference.
AudioEffectManager::~AudioEffectManager() {
  bgm_manager_->RemoveNotifyCallback(this);
  task_runner_->Post([bgm_manager = std::move(bgm_manager_)] {});
}

void AudioEffectManager::EnableAudioEarMonitoring(bool enable) {
  MANAGER_API_LOG(kApi, "[enable:{}]", FlagText(enable));
}

void AudioEffectManager::SetAudioEarMonitoringVolume(int volume) { MANAGER_API_LOG(kApi, "[volume:{}]", volume); }

void AudioEffectManager::SetVoiceReverbType(internal::VoiceReverbType type) {
  MANAGER_API_LOG(kApi, "[type:{}]", VoiceReverbTypeToString(type));
  // The value crosses by number, so both enums must keep the same order; a value inserted in one
  // alone would select a different effect. The voice changer below depends on this too.
  Post([=, this] { effects_->SetReverbType(static_cast<audio::AudioReverbType>(type)); });
}

void AudioEffectManager::SetVoiceChangerType(internal::VoiceChangerType type) {
  MANAGER_API_LOG(kApi, "[type:{}]", VoiceChangerTypeToString(type));
  Post([=, this] { effects_->SetChangerType(static_cast<audio::AudioChangerType>(type)); });
}

void AudioEffectManager::SetVoiceCaptureVolume(int volume) {
  MANAGER_API_LOG(kApi, "[volume:{}]", volume);
  // Capture volume belongs to the owner behind the proxy, not to the effects interface. The weak
  // binding keeps a queued call from extending the owner's life.
  Post(task::BindWeak(manager_proxy_, &ManagerProxyInterface::SetAudioCaptureVolume, volume));
}

void AudioEffectManager::SetVoicePitch(double pitch) {
  MANAGER_API_LOG(kApi, "[pitch:{}]", pitch);
  Post([=, this] { effects_->SetPitch(static_cast<float>(pitch)); });
}

void AudioEffectManager::SetMusicObserver(int64_t id, std::shared_ptr<MusicPlayObserver> observer) {
  MANAGER_API_LOG(kApi, "[music_id:{}|observer:{}]", id, static_cast<const void*>(observer.get()));
  // The task holds its own reference to the observer until it runs. Erasing first lets a null
  // observer act as removal.
  Post([=, this] {
    music_observers_.erase(id);
    if (observer) music_observers_[id] = observer;
  });
}

void AudioEffectManager::PreloadMusic(const AudioMusicParam& param) {
  MISTRA_ONLINE_LOG(online_logger_, kInfo, "{}", MANAGER_API_LINE(kApi, "[{}]", AudioMusicParamToString(param)));
  Post([=, this] { Preload(param); });
}

void AudioEffectManager::StartPlayMusic(const AudioMusicParam& param) {
  MANAGER_API_LOG(kApi, "[{}]", AudioMusicParamToString(param));
  Post([=, this] { Start(param); });
}

void AudioEffectManager::StopPlayMusic(int64_t id) {
  MANAGER_API_LOG(kApi, "[id:{}]", id);
  Post([=, this] { Stop(id); });
}

void AudioEffectManager::StopAllPlayMusic() {
  MANAGER_API_LOG(kApi, "");
  Post([this] { StopAll(); });
}

// A paused track stays in the playing list: pausing the last one does not report that all music
// has stopped, and preloading its id is still ignored.
void AudioEffectManager::PausePlayMusic(int64_t id) {
  MANAGER_API_LOG(kApi, "[id:{}]", id);
  Post([=, this] { bgm_manager_->Pause(id); });
}

void AudioEffectManager::ResumePlayMusic(int64_t id) {
  MANAGER_API_LOG(kApi, "[id:{}]", id);
  Post([=, this] { bgm_manager_->Resume(id); });
}

void AudioEffectManager::SetMusicPublishVolume(int64_t id, int volume) {
  MANAGER_API_LOG(kApi, "[id:{}|volume:{}]", id, volume);
  Post([=, this] { bgm_manager_->SetPublishVolume(id, volume); });
}

void AudioEffectManager::SetMusicPlayoutVolume(int64_t id, int volume) {
  MANAGER_API_LOG(kApi, "[id:{}|volume:{}]", id, volume);
  Post([=, this] { bgm_manager_->SetPlayoutVolume(id, volume); });
}

void AudioEffectManager::SetAllMusicVolume(int volume) {
  MANAGER_API_LOG(kApi, "[volume:{}]", volume);
  Post([=, this] { bgm_manager_->SetAllVolume(volume); });
}

void AudioEffectManager::SetMusicPitch(int64_t id, float pitch) {
  MANAGER_API_LOG(kApi, "[id:{}|pitch:{}]", id, pitch);
  Post([=, this] { bgm_manager_->SetPitch(id, pitch); });
}

void AudioEffectManager::SetMusicSpeedRate(int64_t id, float speed_rate) {
  MANAGER_API_LOG(kApi, "[id:{}|speed_rate:{}]", id, speed_rate);
  Post([=, this] { bgm_manager_->SetSpeedRate(id, speed_rate); });
}

void AudioEffectManager::SeekMusicToPosInTime(int64_t id, int64_t position_ms) {
  MANAGER_API_LOG(kApi, "[id:{}|pts:{}]", id, position_ms);
  Post([=, this] { bgm_manager_->Seek(id, position_ms); });
}

std::string AudioEffectManager::ToString() const { return ApiTag(online_logger_); }

// Drops the track observers but keeps the state observers, so they still hear that the music
// stopped if something was playing.
void AudioEffectManager::Clean() {
  bgm_manager_->Reset();
  music_observers_.clear();
  ForgetAllMusic();
}

// The order matters. Clearing effects_ makes Post discard work that is still queued, and both
// observer sets are emptied before StopAll, whose final notification would otherwise reach the
// state observers.
void AudioEffectManager::Destroy() {
  bgm_manager_->RemoveNotifyCallback(this);
  effects_ = nullptr;
  music_observers_.clear();
  state_observers_.Clear();
  StopAll();
}

// The preload entry is used up whether or not the start succeeded. On failure Stop takes the id
// off the playing list, possibly telling the state observers, before the track observer receives
// the code.
void AudioEffectManager::OnPlayStart(int64_t id, audio::BgmErrorCode code, const std::string& message) {
  MISTRA_LOG(kInfo, "{} Play music started with id:{} code:{} reason:{}", *this, id, code, message);
  preloaded_params_.erase(id);
  if (code != audio::BgmErrorCode::kOk) Stop(id);
  NotifyObserver(id, [=](MusicPlayObserver& observer) { observer.onStart(id, static_cast<int32_t>(code)); });
}

void AudioEffectManager::OnPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) {
  NotifyObserver(id, [=](MusicPlayObserver& observer) { observer.onPlayProgress(id, position_ms, duration_ms); });
}

// Stop clears the bookkeeping for a track that ended by itself, so the same id can be preloaded
// again afterwards.
void AudioEffectManager::OnPlayEnd(int64_t id, audio::BgmErrorCode code, const std::string& message) {
  MISTRA_LOG(kInfo, "{}  Play music ended with id:{} code:{} reason:{}", *this, id, code, message);
  Stop(id);
  NotifyObserver(id, [=](MusicPlayObserver& observer) { observer.onComplete(id, static_cast<int32_t>(code)); });
}

// Work may capture a bare this because the locked reference keeps the manager alive while it runs.
// The weak reference means a queued task alone does not prolong its life. The checks are made when
// the task runs, not when it is posted, so a Destroy in between cancels the work.
void AudioEffectManager::Post(task::Task work) {
  task_runner_->Post([weak_self = weak_from_this(), work = std::move(work)]() mutable {
    const auto self = weak_self.lock();
    if (self && self->effects_ && !self->manager_proxy_.expired()) work();
  });
}

// Repeating a preload with equal parameters does nothing, and an id already playing is left alone.
// Different parameters under an idle id load again and replace the entry.
void AudioEffectManager::Preload(const AudioMusicParam& param) {
  const auto preloaded = preloaded_params_.find(param.id);
  if (preloaded != preloaded_params_.end() && IsSameMusicParam(preloaded->second, param)) return;
  if (std::ranges::count(playing_ids_, param.id) > 0) return;
  bgm_manager_->Preload(param.id, ToBgmParams(param));
  preloaded_params_[param.id] = param;
}

void AudioEffectManager::Start(const AudioMusicParam& param) {
  // Extracting removes the entry even when its parameters differ, so one preload serves one start.
  // If id 7 was preloaded with loop_count 0 and is started with 2, it is loaded again with 2.
  const auto preloaded = preloaded_params_.extract(param.id);
  if (preloaded && IsSameMusicParam(preloaded.mapped(), param)) {
    MISTRA_LOG(kInfo, "{} Preloaded music with {}", *this, param);
  } else {
    bgm_manager_->Preload(param.id, ToBgmParams(param));
  }
  bgm_manager_->StartPlay(param.id);
  // Starting id 7 twice leaves one entry, so the size counts distinct tracks.
  if (std::ranges::count(playing_ids_, param.id) == 0) playing_ids_.push_back(param.id);
  if (playing_ids_.size() == 1) state_observers_.Notify(&BgmStateObserver::OnFirstBgmStarted);
}

// Notifies only when this call removed the last playing id. With 7 and 8 playing, stopping 7 is
// silent, stopping 8 notifies, and stopping 8 again is silent.
void AudioEffectManager::Stop(int64_t id) {
  preloaded_params_.erase(id);
  bgm_manager_->StopPlay(id);
  if (std::erase(playing_ids_, id) > 0 && playing_ids_.empty())
    state_observers_.Notify(&BgmStateObserver::OnAllBgmStopped);
}

void AudioEffectManager::StopAll() {
  for (const int64_t id : playing_ids_) bgm_manager_->StopPlay(id);
  ForgetAllMusic();
}

void AudioEffectManager::ForgetAllMusic() {
  preloaded_params_.clear();
  // The list is emptied before the observers are called, so they find no track still listed. An
  // already empty list notifies nobody.
  if (!std::exchange(playing_ids_, {}).empty()) state_observers_.Notify(&BgmStateObserver::OnAllBgmStopped);
}

// The queued call shares ownership of the observer, so replacing or removing it meanwhile neither
// destroys it early nor cancels that call. Without an observer for the id, or once the proxy has
// expired, the event is dropped.
void AudioEffectManager::NotifyObserver(int64_t id, std::function<void(MusicPlayObserver&)> call) {
  const auto found = music_observers_.find(id);
  if (found == music_observers_.end() || manager_proxy_.expired()) return;
  dispatcher_->DispatchAsync([observer = found->second, call = std::move(call)] { call(*observer); });
}

}  // namespace mistra::manager
