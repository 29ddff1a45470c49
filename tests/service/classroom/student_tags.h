#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace quillon::im::cs::cmd0x3be {
class ReqBody;
}

namespace service {

// The tags that each class defines for its students and those its teacher gave each student, on command "0x3be":
// members read the definitions and a student's tags, and the teacher replaces a student's tags. The single label of
// sub-command 2 is the member actions'.
class StudentTags {
 public:
  // The tags of every class that `definitions` does not name.
  static const std::map<uint32_t, std::string>& DefaultDefinitions();

  explicit StudentTags(LocalService& service);

  // By term id. Use them under the service's lock.
  std::map<uint32_t, std::map<uint32_t, std::string>> definitions;
  std::map<uint32_t, std::map<uint64_t, std::vector<uint32_t>>> tags;

 private:
  Reply Answer(uint64_t uin, const quillon::im::cs::cmd0x3be::ReqBody& request);

  LocalService& service_;
};

}  // namespace service
