#pragma once

#include <QObject>
#include <string>

#include "rtc/sdk/wavo/cpp/wavo_media_types.h"

// Times are in milliseconds. The frame callbacks return the frame's length.
class IVykVodPlayerDataCallback {
 public:
  virtual void onVodPlayerStarted(uint64_t duration) = 0;
  virtual void onVodPlayerProgress(uint64_t position) = 0;
  virtual void onVodPlayerError(int code) = 0;
  virtual void onVodPlayerPaused() {}
  virtual void onVodPlayerResumed() {}
  virtual void onVodPlayerStoped(int reason) = 0;
  virtual int onVodVideoFrame(mistra::WavoVideoFrame& frame) = 0;

 protected:
  ~IVykVodPlayerDataCallback() = default;
};

class IVykVodPlayerEventCallback {
 public:
  virtual int onVodAudioFrame(mistra::WavoAudioFrame& frame) = 0;

 protected:
  ~IVykVodPlayerEventCallback() = default;
};

// The place of a player of media files. This library holds none: a file given by name never starts, and clients share
// media by handing over its pictures instead.
class IVykVodPlayer : public QObject {
 public:
  void start() {}
  void stop() {}
  void pause() {}
  void resume() {}
  void seek(uint64_t /*position*/) {}
  void setVolume(unsigned /*volume*/) {}
  void setRate(unsigned /*rate*/) {}
  void PrepareVodPlayer(bool /*prepare*/) {}

  IVykVodPlayerDataCallback* dataCallback = nullptr;
  IVykVodPlayerEventCallback* eventCallback = nullptr;
};

inline IVykVodPlayer* createVykVodPlayer(const std::string& /*url*/, bool /*repeat*/) { return new IVykVodPlayer; }

inline void destroyVykVodPlayer(IVykVodPlayer** player) {
  if (player) delete *player;
}
