#pragma once

#include <QString>

#include "lite/application/eduproto/proto/d12_common_teacher_check.pb.h"
#include "lite/application/eduproto/proto/go_d12_course_svr.pb.h"

class IK12InquireTeacherAndCourseInfoCoreController {
 public:
  using GetTeacherInfoResp = com::quillon::zuz::d12::common_teacher_check::proto::GetTeacherInfoResp;
  using GetLiveTermInfoRsp = ::GetLiveTermInfoRsp;

  virtual void GetCourseInfoWhenStartClassRoom(unsigned termId) = 0;
  // These answer from the cache, and return whether it held anything.
  virtual bool GetTeacherInfo(quint64 uin, GetTeacherInfoResp& info) = 0;
  virtual bool GetCourseInfo(unsigned termId, GetLiveTermInfoRsp& info) = 0;
  virtual bool GetTeacherName(quint64 uin, QString& name) = 0;
  virtual bool GetCourseName(unsigned termId, QString& name) = 0;
  virtual bool GetCourseSubject(quint64 teacherUin, QString& subject) = 0;

 protected:
  ~IK12InquireTeacherAndCourseInfoCoreController() = default;
};
