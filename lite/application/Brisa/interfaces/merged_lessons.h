#pragma once

#include <QtGlobal>
#include <vector>

#include "lite/framework/edubase/context/event.h"

class IMergedLessonsInfoCoreControllerForD12Teacher {
 public:
  struct Evt_OnMergedLessonsInfoUpdate : ZuzEvent<"OnMergedLessonsInfoUpdate"> {
    std::vector<quint64> termIds;
  };

  virtual bool IsNowMergedLesson(quint64 lessonId) = 0;

 protected:
  ~IMergedLessonsInfoCoreControllerForD12Teacher() = default;
};
