#include "tests/service/tools/course_pages.h"

#include "tests/support/home.h"

namespace service {

CoursePages::CoursePages(LocalService& service) {
  for (const auto& [path, file] : {std::pair{kTeacherPath, "teacher.html"}, std::pair{kStudentPath, "index.html"}}) {
    service.http().Route("*", path, [file](const Request&) {
      return Response::Html(
          test_support::ReadFile(test_support::SourcePath(std::string("tests/service/tools/pages/") + file)));
    });
  }
}

}  // namespace service
