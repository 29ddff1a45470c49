// The first byte picks a record of the command table; the rest is given to it both as JSON and as a body.

#include <google/protobuf/stubs/logging.h>

#include <algorithm>
#include <iterator>

#include "lite/application/Brisa/util/proto_def/records.h"

using namespace Zuz::ProtoDef;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<CZuzProtoDef> records = [] {
    std::vector<CZuzProtoDef> all;
    for (const auto family : {NumberedCommands, NamedCommands, Pushes}) {
      std::ranges::copy(family(), std::back_inserter(all));
    }
    return all;
  }();
  if (size == 0) return 0;
  const google::protobuf::LogSilencer no_complaints_about_utf8;
  const CZuzProtoDef& record = records[data[0] % records.size()];
  const std::string input(data + 1, data + size);

  std::string output;
  record.jsonToPb(input, output);
  record.pbToJson(input, output);
  record.printRsp("", record.usageLimit, record.desc, input);
  if (record.printReq) record.printReq("", record.usageLimit, record.desc, input);
  return 0;
}
