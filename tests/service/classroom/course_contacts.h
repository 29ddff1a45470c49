#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// The sales contacts configured for each course, which "/cgi-proxy/basic_info/get_course_connect_info" gives the
// course's teacher for the marketing tools.
class CourseContacts {
 public:
  explicit CourseContacts(LocalService& service);

  // Contact names by course id, from the context of the class: the term id. Use it under the service's lock.
  std::map<uint32_t, std::vector<std::string>> contacts;
};

}  // namespace service
