#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <optional>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"

class QComboBox;

// Page 0 of the teacher's tabs: shares an area, the last area, the full screen or one window. While a share runs the
// classroom is in its share layout, a frame marks the area, and leaving the tab pauses the share until it comes back.
//
// The sources split by topic: the page and the share's life here, the options and the window's placement in
// options.cpp, the window share in window_share.cpp.
class CUIClassRoomScreenShareTabPageController : public CUIClassControllerBase,
                                                 public IUIClassRoomScreenShareTabPageController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  // Deletes the windows that it made without a parent.
  ~CUIClassRoomScreenShareTabPageController() override;

  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostFrameDestory() override {}

  // The last area kept for a desktop of this size; empty when none is.
  static std::optional<QRect> ReadLastRect(QSize desktop);
  static void WriteLastRect(QSize desktop, const QRect& area);

 private:
  using Room = IVideoRoomCoreController;

  void OnRectModeBtnClick();
  void OnShareScreenUseLastRectBtnClick();
  void OnFullScreen();
  void OnWindowFollow() { PopupCommonWindowShareMenu(); }
  void OnVirtualDesktopBtn();

  void OnClassRoomTabSwitch(const IUIClassRoomTabControllerForTeacher::Evt_OnTabSwitch& event);
  void OnUserChooseShareRectFinished(const IUIScreenShareChooseWndController::Evt_OnUserChooseFinished& event);
  void OnUserChooseShareingRectChange(const IUIScreenShareingRectController::Evt_OnScreenShareRectChange& event);
  void OnAVStateChange(const Room::Evt_AVStateChange& event);
  void OnExitCurrentShareClicked(IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event);
  // The toolbar's sticker: a chosen picture at the shared area's top-right corner.
  void OnToolBarItemClicked(const IUITopTeacherToolbarControlle::Evt_ToolBarItemClicked& event);
  void OnClassOver();
  bool OnGuideButtonEvent(QEvent* event);

  bool HasScreenCaptureAccess();
  void AVStartShareScreenRect(QRect* rect, CZuzHwnd hwnd);
  void ShowShareingWnd(QRect* rect);
  IUIScreenShareingRectController* CreateScreenShareingWnd(QRect* rect);
  void SaveShareRectToLastSelectRectConfig();
  void UpdateLastShareRectButtonState();
  void PostStartShare();
  void PauseShare() { RestoreUI(); }
  void RestoreUI();
  void StartCameraOperation();
  // The virtual desktop's own page, or the choice of the ways to share.
  void ShowVirtualDesktopShareArea(bool show);
  void UpdateMoreClearTips(const QRect* rect);
  // The full-screen area: the primary screen's available part, inset at the left, top and right.
  std::optional<QRect> FullScreenRect() const;
  static QSize DesktopSize();

  // Options and placement.
  void SetUpOptions();
  void OnCameraOperationChanged(int index);
  void OnCameraStateChange();
  void OnScreenCapModeChanged(int index);
  void MoveMainWinToBestPos(int delayMs);
  void PlaceMainWindow();

  // Window share.
  void PopupCommonWindowShareMenu();
  void OnCommonWindowShareMenuClick(CZuzHwnd window);
  void OnStartWinShareClick();

  // Looks the controller up, or builds its window from the description first; a window without a parent is kept
  // in `m_madeWindows`.
  template <class Interface>
  Interface* FindOrCreate(QWidget* parent = nullptr);

  QRect m_rcShare;
  bool m_isShareing = false;
  bool m_isVirtualDesktopShare = false;
  int m_nShareType = 0;
  CZuzHwnd m_hShareWnd;
  QPointer<QAbstractButton> m_pShareScreenUseLastRectBtn;
  QPointer<QAbstractButton> m_pShareScreenLastRectGuidBtn;
  QPointer<QWidget> m_pShareScreenLastRectParentWidget;
  QPointer<QLabel> m_pScreenShareMoreClearTips;
  QPointer<QWidget> m_pWindowChooseWnd;
  QPointer<QComboBox> m_pCameraOperationComboBox;
  QPointer<QComboBox> m_pScreenCapModeComboBox;
  int m_nSavedCameraOperation = 0;
  int m_nWindowShareMode = 0;
  std::vector<QPointer<QWidget>> m_madeWindows;
};
