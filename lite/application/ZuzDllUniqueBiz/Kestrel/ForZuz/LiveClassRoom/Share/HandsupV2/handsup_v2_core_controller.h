#pragma once

#include <QPointer>
#include <QTimer>
#include <map>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/eduproto/proto/handupv2_handup_push.pb.h"
#include "lite/application/eduproto/proto/handupv2_handup_srv.pb.h"

class CZuzMsgBoxWidget;
class IUIHandsUpV2VideoListWinController;
namespace Json {
class Value;
}

namespace ZuzHandupV2 {
// The lower-case MD5 text of the uin's decimal form: how the service names users to students.
QString getUinMd5(quint64 uin);
}  // namespace ZuzHandupV2

// The classroom's hands-up, for teacher and student alike. The service decides every state; this sends operations,
// takes states from replies, pushes and polls, drops what is older than what it applied, and fires the two hands-up
// events. Main thread; timers and replies die with the controller.
//
// core.cpp holds the push, the merge of lists and the room state; teacher.cpp the teacher's operations and poll;
// student.cpp the student's own operations, heartbeat, poll and reaction to the own state; speaking.cpp the
// student's devices on stage.
class CHandsUpV2CoreController : public CCoreClassControllerBase, public IHandsUpV2CoreController {
 public:
  // Where a list came from.
  enum ListSource : int { kPolled = 1, kPushed = 2 };

  // The teacher's record of a student invited or agreed to.
  struct TeacherInviteStudentInfo {
    Dev_Opt cameraOpt = zuz_handup::DEVOpt_CLOSE;
    qint64 inviteTimeMs = 0;  // Server time of a successful invitation.
    bool invitedByTeacher = true;
  };

  CHandsUpV2CoreController() = default;

  void OnInitController() override;
  void OnContextWillDestory() override { m_bContextWillDestroy = true; }

