#pragma once

#include <cstdint>

namespace mistra {

// 0 is off; reverbs run from 1 to 10 and voices from 1 to 11.
enum VykVoiceReverbType : int32_t { VykVoiceReverbTypeOff = 0 };
enum VykVoiceChangerType : int32_t { VykVoiceChangerTypeOff = 0 };

struct AudioMusicParam {
  int32_t id = 0;
  const char* path = nullptr;
  int32_t loopCount = 0;  // Repeats after the first time.
  bool publish = false;
  bool isShortFile = false;
  int64_t startTimeMS = 0;
  int64_t endTimeMS = 0;  // 0 is the end of the file.
};

// Called on the SDK's callback thread.
class IVykMusicPlayObserver {
 public:
  virtual ~IVykMusicPlayObserver() = default;
  virtual void onStart(int id, int errCode) = 0;
  virtual void onPlayProgress(int id, int64_t curPtsMS, int64_t durationMS) = 0;
  virtual void onComplete(int id, int errCode) = 0;
};

// Voice effects and background music. Any thread; setters return before they take effect.
class IVykAudioEffectManager {
 public:
  virtual ~IVykAudioEffectManager() = default;

  virtual void setVoiceReverbType(VykVoiceReverbType type) = 0;
  virtual void setVoiceChangerType(VykVoiceChangerType type) = 0;
  virtual void setVoiceCaptureVolume(int volume) = 0;
  virtual void setVoicePitch(double pitch) = 0;

  // Null removes it.
  virtual void setMusicObserver(int id, IVykMusicPlayObserver* observer) = 0;
  virtual void startPlayMusic(AudioMusicParam param) = 0;
  virtual void stopPlayMusic(int id) = 0;
  virtual void pausePlayMusic(int id) = 0;
  virtual void resumePlayMusic(int id) = 0;
  virtual void setAllMusicVolume(int volume) = 0;
  virtual void setMusicPublishVolume(int id, int volume) = 0;
  virtual void setMusicPlayoutVolume(int id, int volume) = 0;
  virtual void setMusicPitch(int id, float pitch) = 0;
  virtual void setMusicSpeedRate(int id, float speedRate) = 0;
  virtual int64_t getMusicCurrentPosInMS(int id) = 0;
  virtual int64_t getMusicDurationInMS(const char* path) = 0;
  virtual void seekMusicToPosInTime(int id, int pts) = 0;
};

}  // namespace mistra
