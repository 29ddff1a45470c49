#pragma once

#include <set>

#include "tests/service/local_service.h"

namespace service {

// Tells clients about the directory's courses and teachers.
class Courses {
 public:
  explicit Courses(LocalService& service);

  // The terms that are taught as one lesson. Use it under the service's lock.
  std::set<uint32_t> merged_terms;

 private:
  Response AnswerMergedLessons(const Request& request) const;

  LocalService& service_;
};

}  // namespace service
