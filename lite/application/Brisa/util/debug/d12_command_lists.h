#pragma once

#include <string_view>

// What pages may not ask for in a class of the tutoring product. Any thread.
namespace Zuz::Tools {

inline bool IsCSRequestInvalidForD12(std::string_view cmd) { return cmd == "0x3be"; }
// No push is refused at present.
inline bool IsSCPushInvalidForD12(std::string_view /*cmd*/) { return false; }

}  // namespace Zuz::Tools
