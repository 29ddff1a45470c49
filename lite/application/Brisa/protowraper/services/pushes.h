#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::ClassMsgLogic {
void AckPush(Controller* pCT, uint64_t storeSeq, const Reply& cb);
void FetchLostPush(Controller* pCT, const Reply& cb);
}  // namespace ZuzProto::ClassMsgLogic

namespace ZuzProto::ClassD12ChannelReadSvrProto {
void AckPush(Controller* pCT, int64_t maxSeq, const Reply& cb);
// Asks for every number from `firstMissing` to just below `maxSeq`, or none for -1. The caller bounds the range.
void FetchLostPush(Controller* pCT, int64_t firstMissing, int64_t maxSeq, const Reply& cb);
}  // namespace ZuzProto::ClassD12ChannelReadSvrProto

// Data from one client to others, by way of the server.
namespace ZuzProto::CommonCCChannel {

enum Receivers : unsigned { kAllStudents = 2, kAllManagers = 4, kAllHandsUp = 8 };
enum SSOPushCmd : unsigned { kUploadLogRequest = 3, kUploadLogReply = 4 };

// Not in D12.
void Send(ClassController* pCT, unsigned receivers, unsigned cmdId, const std::string& text);
void SendToSSOPush(Controller* pCT, SSOPushCmd cmd, const std::vector<uint64_t>& receivers, const std::string& payload,
                   bool noPrint);
// Reads what SendToSSOPush has sent. False leaves the outputs alone.
bool ExtraSSOPush(const std::string& push, uint64_t& sender, SSOPushCmd& cmd, std::string& payload);

}  // namespace ZuzProto::CommonCCChannel
