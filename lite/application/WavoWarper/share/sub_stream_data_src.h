#pragma once

#include <condition_variable>
#include <thread>

#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/application/WavoWarper/share/vod_player.h"
#include "lite/application/WavoWarper/shared_state.h"

enum SubStreamState : int { Sate_Stoped = 0, Sate_ScreenCapture = 1, State_MediaFile = 2 };

inline constexpr QSize g_MaxSubStreemPicSize(2560, 1440);

// The pictures of a share: a thread pulls them from the client, fits them to the encoder and converts them to I420.
// Started and stopped on the main thread.
class CZuzSubStreamDataSrc : public IVykVodPlayerDataCallback, public IVykVodPlayerEventCallback, public QObject {
 public:
  using CaptureSource = IZuzVideoRoom::IZuzVideoCaptureCallback;

  ~CZuzSubStreamDataSrc() override;

  // While a share runs this only changes its source and rate.
  void StartScreenCaputre(CaptureSource* source, int fps);
  // The stops wait for the pull thread. Events are handled while it is in the source, which may need the main thread.
  void StopScreenCapture();
  bool StartMediaFileCapture(const char* path, CaptureSource* source, bool skipFileCheck);
  void StopMediaFileCapture();

  SubStreamState GetCurState() const { return m_state; }
  IVykVodPlayer* GetMediaFilePlayer() const { return m_pVodPlayer; }
  void MuteMesiaPlayBack(bool mute) { m_bMuteMediaPlayback = mute; }

  void onVodPlayerStarted(uint64_t duration) override;
  void onVodPlayerProgress(uint64_t position) override { m_mediaProgressMs = position; }
  void onVodPlayerError(int code) override;
  void onVodPlayerStoped(int reason) override;
  int onVodVideoFrame(mistra::WavoVideoFrame& frame) override;
  int onVodAudioFrame(mistra::WavoAudioFrame& frame) override;

  // The main thread assigns the functions under the mutex; no frame is handed on while it holds it.
  std::recursive_mutex m_callbackMutex;
  std::function<void(bool failed, int code)> m_fnOnError;
  std::function<void(bool started)> m_fnOnStateChanged;
  std::function<void(mistra::WavoVideoFrame&)> m_fnOnVideoFrame;
  std::function<void(mistra::WavoAudioFrame&)> m_fnOnAudioFrame;

  std::atomic<int> m_fps = 15;
  std::atomic<uint64_t> m_mediaDurationMs = 0;
  std::atomic<uint64_t> m_mediaProgressMs = 0;
  Locked<QSize> m_lastSentSize;
  Locked<QSize> m_lastCapturedSize;

 private:
  void CreateOrDestoryVodPlayer(bool create);
  void ReportState(bool started);
  void SetStopped();
  // False if a share was started meanwhile.
  bool JoinPullThread();

  // On the pull thread.
  void PullUntilStopped();
  void onScreenRequestVideoFrame(mistra::WavoVideoFrame& frame);
  // Leaves the frame as it is when the source gives no usable picture.
  void doScreenRequestVideoFrame(mistra::WavoVideoFrame& frame);
  // The picture with a size that the encoder takes, or an empty one.
  IZuzVideoRoom::CRGBVideoFrameBuffer FitToEncoder(const IZuzVideoRoom::CRGBVideoFrameBuffer& picture);

  std::atomic<SubStreamState> m_state = Sate_Stoped;
  std::atomic<CaptureSource*> m_pCapImpl = nullptr;
  std::thread m_pullThread;
  std::atomic<bool> m_bPulling = false;
  std::atomic<bool> m_bInCapture = false;
  std::mutex m_pauseMutex;
  std::condition_variable m_stopped;
  std::vector<uint8_t> m_scaleBuffer;

  IVykVodPlayer* m_pVodPlayer = nullptr;
  QString m_MediaFile;
  bool m_bUseCapImpl = false;
  bool m_bSkipFileCheck = false;
  bool m_bMuteMediaPlayback = false;
};
