#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

class IUIClassRoomController {
 public:
  struct Evt_OnGetTeaBusinessInfoEnd : ZuzEvent<"OnGetTeaBusinessInfoEnd"> {};

  // Which functions the server has switched on for this teacher, as it sent it. Empty until it has arrived.
  virtual QString GetTeacherBusinessInfo() = 0;
  // A function that the information does not name is enabled.
  virtual bool IsFuncEnabled(const QString& function) = 0;

 protected:
  ~IUIClassRoomController() = default;
};
