#pragma once

#include <optional>

#include "lite/application/WavoWarper/SdkDemo/raw_file_capture.h"
#include "lite/application/WavoWarper/data_center.h"
#include "rtc/sdk/wavo/cpp/wavo_cloud.h"

struct _tagMediaDeviceInfo {
  std::wstring deviceName;
  std::wstring deviceType;  // "mic", "speaker" or "camera".
  std::wstring deviceId;
  int index = 0;
  bool selected = false;  // It has the name of the current device.
};

// The video room's hold on the process's room API, with which it is registered as room, log and audio callback.
// Main thread.
class WavoCloudCore : public mistra::IWavoCloudCallback,
                      public mistra::IWavoLogCallback,
                      public mistra::IWavoAudioFrameCallback {
 public:
  using DeviceList = std::vector<_tagMediaDeviceInfo>;

  // Comes before everything else.
  bool Init(int appId, int bizId);
  void Uninit();
  // Stops all capturing, sending and viewing before the room is left.
  void PreUninit();
  mistra::IWavoCloud* getWavoCloud() const { return m_pCloud; }
  mistra::IWavoCloudCallback* GetIWavoCloudCallback() { return this; }
  void ReSetCallback() { m_pCloud->setAudioFrameCallback(this); }

  const DeviceList& getMicDevice();
  const DeviceList& getSpeakDevice();
  const DeviceList& getCameraDevice();
  // Each gives the device manager's result, or -1 without one.
  int selectMicDevice(const std::wstring& id);
  int selectSpeakerDevice(const std::wstring& id);
  int selectCameraDevice(const std::wstring& id);

  void startPreview();
  void stopPreview();
  bool IsStartPreview() const { return m_bPreviewing; }
  void startScreen(mistra::VykView view) { startScreenCapture(view, mistra::WavoVideoStreamTypeSub, nullptr); }
  void startScreenCapture(mistra::VykView view, mistra::WavoVideoStreamType type,
                          const mistra::WavoVideoEncParam* param);
  void stopScreen() { m_pCloud->stopScreenCapture(); }
  // The caller releases the list.
  mistra::IWavoScreenCaptureSourceList* GetWndList();
  void selectScreenCaptureTarget(const mistra::WavoScreenCaptureSourceInfo& source, const mistra::RECT& area);
  void showDashboardStyle(int style);
  void connectOtherRoom(const std::string& userId, uint32_t roomId);
  void startGreenScreen(const std::string& /*path*/) {}
  void stopGreenScreen() {}

  // Send a file of raw 16-bit samples, or of I420 frames, in a loop. Nothing happens if it cannot be opened.
  void startCustomCaptureAudio(const std::string& path, int sampleRate, unsigned channels);
  void startCustomCaptureVideo(const std::string& path, int width, int height);
  void stopCustomCaptureAudio();
  void stopCustomCaptureVideo();

  void startCloudMixStream();
  void stopCloudMixStream();
  // Sends the layout for the users that the data centre lists now.
  void updateMixTranCodeInfo();

  // Up to and including the last backslash before the final character; else the first character.
  static std::string GetPathNoExt(const std::string& path);

  void onLog(const char*, mistra::WavoLogLevel, const char*) override {}

 protected:
  const std::shared_ptr<CDataCenter> m_dataCenter = CDataCenter::GetInstance();

 private:
  const DeviceList& ListDevices(mistra::VykMediaDeviceType kind, const wchar_t* kindText, DeviceList& list,
                                std::wstring& currentName);
  int SelectDevice(mistra::VykMediaDeviceType kind, const std::wstring& id, std::optional<int> volume);
  void sendCustomAudioFrame(std::span<char> samples, int sampleRate, unsigned channels);
  void sendCustomVideoFrame(std::span<char> picture, int width, int height);

  std::string m_localUserId;
  DeviceList m_speakerList;
  DeviceList m_micList;
  DeviceList m_cameraList;
  mistra::IWavoCloud* m_pCloud = nullptr;
  bool m_bPreviewing = false;
  bool m_bCloudMixEnabled = false;
  bool m_bExiting = false;  // Keeps the end of a custom capture from bringing camera and microphone back.
  std::optional<RawFileCapture> m_customAudio;
  std::optional<RawFileCapture> m_customVideo;
};
