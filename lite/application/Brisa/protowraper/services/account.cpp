#include "lite/application/Brisa/protowraper/services/account.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x1004.pb.h"
#include "lite/application/eduproto/proto/GetPindleSignatureV2Req.pb.h"
#include "lite/application/eduproto/proto/pbchecknewuser.pb.h"

namespace ZuzProto {

void Http::SendRequest(Controller* pCT, const QString& header, const QString& url, const Reply& cb) {
  cs::cmd0x1004::ReqBody request;
  request.set_uint32_sub_cmd(1);
  request.set_http_header(header.toStdString());
  request.set_url(url.toStdString());
  Send(pCT, "0x1004", request, cb);
}

void UserAuth::FetchSKey(Controller* pCT, const QString& url, const Reply& cb) {
  // No feature is meant to come this way.
  ZUZ_REPORT(AssertCheck, "0");
  cs::cmd0x1004::ReqBody request;
  request.set_uint32_sub_cmd(2);
  request.set_url(url.toStdString());
  Send(pCT, "0x1004", request, cb, {.noPrint = true});
}

void CheckNewUserProto::CheckNewUser(Controller* pCT, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (pCT->IsForD12Class()) Send(pCT, "CheckNewUser", cs::checknewuser::CheckNewUserReq(), cb);
}

void AudioFileUpload::GetAudioFileUploadSignatureV2(Controller* pCT, uint64_t uin, const Reply& cb) {
  com::quillon::proto::GetPindleSignatureV2Req request;
  request.set_uin(uin);
  request.set_bucket("d12-speech");
  request.set_buz_id("/pc/");
  request.set_type(1);
  request.set_from(1);
  request.set_op(1);
  Send(pCT, "GetSignatureV2", request, cb, {.resends = 2});
}

}  // namespace ZuzProto
