#pragma once

#include <string>
#include <string_view>

// How bytes travel inside JSON text: "data:code/hex;" followed by two hexadecimal digits per byte.
namespace Zuz::Escape {

bool IsHexString(std::string_view text);

std::string EscapeStringToHex(std::string_view bytes);

// Text without the prefix comes back unchanged. After the prefix, what is not a digit is skipped, and digits pair up
// from the end.
std::string UnescapeStringFromHex(std::string_view text);

}  // namespace Zuz::Escape
