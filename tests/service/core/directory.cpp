#include "tests/service/core/directory.h"

#include <algorithm>

#include "tests/service/core/text.h"

namespace service {
namespace {

template <class Record>
const Record* Find(const std::vector<Record>& records, const auto& matches) {
  const auto found = std::ranges::find_if(records, matches);
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

Directory::Directory()
    : accounts{{kTeacher, "teacher", RandomHex(4), "林老师"},
               {kStudents[0], "student1", RandomHex(4), "小安"},
               {kStudents[1], "student2", RandomHex(4), "小北"},
               {kStudents[2], "student3", RandomHex(4), "小晨"}},
      courses{{kCourseId, kTermId, "几何入门", kTeacher, {std::begin(kStudents), std::end(kStudents)}}} {}

const Account* Directory::FindAccount(uint64_t uin) const {
  return Find(accounts, [&](const Account& account) { return account.uin == uin; });
}

const Account* Directory::Authenticate(std::string_view login, std::string_view password) const {
  return Find(accounts, [&](const Account& account) { return account.login == login && account.password == password; });
}

const Course* Directory::FindCourse(uint32_t term_id) const {
  return Find(courses, [&](const Course& course) { return course.term_id == term_id; });
}

}  // namespace service
