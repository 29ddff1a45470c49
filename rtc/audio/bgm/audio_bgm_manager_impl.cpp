/*
 * Keeps one player for each id and connects it with the mixer, the client, the licensed music
 * processor and the callbacks. Preload creates the player and hands it the volumes that wait for
 * its id; StartPlay adds it to the mixer and has the client play that mixer. Reports travel from a
 * player's runner through this class to the callbacks and the processor, and the mixer's publish
 * frames go on to the observers. A player leaves the map first and is stopped afterwards, outside
 * the players' lock.
 */
#include <algorithm>
#include <unordered_map>

#include "platform/task/observer_list.h"
#include "rtc/audio/bgm/audio_bgm_player.h"
#include "rtc/audio/bgm/copyrighted_music_processor.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr size_t kCachedFiles = 10;

class AudioBgmManagerImpl : public AudioBgmManagerInterface, AudioBgmNotifyCallback, AudioBgmMixer::Client {
 public:
  explicit AudioBgmManagerImpl(AudioBgmManagerInterface::Client* client) : client_(client) {}
  // Players hold a plain pointer to this object and may outlive the map entry, so Reset has to cut
  // that link before the members go.
  ~AudioBgmManagerImpl() override { Reset(); }

  void AddNotifyCallback(AudioBgmNotifyCallback* callback) override { callbacks_.Add(callback); }
  void RemoveNotifyCallback(AudioBgmNotifyCallback* callback) override { callbacks_.Remove(callback); }
  void AddPublishObserver(PublishObserver* observer) override;
  void RemovePublishObserver(PublishObserver* observer) override;

  void Preload(int64_t id, const AudioBgmParams& params) override;
  void StartPlay(int64_t id) override;
  void StopPlay(int64_t id) override;
  void Pause(int64_t id) override;
  void Resume(int64_t id) override;
  void Seek(int64_t id, int64_t position_ms) override;
  void SetPublishOn(bool on) override { publish_on_ = on; }
  void SetPitch(int64_t id, float octaves) override;
  void SetSpeedRate(int64_t id, float rate) override;
  void SetPlayoutVolume(int64_t id, int volume) override;
  void SetPublishVolume(int64_t id, int volume) override;
  void SetAllVolume(int volume) override;
  int64_t GetTotalDurationInMs(int64_t id) override;
  int64_t GetCurrentPositionInMs(int64_t id) override;
  int64_t GetDurationByPath(const std::string& path) override;
  void Reset() override;

 private:
  using PlayerPtr = std::shared_ptr<AudioBgmPlayer>;

  // Volumes that wait for the id's next player.
  struct PlayerPreParams {
    // Empty means that nobody has set it, and the player then starts at all_music_volume_.
    std::optional<int> playout_volume;
    std::optional<int> publish_volume;
  };

  void OnPlayStart(int64_t id, BgmErrorCode code, const std::string& message) override;
  void OnPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) override;
  void OnPlayLoop(int64_t id, int64_t loops_left) override;
  void OnPlayEnd(int64_t id, BgmErrorCode code, const std::string& message) override;
  void OnBgmPublishFrame(const AudioFrame* frame) override;

  // Logs when there is none.
  PlayerPtr FindPlayer(int64_t id);
  PlayerPtr CreatePlayer(int64_t id, const AudioBgmParams& params);
  void DestroyPlayer(int64_t id);
  bool PassVolumesOn(int64_t id);

  AudioBgmManagerInterface::Client* const client_;
  // Built with new because the mixer's Client is a private base: the conversion of this has to
  // happen inside the class, and std::make_shared would attempt it outside.
  const std::shared_ptr<AudioBgmMixer> mixer_{new AudioBgmMixer(this)};
  const std::shared_ptr<ShortPcmCache> pcm_cache_ = std::make_shared<ShortPcmCache>(kCachedFiles);
  CopyrightedMusicProcessor licensed_;
  task::CrossThreadObserverList<AudioBgmNotifyCallback> callbacks_;
  // Read in Preload, so a change leaves the existing players as they are.
  std::atomic<bool> publish_on_ = true;

  // Held while the observers are called, so an observer must not add or remove one from within its
  // callback.
  std::mutex publish_mutex_;
  std::vector<PublishObserver*> publish_observers_;

  // A player's reports take this lock, so nobody waits for a player while holding it.
  std::mutex players_mutex_;
  std::unordered_map<int64_t, PlayerPtr> players_;
  std::unordered_map<int64_t, PlayerPreParams> pre_params_;
  int all_music_volume_ = VolumeController::kUnity;
};

void AudioBgmManagerImpl::AddPublishObserver(PublishObserver* observer) {
  std::lock_guard lock(publish_mutex_);
  if (std::ranges::count(publish_observers_, observer) == 0) publish_observers_.push_back(observer);
}

void AudioBgmManagerImpl::RemovePublishObserver(PublishObserver* observer) {
  std::lock_guard lock(publish_mutex_);
  std::erase(publish_observers_, observer);
}

