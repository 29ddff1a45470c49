#include "lite/application/Brisa/protowraper/services/courses.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3b5.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3d6.pb.h"
#include "lite/application/eduproto/proto/Cmd0x504.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"
#include "lite/application/eduproto/proto/d12_common_teacher_check.pb.h"
#include "lite/application/eduproto/proto/go_d12_course_svr.pb.h"

namespace ZuzProto {
namespace {

using NoticeRequest = cs::cmd0x6ff::subcmd0x50e::ReqBody;
enum NoticeSubCmd { kPublish = 1, kFetchNotice = 2, kFetchSubNotice = 3 };
enum CommentSubCmd { kMayComment = 1, kCommentUrl = 2 };

void SendNotice(ClassController* pCT, NoticeSubCmd subCmd, NoticeRequest& request, auto* fields, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  request.set_uint32_sub_cmd(subCmd);
  fields->set_uint32_course_abs_id(pCT->GetTermID());
  Send(pCT, "0x6ff_0x50e", request, cb);
}

void SendComment(Controller* pCT, CommentSubCmd subCmd, unsigned termId, const Reply& cb) {
  cs::cmd0x3d6::ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  request.set_uint32_tid(termId);
  Send(pCT, "0x3d6", request, cb);
}

}  // namespace

void CourseInfoProto::FetchCourseInfo(ClassController* pCT, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (pCT->IsForD12Class()) {
    cs::cmd0x6ff::subcmd0x52a::ReqBody request;
    request.set_uint32_sub_cmd(2);
    request.mutable_msg_subcmd0x2_req_courseinfo()->set_uint32_termid(pCT->GetTermID());
    request.mutable_msg_subcmd0x2_req_courseinfo()->set_uint32_video_room_id(pCT->GetVideoRoomID());
    return Send(pCT, "0x6ff_0x52a", request, cb);
  }
  cs::cmd0x6ff::subcmd0x505::ReqBody request;
  request.set_uint32_sub_cmd(2);
  request.mutable_msg_subcmd0x2_req_courseinfo()->set_str_course_abs_id(TermText(pCT));
  Send(pCT, "0x6ff_0x505", request, cb);
}

void CourseListProto::FetchCourseList(Controller* pCT, int seq, const Reply& cb) {
  cs::subcmd0x504::ReqBody request;
  request.set_uint32_sub_cmd(1);
  request.mutable_msg_subcmd0x1_req_all()->set_uint32_seq(seq);
  Send(pCT, "0x6ff_0x504", request, cb);
}

void CourseListProto::FetchCourseInfo(Controller* pCT, const std::vector<unsigned>& ids, const Reply& cb) {
  cs::subcmd0x504::ReqBody request;
  request.set_uint32_sub_cmd(2);
  auto* query = request.mutable_msg_subcmd0x2_req_courseinfo();
  for (const unsigned id : ids) query->add_rpt_str_course_abs_id(std::to_string(id));
  Send(pCT, "0x6ff_0x504", request, cb);
}

void CourseNoticeProto::FetchJoinableGroupInfo(ClassController* pCT, const Reply& cb) {
  cs::cmd0x3b5::ReqBody request;
  request.set_uint32_sub_cmd(2);
  request.mutable_msg_subcmd0x2_req_sgroup_info()->set_str_course_abs_id(TermText(pCT));
  request.mutable_msg_subcmd0x2_req_sgroup_info()->set_uint32_type(1);
  Send(pCT, "0x3b5", request, cb);
}

void CourseNoticeProto::FetchCourseNotice(ClassController* pCT, const Reply& cb) {
  NoticeRequest request;
  SendNotice(pCT, kFetchNotice, request, request.mutable_msg_subcmd0x2_req(), cb);
}

void CourseNoticeProto::SendCourseNotice(ClassController* pCT, const QString& notice, unsigned type,
                                         const QString& addition, const Reply& cb) {
  NoticeRequest request;
  auto* fields = request.mutable_msg_subcmd0x1_req();
  fields->set_string_notice(notice.toStdString());
  fields->set_uint32_notice_type(type);
  fields->set_string_addition_info(addition.toStdString());
  SendNotice(pCT, kPublish, request, fields, cb);
}

void CourseNoticeProto::FetchCourseSubNotice(ClassController* pCT, const Reply& cb) {
  NoticeRequest request;
  SendNotice(pCT, kFetchSubNotice, request, request.mutable_msg_subcmd0x3_req(), cb);
}

void CourseCommentProto::GetAuthResult(Controller* pCT, unsigned termId, const Reply& cb) {
  SendComment(pCT, kMayComment, termId, cb);
}

void CourseCommentProto::GetURL(Controller* pCT, unsigned termId, const Reply& cb) {
  SendComment(pCT, kCommentUrl, termId, cb);
}

void ClassGoD12CourseSvrProto::FetchCourseInfo(Controller* pCT, unsigned termId, const Reply& cb) {
  GetLiveTermInfoReq request;
  request.set_term_id(termId);
  Send(pCT, "GetLiveTermInfo", request, cb, {.resends = 2});
}

void ClassD12CommonTeacherCheckProto::FetchTeacherInfo(Controller* pCT, uint64_t uin, const Reply& cb) {
  com::quillon::zuz::d12::common_teacher_check::proto::GetTeacherInfoReq request;
  request.set_uin(uin);
  Send(pCT, "GetTeacherInfoByUin", request, cb, {.resends = 1});
}

}  // namespace ZuzProto
