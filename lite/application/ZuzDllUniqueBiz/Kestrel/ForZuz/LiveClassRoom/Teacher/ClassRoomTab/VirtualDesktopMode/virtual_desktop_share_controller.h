#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <atomic>
#include <mutex>
#include <string>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/framework/edubase/platform/hwnd.h"

// The virtual desktop. Behind every other window a picture window fills the area of the host widget; the classroom
// window is maximised, kept on top and cut open there; a rectangle share captures the area, and a frame hook keeps
// the picture, the windows and the classroom in place (frame_hook.cpp). A translucent window over the area carries a
// whiteboard.
//
// Main thread, except the frame hook, which runs on the SDK's encoding thread and reads only `m_snapshot`.
class CUIVirtualDesktopShareController : public IUIVirtualDesktopShareController, public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIVirtualDesktopShareController() override;

  bool StartShare() override;
  bool IsStartedState() override { return m_bStarted; }
  void OnStartSucceed() override;
  void StopShare() override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;

 private:
  // What the frame hook needs of the main thread's state, kept current by the main thread.
  struct Snapshot {
    bool started = false;
    QRect sharing;         // Logical, global.
    QRect screen;          // Of the screen under the area, logical.
    qreal pixelRatio = 1;  // Of that screen.
    uint64_t background = 0;
    uint64_t mainWindow = 0;
    bool mainMinimized = false;
  };

  void UpdateSharingRect();
  void CreateWboardAndTools();
  void PublishSnapshot();
  void RemoveFrameHook();

  // The frame hook and what it posts.
  void OnFrame(void* i420, int width, int height, int streamType);
  void SweepWindows(const Snapshot& state, const QRect& screen);
  void KeepBackgroundInPlace(uint64_t background);
  void Unzoom(uint64_t window, const QRect& area);

  QPointer<QStackedWidget> m_pWoboardTopMostWin;
  QPointer<CZuzWBoardCtrl> m_whiteboard;
  QPointer<QLabel> m_ptrVirtualDesktopBackgroundWin;
  bool m_bStarted = false;
  QRect m_rcSharing;
  CZuzHwnd m_hSelfMainWnd;
  std::string m_strLastImageBuffer;    // Encoding thread; an I420 picture of m_keptSize.
  QSize m_keptSize;                    // Encoding thread.
  std::atomic<int> m_nFrameIndex = 0;  // Encoding thread, after StartShare reset it.
  bool m_bBackgroundWinShown = false;

  std::mutex m_snapshotMutex;
  Snapshot m_snapshot;  // Guarded by m_snapshotMutex.
};
