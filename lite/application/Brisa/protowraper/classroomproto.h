#pragma once

#include "lite/application/Brisa/util/net/cs_request.h"

namespace ZuzProto::ClassRoomProto {

void SendAskIfSelfCanBeginClass(CCoreControllerBase* controller, unsigned termId, unsigned videoRoomId,
                                Zuz::Net::CSReplyCallBack callback);

}  // namespace ZuzProto::ClassRoomProto
