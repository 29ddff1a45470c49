#pragma once

#include <string>

// An independent reader and writer of the wire format. Messages are written as `protoc --decode_raw` prints them, as in
// `1: 5 2 { 3: "text" }`; a text holds no blank.
namespace wavo::test {

// On one line, the fields in the order of their numbers.
std::string DecodeWithProtoc(const std::string& bytes);
std::string EncodeWithProtoc(const std::string& text);

}  // namespace wavo::test
