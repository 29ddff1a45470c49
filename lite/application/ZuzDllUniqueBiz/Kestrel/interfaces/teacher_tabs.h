#pragma once

// The teacher's sharing tabs; only in a teacher's classroom.
class IUIClassRoomTabControllerForTeacher {
 public:
  virtual int GetCurrentTab() = 0;

 protected:
  ~IUIClassRoomTabControllerForTeacher() = default;
};
