#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// For developers: what a member's client would send.
namespace ZuzProto::DevTest {

// A chat message of the text, a face and a picture.
void SendTextMsg(Controller* pCT, unsigned courseId, const QString& text, unsigned seq, unsigned divSeq, unsigned time,
                 int label, const QString& remark, const std::string& pictureMd5);
void FetchPicMsgUrl(Controller* pCT, const std::string& fileId, const Reply& cb);
// Not in D12.
void SendFlower(Controller* pCT, unsigned courseId, unsigned roomId, const QString& fromMark, const QString& fromNick,
                uint64_t toUin, const QString& toNick, const Reply& cb);

}  // namespace ZuzProto::DevTest
