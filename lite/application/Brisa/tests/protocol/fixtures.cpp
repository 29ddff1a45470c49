#include "lite/application/Brisa/tests/protocol/fixtures.h"

#include <google/protobuf/text_format.h>

#include <iterator>
#include <sstream>
#include <stdexcept>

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
