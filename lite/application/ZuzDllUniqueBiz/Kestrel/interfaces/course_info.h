#pragma once

#include <QString>
#include <functional>

class CCoreControllerBase;

namespace d12_course_info {
class GetCourseLessonRsp;
}

// The course to which a classroom belongs.
class ICourseInfoController {
 public:
  // Times are seconds since the epoch.
  struct tagZuzCourseInfo {
    unsigned courseType = 0;
    unsigned listenSeconds = 600;
    unsigned listenFlag = 0;
    quint64 teacherUin = 0;
    QString organizationName;
    QString courseName;
    QString url;
    QString payUrl;
    QString detailUrl;
    unsigned currentLesson = 0;
    unsigned totalLessons = 0;
    QString agencyHallLogoUrl;
    unsigned showType = 0;
    unsigned beginTime = 0;
    unsigned endTime = 0;
    unsigned openVideoHandsUp = 0;
    unsigned chapterId = 0;
    unsigned chapterNumber = 0;
    unsigned chapterType = 0;
    unsigned subCourseId = 0;
    unsigned subCourseNumber = 0;
    unsigned updateTime = 0;
    QString title;
    QString agencyUrl;
  };
  // Takes a PROTO_CHECK_RESULT.
  using LessonCallback = std::function<void(int result, d12_course_info::GetCourseLessonRsp lesson)>;

  virtual void FetchCourseInfo() = 0;
  // False until the information has arrived; asks for it if nobody has.
  virtual bool GetCurrentCourseInfo(tagZuzCourseInfo& info) = 0;
  // False, without a call, outside a D12 classroom and without a lesson id.
  virtual bool FetchOrGetCurrentLessonInfoForD12(CCoreControllerBase* asker, LessonCallback callback) = 0;
  virtual ~ICourseInfoController() = default;
};
