/*
 * Converts between raw bytes and the text forms that the service speaks: hex, Base64, percent
 * escapes, markup and JSON. The functions share no state. Most return new strings, but Trimmed and
 * Split return views into their argument, which must outlive the result.
 */
#include "tests/service/core/text.h"

#include <fmt/format.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>

namespace service {
namespace {

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

std::string Hex(std::string_view bytes) {
  std::string text;
  for (uint8_t byte : bytes) text += fmt::format("{:02x}", byte);
  return text;
}

std::string Base64(std::string_view bytes) {
  // Every started group of three bytes takes four characters, so 4 bytes need 8. The closing zero
  // that EVP_EncodeBlock adds lands on the string's own terminator.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(Bytes(text), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return text;
}

std::string Base64Decoded(std::string_view text) {
  std::string bytes(text.size(), '\0');
  const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" reports 3, and taking off 2 leaves the
  // one real byte. Its -1 for bad input is clamped to 0 below.
  const int padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(std::max(size - padding, 0));
  return bytes;
}

std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// Reads at most four bytes and ignores the rest, which lets callers pass a longer view. Fewer
// bytes give a smaller number, not an error.
uint32_t ReadBigEndian32(std::string_view bytes) {
  uint32_t value = 0;
  for (const unsigned char byte : bytes.substr(0, sizeof value)) value = value << 8 | byte;
  return value;
}

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  RAND_bytes(Bytes(bytes), count);
  return bytes;
}

std::string RandomHex(size_t byte_count) { return Hex(RandomBytes(byte_count)); }

std::string Digest(const char* algorithm, std::string_view bytes) {
  // Sized for the longest digest, then cut to the real length, such as 16 bytes for MD5.
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  size_t size = 0;
  EVP_Q_digest(nullptr, algorithm, nullptr, bytes.data(), bytes.size(), Bytes(digest), &size);
  digest.resize(size);
  return digest;
}

std::string MarkupEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t byte = text[i];
    if (text[i] == '%' && i + 2 < text.size()) {
      const char* digits = &text[i + 1];
      // Both characters must be hex digits: "%2F" becomes a slash, while "%2x" and a cut-off "%2"
      // stay as they are.
      if (uint8_t value = 0; std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2) {
        byte = value;
        i += 2;
      }
    }
    decoded += static_cast<char>(byte);
  }
  return decoded;
}

std::string Lowered(std::string_view text) {
  std::string lowered;
  // tolower is undefined for negative values, hence the unsigned char.
  for (unsigned char letter : text) lowered += static_cast<char>(std::tolower(letter));
  return lowered;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  // In an all-blank text nothing is found, so min removes everything; below, npos + 1 wraps to 0
  // and yields an empty view.
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  // Empty pieces are kept: "a,,b" gives three, and an empty text gives one. The separator must not
  // be empty, as it would match at 0 forever.
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + separator.size())) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

Json::Value ParseJson(std::string_view text) {
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  Json::Value value;
  return reader->parse(text.data(), text.data() + text.size(), &value, nullptr) ? value : Json::Value();
}

std::string JsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

}  // namespace service
