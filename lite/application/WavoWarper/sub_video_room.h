#pragma once

#include <QObject>
#include <functional>

#include "rtc/sdk/wavo/cpp/wavo_cloud.h"

// A second room, on a sub cloud. Its errors, its users' video and their frames go to the host as if they were the
// main room's. Main thread, except for the frames.
class CWavoSubVideoRoom : public QObject, public mistra::IWavoCloudCallback, public mistra::IWavoVideoRenderCallback {
 public:
  CWavoSubVideoRoom(mistra::IWavoCloudCallback* hostCallback, mistra::IWavoVideoRenderCallback* hostRenderCallback)
      : m_pHostCallback(hostCallback), m_pHostRenderCallback(hostRenderCallback) {}

  // False while an earlier room, entered or not, has not been left.
  bool EnterSubVideoRoom(mistra::IWavoCloud* pHost, const mistra::WavoParams& params, std::function<void()> onEntered);
  void ExitRoom();
  // Null outside a sub room.
  mistra::IWavoCloud* GetCloud() const { return m_wavoSubCloud; }

  void onError(mistra::VykMistraError code, const char* message, void* extraInfo) override;
  void onEnterRoom(int result) override;
  void onExitRoom(int reason) override;
  void onUserVideoAvailable(const char* userId, bool available) override;
  void onUserSubStreamAvailable(const char* userId, bool available) override;
  void onConnectionLost() override;
  void onTryToReconnect() override;
  void onConnectionRecovery() override;
  void onRenderVideoFrame(const char* userId, mistra::WavoVideoStreamType type, mistra::WavoVideoFrame* frame) override;

 private:
  void ReceiveFramesOf(const char* userId);

  mistra::IWavoCloud* m_pHost = nullptr;
  mistra::IWavoCloudCallback* const m_pHostCallback;
  mistra::IWavoVideoRenderCallback* const m_pHostRenderCallback;
  mistra::IWavoCloud* m_wavoSubCloud = nullptr;
  std::function<void()> m_fnOnEntered;
};
