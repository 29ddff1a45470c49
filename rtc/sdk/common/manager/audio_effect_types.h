/*
 * Defines the values passed to the music and voice effect calls, and the interface through which a
 * track reports back. The id in the parameters is the one the observer methods receive.
 */
#pragma once

#include <cstdint>
#include <string>

namespace mistra::manager::internal {

// The manager casts these numbers straight to the audio engine's enum, so the order is part of the
// contract.
enum class VoiceReverbType : int32_t {
  kDisable,
  kKtv,
  kSmallRoom,
  kGreatHall,
  kDeepVoice,
  kLoudVoice,
  kMetallicSound,
  kMagneticSound,
  kEthereal,
  kStudio,
  kMelodious,
};

enum class VoiceChangerType : int32_t {
  kDisable,
  kChild,
  kLoli,
  kUncle,
  kHeavyMetal,
  kSick,
  kForeigner,
  kBeast,
  kFat,
  kStrongCurrent,
  kHeavyMachinery,
  kEthereal,
};

std::string VoiceReverbTypeToString(VoiceReverbType type);
std::string VoiceChangerTypeToString(VoiceChangerType type);

struct AudioMusicParam {
  // Compares every field, id included. A changed start_time_ms alone is enough to make a preloaded
  // track load again when it starts.
  bool operator==(const AudioMusicParam&) const = default;
  std::string ToString() const;

  int64_t id = 0;
  std::string path;
  int32_t loop_count = 0;  // Repeats after the first time; negative is for ever.
  bool publish = true;
  bool is_short_file = false;
  int64_t start_time_ms = 0;
  int64_t end_time_ms = 0;  // 0 is the end of the file.
  bool enable_seek_precisely = false;
};

inline bool IsSameMusicParam(const AudioMusicParam& a, const AudioMusicParam& b) { return a == b; }
std::string AudioMusicParamToString(const AudioMusicParam& param);

// Called on the platform dispatcher.
class MusicPlayObserver {
 public:
  // Also called when a start fails, with the engine's error code as a number.
  virtual void onStart(int64_t id, int32_t code) = 0;
  virtual void onPlayProgress(int64_t id, int64_t position_ms, int64_t duration_ms) = 0;
  virtual void onComplete(int64_t id, int32_t code) = 0;
  virtual ~MusicPlayObserver() = default;
};

}  // namespace mistra::manager::internal
