#pragma once

#include <optional>

#include "platform/base/bytes.h"

namespace platform {

enum class LetterCase { kLower, kUpper };

std::string HexEncode(ByteView bytes, LetterCase letters = LetterCase::kLower);
std::optional<Bytes> HexDecode(std::string_view text);

// The standard alphabet, padded, on one line. Decoding passes over white space and accepts missing padding.
std::string Base64Encode(ByteView bytes);
std::optional<Bytes> Base64Decode(std::string_view text);

// Writes every byte as %XX except ASCII letters, digits and those in `keep`.
std::string PercentEncode(std::string_view text, std::string_view keep = "-._~");
// A "%" that two hexadecimal digits do not follow stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace platform
