#pragma once

#include <QtGlobal>

class IMergedLessonsInfoCoreControllerForD12Teacher {
 public:
  virtual bool IsNowMergedLesson(quint64 lessonId) = 0;

 protected:
  ~IMergedLessonsInfoCoreControllerForD12Teacher() = default;
};
