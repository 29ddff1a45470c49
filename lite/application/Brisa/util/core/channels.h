#pragma once

#include <cstdint>
#include <string>

class CCoreControllerBase;

// Main thread.
namespace Zuz::Core {

bool IsTinyOrJorumConnected();
bool IsJorumConnected();

// Turns a push that came as JSON over the tiny channel into the frame that the messaging channel would have carried.
// Empty on failure.
std::string OnWebPushMessage(CCoreControllerBase* controller, const uint64_t& seq, const std::string& traceId,
                             const std::string& cmd, const std::string& json);

}  // namespace Zuz::Core
