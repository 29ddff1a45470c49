#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <optional>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/class_state.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/course_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_heartbeat.h"

// The classroom's core: it enters the class once the video room is in, keeps the class state from pushes and
// heartbeats, and ends the class on a kick-out, a fatal entry failure or the room's exit. Main thread.
//
// Leaving runs one way: the room reports Evt_ExitRoom, this sends the leave heartbeat and closes the classroom
// window, and the window's destruction hands the context back to the framework.
class CUIClassRoomController : public CCoreClassControllerBase, public IUIClassRoomController {
 public:
  CUIClassRoomController() = default;

  void OnInitController() override;

  QString GetTeacherBusinessInfo() override { return m_businessInfo; }
  bool IsFuncEnabled(const QString& function) override;
  quint64 GetTeacherUin() override { return m_state.teacherUin; }
  bool IsClassBegin() override { return m_state.begun; }
  bool IsSelfTeacher() override;
  unsigned GetCid() override;
  unsigned GetAid() override { return m_detail ? m_detail->aid : 0; }
  QString GetStuCopyRight() override { return m_detail ? m_detail->studentCopyright : QString(); }
  WaterMarkType GetWatermarkType() override { return m_detail ? m_detail->watermark : kWaterMarkUnknown; }
  void ClassBegin() override;
  void ClassEnd() override;

 private:
  void OnVideoRoomEnter();
  void OnEnterResult(const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& result);
  void OnHeartbeatAnswer(int code);
  void OnRoomStateUpdate(const IClassRoomHeartbeatCoreController::Evt_RoomStateUpdate& update);
  void OnExitRoom();
  // Drops a push older than the last one taken.
  void TakeClassStatePush(const std::string& body, uint64_t storeSeq);
  void OnClassStatePush(const std::string& body);
  void OnKickPush(const std::string& body);
  void OnSignUpPush(const std::string& body);
  void FetchBusinessInfo();
  void OnBusinessInfo(int code, const QString& reply);
  void FetchCourseDetail();
  void OnCourseDetail(int code, const QString& reply);
  // Windows that the teacher's classroom makes before they are asked for.
  void preLoadCompoments();

  // `named` is the teacher that the update carries, 0 for none.
  void ApplyClassState(quint64 named, ClassState state);
  void EndWithMessage(const QString& message);
  void SendHeartbeat(IClassRoomHeartbeatCoreController::EUserOpt opt);
  bool IsOwnCourse(const std::string& courseText) const;

  ClassState m_state;
  QString m_businessInfo;
  QMap<QString, bool> m_functions;  // From the business information.
  std::optional<CourseDetail> m_detail;
  bool m_detailRequested = false;  // A fetch of the course details is under way.
  bool m_detailAnswered = false;
  bool m_enterRequested = false;
  bool m_entered = false;  // The first heartbeat has answered.
  bool m_exited = false;
  bool m_signedUp = false;
  uint64_t m_lastClassStateStoreSeq = 0;
};
