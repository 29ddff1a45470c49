#pragma once

#include <QPointer>
#include <QWidget>

#include "lite/application/Brisa/interfaces/camera_types.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/base/uid.h"
#include "lite/framework/edubase/context/event.h"

// The classroom's remote video: one render per user and stream, laid out with the shared screen or the teacher in the
// big view, the teacher's camera floating beside a share, and the others in the side bar. Main thread.
class IUIRemoteVideoRenderController {
 public:
  using StreamType = IZuzVideoRoom::AVStreamType;

  // The frame now in the big view; null when the big view lost the teacher's video.
  struct Evt_BigViewRenderChange : ZuzEvent<"BigViewRenderChange"> {
    QPointer<QWidget> renderFrame;
  };
  // A listener that takes the floating frame sets `handled`, and may set the corner radius.
  struct Evt_TeachearPipStateChange : ZuzEvent<"TeachearPipStateChange"> {
    QPointer<QWidget> renderFrame;
    QPointer<QWidget> hostWindow;
    bool show = false;
    bool handled = false;
    unsigned borderRadius = 0;
  };
  struct Evt_UserDoubleClickedOnVideoRender : ZuzEvent<"UserDoubleClickedOnVideoRender"> {};

  virtual Zuz::RenderMode GetCurrentRenderMode() = 0;
  virtual void SetCurrentRenderMode(Zuz::RenderMode mode) = 0;
  virtual bool IsHasTeacherVideo() = 0;
  virtual void SetShowSmallVideoFrame(bool show) = 0;
  // The frame into which the student's own camera preview goes; null when closed.
  virtual QWidget* OpenSelfLocalVideoRenderForStu(bool open) = 0;
  virtual QWidget* GetHostWidget() = 0;
  virtual void SetBlueProtectedMode(bool on) = 0;
  virtual void SetNightProtectedMode(bool on) = 0;
  virtual void SetSharpenMode(bool on) = 0;
  virtual void SetSuperResolutonMode(int maxHeight) = 0;
  virtual unsigned GetRenderBorderRadius() = 0;
  virtual void SetRenderBorderRadius(unsigned radius) = 0;
  virtual bool IsHasSubVideo() = 0;
  virtual bool IsHasSubScreenVideo() = 0;
  // The key stays the caller's for good: later renders of it are refused.
  virtual void SetCustomRenderFrame(CZuzUID uin, QWidget* frame, StreamType type, unsigned borderRadius,
                                    Zuz::RenderMode mode) = 0;
  virtual void AddRender(CZuzUID uin, StreamType type, bool bind) = 0;
  virtual void RemoveRender(CZuzUID uin, StreamType type) = 0;

 protected:
  ~IUIRemoteVideoRenderController() = default;
};

// A classroom-window part that takes the floating teacher's frame.
class IUIAcceptPIPWinDragDropHostController {
 public:
  virtual void ShowPip(bool show) = 0;

 protected:
  ~IUIAcceptPIPWinDragDropHostController() = default;
};

// The small floating window with the teacher's video beside a share.
class IUIPIPRenderWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/PIPRender/UIPIPRenderWndController.ui";

  struct Evt_PipRenderWinShow : ZuzEvent<"PipRenderWinShow"> {
    bool show = false;
  };

  virtual void ShowPipWin(bool show) = 0;

 protected:
  ~IUIPIPRenderWndController() = default;
};
