#pragma once

#include <QLabel>
#include <QMargins>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"
#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/courseware_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/recent_open_files.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/framework/edubase/platform/hwnd.h"

class QAbstractButton;
class QTimer;

// Turns the courseware's pages by the wheel and the arrow, space and return keys on the whiteboard over it, letting
// every event through.
QObject* NewPagingFilter(QObject* owner, QPointer<CPPTRootOperator> root);

// How the courseware on the page was opened.
enum PPTShareType : int {
  PPTShareType_None = 0,
  PPTShareType_Office = 1,
  PPTShareType_PPTViewer = 2,
  PPTShareType_ZoqDocOrPDF = 3,
  PPTShareType_Keynote_MacOnly = 4,
};

// Page 1 of the teacher's tabs. The teacher opens a Keynote or Pages file, a PDF or an online document; the page goes
// from its start page to the courseware, whose picture and whiteboard strokes are shared into the class video while
// the tab is in front. Opening is in opening.cpp, the share in sharing.cpp, the play-window watch in
// play_window_watch.cpp. Main thread, except the three capture callbacks, which the capture thread calls.
class CUIClassRoomPPTShareTabPageControllerForZuz : public IUIClassRoomPPTShareTabPageControllerForZuz,
                                                    public CUIClassControllerBase,
                                                    public IPPTRootOperatorCallBack {
 public:
  enum TimerId : unsigned { TIMER_ID_CHECK_OPEN_TIME_OUT = 1, TIMER_ID_CHECK_PLAY_WND = 2 };

  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIClassRoomPPTShareTabPageControllerForZuz() override;

  // IPPTRootOperatorCallBack
  void OnOpenStateChange(ZuzPPT::State state, QString message, int32_t number) override;
  void OnPPTWndClosed() override;
  void OnPPTWndActivited() override;
  void OnGetPPTCurrentPage(int32_t page, int32_t count) override;
  void OnH5PPTGetTitle(const QString& title) override;
  void OnRequestSetWBoardMargin(QMargins margins) override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnUnInitController() override;
  void OnContextWillDestory() override;

 private:
  using Tabs = IUIClassRoomTabControllerForTeacher;
  using Room = IVideoRoomCoreController;

  // The page, built once it first shows.
  void BuildPage();
  void ShowPage(QWidget* page);
  void ShowLoading();
  void StopLoading();
  QWidget* Page(const char* name) const;
  void OnPPTTransparentBtnClicked(int button);

  // Choosing a file.
  void OnClickAddPPTFile(bool officeMode);
  void OnClickAddPDFFile();
  void OnClickOpenZoqDocFileBtn();
  void OnDropFile(const QString& path);
  void OnRequestOpenRecentFile(const IUIRecentOpenFileRecordController::Evt_RequestOpenFile& event);
  void OnAutoTestOpenFile(Zuz::AutoTestUtil::CZuzAutoTestServer::Evt_RequestStartPPTFileShare& event);
  void ShowSetPPTPathWnd(QWidget* parent);

  // The ways of opening.
  void StartOpenPPT(const QString& path);
  void StartTryKeynote();
  void StartTryOpenOfficePPT();
  void StartTryOpenPPTViewer();
  void StartTryOpenWebPDF(const QString& path);
  void StartTryOpenWebDoc();
  void TryOpenWithOfficeCom();
  void TryOpenWithOfficeCmd();
  void TryOpenWithPPTViewer();
  void OnAllDone();
  void RestorePPTUI();
  void FailOpen();
  void OnTimer(unsigned id);
  void AddRecentFileRecord();
  void AddFileRecord(const QString& raw, const QString& extra);

  // The share into the class video.
  void ResumeShare();
  void StopPPTShare();
  void DoStartPPTVideo();
  void DoStopPPTVideo();
  void AddWBoardLayerToVideo();
  void RemoveWBoardLayerFromVideo();
  void Signal_OnWBoardOpenOrEnableChagne(bool open, bool enable);
  void SetWhiteBoardWidgetMarginByPointInPixcel(QPoint offset);
  void ComposeSharePixmap();
  void OnTeacherTabSwitch(const Tabs::Evt_OnTabSwitch& event);
  void OnAVStateChange(const Room::Evt_AVStateChange& event);
  void OnTeacherToolbarExitBtnClicked(IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event);
  void OnTeacherEndClass(const IUIClassRoomController::Evt_RequestClassOverOK& event);
  bool HasPlayWindow() { return m_PPTOperator && m_PPTOperator->GetPPTPlayWnd() != 0; }

  // The play-window watch.
  void CheckPPTPlayWndStateAndFixIt();

  QString m_currentPPTFile;
  int m_lastOpenState = ZuzPPT::INVALID;
  QPointer<CPPTRootOperator> m_PPTOperator;
  PPTShareType m_PPShareType = PPTShareType_None;
  QPointer<QStackedWidget> m_PPTTabPage_StackWidget;
  QPointer<QWidget> m_pagePPTLoadingFrame;
  QPointer<QLabel> m_PPTLoadingText;
  QPointer<QMovie> m_pGifLoadingGrayAni;
  QPointer<ZuzPPTWndModleCtrl> m_pPPTTransparentPlayFrame;
  QPointer<QWidget> m_pagePPTTransparentPlay;
  QPointer<QVBoxLayout> m_transparentPlayLayout;
  QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> m_ptrWhiteTool;
  QPointer<CZuzWBoardCtrl> m_ptrWhiteBoardLayer;
  QPointer<QAbstractButton> m_viewerBtn;
  QPointer<QObject> m_pagingFilter;
  int m_openTimeoutRetryCount = 0;
  CZuzHwnd m_hPlayWnd;
  uint32_t m_lastPlayWndResetTick = 0;
  uint32_t m_RecentlyResetPPTPlayWnd_1_Count = 0;
  QTimer* m_checkOpenTimer = nullptr;
  QTimer* m_checkPlayWndTimer = nullptr;
  // Composed on the main thread, copied by the capture thread.
  QPixmap m_sharePixmap;
  std::mutex m_sharePixmapLock;
};
