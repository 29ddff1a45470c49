/*
 * Turns the object API's calls into calls on the effect manager, locking the weak pointer afresh
 * for them. What is played goes through Start, which registers a MusicPlayObserverAdapter for the
 * id and then plays, so that the caller's blocks get the events. Background music and sound
 * effects are ordinary music under ids beyond 32 bits, which is why their calls reuse the music
 * ones. Besides the manager, the only state is the list of effect ids, guarded by mutex_.
 */
#include "rtc/sdk/common/manager/public/vyk_audio_effect_manager.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/common/manager/audio_effect_manager.h"

namespace {

using namespace mistra::manager::internal;
using CodeBlock = VykAudioEffectManager::CodeBlock;
using ProgressBlock = VykAudioEffectManager::ProgressBlock;

// Hands the three music events to three blocks and drops the id, since an adapter is registered
// for one id only. Calling an empty std::function throws, hence the test before each call.
class MusicPlayObserverAdapter : public MusicPlayObserver {
 public:
  MusicPlayObserverAdapter(CodeBlock start, ProgressBlock progress, CodeBlock complete)
      : start_(std::move(start)), progress_(std::move(progress)), complete_(std::move(complete)) {}

  void onStart(int64_t, int32_t code) override {
    if (start_) start_(code);
  }
  void onPlayProgress(int64_t, int64_t position_ms, int64_t duration_ms) override {
    if (progress_) progress_(position_ms, duration_ms);
  }
  void onComplete(int64_t, int32_t code) override {
    if (complete_) complete_(code);
  }

 private:
  // Const, so events can read the blocks without a lock.
  const CodeBlock start_;
  const ProgressBlock progress_;
  const CodeBlock complete_;
};

}  // namespace

std::string VykAudioMusicParam::description() const {
  return mistra::Format("VykAudioMusicParam ID: {}, path: {}, loopCount: {}, publish: {}, enableCache: {}", ID, path,
                        loopCount, publish, isShortFile);
}

AudioMusicParam VykAudioMusicParam::getInternlMusicParam() const {
  // The values are matched by position, so their order has to follow the fields of
  // AudioMusicParam. The cast is needed because braces refuse to narrow 64 bits to 32.
  return {ID, path, static_cast<int32_t>(loopCount), publish, isShortFile, startTimeMS, endTimeMS};
}

// Here and in the next three, Manager() is called only for its warning when the manager is gone.
void VykAudioEffectManager::enableVoiceEarMonitor(bool) { Manager(); }
void VykAudioEffectManager::setVoiceEarMonitorVolume(int64_t) { Manager(); }
void VykAudioEffectManager::pauseAll() { Manager(); }
void VykAudioEffectManager::resumeAll() { Manager(); }

void VykAudioEffectManager::setVoiceReverbType(int64_t type) {
  // The cast checks no range, so the number must already be a value of VoiceReverbType.
  if (const auto manager = Manager()) manager->SetVoiceReverbType(static_cast<VoiceReverbType>(type));
}

void VykAudioEffectManager::setVoiceChangerType(int64_t type) {
  if (const auto manager = Manager()) manager->SetVoiceChangerType(static_cast<VoiceChangerType>(type));
}

void VykAudioEffectManager::setVoiceVolume(int64_t volume) {
  if (const auto manager = Manager()) manager->SetVoiceCaptureVolume(volume);
}

void VykAudioEffectManager::setVoicePitch(double pitch) {
  if (const auto manager = Manager()) manager->SetVoicePitch(pitch);
}

void VykAudioEffectManager::pausePlayMusic(int64_t id) {
  if (const auto manager = Manager()) manager->PausePlayMusic(id);
}

void VykAudioEffectManager::resumePlayMusic(int64_t id) {
  if (const auto manager = Manager()) manager->ResumePlayMusic(id);
}

void VykAudioEffectManager::setAllMusicVolume(int64_t volume) {
  if (const auto manager = Manager()) manager->SetAllMusicVolume(volume);
}

void VykAudioEffectManager::setMusicPublishVolume(int64_t id, int64_t volume) {
  if (const auto manager = Manager()) manager->SetMusicPublishVolume(id, volume);
}

void VykAudioEffectManager::setMusicPlayoutVolume(int64_t id, int64_t volume) {
  if (const auto manager = Manager()) manager->SetMusicPlayoutVolume(id, volume);
}

void VykAudioEffectManager::setMusicPitch(int64_t id, double pitch) {
  if (const auto manager = Manager()) manager->SetMusicPitch(id, pitch);
}

void VykAudioEffectManager::setMusicSpeedRate(int64_t id, double speedRate) {
  if (const auto manager = Manager()) manager->SetMusicSpeedRate(id, speedRate);
}

void VykAudioEffectManager::seekMusicToPosInMS(int64_t id, int64_t pts) {
  if (const auto manager = Manager()) manager->SeekMusicToPosInTime(id, pts);
}

void VykAudioEffectManager::stopAll() {
  if (const auto manager = Manager()) manager->StopAllPlayMusic();
}

void VykAudioEffectManager::startPlayMusic(const VykAudioMusicParam& param, CodeBlock onStart, ProgressBlock onProgress,
                                           CodeBlock onComplete) {
  Start(param.ID, param, std::move(onStart), std::move(onProgress), std::move(onComplete));
}

