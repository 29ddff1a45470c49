/*
 * Lists, enters and switches the group rooms of a lesson, sets a student's upstream state, and
 * reads exam, score and online information. ForLesson and ForRoom create a request of the named
 * type with the common ids, the function adds its own fields, and Send gets the same options
 * throughout. The ids come from the arguments, not from the controller, so a plain Controller is
 * enough. No function here tests the kind of classroom.
 */
#include "lite/application/Brisa/protowraper/teaching/study_group.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/d12_user_list_svr.pb.h"
#include "lite/application/eduproto/proto/go_d12_group_live_svr.pb.h"

namespace ZuzProto::StudyGroupLiveRoomSvrProto {
namespace {

namespace schema = com::quillon::zuz::d12class::d12_group_live_svr;
// Applies to the requests that change something as well as to those that read.
constexpr SendOptions kOptions{.resends = 2};

// Request cannot be deduced from the arguments, so callers must name it. It needs set_cid and
// set_lesson_id; its other fields stay unset.
template <class Request>
Request ForLesson(unsigned cid, unsigned lessonId) {
  Request request;
  request.set_cid(cid);
  request.set_lesson_id(lessonId);
  return request;
}

// Extends ForLesson, so a request type used here needs set_room_id as well.
template <class Request>
Request ForRoom(unsigned cid, unsigned lessonId, unsigned roomId) {
  auto request = ForLesson<Request>(cid, lessonId);
  request.set_room_id(roomId);
  return request;
}

}  // namespace

void EnterGroupLiveRoom(Controller* pCT, unsigned cid, unsigned lessonId, const Reply& cb) {
  // The request is a temporary that lives until Send returns.
  Send(pCT, "EnterGroupLiveRoom", ForLesson<schema::EnterGroupLiveRoomReq>(cid, lessonId), cb, kOptions);
}

void GetLessonGroupLiveRoomList(Controller* pCT, unsigned cid, unsigned lessonId, unsigned needUserList,
                                unsigned needCurRoomId, const Reply& cb) {
  auto request = ForLesson<schema::GetLessonGroupLiveRoomListReq>(cid, lessonId);
  request.set_need_user_list(needUserList);
  request.set_need_cur_room_id(needCurRoomId);
  Send(pCT, "GetLessonGroupLiveRoomList", request, cb, kOptions);
}

void GetGroupLiveRoomUserList(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, const Reply& cb) {
  Send(pCT, "GetGroupLiveRoomUserList", ForRoom<schema::GetGroupLiveRoomUserListReq>(cid, lessonId, roomId), cb,
       kOptions);
}

void SwitchGroupLiveRoom(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, const Reply& cb) {
  // The command's name is shorter than the function's, so look for SwitchGroup when following this
  // request.
  Send(pCT, "SwitchGroup", ForRoom<schema::SwitchGroupReq>(cid, lessonId, roomId), cb, kOptions);
}

void SetStudentUpstreamForbidState(Controller* pCT, uint64_t student, unsigned cid, unsigned lessonId, unsigned roomId,
                                   unsigned forbidState, const Reply& cb) {
  auto request = ForRoom<schema::SetStudentUpstreamForbidStateReq>(cid, lessonId, roomId);
  request.set_stu_uin(student);
  request.set_forbid_state(forbidState);
  Send(pCT, "SetStudentUpstreamForbidState", request, cb, kOptions);
}

void GetPkExamInfo(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, unsigned examId,
                   const Reply& cb) {
  auto request = ForRoom<schema::GetPkExamInfoReq>(cid, lessonId, roomId);
  request.set_exam_id(examId);
  Send(pCT, "GetPkExamInfo", request, cb, kOptions);
}

// Takes termId before cid, while GetOnlinePkInfo takes cid first. Both are unsigned, so the
// compiler accepts swapped arguments.
void GetGroupScoreInfo(Controller* pCT, unsigned termId, unsigned cid, unsigned lessonId, unsigned roomId,
                       unsigned examId, unsigned examType, unsigned voteVideoRoomId, const Reply& cb) {
  auto request = ForRoom<schema::GetGroupScoreInfoReq>(cid, lessonId, roomId);
  request.set_term_id(termId);
  request.set_exam_id(examId);
  request.set_exam_type(examType);
  // Separate from room_id: ForRoom has already set the group room, and this names the video room
  // of the vote.
  request.set_vote_video_room_id(voteVideoRoomId);
  Send(pCT, "GetGroupScoreInfo", request, cb, kOptions);
}

void GetOnlinePkInfo(Controller* pCT, unsigned cid, unsigned termId, unsigned lessonId, unsigned videoRoomId,
                     const Reply& cb) {
  // Built with ForLesson because this request names a video room instead of a group room.
  auto request = ForLesson<schema::GetOnlinePkInfoReq>(cid, lessonId);
  request.set_term_id(termId);
  request.set_video_room_id(videoRoomId);
  Send(pCT, "GetOnlinePkInfo", request, cb, kOptions);
}

void GetUserOnlineListByIds(Controller* pCT, unsigned termId, const std::vector<uint64_t>& users, const Reply& cb) {
  d12_user_list_svr::ReqBody request;
  // Must agree with the sub-message filled below, msg_subcmd0x4.
  request.set_uint32_sub_cmd(4);
  auto* list = request.mutable_msg_subcmd0x4_req_userlist_by_ids();
  list->set_uint32_term_id(termId);
  // Copies the ids in order, with duplicates kept. An empty vector still sends a request, with an
  // empty list.
  list->mutable_rpt_uid_list()->Add(users.begin(), users.end());
  Send(pCT, "0x6ff_0x529", request, cb, kOptions);
}

}  // namespace ZuzProto::StudyGroupLiveRoomSvrProto
