#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// A flag of 1 forbids or limits, 0 allows. The short forms apply to all members, or to the one they name.
namespace ZuzProto::PermissionSettingProto {

enum Scope : int { kOneMember = 0, kAllMembers = 1 };

void ForbidSendMessage(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb);
void ForbidSendCustomPic(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb);
void ForbidSendFlower(ClassController* pCT, int flag, int type, uint64_t uin, const Reply& cb);
void SetSpeechFrequency(ClassController* pCT, int flag, unsigned seconds, int type, uint64_t uin, const Reply& cb);
void SetWaitTimeToSpeak(ClassController* pCT, unsigned seconds, const Reply& cb);

inline void ForbidSendMessage(ClassController* pCT, int flag, const Reply& cb) {
  ForbidSendMessage(pCT, flag, kAllMembers, 0, cb);
}
inline void ForbidSendMessage(ClassController* pCT, uint64_t uin, int flag, const Reply& cb) {
  ForbidSendMessage(pCT, flag, kOneMember, uin, cb);
}
inline void ForbidSendCustomPic(ClassController* pCT, int flag, const Reply& cb) {
  ForbidSendCustomPic(pCT, flag, kAllMembers, 0, cb);
}
inline void ForbidSendCustomPic(ClassController* pCT, uint64_t uin, int flag, const Reply& cb) {
  ForbidSendCustomPic(pCT, flag, kOneMember, uin, cb);
}
inline void ForbidSendFlower(ClassController* pCT, int flag, const Reply& cb) {
  ForbidSendFlower(pCT, flag, kAllMembers, 0, cb);
}
inline void ForbidSendFlower(ClassController* pCT, uint64_t uin, int flag, const Reply& cb) {
  ForbidSendFlower(pCT, flag, kOneMember, uin, cb);
}
inline void SetSpeechFrequency(ClassController* pCT, int flag, unsigned seconds, const Reply& cb) {
  SetSpeechFrequency(pCT, flag, seconds, kAllMembers, 0, cb);
}
inline void SetSpeechFrequency(ClassController* pCT, uint64_t uin, int flag, unsigned seconds, const Reply& cb) {
  SetSpeechFrequency(pCT, flag, seconds, kOneMember, uin, cb);
}

void FetchForbidSendMessage(ClassController* pCT, const Reply& cb);
void FetchForbidSendCustomPic(ClassController* pCT, const Reply& cb);
void FetchForbidSendFlower(ClassController* pCT, const Reply& cb);
void FetchSpeechFrequency(ClassController* pCT, const Reply& cb);
void FetchBanSpeakLimitTime(ClassController* pCT, const Reply& cb);

// Not in D12.
void SetOnlyFillInPhoneMemberAllowed(ClassController* pCT, int flag, const Reply& cb);
void FetchOnlyFillInPhoneMemberAllowed(ClassController* pCT, const Reply& cb);

}  // namespace ZuzProto::PermissionSettingProto

namespace ZuzProto::SetSpeakModeProto {

void SetSpeakMode(ClassController* pCT, unsigned mode, const Reply& cb);
void FetchSpeakMode(ClassController* pCT, const Reply& cb);

}  // namespace ZuzProto::SetSpeakModeProto