// Start registered an adapter for the id, so stopping clears it as well. One locked pointer serves
// both calls, so the manager cannot go away between them.
void VykAudioEffectManager::stopPlayMusic(int64_t id) {
  const auto manager = Manager();
  if (!manager) return;
  manager->StopPlayMusic(id);
  manager->SetMusicObserver(id, nullptr);
}

int64_t VykAudioEffectManager::getMusicCurrentPosInMS(int64_t id) {
  const auto manager = Manager();
  return manager ? manager->GetMusicCurrentPosInMS(id) : 0;
}

int64_t VykAudioEffectManager::getMusicDurationInMS(const std::optional<std::string>& path) {
  const auto manager = Manager();
  if (!manager) return 0;
  // The manager is tested before the path, so a front whose manager is gone gives 0 even for no
  // path.
  return path ? manager->GetMusicDurationInMS(*path) : -1;
}

void VykAudioEffectManager::playBGM(const std::string& path, CodeBlock begin, ProgressBlock progress,
                                    CodeBlock complete) {
  // The other fields keep their defaults; ID is 0 only until Start puts legacyBGMID(), 4294967296,
  // in its place.
  Start(legacyBGMID(), {.path = path}, std::move(begin), std::move(progress), std::move(complete));
}

// The answer is 0 whether or not there was a manager to seek.
int VykAudioEffectManager::setBGMPosition(int64_t position) {
  seekMusicToPosInMS(legacyBGMID(), position);
  return 0;
}

// Plays the effect as music under newEffectIDFrom(id): ID 1 becomes 8589934593 and can sound
// beside music 1. onFinished still gets the caller's own id.
void VykAudioEffectManager::playAudioEffect(const VykAudioMusicParam& effect, int32_t volume,
                                            EffectFinishedBlock onFinished) {
  const int32_t id = effect.ID;
  setAudioEffectVolume(id, volume);
  {
    // The lock ends with this block, before Start calls into the manager.
    std::lock_guard lock(mutex_);
    // An effect played again must not be listed twice, or stopAllAudioEffects would stop it twice.
    if (std::ranges::count(effect_ids_, id) == 0) effect_ids_.push_back(id);
  }
  // Captured by value, because the block can run long after this call has returned.
  const auto finish = [id, onFinished](int64_t code) {
    if (onFinished) onFinished(id, code);
  };
  // A start with code 0 is no end, so it is not passed on. A failed one is: a file that cannot be
  // played gives -4001 here, and onFinished gets that code.
  const auto finish_if_failed = [finish](int64_t code) {
    if (code != 0) finish(code);
  };
  // Caching is forced on, and the start and end times fall back to 0.
  Start(newEffectIDFrom(id), VykAudioMusicParam::initWithBGMID(id, effect.path, effect.loopCount, effect.publish, true),
        finish_if_failed, nullptr, finish);
}

void VykAudioEffectManager::stopAudioEffect(int32_t id) {
  {
    std::lock_guard lock(mutex_);
    std::erase(effect_ids_, id);
  }
  // This also unregisters the adapter made by playAudioEffect.
  stopPlayMusic(newEffectIDFrom(id));
}

void VykAudioEffectManager::stopAllAudioEffects() {
  // Walks a copy. stopAudioEffect takes mutex_ and erases from effect_ids_, so a loop over the
  // member would deadlock if it held the lock and lose its iterator if it did not.
  for (const int32_t id : effectIds()) stopAudioEffect(id);
}

void VykAudioEffectManager::setAllAudioEffectsVolume(int32_t volume) {
  // Reaches listed effects only; one played later brings its own volume.
  for (const int32_t id : effectIds()) setAudioEffectVolume(id, volume);
}

std::vector<int32_t> VykAudioEffectManager::effectIds() const {
  std::lock_guard lock(mutex_);
  return effect_ids_;
}

// The shared pointer keeps the manager alive while the caller holds it. The default argument is
// evaluated at the place of the call, so the warning names the calling method.
std::shared_ptr<mistra::manager::AudioEffectManager> VykAudioEffectManager::Manager(std::source_location caller) const {
  auto manager = manager_.lock();
  if (!manager) MISTRA_LOG(kWarning, "VykAudioEffectManager effectManager is nullptr. {}", caller.function_name());
  return manager;
}

void VykAudioEffectManager::Start(int64_t id, const VykAudioMusicParam& param, CodeBlock start, ProgressBlock progress,
                                  CodeBlock complete) {
  const auto manager = Manager();
  // Without a manager the blocks are dropped unrun, so the caller hears neither a start nor an
  // end.
  if (!manager) return;
  AudioMusicParam music = param.getInternlMusicParam();
  // The ids of background music and effects do not fit the 32 bits of ID, so the real one is put
  // in here.
  music.id = id;
  // Registered before playing, or the start event could come while nobody listens.
  manager->SetMusicObserver(
      id, std::make_shared<MusicPlayObserverAdapter>(std::move(start), std::move(progress), std::move(complete)));
  manager->StartPlayMusic(music);
}

// Each call locks the manager for itself, so the two volumes are not set as one step.
void VykAudioEffectManager::SetBothVolumes(int64_t id, int64_t volume) {
  setMusicPlayoutVolume(id, volume);
  setMusicPublishVolume(id, volume);
}
