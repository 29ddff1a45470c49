#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "rtc/audio/device/audio_device.h"
#include "rtc/audio/device/validator/audio_device_validator.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/mistra_base/system/platform_dispatcher.h"
#include "rtc/sdk/common/manager/beauty_manager_proxy.h"
#include "rtc/sdk/common/manager/device_types.h"
#include "rtc/sdk/common/manager/manager_proxy_interface.h"
#include "rtc/video/producer/camera_device_manager.h"
#include "rtc/video/producer/video_producer.h"

namespace mistra::audio {
class AudioQualityManager;
}

namespace mistra::manager {

// Lists, selects and tests the microphones, speakers and cameras for one room or pusher. It is made with
// std::make_shared on its owner's runner. Any thread may call it: getters answer at once, and changes, which return 0
// or -1 for a refusal, are made later on that runner.
class DeviceManager : public video::VideoProducer::Client,
                      public audio::AudioDeviceValidatorInterface::Client,
                      public video::CameraDeviceEventObserver,
                      public audio::AudioDevice::StateObserver,
                      public std::enable_shared_from_this<DeviceManager> {
 public:
  // Hears of the tests, on the owner's runner.
  class Client {
   public:
    virtual void OnFirstVideoFrame(const std::string& user_id, int width, int height) = 0;
    virtual void OnError(video::VykMistraError code, const std::string& message) = 0;
    virtual void OnWarning(video::VykMistraWarning code, const std::string& message) = 0;
    virtual void OnTestSpeakerVolume(unsigned level) = 0;
    virtual void OnTestMicVolume(unsigned level) = 0;
    virtual void OnTestCameraDidReady() = 0;
    virtual ~Client() = default;
  };

  // `audio_device` is the engine's. The manager keeps the engine initialised, since the application's threads may hold
  // it for a moment longer than its owner does.
  DeviceManager(audio::AudioDevice* audio_device, std::shared_ptr<OnlineLogger> online_logger,
                task::RunnerPtr task_runner, std::weak_ptr<ManagerProxyInterface> manager_proxy,
                std::weak_ptr<Client> client, std::shared_ptr<PlatformDispatcher> dispatcher,
                audio::AudioQualityManager* audio_quality_manager);
  ~DeviceManager() override;

  void SetDeviceManagerClient(std::weak_ptr<internal::DeviceManagerClient> client);

  std::vector<internal::DeviceInfo> GetDevicesList(internal::MediaDeviceType type);
  int SetCurrentDevice(internal::MediaDeviceType type, const std::string& id_or_name);
  internal::DeviceInfo GetCurrentDevice(internal::MediaDeviceType type);
  // From 0 to 100. These five are for audio devices only.
  int SetCurrentDeviceVolume(internal::MediaDeviceType type, unsigned volume);
  int GetCurrentDeviceVolume(internal::MediaDeviceType type);
  int SetCurrentDeviceMute(internal::MediaDeviceType type, bool mute);
  bool GetCurrentDeviceMute(internal::MediaDeviceType type);
  int EnableFollowingDefaultAudioDevice(internal::MediaDeviceType type, bool enable);

  int StartCameraDeviceTest(const video::ViewHandle& view, bool enable_custom_render);
  int StopCameraDeviceTest();
  int StartMicDeviceTest(unsigned interval_ms, bool play_back);
  int StopMicDeviceTest();
  int StartSpeakerDeviceTest(const std::string& file_path);
  int StopSpeakerDeviceTest();
  int SetCaptureResolution(int width, int height);

  void InitCacheAudioDeviceInfo();
  void UpdateCacheDeviceByDeviceId(const std::string& device_id, internal::MediaDeviceType type);
  void NotifyDeviceVolumeChanged(internal::MediaDeviceType type, int volume);
  void NotifyDeviceMuteStateChanged(internal::MediaDeviceType type, bool mute);
  void NotifyDeviceChangedEvent(const std::string& device_id, internal::MediaDeviceType type,
                                internal::MediaDeviceState state);
  audio::AudioQualityManager* audio_quality_manager() const { return audio_quality_manager_; }
  std::string ToString() const;

 private:
  struct AudioCacheDeviceInfo {
    internal::DeviceInfo device;
    unsigned volume = 0;
    bool mute = false;
  };

  static constexpr char kApi[] = "dm_api";

  using Producer = const video::VideoProducer*;
  using AudioEvent = const audio::AudioEventMsg&;
  using AudioDevices = const std::vector<audio::AudioDeviceInfo>&;

  void OnError(Producer, video::VykMistraError code, const EventMsg& message) override;
  void OnWarning(Producer, video::VykMistraWarning code, const EventMsg& message) override;
  void OnCameraStarted(Producer, const EventMsg&) override;
  void OnRenderFirstFrame(Producer, uint32_t width, uint32_t height, const EventMsg&) override;
  void OnCustomRenderFrame(Producer, std::unique_ptr<video::NativePixelFrame> frame) override;
  void OnEncodedFrame(Producer, video::VideoStreamType, std::unique_ptr<video::VideoFrame>) override {}

  void OnPlayoutVolume(int level) override;
  void OnCaptureVolume(int level) override;

  void OnCameraDeviceAdd(const video::VideoDeviceInfo& device) override;
  void OnCameraDeviceRemove(const video::VideoDeviceInfo& device) override;

  void OnAudioCaptureDeviceChanged(AudioEvent, const audio::AudioDeviceInfo& device) override;
  void OnAudioPlayoutDeviceChanged(AudioEvent, const audio::AudioDeviceInfo& device) override;
  void OnAudioCaptureDeviceVolumeChanged(AudioEvent, int volume) override;
  void OnAudioPlayoutDeviceVolumeChanged(AudioEvent, int volume) override;
  void OnAudioCaptureDeviceMuteStateChanged(AudioEvent, bool muted) override;
  void OnAudioPlayoutDeviceMuteStateChanged(AudioEvent, bool muted) override;
  void OnAudioDevicesAdded(AudioEvent, AudioDevices devices) override;
  void OnAudioDevicesRemoved(AudioEvent, AudioDevices devices) override;

  int Post(task::Task work);
  std::weak_ptr<internal::DeviceManagerClient> DeviceClient();
  // Null for a camera. These two with the lock held.
  AudioCacheDeviceInfo* CacheOf(internal::MediaDeviceType type);
  void RefreshCacheDeviceInfo(bool microphone, bool speaker);
  void DoSetCurrentDevice(internal::MediaDeviceType type, const std::string& id);
  void DoStartCameraDeviceTest(const video::ViewHandle& view, bool enable_custom_render);
  void DoStopCameraDeviceTest();
  static video::CaptureParams CameraParams(const std::string& id);

  audio::AudioDevice* const audio_device_;
  video::CameraDeviceManager* const cameras_ = video::CameraDeviceManager::GetInstance();
  const std::shared_ptr<OnlineLogger> online_logger_;
  const task::RunnerPtr task_runner_;
  const std::weak_ptr<ManagerProxyInterface> manager_proxy_;
  const std::weak_ptr<Client> client_;
  const std::shared_ptr<PlatformDispatcher> dispatcher_;
  audio::AudioQualityManager* const audio_quality_manager_;

  std::mutex mutex_;
  std::weak_ptr<internal::DeviceManagerClient> device_client_;
  internal::DeviceInfo current_camera_;
  AudioCacheDeviceInfo microphone_;
  AudioCacheDeviceInfo speaker_;

  // On the runner.
  std::unique_ptr<audio::AudioDeviceValidatorInterface> validator_;
  std::shared_ptr<video::VideoProducer> test_producer_;
  std::unique_ptr<BeautyManagerProxy> test_beauty_;
};

}  // namespace mistra::manager
