#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::Http {
// The server makes the HTTP request.
void SendRequest(Controller* pCT, const QString& header, const QString& url, const Reply& cb);
}  // namespace ZuzProto::Http

namespace ZuzProto::UserAuth {
void FetchSKey(Controller* pCT, const QString& url, const Reply& cb);
}  // namespace ZuzProto::UserAuth

namespace ZuzProto::CheckNewUserProto {
// D12 only.
void CheckNewUser(Controller* pCT, const Reply& cb);
}  // namespace ZuzProto::CheckNewUserProto

namespace ZuzProto::AudioFileUpload {
void GetAudioFileUploadSignatureV2(Controller* pCT, uint64_t uin, const Reply& cb);
}  // namespace ZuzProto::AudioFileUpload
