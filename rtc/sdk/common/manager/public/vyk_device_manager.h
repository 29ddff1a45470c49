/*
 * Declares the object API for listing, choosing, adjusting and testing microphones, speakers and
 * cameras. The device manager is set after construction, and the observer only after that. Answers
 * are copies in VykMediaDeviceInfo, while changes go to a VykDeviceObserver that the application
 * must keep alive. Starting a microphone or speaker test stores a block, and the levels handed in
 * later are passed to it.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rtc/video/types/handles.h"

namespace mistra::manager {
class DeviceManager;
}
namespace mistra::wavo {
// Declared only, which is enough for the shared_ptr member below.
class VykDeviceObserverAdapter;
}

// Types are 0 for microphones, 1 for speakers and 2 for cameras.
struct VykMediaDeviceInfo {
  // deviceProperties is left out, so two descriptions that differ only there count as equal.
  bool isEqual(const VykMediaDeviceInfo& other) const {
    return type == other.type && deviceId == other.deviceId && deviceName == other.deviceName;
  }

  int64_t type = 0;
  std::string deviceId;
  std::string deviceName;
  std::string deviceProperties;
};

class VykDeviceObserver {
 public:
  virtual ~VykDeviceObserver() = default;
  // The state is 0 for added, 1 for removed and 2 for selected.
  virtual void onDeviceChanged(const std::string& deviceId, int64_t type, int64_t state) = 0;
};

// The object API's front of the device manager. Without that, it answers 0, false or nothing. Any thread.
class VykDeviceManager {
 public:
  using MicTestBlock = std::function<void(int64_t volume)>;
  using SpeakerTestBlock = std::function<void(int64_t volume, bool is_last_frame)>;

  void setInternelDeviceManager(std::weak_ptr<mistra::manager::DeviceManager> manager);
  void setObserver(std::weak_ptr<VykDeviceObserver> observer);

  std::vector<VykMediaDeviceInfo> getDevicesList(int64_t type);
  int64_t setCurrentDevice(int64_t type, const std::string& deviceId);
  std::optional<VykMediaDeviceInfo> getCurrentDevice(int64_t type);
  int64_t setCurrentDeviceVolume(int64_t volume, int64_t deviceType);
  int64_t getCurrentDeviceVolume(int64_t type);
  int64_t setCurrentDeviceMute(bool mute, int64_t deviceType);
  bool getCurrentDeviceMute(int64_t type);
  int64_t enableFollowingDefaultAudioDevice(int64_t type, bool enable);

  int64_t startCameraDeviceTest(platform::desktop::WindowId view);
  int64_t stopCameraDeviceTest();
  // Playback is on unless the caller says otherwise.
  int64_t startMicDeviceTest(int64_t interval, MicTestBlock testEcho) {
    return startMicDeviceTest(interval, true, std::move(testEcho));
  }
  int64_t startMicDeviceTest(int64_t interval, bool playback, MicTestBlock testEcho);
  int64_t stopMicDeviceTest();
  int64_t startSpeakerDeviceTest(const std::string& filePath, SpeakerTestBlock onVolumeChanged);
  int64_t stopSpeakerDeviceTest();

  // The room hands the levels of the tests on through these.
  void onTestMicVolume(int64_t volume);
  void onTestSpeakerVolume(int64_t volume);

  // Gives a copy, which can still be called after the stored block has been replaced or cleared.
  MicTestBlock micTestBlock() const;
  void setMicTestBlock(MicTestBlock block);
  SpeakerTestBlock speakerTestBlock() const;
  void setSpeakerTestBlock(SpeakerTestBlock block);

 private:
  std::shared_ptr<mistra::manager::DeviceManager> Manager() const;

  // Guards the four members below. It is not recursive, so a method must not call Manager() or the
  // block accessors while holding it.
  mutable std::mutex mutex_;
  std::weak_ptr<mistra::manager::DeviceManager> manager_;
  // Keeps the adapter alive until setObserver replaces it whole; the observer inside an adapter
  // never changes.
  std::shared_ptr<mistra::wavo::VykDeviceObserverAdapter> observer_;
  MicTestBlock mic_test_block_;
  SpeakerTestBlock speaker_test_block_;
};
