#pragma once

#include "tests/service/local_service.h"

namespace service {

// The course's page before the class, on every host: the teacher's and the students'. Both read the user, the course
// and the class state from the address's fragment.
class CoursePages {
 public:
  static constexpr char kTeacherPath[] = "/client/teacher.html";
  static constexpr char kStudentPath[] = "/client/index.html";

  explicit CoursePages(LocalService& service);
};

}  // namespace service
