#pragma once

#include <QAbstractButton>
#include <QDropEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStackedWidget>
#include <memory>

class QTimer;

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/WebVideoCapture/web_video_capture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

// The sources split by topic: the page, the file and web shares here, the local RTMP server in rtmp_server.cpp.
// The media tab: page 0 offers the file and URL cards and the recent files, page 1 shows the played video. On the
// real-time room every file plays in the client's player page, whose picture and sound the room sends.
class CUIClassRoomVideoFileShareTabPageController : public CUIClassControllerBase,
                                                    public IUIClassRoomVideoFileShareTabPageController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUIClassRoomVideoFileShareTabPageController() override;

  void OnHostFrameWillFirstShow() override;
  void OnHostFrameDestory() override;
  void OnClassRoomVideoRoomReady(unsigned videoRoomId) override;

  bool StartShare(const QString& path) override;
  void RestoreUI() override;
  QString GetLastMediaFile() override { return m_strLastMediaFile; }

  bool CanControlVideo(bool webOnly) override;
  float GetVideoDurationSecond() override;
  float GetVideoPosSecond() override;
  bool SetVideoPosSecond(float seconds) override;
  bool IsVideoPaused() override;
  bool SetVideoPausedOrPlay(bool pause) override;
  bool SetVideoPlaybackRate(float rate) override {
    return WebControllable() && m_pWebVideoCapture->SetVideoPlaybackRate(rate);
  }
  bool SetVideoRotate(int angle) override { return WebControllable() && m_pWebVideoCapture->SetVideoRotate(angle); }
  QList<AudioTrackItem> GetAudioList() override {
    return WebControllable() ? m_pWebVideoCapture->GetAudioList() : QList<AudioTrackItem>{};
  }
  bool SelectAudioTruckById(unsigned id) override {
    return WebControllable() && m_pWebVideoCapture->SelectAudioTruckById(id);
  }

 private:
  bool StartShareByWebPage(QString input);
  // Whether the file's whole suffix is one of the audio suffixes.
  static bool IsFileEndWithAudioType(const QString& path);
  void OnWebShareResult(bool started, const QString& text, const QString& input, const QString& address,
                        const QString& localPath);
  // The bar under the web player's picture: with rotation unless an audio file plays.
  void ShowWebOperatePanel(const QString& address, const QString& localPath);
  IUIMediaFilePlayCtrlController* PlayControl() {
    auto* panel = TryFindController<IUIMediaFilePlayCtrlController>();
    ZUZ_CHECK_AS(SafePointerCheck, panel, "pMediaCtl");
    return panel;
  }
  void SwitchToShareUI();
  void PauseShare(bool isNetStream);
  void StopVideoShare(bool clearPlayList);
  void OnClickAddMediaFile();
  void OnClickAddVideoUrlBtn();
  void AcceptUrl();
  void OnFileDropped(QDropEvent& event);

  // The whiteboard over the played video.
  void SetUpRenderWidget();
  void EnableWboardAndTools(bool enable, bool clearWhenDisable);
  void OnWhiteboardOpenOrEnable(bool open, bool enabled);
  void UpdateWboardAsRenderRect();

  // The local RTMP server, to which streaming software on this machine or the local network pushes.
  void CheckIfNeedDownloadRtmpSvrPlugin();
  void OnClickOpenRtmpPage(const QString& exe);
  void OnRtmpSwitchClicked(const QString& exe, QPointer<QAbstractButton> copyButton);
  void HandleRtmpSvrOutputInfo();
  void HandleRtmpSvrLine(const QByteArray& line);
  void SetRecoverRtmpPanelVisible(bool visible);
  int GetAvailablePort();
  bool IsPortAvailable(int port);
  static QString GetCurIPAddress();
  static QString RtmpServerProgram(const QString& pluginFolder);
  // Asks whether to start the server again that was on when the teacher last left it.
  void OfferToRestoreRtmp();
  // Plays the input once more through the room's own player, after the page could not decode it.
  void ReplayWithoutWebDecoding(const QString& input);
  void HideLoading();

  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnTeacherTabSwitch(const IUIClassRoomTabControllerForTeacher::Evt_OnTabSwitch& event);
  void OnTeacherToolbarBtnClicked(IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event);

  bool WebControllable() { return m_pWebVideoCapture && m_pWebVideoCapture->CanControlVideo(false); }
  CAVSdkOperator* Operator() {
    auto* room = TryFindController<IVideoRoomCoreController>();
    return room ? room->GetSDKOperatorNN() : nullptr;
  }
  bool OnMediaTab() {
    auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
    return tabs && tabs->GetCurrentTab() == IUIClassRoomTabControllerForTeacher::TabMediaFileShare;
  }

  QPointer<QStackedWidget> m_theStackedWidget;
  QPointer<QWidget> m_MediaRenderWidget;
  bool m_bIsSharing = false;
  bool m_bIsPlayingNetStream = false;
  QString m_strLastMediaFile;
  QString m_strCurWebPageInput;
  qint64 m_llLastPlayPos = 0;
  std::unique_ptr<CWebVideoCapture> m_pWebVideoCapture;
  QStringList m_playList;
  int m_nPlayListIndex = 0;
  int m_nLoadingWndId = 0;
  QPointer<QAbstractButton> m_ptrAddVideoFileBtn;
  QPointer<QAbstractButton> m_ptrAddVideoUrlBtn;
  QPointer<CZuzRootWindowWidget> m_urlInputRootWin;
  QPointer<QRadioButton> m_pageRadioBtn;
  QPointer<QRadioButton> m_videoRadioBtn;
  QPointer<QLineEdit> m_urlInputLine;
  QPointer<QAbstractButton> m_ptrRtmpSvrBtn;
  QPointer<QAbstractButton> m_ptrOpenSvrBtn;
  QPointer<CZuzRootWindowWidget> m_rtmpRootWindow;
  QPointer<QLineEdit> m_rtmpShareLine;
  QPointer<QProcess> m_rtmpProcess;  // A child of m_rtmpRootWindow.
  QByteArray m_rtmpOutput;           // The server's output after its last whole line.
  bool m_bRtmpSvrStreaming = false;
  QPointer<CZuzWBoardCtrl> m_ptrZuzWboardCtrl;  // A child of m_MediaRenderWidget.
  QTimer* m_pWboardRectTimer = nullptr;
};
