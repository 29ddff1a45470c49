#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

// The service's own encodings. It shares none with the clients, or the two would agree on each other's mistakes.
namespace service {

std::string Hex(std::string_view bytes);
std::string Base64(std::string_view bytes);
// Empty if the text is not Base64.
std::string Base64Decoded(std::string_view text);
std::string BigEndian32(uint32_t value);
uint32_t ReadBigEndian32(std::string_view bytes);
std::string RandomBytes(size_t count);
std::string RandomHex(size_t byte_count);

// The raw digest by an algorithm that OpenSSL knows: "MD5", "SHA256".
std::string Digest(const char* algorithm, std::string_view bytes);

std::string PercentDecoded(std::string_view text);
// For a text inside HTML or XML, in an element or a quoted attribute.
std::string MarkupEscaped(std::string_view text);
std::string Lowered(std::string_view text);
std::string_view Trimmed(std::string_view text);
std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

// Null if the text is not JSON.
Json::Value ParseJson(std::string_view text);
std::string JsonText(const Json::Value& value);

}  // namespace service
