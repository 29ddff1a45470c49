#pragma once

#include <QString>

class CCoreControllerBase;

// Gives a classroom controller the facts of its class, and the hooks that the classroom code calls on all of them.
class __CCoreClassControllerBaseImpl__ {
 public:
  explicit __CCoreClassControllerBaseImpl__(CCoreControllerBase* host = nullptr) : m_pCoreHost(host) {}

  virtual void OnClassRoomVideoRoomReady(unsigned /*videoRoomId*/) {}
  virtual void OnClassRoomTeacherChange(unsigned long long /*teacherUin*/) {}
  virtual void OnWillRestartClassRoom(unsigned /*reason*/) {}

  unsigned GetTermID() const;
  // The term id, except in a D12 class whose video room is known.
  unsigned GetVideoRoomID() const;
  unsigned GetBestLessionIDForD12() const;
  // The context id in decimal.
  QString GetCourseID() const;
  unsigned long long GetClassRoomCurrentTeacher() const;

  bool IsClassRoomTypeStudyGroup() const;
  bool IsClassRoomTypeLocalOnlineSchool() const;
  bool IsClassRoomForStudyGroupOrLocalOnlineSchool() const;

 protected:
  ~__CCoreClassControllerBaseImpl__() = default;

  CCoreControllerBase* m_pCoreHost;

 private:
  unsigned ClassRoomType() const;
};
