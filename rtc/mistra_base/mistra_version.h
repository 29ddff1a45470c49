#pragma once

#include <cstdint>
#include <string>

namespace mistra {

// "major.minor.patch.build"
std::string GetSDKVersion();
// The same in 8, 4, 4 and 16 bits.
uint32_t GetSDKIntVersion();

}  // namespace mistra
