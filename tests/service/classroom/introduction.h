#pragma once

#include <map>
#include <string>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// The live introduction of each class, which its teacher sets and every member reads: the CGIs
// "/cgi-proxy/live/set_live_introduction" and "get_live_introduction", and the notice command "0x6ff_0x50e".
// A new introduction is pushed as "0x210_0x62" to the members present. It serves the marketing pages that the
// teacher's notice panel opens. Also the class-end analysis: the caller's
// institution, the list of institutions that see the analysis, and its page.
class Introduction {
 public:
  static constexpr uint64_t kInstitution = 6001;

  explicit Introduction(LocalService& service);

  // By term id. Use them under the service's lock.
  std::map<uint32_t, std::string> texts;
  std::vector<uint64_t> analysed_institutions = {kInstitution};

 private:
  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
