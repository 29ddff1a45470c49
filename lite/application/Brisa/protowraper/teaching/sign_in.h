#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::AttendSignInProto {

// D12 only. An accepted start is recorded as a teacher's operation.
void GetSignInInfo(ClassController* pCT, const Reply& cb);
void StartSignIn(ClassController* pCT, unsigned seq, unsigned seconds, unsigned total, const TracedReply& cb);

// Not in D12.
void GetSignInInfoForFerlin(ClassController* pCT, bool isEnd, const Reply& cb);
void SignIn(ClassController* pCT, const Reply& cb);
void GetSignInInfoForZuzStu(ClassController* pCT, const Reply& cb);

}  // namespace ZuzProto::AttendSignInProto

namespace ZuzProto::AttendSignInForD12StudentProto {

void GetSignInfo(ClassController* pCT, const Reply& cb);
void SignIn(ClassController* pCT, const TracedReply& cb);

}  // namespace ZuzProto::AttendSignInForD12StudentProto
