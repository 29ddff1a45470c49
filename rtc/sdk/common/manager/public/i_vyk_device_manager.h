#pragma once

#include <cstdint>

namespace mistra {

class IWavoVideoRenderCallback;

enum VykMediaDeviceType : int32_t {
  VykMediaDeviceTypeUnknown = -1,
  VykMediaDeviceTypeMic = 0,
  VykMediaDeviceTypeSpeaker = 1,
  VykMediaDeviceTypeCamera = 2,
};

enum VykMediaDeviceState : int32_t {
  VykMediaDeviceStateAdd = 0,
  VykMediaDeviceStateRemove = 1,
  VykMediaDeviceStateActive = 2,
};

// This and the collection belong to the caller, who ends them with release.
class IVykDeviceInfo {
 public:
  virtual ~IVykDeviceInfo() = default;
  virtual void release() = 0;
  virtual const char* getDevicePID() = 0;
  virtual const char* getDeviceName() = 0;
};

// An index out of range gives null.
class IVykDeviceCollection {
 public:
  virtual ~IVykDeviceCollection() = default;
  virtual uint32_t getCount() = 0;
  virtual const char* getDeviceName(uint32_t index) = 0;
  virtual const char* getDevicePID(uint32_t index) = 0;
  virtual const char* getDeviceProperties(uint32_t index) = 0;
  virtual void release() = 0;
};

// Called on the SDK's callback thread.
class IVykDeviceObserver {
 public:
  virtual ~IVykDeviceObserver() = default;
  virtual void onDeviceChanged(const char* deviceId, VykMediaDeviceType type, VykMediaDeviceState state) = 0;
};

// Cameras, microphones and speakers. Any thread. Results are 0, or -1 for a refusal. A view is a window's id.
class IVykDeviceManager {
 public:
  virtual ~IVykDeviceManager() = default;

  virtual IVykDeviceCollection* getDevicesList(VykMediaDeviceType type) = 0;
  virtual int setCurrentDevice(VykMediaDeviceType type, const char* deviceId) = 0;
  virtual IVykDeviceInfo* getCurrentDevice(VykMediaDeviceType type) = 0;
  virtual int setCurrentDeviceVolume(VykMediaDeviceType type, uint32_t volume) = 0;
  virtual uint32_t getCurrentDeviceVolume(VykMediaDeviceType type) = 0;
  virtual int setCurrentDeviceMute(VykMediaDeviceType type, bool mute) = 0;
  virtual bool getCurrentDeviceMute(VykMediaDeviceType type) = 0;
  virtual int enableFollowingDefaultAudioDevice(VykMediaDeviceType type, bool enable) = 0;

  virtual int startCameraDeviceTest(void* view) = 0;
  // Waits for a picture that is being delivered.
  virtual int stopCameraDeviceTest() = 0;
  virtual int startMicDeviceTest(uint32_t interval) = 0;
  virtual int startMicDeviceTest(uint32_t interval, bool playback) = 0;
  virtual int stopMicDeviceTest() = 0;
  virtual int startSpeakerDeviceTest(const char* filePath) = 0;
  virtual int stopSpeakerDeviceTest() = 0;
  virtual int startCameraDeviceTest(IWavoVideoRenderCallback* callback) = 0;

  virtual void setDeviceObserver(IVykDeviceObserver* observer) = 0;
};

}  // namespace mistra
