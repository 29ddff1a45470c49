#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// Who may see and join each class, as its teacher sets it from the lite client's member manager, and the join
// applications of a private class. The scope CGIs are "/cgi-proxy/agency/exp/get_experience_course_info",
// "/cgi-proxy/vantor/set_term_private" and "/cgi-proxy/agency/exp/mod_experience_course_multi"; a new application is
// pushed to the teacher as "0x210_0xbc", and "/teacher-client/speedMembers.html" lists the applications, which the
// teacher reads there and admits or turns down.
class ClassScopes {
 public:
  static constexpr int kPrivateFlagBit = 23;
  enum Scope : int { kPublic = 0, kPrivate = 1, kInSchool = 2 };
  struct Application {
    uint64_t uin = 0;
    std::string name;
    std::string head_url;
    bool read = false;
    bool admitted = false;
  };

  explicit ClassScopes(LocalService& service);

  // Adds an application to the class and tells its teacher, if present. Use it under the service's lock.
  void Apply(uint32_t term_id, const Application& application);

  // By term id; a class not listed is public. Use them under the service's lock.
  std::map<uint32_t, int> scopes;
  std::map<uint32_t, std::vector<Application>> applications;

 private:
  int UnreadOf(uint32_t term_id) const;
  bool IsTeacher(uint32_t term_id, uint64_t uin) const;

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
