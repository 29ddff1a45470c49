#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

// The classroom's own state: who teaches, whether the class runs, and what the server allows. Main thread.
class IUIClassRoomController {
 public:
  struct Evt_OnGetTeaBusinessInfoEnd : ZuzEvent<"OnGetTeaBusinessInfoEnd"> {};
  // Fired when the class state changes, from the class-state push or the classroom heartbeat.
  struct Evt_ClassStatePush : ZuzEvent<"ClassStatePush"> {
    quint64 uNewTeacherUin = 0;      // The teacher that the update names; 0 when it names none.
    quint64 uCurrentTeacherUin = 0;  // That teacher, or the last one known.
    bool bClassBegin = false;
    quint64 uBeginTime = 0;  // Server time in seconds.
  };
  // Once: the class was entered and its first heartbeat answered.
  struct Evt_EnterRoomComplete : ZuzEvent<"EnterRoomComplete"> {};
  struct Evt_RequestBeginClassOK : ZuzEvent<"RequestBeginClassOK"> {};
  struct Evt_RequestClassOverOK : ZuzEvent<"RequestClassOverOK"> {};
  // After the toast of a sign-up push; true when the sign-up is for this course.
  struct Evt_OnSignUp : ZuzEvent<"OnSignUp"> {
    bool bSignedUp = false;
  };
  // Once: the first answer to the course details, with whether it could be read.
  struct Evt_OnGetClassInfoEndFirst : ZuzEvent<"OnGetClassInfoEndFirst"> {
    bool bSuccess = false;
  };

  // How the student's own id is laid over the video.
  enum WaterMarkType : int { kWaterMarkUnknown = -1, kWaterMarkNone = 0, kWaterMarkDynamic = 1, kWaterMarkStatic = 2 };

  // Which functions the server has switched on for this teacher, as it sent it. Empty until it has arrived.
  virtual QString GetTeacherBusinessInfo() = 0;
  // A function that the information does not name is enabled.
  virtual bool IsFuncEnabled(const QString& function) = 0;

  // The current holder of the class; 0 while there is none.
  virtual quint64 GetTeacherUin() = 0;
  virtual bool IsClassBegin() = 0;
  virtual bool IsSelfTeacher() = 0;
  // From the course details. The course id is 0 until they have come, and asking for it then fetches them unless a
  // fetch is under way.
  virtual unsigned GetCid() = 0;
  virtual unsigned GetAid() = 0;
  // The course's copyright text for students, of a paid course only; empty until known.
  virtual QString GetStuCopyRight() = 0;
  virtual WaterMarkType GetWatermarkType() = 0;

  // The teacher's own requests. Success fires Evt_RequestBeginClassOK or Evt_RequestClassOverOK.
  virtual void ClassBegin() = 0;
  virtual void ClassEnd() = 0;

 protected:
  ~IUIClassRoomController() = default;
};
