#pragma once

#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// The courseware CGIs of the teacher's site: a lesson's uploaded courseware folder is registered here.
class CoursewareCgis {
 public:
  struct Whiteboard {
    uint64_t uin = 0;
    std::string termId;
    std::string csid;
    std::string url;
  };

  explicit CoursewareCgis(LocalService& service);

  // Use it under the service's lock.
  std::vector<Whiteboard> whiteboards;
};

}  // namespace service
