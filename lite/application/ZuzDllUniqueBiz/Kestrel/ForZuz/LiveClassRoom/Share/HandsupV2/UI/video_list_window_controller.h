#pragma once

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <map>

#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"
#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"

// The floating window of the users on stage, or invited there. Each has a tile: the camera video or a round head
// image, a name strip whose microphone follows the level, the invitation text until a stream comes, and on hover the
// mute and send-down buttons. Whoever has the teacher right may mute everybody and end the stage for all. Two
// watchdogs report and, after 70 seconds, send down invited users whose streams never arrive. Main thread.
class CUIHandsUpV2VideoListWinController : public IUIHandsUpV2VideoListWinController, public CUIClassControllerBase {
 public:
  // One listed user. A copy refers to the same widgets and sees them go.
  struct HandsListItemData {
    QString m_strUin;
    QPointer<QWidget> m_ptrRoot;
    QPointer<QWidget> m_ptrVideoRenderParent;
    QPointer<QWidget> m_ptrItemCtrlRoot;
    QPointer<QLabel> m_ptrHeadBackgroundImageCtrl;
    QPointer<CZuzUrlImageRoundView> m_ptrHeadBackgroundImageCtrl_UrlRoundView;
    QPointer<QWidget> m_ptrOperatorFrame;
    QPointer<QToolButton> m_ptrMuteMicBtn;
    QPointer<QToolButton> m_ptrHandsDownBtn;
    QPointer<QWidget> m_ptrUserInfoStackPanel;
    QPointer<QToolButton> m_ptrUserMicStateCtrl;
    QPointer<CWaveDelegate> m_ptrUserMicStateCtrl_Delegate;
    QPointer<QLabel> m_ptrUserNameStatic;
    QPointer<QLabel> m_ptrInviteText;
    QPointer<CUIHandsUpV2VideoListWinController> m_ptrHost;
    Details m_details;
    bool m_bHasAudio = false;
    bool m_bHasRender = false;
    bool m_bMicMuted = false;
    quint64 m_nInviteTick = 0;

    // Builds the content once; true when it did.
    bool InitItemOnce(const QString& key, CUIHandsUpV2VideoListWinController* controller);
    void SetName(const QString& name);
    void SetMuteState(bool muted);
    void UpdateShowCameraViewByHandupExtState(bool hasRender);
    void RemoveItem();
    void OnMuteBtnClicked(CUIHandsUpV2VideoListWinController* controller, const QString& key);
    void OnHandsDownBtnClicked(CUIHandsUpV2VideoListWinController* controller, const QString& key);
  };

  explicit CUIHandsUpV2VideoListWinController(QWidget* host, QObject* parent = nullptr)
      : CUIClassControllerBase(host, parent) {}

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  void AddHandsupWhenHasVideoOrAudioOrInvite(const QString& key, const Details& details, QWidget* render, bool hasAudio,
                                             bool videoOn, bool audioOn) override;
  void ShowCameraView(const CZuzUID& user, QWidget* render) override;
  void RemoveHandsupVideoRender(const QString& key, bool force, bool unused, const QString& toast) override;
  void UpdateRemortMicPeekLevel(const CZuzUID& user, int level) override;
  int TeaGetVideoIndexForListWindow(quint64 uin) override;
  bool IsStudentInList(const QString& key) override { return m_mapHandsListItems.contains(key); }
  bool GetHandDetailInViewByUin(const QString& key, Details& details) override;
  void GetUinSetInHandupViewList(std::set<QString>& keys) override;

  void RemoveUserFromUIList(const QString& key, const QString& toast);
  bool OnUpdateUserViewWhenStateChange(const Details& details, const QString& key);
  void OnUserMuteStateChange(const QString& key, bool muted);
  void UpdateAllMuteBtnState();
  bool IsSelfHaveTeacherRight();
  bool GetSelfIsTeacher();
  bool UserNoVideoAndAudio(quint64 uin);
  void SendLetStudentDownRequestAndRemoveStudentFormList(quint64 uin, bool showToast);
  void UpdateSelfWinSizeAndShowState();

 private:
  using Item = HandsListItemData;

  void InitHandupItemWin(Item& item, const QString& key);
  void SetHandsDownBtnUIWithPng(Item& item);
  void ShowOperatorUIItems(Item& item);
  // The key under which the list knows a remote user whom the SDK names.
  QString KeyOf(const CZuzUID& user);
  static bool IsOwnKey(const QString& key);

  void UpdateTeacherRightButtonsVisiability();
  void UpdateSpeakingSummaryText();
  void OnTeaClickMuteAllMicBtn();
  void OnModeSwitch();
  void OnBeforeClose(bool* cancel);
  bool FilterHostEvent(QEvent* event);
  void OnHandsUpStateChange(const IHandsUpV2CoreController::Evt_ZuzUserHandsUpV2StateChange& event);
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnStreamTimeStampChange(const IVideoRoomCoreController::Evt_StreamTimeStampChange& event);

  void CheckSpeakingWithoutStream(const QString& key);
  void CheckInvitedWithoutStream(const QString& key, const Item& copy);
  bool StillWithoutStream(const QString& key, const Item& looked, quint64 since);

  std::map<QString, Item> m_mapHandsListItems;
  std::map<QString, QPointer<QWidget>> m_mapWaitingRenders;
  std::map<QString, bool> m_mapWaitingAudio;
  QPointer<QToolButton> m_MuteAllMicBtn;
  QPointer<QToolButton> m_BigModeOrSmallModeBtn;
  QPointer<QLabel> m_SpeakerSummaryText;
  CZuzEventFilterDelegate m_hostFilter;
  bool m_bResizeUpdatePending = false;
  quint64 m_nLastModeSwitchTick = 0;
};
