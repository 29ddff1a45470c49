/*
 * Turns protobuf bytes into text with numbered fields and back by running protoc, so no schema has
 * to be supplied. Decoding sorts the fields at each level by number to give one fixed form.
 * Encoding infers a schema from the text itself, writes it to a file and names each field f plus
 * its number.
 */
#include "rtc/wavo/tests/support/protoc.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/support/home.h"
#include "tests/support/process.h"

namespace wavo::test {
namespace {

// Reads up to the closing brace of its own level, so a nested call leaves the shared stream just
// after it. "2: 7 1 { 3: 4 }" becomes "1 { 3: 4 } 2: 7 "; repeats of a number keep their order.
std::string Sorted(std::istream& words) {
  std::multimap<int, std::string> fields;
  for (std::string name, value; words >> name && name != "}" && words >> value;) {
    fields.emplace(std::stoi(name), name + ' ' + value + ' ' + (value == "{" ? Sorted(words) + "} " : ""));
  }
  std::string text;
  for (const auto& [number, field] : fields) text += field;
  return text;
}

// The type of each field of each message.
using Schema = std::map<std::string, std::map<int, std::string>>;

void InferSchema(std::istream& words, const std::string& message, Schema& schema) {
  auto& types = schema[message];
  for (std::string name, value; words >> name && name != "}" && words >> value;) {
    std::string& type = types[std::stoi(name)];
    if (value == "{") {
      InferSchema(words, type = message + '_' + name, schema);
    } else {
      type = value.starts_with('"') ? "bytes" : "int64";
    }
  }
}

}  // namespace

std::string DecodeWithProtoc(const std::string& bytes) {
  std::istringstream words(test_support::OutputOf({"protoc", "--decode_raw"}, {.input = bytes}));
  std::string text = Sorted(words);
  if (!text.empty()) text.pop_back();
  return text;
}

std::string EncodeWithProtoc(const std::string& text) {
  Schema schema;
  std::istringstream words(text);
  InferSchema(words, "M", schema);

  std::ofstream file(test_support::Home() / "inferred.proto");
  // In proto2 repeated numbers are unpacked by default, so each value gets its own tag, as a
  // single field would.
  file << "syntax = \"proto2\";\n";
  for (const auto& [message, types] : schema) {
    file << "message " << message << " {\n";
    for (const auto& [number, type] : types) file << "repeated " << type << " f" << number << " = " << number << ";\n";
    file << "}\n";
  }
  // Closed now so that protoc reads a complete file.
  file.close();
  return test_support::OutputOf({"protoc", "-I" + test_support::Home().string(), "--encode=M", "inferred.proto"},
                                {.input = std::regex_replace(text, std::regex(R"(\b(\d+)(: | \{))"), "f$1$2")});
}

}  // namespace wavo::test
