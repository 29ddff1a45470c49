#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// Students' comments on their courses: "0x3d6" tells a student which conditions of the course are met and, once all
// are, the address of the comment page; the page at `kPagePath` takes the comment at `kSubmitPath` and then closes
// its window through the client.
class CourseComments {
 public:
  static constexpr char kPagePath[] = "/comment/comment.html";
  static constexpr char kSubmitPath[] = "/comment/submit";

  struct Condition {
    std::string title;
    uint32_t status = 0;  // Not 0: reached.
  };
  struct Comment {
    uint64_t uin = 0;
    uint32_t term_id = 0;
    int score = 0;
    std::string text;
  };

  explicit CourseComments(LocalService& service);

  // Use them under the service's lock. A class without an entry has `default_conditions`.
  std::vector<Condition> default_conditions = {{"报名本课程", 1}, {"观看直播满10分钟", 1}, {"完成课堂签到", 1}};
  std::map<uint32_t, std::vector<Condition>> conditions;
  std::vector<Comment> comments;

 private:
  const std::vector<Condition>& ConditionsOf(uint32_t term_id) const;
};

}  // namespace service
