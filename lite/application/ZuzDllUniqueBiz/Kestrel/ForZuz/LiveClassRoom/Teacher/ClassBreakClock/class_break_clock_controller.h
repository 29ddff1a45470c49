#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_break_clock.h"

class CZuzRootWindowWidget;
class QTimer;

// The class-break clock: Idle, Running (a tick every second), TimeUp ("时间到", then it closes five seconds later).
// The clock's window is handed to the video room, which draws it into the outgoing video and, while nothing is shared,
// keeps it off the teacher's screen. Main thread.
class CUIClassBreakClockBtnController : public CUIClassControllerBase, public IUIClassBreakClockBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIClassBreakClockBtnController() override;

  void OnHostFrameWillFirstShow() override;
  void OnContextWillDestory() override;

  // The factor and the scaling applied to the clock's picture before the video room paints it, for a frame of that
  // size and stream type. Exposed for the tests and the benchmark.
  static double ExpectedScaleFor(int width, int height, int streamType, double displayScale, double current);
  static void ScaleClockImage(QImage& image, double scale);

 private:
  void OnClassBreakClockBtnClicked();
  void ShowClockSettingWnd();
  void OnStartClicked();
  void StartClock(const QString& title);
  void initClockWnd(const QString& title);
  void SetRedPointToBtn(bool show);
  void onTimeout();
  void UpdateClockTime();
  void MoveClockWndPosToShareingRect();
  void UpdateClockWinAddtoVideoState();
  void OnVideoFrameSizeChange(const IVideoRoomCoreController::Evt_VideoFrameSizeChange& event);
  void StopClock();

  QPointer<CZuzRootWindowWidget> m_wndSetting;
  QPointer<QWidget> m_wndClock;
  QPointer<QLabel> m_pClockLabel;
  QPointer<QWidget> m_pClassRoomMainAreaWidget;
  QTimer* m_pTimer = nullptr;
  quint32 m_nStartSecs = 0;
  quint32 m_nEndSecs = 0;
  bool m_bCountDown = false;
  bool m_bVoiceHint = false;
  bool m_bAddedToVideoLayer = false;
  double m_ExpectedScale = 1.0;
};
