#pragma once

#include <string>

#include "lite/application/Brisa/interfaces/push_ext_info.h"

// Commands, replies and pushes in the log, with their secrets left out. Any thread.
namespace Zuz::Debug {

void DumpReqProtoToLog(const char* cmd, const std::string& body, uint32_t seq, const std::string& traceId);
void DumpRspProtoToLog(const char* cmd, const std::string& traceId, const std::string& body, uint32_t sendSeq,
                       uint32_t receiveSeq, uint32_t delayMs, int length);
void DumpPush(const std::string& cmd, const std::string& body, uint64_t storeSeq,
              const ZuzProtoParse::PushExtInfo& info);

bool IsPushDefined(const std::string& cmd);
bool IsProtoBigData(const char* cmd);

}  // namespace Zuz::Debug