  // Teacher.
  void TeacherSetUserHandsState(quint64 uin, Handup_Opt opt, Completion done) override;
  void TeacherSetUserHandsStateDetail(Handup_Opt opt, const std::vector<QString>& uins, bool forAllStu, bool forAllTea,
                                      qint64 topIndex, Dev_Opt micOpt, Dev_Opt cameraOpt, Completion done) override;
  void TeacherInviteUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo, Completion done) override;
  void TeacherSetRoomHandsUpState(bool on, Completion done) override;
  void TeacherAgreeUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo, Completion done) override;
  void TeacherLetStudentDown(const QList<QString>& uins, Completion done) override;
  bool GetHandsUpUserInfo(quint64 uin, User_Handup_State& state, bool& noMic, bool& noCamera) override;
  bool GetStudentHandsupOrInviteTypeInfo(quint64 uin, bool& byRaisedHand, bool& withVideo) override;

  // Student.
  void StudentSelfRequestHandsupOrDown(bool up, const QString& reason, Completion done) override;
  void StudentSetSelfMicMuiteState(bool mute, Completion done) override;
  bool GetHandupV2ButtonStatus(zuz_handup::RoomRollCallCfg& cfg) override;
  void StudentSelfHandsDown() override;
  bool CanHandupStu() override;

  // Displays a user state; `english` gives the enum's name.
  static QString strGetStuHandupState(int state, bool english);
  unsigned GetUserUidType(quint64 uin) const;

 private:
  using ReplyHandler = std::function<void(int code, const zuz_handup::ResHeadInfo&)>;
  using StudentReply =
      std::function<void(int code, const nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv::UserHandUpOptRes&)>;

  // core.cpp
  void OnHandupPush(const std::string& body, const std::string& traceId);
  // A room id of 0 counts as this room's.
  bool IsOtherRoom(quint64 roomId, const char* subCommand, const std::string& traceId);
  void ReportRoomMismatch(quint64 roomId, const char* subCommand, const std::string& traceId);
  void NotifyStudentsStateChanged(const google::protobuf::RepeatedPtrField<zuz_handup::UserHandupInfo>& list,
                                  qint64 updateTime, bool forTeacher, ListSource source, const std::string& traceId);
  void NotifyRoomHandsStateChangeByCurrentRoomCfg();
  void OnClassStatePush(bool begun);
  void SetCommonRequestHead(zuz_handup::AuthHeadInfo* head) const;
  void reportTeaOrStuOperator(bool isTeacher, const Json::Value& optusers, const std::string& traceId, bool forAllStu,
                              int opt) const;
  void ReportLivePlay(const QString& key, const Json::Value& data) const;
  IUIHandsUpV2VideoListWinController* VideoListWindow(bool create) const;
  // Hands the box's end to the handler once, while this controller lives: the pressed button's id, or 0 when the
  // box closed without one, as when its count-down ran out, which calls no box callback. The handler tells by the
  // box whether this controller still held it or had dropped it meanwhile.
  void WhenBoxEnds(const QPointer<CZuzMsgBoxWidget>& box,
                   std::function<void(const CZuzMsgBoxWidget* box, unsigned result)> handler);
  bool RoomHandsUpOn() const;
  // The hands-up check's result as callers get it: 255 for a request that brought no reply.
  static int CallerCode(const Zuz::Debug::ReplyCheck& check);

  // teacher.cpp
  void TeacherQueryHandsupStateLoop();
  void OnTeacherListReply(const nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv::AdminQueryUserHandupListRes& reply,
                          const std::string& traceId);
  void OnTeacherSetStateReply(Handup_Opt opt, const std::vector<QString>& uins, bool forAllStu, Dev_Opt micOpt,
                              Dev_Opt cameraOpt, const std::string& traceId);
  void StartTeacherPoll();
  void FetchRollCallConfig();
  void TeaHandleHandStateChange(User_Handup_State state, const QString& uin, const zuz_handup::UserBaseInfo& baseInfo,
                                const QString& optReason);
  void TeaShowTipsForStudentTimeoutOrRefused(const QString& uin, const QString& nickName);

  // student.cpp
  // False when the operation was not sent.
  bool StudentHandUpOptDetail(Handup_Opt opt, bool needOpenCamera, bool isMuitMic, const QString& strReason,
                              StudentReply callback);
  bool StuSelfCheckOpt(Handup_Opt opt, bool needOpenCamera, bool isMuitMic) const;
  void OnStudentOptReply(Handup_Opt opt, const QString& reason, const StudentReply& callback, int code,
                         const std::string& cmd, const std::string& traceId, const std::string& body);
  bool OnStudentSelfHandsUpStateChange(User_Handup_State state, bool micOpen, bool cameraOpen);
  void StuSelfSendHandsupStateChangeEvent();
  void StuSelfHandUserCtlInfo(const zuz_handup::UserCtlInfo& info, qint64 time);
  void StuHandle0x32c8Subcmd0x4(const zuz_handup::ZuzRoomHandupPushMsgBody& body, qint64 pushTime,
                                const std::string& traceId);
  void StuHandleHandStateChange(User_Handup_State state, const QString& uinMd5);
  bool handleHandDown(bool forTeacher, const QString& uin, const QString& reason);
  void StuSeflHandleHandupWaitingState(const stuHandupDetials& old, bool camera, bool mic);
  void OnInviteBoxResult(const CZuzMsgBoxWidget* box, unsigned result, bool deviceProblem, bool camera, bool mic);
  void StudentSetSelfAcceptHandsup(bool accept, bool camera, bool mic);
  void StuSendHandupHeartBeat(bool start);
  void StudentQueryHandsupStateLoop();
  void OnStudentPollReply(const nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv::UserQueryHandupConfRes& reply,
                          const std::string& traceId, bool good);
  void AddRefreshButton();
  stuHandupDetials OwnDetails() const;

  // speaking.cpp
  void GetMicAndCameraCount(int& micCount, int& cameraCount) const;
  void StuHandleMicAndCameraChangeWhenSpeakingState(const stuHandupDetials& old, const stuHandupDetials& now);
  void StuSelfOpenMicWhenMuteAndTeaLetOpenMic(bool camera);
  void StuSelfRefreshDevState(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void ReportDevState(bool needOpenCamera, bool isMuitMic);

  // Shared.
  std::map<quint64, zuz_handup::UserHandupInfo> m_mapHandupInfo;
  std::map<QString, TeacherInviteStudentInfo> m_mapTeacherInvite;
  zuz_handup::RoomCfg m_roomCfg;
  zuz_handup::RoomRollCallCfg m_rollCallCfg;
  bool m_bRollCallCfgFetched = false;
  QString m_strSelfUinMd5;
  QString m_strSelfNickName;
  QString m_strSelfHeadUrl;
  int m_nHeartbeatSeconds = 10;
  int m_nQueryLoopSeconds = 10;
  QTimer* m_pQueryTimer = nullptr;
  int m_nMaxSpeakUsers = 1000;
  bool m_bContextWillDestroy = false;

  // Student.
  bool m_bSelfCameraOpen = false;
  bool m_bSelfMicOpen = false;
  User_Handup_State m_eSelfState = zuz_handup::UHS_USER_STATE_UNKONW;
  qint64 m_nSelfUpdateTime = 0;
  Handup_Opt m_eLastStuOpt = zuz_handup::HO_TEA_HANDUP_OPT_UNKONW;
  bool m_bSelfApplied = false;
  bool m_bVideoStage = false;
  qint64 m_nSelfMuteTimeMs = 0;
  qint64 m_nMicConsentTimeMs = 0;
  QPointer<CZuzMsgBoxWidget> m_pInviteMsgBox;
  QPointer<CZuzMsgBoxWidget> m_pUnmuteMsgBox;
  QTimer* m_pHeartbeatTimer = nullptr;
  int m_nHeartbeatFailCount = 0;
  bool m_bHandDownPending = false;
  quint64 m_nHandDownDoneTick = 0;
};
