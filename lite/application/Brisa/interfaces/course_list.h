#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include "lite/framework/edubase/context/event.h"

// The logged-in user's courses. Main thread.
class ICourseListCoreController {
 public:
  struct CourseInfo {
    unsigned course_id = 0;            // The term id, under which a class is opened.
    unsigned course_short_old_ID = 0;  // The course that the term belongs to.
    QString details_link;
    int folder_id = 0;  // 1, 2 and 5: attended. 3 and 4: taught.
    QString name;
    QString prompt;
    unsigned start_time = 0;
    int rank = 0;
  };
  // Term ids and names, the newest first.
  using CourseHistory = QVector<QPair<unsigned, QString>>;

  // A list reply has been merged.
  struct Evt_CourseInfoUpdate : ZuzEvent<"CourseInfoUpdate"> {};

  virtual void FetchCourseListInc() = 0;
  virtual bool IsFetchingList() = 0;
  // Valid while the controller lives. A miss gives null and may start a request for the term.
  virtual const CourseInfo* GetCourseInfo(unsigned termId) = 0;
  // These three in ascending order of `course_id`.
  virtual void GetCourseList(QVector<CourseInfo>& courses) = 0;
  virtual void GetMyTeachingCourseList(QVector<CourseInfo>& courses) = 0;
  virtual void GetMyAttentCourseList(QVector<CourseInfo>& courses) = 0;

  virtual void AddResentCourseHistory(unsigned termId, const QString& name) = 0;
  // Leaves the vector alone when none is stored.
  virtual void GetResentCourseHistory(CourseHistory& history) = 0;
  // 1 if the service has switched the watermark off, 0 if not, -1 before it has said.
  virtual int GetDisableWatermarkStatus() = 0;

 protected:
  ~ICourseListCoreController() = default;
};
