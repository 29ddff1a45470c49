#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::CourseInfoProto {
void FetchCourseInfo(ClassController* pCT, const Reply& cb);
}  // namespace ZuzProto::CourseInfoProto

namespace ZuzProto::CourseListProto {
void FetchCourseList(Controller* pCT, int seq, const Reply& cb);
void FetchCourseInfo(Controller* pCT, const std::vector<unsigned>& ids, const Reply& cb);
}  // namespace ZuzProto::CourseListProto

namespace ZuzProto::CourseNoticeProto {
void FetchJoinableGroupInfo(ClassController* pCT, const Reply& cb);
// These three not in D12.
void FetchCourseNotice(ClassController* pCT, const Reply& cb);
void SendCourseNotice(ClassController* pCT, const QString& notice, unsigned type, const QString& addition,
                      const Reply& cb);
void FetchCourseSubNotice(ClassController* pCT, const Reply& cb);
}  // namespace ZuzProto::CourseNoticeProto

namespace ZuzProto::CourseCommentProto {
void GetAuthResult(Controller* pCT, unsigned termId, const Reply& cb);
void GetURL(Controller* pCT, unsigned termId, const Reply& cb);
}  // namespace ZuzProto::CourseCommentProto

namespace ZuzProto::ClassGoD12CourseSvrProto {
void FetchCourseInfo(Controller* pCT, unsigned termId, const Reply& cb);
}  // namespace ZuzProto::ClassGoD12CourseSvrProto

namespace ZuzProto::ClassD12CommonTeacherCheckProto {
void FetchTeacherInfo(Controller* pCT, uint64_t uin, const Reply& cb);
}  // namespace ZuzProto::ClassD12CommonTeacherCheckProto
