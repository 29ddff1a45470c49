#pragma once

#include <QList>
#include <QString>
#include <vector>

#include "lite/application/eduproto/proto/handupv2_handup_def.pb.h"
#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

// The classroom's second-generation hands-up: the service decides every state, and this keeps what it last said. A
// user is keyed by the decimal uin on the teacher side and by the uin's MD5 text on the student side. Main thread.
class IHandsUpV2CoreController {
 public:
  using Handup_Opt = zuz_handup::Handup_Opt;
  using Dev_Opt = zuz_handup::Dev_Opt;
  using User_Handup_State = zuz_handup::User_Handup_State;

  // One entry of a state change.
  struct ZuzUserStateChange {
    User_Handup_State state = zuz_handup::UHS_UNOPT;
    QString uin;  // Empty when the list entry had no user id.
    QString uinMd5;
    QString optReason;
    bool isSelf = false;
    bool micOpen = false;
    bool cameraOpen = false;
    bool roomHandsUpOn = false;
    zuz_handup::UserBaseInfo baseInfo;
    qint64 updateTime = 0;  // The version of the list it came from.
  };

  // A user as the stage list keeps it.
  struct stuHandupDetials {
    QString uin;  // The key.
    QString nickName;
    QString headUrl;
    bool cameraOpen = false;
    bool micOpen = false;
    User_Handup_State state = zuz_handup::UHS_USER_STATE_UNKONW;
    qint64 updateTime = 0;
  };

  struct Evt_ZuzUserHandsUpV2StateChange : ZuzEvent<"ZuzUserHandsUpV2StateChange"> {
    bool forTeacher = false;
    std::vector<ZuzUserStateChange> changes;  // In list order.
  };
  struct Evt_RoomHandsStateChange : ZuzEvent<"RoomHandsStateChange"> {
    zuz_handup::Room_Handup_State roomState = zuz_handup::HS_ROOM_STATE_UNKONW;
    bool cameraOpenOpt = false;
  };

  // Called with 0 on success; may be empty.
  using Completion = CZuzFunction<void(int)>;

  // The teacher's operations.
  virtual void TeacherSetUserHandsState(quint64 uin, Handup_Opt opt, Completion done) = 0;
  virtual void TeacherSetUserHandsStateDetail(Handup_Opt opt, const std::vector<QString>& uins, bool forAllStu,
                                              bool forAllTea, qint64 topIndex, Dev_Opt micOpt, Dev_Opt cameraOpt,
                                              Completion done) = 0;
  virtual void TeacherInviteUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo, Completion done) = 0;
  virtual void TeacherSetRoomHandsUpState(bool on, Completion done) = 0;
  virtual void TeacherAgreeUserHandsUp(const QList<stuHandupDetials>& students, bool withVideo, Completion done) = 0;
  virtual void TeacherLetStudentDown(const QList<QString>& uins, Completion done) = 0;
  virtual bool GetHandsUpUserInfo(quint64 uin, User_Handup_State& state, bool& noMic, bool& noCamera) = 0;
  virtual bool GetStudentHandsupOrInviteTypeInfo(quint64 uin, bool& byRaisedHand, bool& withVideo) = 0;

  // The student's own.
  virtual void StudentSelfRequestHandsupOrDown(bool up, const QString& reason, Completion done) = 0;
  // Never calls back.
  virtual void StudentSetSelfMicMuiteState(bool mute, Completion done) = 0;
  virtual bool GetHandupV2ButtonStatus(zuz_handup::RoomRollCallCfg& cfg) = 0;
  virtual void StudentSelfHandsDown() = 0;
  virtual bool CanHandupStu() = 0;

 protected:
  ~IHandsUpV2CoreController() = default;
};
