#pragma once

#include <QtGlobal>

#include "lite/application/eduproto/proto/d12_common_teacher_check.pb.h"
#include "lite/application/eduproto/proto/go_d12_course_svr.pb.h"

class IK12InquireTeacherAndCourseInfoCoreController {
 public:
  using GetTeacherInfoResp = com::quillon::zuz::d12::common_teacher_check::proto::GetTeacherInfoResp;
  using GetLiveTermInfoRsp = ::GetLiveTermInfoRsp;

  virtual void GetCourseInfoWhenStartClassRoom(unsigned termId) = 0;
  // These two answer from the cache, and return whether it held anything.
  virtual bool GetTeacherInfo(quint64 uin, GetTeacherInfoResp& info) = 0;
  virtual bool GetCourseInfo(unsigned termId, GetLiveTermInfoRsp& info) = 0;

 protected:
  ~IK12InquireTeacherAndCourseInfoCoreController() = default;
};
