#pragma once

#include <QSize>
#include <QTimer>
#include <atomic>
#include <string>

class CAVSdkOperator;
class CVideoRoomCoreController;

// A still picture sent as the camera while the user speaks without sending any video, so that viewers see who it is.
// It stops once a real picture or the audio ends. Main thread.
class CPureAudioPushVideo {
 public:
  CPureAudioPushVideo() = default;
  CPureAudioPushVideo(const CPureAudioPushVideo&) = delete;
  CPureAudioPushVideo& operator=(const CPureAudioPushVideo&) = delete;
  ~CPureAudioPushVideo();

  // True when the placeholder started, or runs on after the check. `force` keeps it beside other pictures.
  bool CheckIfNeedPushVideo(CVideoRoomCoreController& host, CAVSdkOperator& op, const std::string& selfUin, bool force);
  // True when it was stopped.
  bool CheckIfNeedStopPush(CAVSdkOperator& op, bool force);
  void OnEnterRoom();
  bool isPureAudioPushVideoing() const { return m_pushing; }

 private:
  void BuildPicture(const CVideoRoomCoreController& host);
  void Push(CVideoRoomCoreController& host, CAVSdkOperator& op, bool force);

  QTimer* m_timer = nullptr;
  std::string m_picture;  // I420.
  QSize m_pictureSize;
  // Read by the quality pushes on the room's thread.
  std::atomic<bool> m_pushing = false;
  quint64 m_lastCheckTick = 0;
};
