#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct Account {
  uint64_t uin;
  std::string login;
  std::string password;
  std::string nickname;
};

struct Course {
  uint32_t course_id;
  uint32_t term_id;
  std::string name;
  uint64_t teacher;
  std::vector<uint64_t> students;
};

// Who and what the service knows. It starts with one course, its teacher and three students.
struct Directory {
  static constexpr uint64_t kTeacher = 20001;
  static constexpr uint64_t kStudents[] = {30001, 30002, 30003};
  static constexpr uint32_t kCourseId = 500100;
  static constexpr uint32_t kTermId = 100500101;

  Directory();

  // Null if there is none.
  const Account* FindAccount(uint64_t uin) const;
  const Account* Authenticate(std::string_view login, std::string_view password) const;
  const Course* FindCourse(uint32_t term_id) const;

  std::vector<Account> accounts;
  std::vector<Course> courses;
};

}  // namespace service
