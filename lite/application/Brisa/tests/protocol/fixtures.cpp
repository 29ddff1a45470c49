#include "lite/application/Brisa/tests/protocol/fixtures.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <stdexcept>

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/application/Brisa/util/debug/json_conversion.h"
#include "tests/support/home.h"

namespace pb = google::protobuf;

std::vector<std::vector<std::string>> ReadTable(const std::string& file) {
  std::istringstream lines(
      test_support::ReadFile(test_support::SourcePath("lite/application/Brisa/tests/protocol/" + file)));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('#')) continue;
    std::istringstream words(line);
    rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
  }
  return rows;
}

std::unique_ptr<pb::Message> NewMessage(const std::string& type, const std::string& text) {
  const pb::Descriptor* descriptor = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
  if (!descriptor) throw std::runtime_error("no such message type: " + type);
  std::unique_ptr<pb::Message> message(pb::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
  pb::TextFormat::Parser parser;
  parser.AllowPartialMessage(true);
  if (!parser.ParseFromString(text, message.get())) throw std::runtime_error("not a " + type + ": " + text);
  return message;
}

Zuz::ProtoDef::CZuzProtoDef Record(const std::string& name) {
  Zuz::ProtoDef::CZuzProtoDef record;
  if (!GetProtoDef(name.c_str(), record)) throw std::runtime_error("no such command: " + name);
  return record;
}

std::string JsonOf(const pb::Message& message) {
  std::string text = "stale";
  Zuz::Debug::PbToJson(message, text);
  Json::Value value;
  EXPECT_EQ(PB2Json::ToJsonObj(message, value), 0);
  EXPECT_EQ(PB2Json::GetJsonOutputString(value).toStdString(), text);
  return text;
}