// An id in use has its volumes saved before its player is destroyed, and it is destroyed first
// because CreatePlayer refuses an id that is still in the map.
void AudioBgmManagerImpl::Preload(int64_t id, const AudioBgmParams& params) {
  if (PassVolumesOn(id)) DestroyPlayer(id);
  AudioBgmParams resolved = params;
  resolved.path = licensed_.GetCopyrightedMusicUriIfNeeded(params.path);
  resolved.publish = params.publish && publish_on_;
  const PlayerPtr player = CreatePlayer(id, resolved);
  // Null here means that another thread has put a player under the id since the old one was taken
  // out.
  if (!player) return MISTRA_LOG(kWarning, "CreatePlayer failed. bgm id:{}", id);
  licensed_.NotifyPreload(id, params.path, resolved.path);
  player->Preload();
}

void AudioBgmManagerImpl::StartPlay(int64_t id) {
  const PlayerPtr player = FindPlayer(id);
  if (!player) return;
  licensed_.NotifyStart(id);
  player->Start();
  // The mixer may ask the track for sound before it is playing. It then reports that it has no
  // data and is left out of the mix.
  mixer_->AddBgmTrack(player);
  client_->OnBgmStartPlayout(mixer_);
}

void AudioBgmManagerImpl::StopPlay(int64_t id) {
  // The position has to be read while the player is still in the map; afterwards it would come out
  // as 0.
  licensed_.NotifyStop(id, GetCurrentPositionInMs(id));
  DestroyPlayer(id);
  std::lock_guard lock(players_mutex_);
  // Unlike a new preload, a stop drops the waiting volumes, so the id's next music begins at
  // all_music_volume_.
  pre_params_.erase(id);
}

void AudioBgmManagerImpl::Pause(int64_t id) {
  const PlayerPtr player = FindPlayer(id);
  if (!player) return;
  player->Pause();
  licensed_.NotifyPause(id, player->GetCurrentPositionInMs());
}

void AudioBgmManagerImpl::Resume(int64_t id) {
  const PlayerPtr player = FindPlayer(id);
  if (!player) return;
  player->Resume();
  licensed_.NotifyResume(id, player->GetCurrentPositionInMs());
}

void AudioBgmManagerImpl::Seek(int64_t id, int64_t position_ms) {
  const PlayerPtr player = FindPlayer(id);
  if (!player) return;
  player->Seek(position_ms);
  licensed_.NotifySeek(id, position_ms);
}

void AudioBgmManagerImpl::SetPitch(int64_t id, float octaves) {
  if (const PlayerPtr player = FindPlayer(id)) player->SetPitch(octaves);
}

void AudioBgmManagerImpl::SetSpeedRate(int64_t id, float rate) {
  if (const PlayerPtr player = FindPlayer(id)) player->SetSpeedRate(rate);
}

void AudioBgmManagerImpl::SetPlayoutVolume(int64_t id, int volume) {
  // The lookup and the storing share one lock. Otherwise a player created in between would miss
  // the volume, which would wait for the one after it.
  std::lock_guard lock(players_mutex_);
  if (players_.contains(id)) return players_[id]->SetPlayoutVolume(volume);
  pre_params_[id].playout_volume = volume;
}

void AudioBgmManagerImpl::SetPublishVolume(int64_t id, int volume) {
  std::lock_guard lock(players_mutex_);
  if (players_.contains(id)) return players_[id]->SetPublishVolume(volume);
  pre_params_[id].publish_volume = volume;
}

void AudioBgmManagerImpl::SetAllVolume(int volume) {
  std::lock_guard lock(players_mutex_);
  all_music_volume_ = volume;
  for (const auto& [id, player] : players_) {
    player->SetPlayoutVolume(volume);
    player->SetPublishVolume(volume);
  }
  // Waiting volumes are replaced too. After SetPlayoutVolume(7, 30) and then SetAllVolume(50), id
  // 7 starts at 50 for both; in the opposite order it plays at 30 and publishes at 50.
  for (auto& [id, volumes] : pre_params_) volumes = {volume, volume};
}

int64_t AudioBgmManagerImpl::GetTotalDurationInMs(int64_t id) {
  const PlayerPtr player = FindPlayer(id);
  return player ? player->GetTotalDurationInMs() : 0;
}

int64_t AudioBgmManagerImpl::GetCurrentPositionInMs(int64_t id) {
  const PlayerPtr player = FindPlayer(id);
  return player ? player->GetCurrentPositionInMs() : 0;
}

int64_t AudioBgmManagerImpl::GetDurationByPath(const std::string& path) {
  return AudioBgmPlayer::GetDurationByPath(licensed_.GetCopyrightedMusicUriIfNeeded(path));
}

// Silences the output first, then takes the players out under the lock and stops them without it.
void AudioBgmManagerImpl::Reset() {
  client_->OnBgmStopPlayout(mixer_);
  mixer_->ClearTracks();
  std::unordered_map<int64_t, PlayerPtr> players;
  {
    std::scoped_lock lock(publish_mutex_, players_mutex_);
    publish_observers_.clear();
    players.swap(players_);
  }
  // Destroy waits for a report in progress, and such a report may be waiting for players_mutex_ to
  // look up its position. Calling it with that lock held would deadlock.
  for (const auto& [id, player] : players) {
    player->Stop();
    player->Destroy();
  }
}

