#pragma once

#include <string>

// The names of the commands and pushes that a D12 classroom has in a generation of its own, and those it must not use.
// A name is a command-table name such as "0x6ff_0x510", compared exactly. Main thread.
namespace Zuz::Tools {

// Each leaves `result` alone and answers false for a name that its table lacks.
bool GetD12CSRequestCmdFromZuz(const std::string& cmd, std::string& result);
bool GetD12SCPushCmdFromZuz(const std::string& cmd, std::string& result);
bool GetZuzCSRequestCmdFromD12(const std::string& cmd, std::string& result);
bool GetZuzSCPushCmdFromD12(const std::string& cmd, std::string& result);

bool IsCSRequestInvalidForD12(const std::string& cmd);
bool IsSCPushInvalidForD12(const std::string& cmd);

}  // namespace Zuz::Tools
