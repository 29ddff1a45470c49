#include "tests/service/tools/course_pages.h"

#include "tests/support/home.h"

namespace service {

CoursePages::CoursePages(LocalService& service) {
  for (const char* path : {kTeacherPath, kStudentPath}) {
    service.http().Route("*", path, [](const Request&) {
      return Response::Html(test_support::ReadFile(test_support::SourcePath("tests/service/tools/pages/course.html")));
    });
  }
}

}  // namespace service
