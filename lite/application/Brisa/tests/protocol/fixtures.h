#pragma once

#include <google/protobuf/message.h>

#include <memory>
#include <string>
#include <vector>

#include "lite/application/Brisa/util/proto_def/proto_def.h"

// The words of each line of a table in this folder.
std::vector<std::vector<std::string>> ReadTable(const std::string& file);

// A message of the generated pool: empty, or made from protobuf's text format. These throw when they fail.
std::unique_ptr<google::protobuf::Message> NewMessage(const std::string& type, const std::string& text = "");

Zuz::ProtoDef::CZuzProtoDef Record(const std::string& name);

// The message as JSON text, which must be the same whether or not it is written by way of a JSON value.
std::string JsonOf(const google::protobuf::Message& message);

inline std::string Convert(Zuz::ProtoDef::Converter converter, const std::string& input) {
  std::string output = "stale";
  converter(input, output);
  return output;
}
