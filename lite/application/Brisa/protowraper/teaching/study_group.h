/*
 * Declares the requests for a lesson's group rooms: entering, listing and switching them,
 * controlling a student's upstream, and reading exam, score and online information. The caller
 * supplies the ids, which are mostly plain unsigned values, so their order needs care at each
 * call.
 */
#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// The small rooms into which a D12 lesson's students are split.
namespace ZuzProto::StudyGroupLiveRoomSvrProto {

void EnterGroupLiveRoom(Controller* pCT, unsigned cid, unsigned lessonId, const Reply& cb);
void GetLessonGroupLiveRoomList(Controller* pCT, unsigned cid, unsigned lessonId, unsigned needUserList,
                                unsigned needCurRoomId, const Reply& cb);
void GetGroupLiveRoomUserList(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, const Reply& cb);
void SwitchGroupLiveRoom(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, const Reply& cb);
void SetStudentUpstreamForbidState(Controller* pCT, uint64_t student, unsigned cid, unsigned lessonId, unsigned roomId,
                                   unsigned forbidState, const Reply& cb);
void GetPkExamInfo(Controller* pCT, unsigned cid, unsigned lessonId, unsigned roomId, unsigned examId, const Reply& cb);
// The term comes before cid here, but after it in GetOnlinePkInfo. roomId and voteVideoRoomId are
// sent as separate fields.
void GetGroupScoreInfo(Controller* pCT, unsigned termId, unsigned cid, unsigned lessonId, unsigned roomId,
                       unsigned examId, unsigned examType, unsigned voteVideoRoomId, const Reply& cb);
void GetOnlinePkInfo(Controller* pCT, unsigned cid, unsigned termId, unsigned lessonId, unsigned videoRoomId,
                     const Reply& cb);
// Needs only a term and user ids, with no lesson or room.
void GetUserOnlineListByIds(Controller* pCT, unsigned termId, const std::vector<uint64_t>& users, const Reply& cb);

}  // namespace ZuzProto::StudyGroupLiveRoomSvrProto
