#include "platform/base/encoding.h"

#include <openssl/evp.h>

#include "platform/base/text.h"

namespace platform {
namespace {

constexpr int kHexBase = 16;

bool IsAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<uint8_t> HexByteAt(std::string_view text, size_t position) {
  if (position + 2 > text.size()) return std::nullopt;
  return ParseNumber<uint8_t>(text.substr(position, 2), kHexBase);
}

}  // namespace

std::string HexEncode(ByteView bytes, LetterCase letters) {
  const char* digits = letters == LetterCase::kLower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) text += {digits[byte / kHexBase], digits[byte % kHexBase]};
  return text;
}

std::optional<Bytes> HexDecode(std::string_view text) {
  Bytes bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto byte = HexByteAt(text, i);
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

std::string Base64Encode(ByteView bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  std::string digits;
  for (const std::string_view word : SplitWords(text)) digits += word;
  for (int padding = 0; padding < 2 && digits.ends_with('='); ++padding) digits.pop_back();
  for (const char c : digits) {
    if (!IsAlphanumeric(c) && c != '+' && c != '/') return std::nullopt;
  }
  if (digits.size() % 4 == 1) return std::nullopt;

  // OpenSSL decodes whole groups of four only.
  const size_t size = digits.size() * 3 / 4;
  digits.resize((digits.size() + 3) / 4 * 4, 'A');
  Bytes bytes(digits.size() / 4 * 3);
  if (EVP_DecodeBlock(bytes.data(), ByteView(digits).data(), static_cast<int>(digits.size())) < 0) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

std::string PercentEncode(std::string_view text, std::string_view keep) {
  std::string encoded;
  for (const char& c : text) {
    if (IsAlphanumeric(c) || keep.find(c) != keep.npos) {
      encoded += c;
    } else {
      encoded += '%' + HexEncode(std::string_view(&c, 1), LetterCase::kUpper);
    }
  }
  return encoded;
}

std::string PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = text[i] == '%' ? HexByteAt(text, i + 1) : std::nullopt;
    decoded += byte ? static_cast<char>(*byte) : text[i];
    if (byte) i += 2;
  }
  return decoded;
}

}  // namespace platform
