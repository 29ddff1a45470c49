#pragma once

#include <QLabel>
#include <QPointer>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/handslist/hands_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"

// The teacher's first-generation hands-up area: "举手区" with the on-stage counter above the hands list. The area
// stays hidden, but its model follows the D12 hands-up pushes and answers the other controllers who is on stage.
// The teacher's row actions are sent as hands-up requests (hands_up_actions.cpp); the row changes only when the server
// accepts. Main thread.
class CUIHandsUpController : public CUIClassControllerBase,
                             public IUIHandsUpController,
                             public IVykZuzHandsListCallback {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/handsupcontroller.ui";

  CUIHandsUpController(QWidget* host, QObject* parent);

  void OnInitController() override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  std::vector<HandsUpStu> GetHandsStuUpList() override;
  bool SetStudentOnOrOff(quint64 uin, bool on) override;
  bool IsStageFull() override;
  bool IsOnStage(quint64 uin) override;
  bool IsUinInHandsupList(quint64 uin, bool strict) override;
  int GetSessionID() override { return m_nSessionID; }
  int GetSeq() override { return ++m_nSeq; }
  QString GetUserNameByUin(quint64 uin) override { return m_mapUserName[uin]; }
  void OnSelfReqHandsUpSucceed() override;
  HandsState GetUserHandsupState(quint64 uin) override;
  HandsUpUserItem GetUserHandsUpItem(quint64 uin) override;
  void SetWebHandsupFlag(bool on) override;

  void OnHandsListEvent2(ZuzHandsListCtrl::Event::ListEvent event, const HandsUpItemData* item) override;

  // The D12 hands-up push.
  void OnHandsSCPushForD12(const std::string& body, uint64_t storeSeq);

  // These serve ordinary classes, speak modes and level reports, which nothing routes here yet
  // (hands_up_unrouted.cpp).
  void OnHandsSCPushForZuz(const std::string& body, uint64_t storeSeq);
  void FinishAllAnswer(uint64_t storeSeq);
  void FetchHandsUpList();
  void OnFetchHandsUpListRsp(int code, const std::string& cmd, const std::string& body);
  void CheckPostTimerFetchHandsUpList() {}
  void OnSpeakModeChange(const ISpeakModeCoreController::Evt_SpeakModeChange& event);
  void OnMemberLeaveOrEnter(const IMemberListAndRoleRightCoreController::Evt_OnMemberEnterOrLeaveClassRoom& event) {
    m_mapUserSeq.erase(event.uin);
  }
  void SetHide(bool hide);
  void NotifySelfHandsState(unsigned, int) {}
  void OnAudioRemortMicPeekLevel(const IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel& event);

 private:
  void UpdateStateText();
  bool IsHandsUpPushOutOfDate(quint64 uin, uint64_t storeSeq);
  // For every message that carries a hand: the pushes' change status and call, the fetched lists' entries.
  template <class Message>
  void DealHandsStateChangePush(const Message& message);
  template <class Rows>
  void TakeFetchedList(const Rows& rows);
  void CheckMemberInfoDataFields(HandsUpItemData& data);
  void NotifyStuHandsState(quint64 uin, unsigned state, bool answerSwitch);

  void OnLiveQosChanged(const IClassRoomOperateLimiterForTeacherCoreController::Evt_LiveQosChanged& event);
  void OnAudioRecvBufferStatic(const IVideoRoomCoreController::Evt_AudioRecvBufferStatic& event);
  void OnUserNetQualityChange(const IVideoRoomCoreController::Evt_UserNetQualityChange& event);
  void OnEvt_AVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  // A speaker's microphone level, doubled and capped at 100, on the row and the stage list.
  void ApplyMicPeekLevel(const CZuzUID& user, int level);
  void UpdateMicPeekLevelTimeout();

  // The teacher's actions.
  struct PendingAction {
    quint64 uin = 0;
    HandsState stateOnSuccess = HandsNone;
    unsigned subCmd = 0;
    QString operation;
  };
  void SendAction(void (*send)(CCoreClassControllerBase*, uint64_t, const Zuz::Net::CSReplyCallBack&),
                  PendingAction action);
  void OnUpdateMemberStateRsp(int code, const std::string& cmd, const std::string& body, const PendingAction& action);
  void OnClearAllOnStateRsp(int code, const std::string& cmd, const std::string& body);
  void AddQualitySample(bool accepted, unsigned subCmd, int code, int result);

  int m_nFetchInterval = 8;  // Seconds; nothing polls yet.
  bool m_bHandsUpSpeakMode = false;
  int m_nSessionID;
  int m_nSeq = 0;
  QPointer<QLabel> m_pHandsNumber;
  QPointer<CVykZuzHandsList> m_ListLogic;
  std::map<quint64, unsigned> m_mapUserSeq;
  std::map<quint64, QString> m_mapUserName;
  unsigned m_nMaxStageCount = 1;
  std::map<quint64, uint64_t> m_mapPushStoreSeq;
  int m_nSelfHandsState = 0;
  std::map<quint64, qint64> m_mapMicPeekTick;  // Milliseconds of the last level.
  bool m_bWebHandsup = false;
};
