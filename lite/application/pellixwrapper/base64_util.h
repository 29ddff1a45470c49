#pragma once

#include <string>
#include <string_view>

namespace Base64Util {

std::string Base64Encode(std::string_view bytes);
// Stops at the first character outside the alphabet, padding included, and ignores the rest.
std::string Base64Decode(std::string_view text);

}  // namespace Base64Util
