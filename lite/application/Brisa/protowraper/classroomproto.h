#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::ClassRoomProto {

void SendClassBeginProto(ClassController* pCT, unsigned termId, const Reply& cb);
void SendClassEndProto(ClassController* pCT, unsigned termId, const Reply& cb, unsigned reason);
void SendTeacherHearBeat(ClassController* pCT, unsigned termId, const Reply& cb);
void SendTeacherTabSwitched(ClassController* pCT, unsigned status, const Reply& cb);
void SendAskIfSelfCanBeginClass(Controller* pCT, unsigned termId, unsigned videoRoomID, const Reply& cb);

// D12 only.
void SendEnterClassRoom(ClassController* pCT, uint64_t groupRoomId, const Reply& cb);
void SendClassRoomHearBeat(ClassController* pCT, uint64_t groupRoomId, const Reply& cb);
void SendLeaveClassRoom(ClassController* pCT, const Reply& cb);
void SendLeaveClassRoomRaw(ClassController* pCT, unsigned termId);
void SendZuzClassRoomHeartBeat(ClassController* pCT, unsigned userOpt, const std::string& authToken, const Reply& cb);

// Not in D12.
void RequestClassRoomLiveAuthToken(ClassController* pCT, const std::string& authToken, const Reply& cb);
void RequestClassRoomLiveRoomInfo(ClassController* pCT, const std::string& authToken, const Reply& cb);

// Fetches the teacher's function list from the course site.
void GetUserBusinessInfo(Controller* pCT, qint64 uid, std::function<void(int code, const QString& reply)> cb);

// 0 when the classroom has none.
unsigned getSubTermIDForD12Stu(const ClassController* pCT);

}  // namespace ZuzProto::ClassRoomProto
