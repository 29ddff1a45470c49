#pragma once

#include <set>

#include "tests/service/local_service.h"

namespace service {

// The pages of the main windows and their CGIs: home, the course plan, the account and the private messages.
class CourseSite {
 public:
  explicit CourseSite(LocalService& service);

 private:
  Json::Value ListCourses(const Account& user) const;
  Json::Value ListLetters(const Account& user) const;

  LocalService& service_;
  std::set<uint64_t> have_read_letters_;
};

}  // namespace service
