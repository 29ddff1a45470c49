#pragma once

#include <optional>

class ICourseListCoreController {
 public:
  struct CourseInfo {
    unsigned courseId = 0;
    unsigned termId = 0;
  };

  // From the cached list. A miss may start a request for the term.
  virtual std::optional<CourseInfo> GetCourseInfo(unsigned termId) = 0;
  virtual bool IsFetchingList() = 0;

 protected:
  ~ICourseListCoreController() = default;
};
