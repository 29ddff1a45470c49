/*
 * Declares the object API for voice effects, music, background music and sound effects. All sound
 * is keyed by one 64-bit id, split into ranges: the application's ids lie below 2^32, the
 * background piece has exactly 2^32, and effects start at 2^33. The BGM and effect calls map to
 * such an id and then use the music calls or the private Start and SetBothVolumes. Callers name an
 * effect by its own 32-bit id throughout.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "rtc/sdk/common/manager/audio_effect_types.h"

namespace mistra::manager {
class AudioEffectManager;
}

// An aggregate, filled by position in initWithBGMID and by name elsewhere, so the order of the
// fields matters: a new one in the middle would shift the values.
struct VykAudioMusicParam {
  // enableCache lands in isShortFile; the start and end times stay 0.
  static VykAudioMusicParam initWithBGMID(int32_t id, std::string path, int64_t loopCount = 0, bool publish = true,
                                          bool enableCache = false) {
    return {id, std::move(path), loopCount, publish, enableCache};
  }

  std::string description() const;
  mistra::manager::internal::AudioMusicParam getInternlMusicParam() const;

  int32_t ID = 0;
  std::string path;
  int64_t loopCount = 0;
  bool publish = true;
  bool isShortFile = false;
  int64_t startTimeMS = 0;
  int64_t endTimeMS = 0;
};

// The object API's front of the effect manager. Once that is gone, calls are logged and getters give 0. Any thread; the
// blocks, which may be empty, run on the SDK's callback thread.
class VykAudioEffectManager {
 public:
  using CodeBlock = std::function<void(int64_t code)>;
  using ProgressBlock = std::function<void(int64_t progress_ms, int64_t duration_ms)>;
  using EffectFinishedBlock = std::function<void(int32_t effect_id, int32_t code)>;

  explicit VykAudioEffectManager(std::weak_ptr<mistra::manager::AudioEffectManager> manager)
      : manager_(std::move(manager)) {}

  void enableVoiceEarMonitor(bool enable);
  void setVoiceEarMonitorVolume(int64_t volume);
  void setVoiceReverbType(int64_t type);
  void setVoiceChangerType(int64_t type);
  void setVoiceVolume(int64_t volume);
  void setVoicePitch(double pitch);

  // An application's ids have 32 bits; those above are the background music's and the sound effects'.
  void startPlayMusic(const VykAudioMusicParam& param, CodeBlock onStart, ProgressBlock onProgress,
                      CodeBlock onComplete);
  void stopPlayMusic(int64_t id);
  void pausePlayMusic(int64_t id);
  void resumePlayMusic(int64_t id);
  void setMusicPublishVolume(int64_t id, int64_t volume);
  void setMusicPlayoutVolume(int64_t id, int64_t volume);
  void setAllMusicVolume(int64_t volume);
  void setMusicPitch(int64_t id, double pitch);
  void setMusicSpeedRate(int64_t id, double speedRate);
  int64_t getMusicCurrentPosInMS(int64_t id);
  void seekMusicToPosInMS(int64_t id, int64_t pts);
  // No path gives -1.
  int64_t getMusicDurationInMS(const std::optional<std::string>& path);
  void stopAll();
  // Accepted, and without effect.
  void pauseAll();
  void resumeAll();

  // The older calls for one piece of background music.
  static constexpr int64_t legacyBGMID() { return int64_t{1} << 32; }
  void playBGM(const std::string& path, CodeBlock begin, ProgressBlock progress, CodeBlock complete);
  // Goes through stopPlayMusic, so the blocks given to playBGM are unregistered too.
  void stopBGM() { stopPlayMusic(legacyBGMID()); }
  void pauseBGM() { pausePlayMusic(legacyBGMID()); }
  void resumeBGM() { resumePlayMusic(legacyBGMID()); }
  int64_t getBGMDuration(const std::optional<std::string>& path) { return getMusicDurationInMS(path); }
  int setBGMPosition(int64_t position);
  void setBGMVolume(int64_t volume) { SetBothVolumes(legacyBGMID(), volume); }
  void setBGMPlayoutVolume(int64_t volume) { setMusicPlayoutVolume(legacyBGMID(), volume); }
  void setBGMPublishVolume(int64_t volume) { setMusicPublishVolume(legacyBGMID(), volume); }

  // The cast to uint32_t keeps the low 32 bits and stops a negative id from pulling the sum below
  // 2^33. So 1 gives 8589934593, and -1 gives 8589934592 + 4294967295 = 12884901887, the highest
  // result. The range therefore never meets legacyBGMID() or an application's ids.
  static constexpr int64_t newEffectIDFrom(int64_t id) { return (int64_t{1} << 33) + static_cast<uint32_t>(id); }
  // Of `effect`, the id, path, loop count and publish flag count.
  void playAudioEffect(const VykAudioMusicParam& effect, int32_t volume, EffectFinishedBlock onFinished);
  void stopAudioEffect(int32_t id);
  void stopAllAudioEffects();
  void setAudioEffectVolume(int32_t id, int32_t volume) { SetBothVolumes(newEffectIDFrom(id), volume); }
  // Affects the effects that effectIds() lists at this moment.
  void setAllAudioEffectsVolume(int32_t volume);
  void pauseAudioEffect(int32_t id) { pausePlayMusic(newEffectIDFrom(id)); }
  void resumeAudioEffect(int32_t id) { resumePlayMusic(newEffectIDFrom(id)); }
  // Those started and not stopped.
  std::vector<int32_t> effectIds() const;

 private:
  std::shared_ptr<mistra::manager::AudioEffectManager> Manager(
      std::source_location caller = std::source_location::current()) const;
  void Start(int64_t id, const VykAudioMusicParam& param, CodeBlock start, ProgressBlock progress, CodeBlock complete);
  void SetBothVolumes(int64_t id, int64_t volume);

  const std::weak_ptr<mistra::manager::AudioEffectManager> manager_;
  // Guards effect_ids_ alone, and is mutable so that the const effectIds() can lock it. manager_
  // needs no guard, since it is const and locking a weak pointer does not change it.
  mutable std::mutex mutex_;
  // Holds the callers' ids, not the mapped ones, each once. An effect that ends by itself stays
  // listed until stopAudioEffect removes it.
  std::vector<int32_t> effect_ids_;
};
