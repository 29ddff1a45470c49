#pragma once

// The table in which all running clients of a user record themselves.
namespace Zuz::VykZuzProto {

void UpdateInstanceInfo();
// Whether another client started less than that many seconds ago.
bool IsJustStartedProcress(int seconds);
void CleanWhenExit();

}  // namespace Zuz::VykZuzProto
