#pragma once

#include <vector>

#include "tests/service/local_service.h"

namespace service {

// The pages that the teacher's toolbar opens on the course site, and the white list of institutions that may use the
// cloud desktop. Use `cloud_desktop_institutions` under the service's lock.
class TeacherTools {
 public:
  explicit TeacherTools(LocalService& service);

  std::vector<uint64_t> cloud_desktop_institutions;
};

}  // namespace service