void AudioBgmManagerImpl::OnPlayStart(int64_t id, BgmErrorCode code, const std::string& message) {
  callbacks_.Notify(&AudioBgmNotifyCallback::OnPlayStart, id, code, message);
}

// Runs on the player's runner inside its notification. The callbacks get the reported position,
// the processor the current one, which is 0 once the player has left the map.
void AudioBgmManagerImpl::OnPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) {
  callbacks_.Notify(&AudioBgmNotifyCallback::OnPlayProgress, id, position_ms, duration_ms);
  licensed_.NotifyProgress(id, GetCurrentPositionInMs(id));
}

void AudioBgmManagerImpl::OnPlayLoop(int64_t id, int64_t loops_left) {
  callbacks_.Notify(&AudioBgmNotifyCallback::OnPlayLoop, id, loops_left);
  licensed_.NotifyLoop(id, GetCurrentPositionInMs(id));
}

void AudioBgmManagerImpl::OnPlayEnd(int64_t id, BgmErrorCode code, const std::string& message) {
  // First, because a callback will stop the id, which would be reported a second time.
  licensed_.NotifyStop(id, GetCurrentPositionInMs(id));
  callbacks_.Notify(&AudioBgmNotifyCallback::OnPlayEnd, id, code, message);
}

void AudioBgmManagerImpl::OnBgmPublishFrame(const AudioFrame* frame) {
  // Because the lock is held through the calls, RemovePublishObserver returns with no call to that
  // observer still running on another thread.
  std::lock_guard lock(publish_mutex_);
  for (PublishObserver* observer : publish_observers_) observer->OnBgmPublishFrame(frame);
}

AudioBgmManagerImpl::PlayerPtr AudioBgmManagerImpl::FindPlayer(int64_t id) {
  std::lock_guard lock(players_mutex_);
  // The shared pointer is copied under the lock, so the player stays alive for the caller even if
  // another thread removes the id.
  if (const auto found = players_.find(id); found != players_.end()) return found->second;
  MISTRA_LOG(kWarning, "player not exist. bgm id:{}", id);
  return nullptr;
}

// Leaves the volumes of the id's player to the next one. False when it has none.
bool AudioBgmManagerImpl::PassVolumesOn(int64_t id) {
  std::lock_guard lock(players_mutex_);
  const auto found = players_.find(id);
  if (found == players_.end()) return false;
  pre_params_[id] = {found->second->GetPlayoutVolume(), found->second->GetPublishVolume()};
  return true;
}

AudioBgmManagerImpl::PlayerPtr AudioBgmManagerImpl::CreatePlayer(int64_t id, const AudioBgmParams& params) {
  MISTRA_LOG(kInfo, "Start CreatePlayer. bgm id:{}", id);
  std::lock_guard lock(players_mutex_);
  if (players_.contains(id)) return nullptr;
  const PlayerPtr player = players_[id] = AudioBgmPlayer::Create(id, params, pcm_cache_, this);
  // The lookup adds an empty entry when nothing waits for the id, and the erase below removes it
  // again. With SetAllVolume(80) followed by a playout volume of 30 for this id, the player gets
  // 30 for playout and 80 for publishing.
  player->SetPlayoutVolume(pre_params_[id].playout_volume.value_or(all_music_volume_));
  player->SetPublishVolume(pre_params_[id].publish_volume.value_or(all_music_volume_));
  pre_params_.erase(id);
  MISTRA_LOG(kInfo, "AudioBgmPlayer was created. bgm id:{}", id);
  return player;
}

void AudioBgmManagerImpl::DestroyPlayer(int64_t id) {
  MISTRA_LOG(kInfo, "Start DestroyPlayer. bgm id:{}", id);
  std::unique_lock lock(players_mutex_);
  // The extracted node owns the player from here on, so the lock can be released before Destroy,
  // and of two threads that destroy the same id just one finds it.
  const auto entry = players_.extract(id);
  lock.unlock();
  if (!entry) return MISTRA_LOG(kWarning, "AudioBgmPlayer not found. bgm id:{}", id);
  const PlayerPtr& player = entry.mapped();
  player->Stop();
  player->Destroy();
  // The count is also 0 when this player was preloaded but not started and no other music is in
  // the mixer. The client is told to stop then as well.
  if (mixer_->RemoveBgmTrack(player) == 0) client_->OnBgmStopPlayout(mixer_);
  MISTRA_LOG(kInfo, "AudioBgmPlayer was destroyed. bgm id:{}", id);
}

}  // namespace

std::unique_ptr<AudioBgmManagerInterface> AudioBgmManagerInterface::Create(Client* client) {
  return std::make_unique<AudioBgmManagerImpl>(client);
}

}  // namespace mistra::audio
