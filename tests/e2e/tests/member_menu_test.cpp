// A teacher right-clicks a student in the chat page's member list and gives the student a remark.

#include <gmock/gmock.h>

#include <cstdio>
#include <sstream>

#include "tests/e2e/driver/client.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/classroom/members.h"
#include "tests/service/program/all_features.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace {

using e2e::Client;
using service::ClassRoom;
using service::Directory;
using test_support::WaitFor;

// The caret anchors the pattern at the start of the window title, so whatever follows the course
// name does not matter.
constexpr char kClassRoom[] = "^几何入门";
constexpr char kChatPage[] = "/webcourse/chatArea.html";
constexpr uint64_t kStudent = Directory::kStudents[0];

class MemberMenu : public testing::Test {
 protected:
  MemberMenu() { service::UseAllFeatures(service_); }

  // The row of the member in the last list that the page reported, from the window's bottom right.
  std::optional<e2e::Point> RowOf(uint64_t uin) {
    std::optional<e2e::Point> place;
    // Requests are walked in order and each "members" report clears the earlier answer, so a
    // member absent from the latest list yields no place, even if an older list had one.
    for (const auto& request : service_.http().Requests("*", ClassRoom::kChatReportPath)) {
      if (request.Parameter("event") != "members") continue;
      place.reset();
      std::stringstream rows(request.Parameter("text"));
      std::string row;
      while (std::getline(rows, row, ';')) {
        int x = 0;
        int y = 0;
        // The colon belongs to the prefix so that one number cannot match a longer one: for uin 7,
        // "7:-40,90" gives the point -40, 90 while "71:-40,120" is passed over. A row without two
        // integers after the colon is ignored.
        if (row.starts_with(std::to_string(uin) + ":") &&
            std::sscanf(row.c_str() + std::to_string(uin).size() + 1, "%d,%d", &x, &y) == 2)
          place = e2e::Point{x, y};
      }
    }
    return place;
  }
  // Reads the remark under the service's lock. The key pairs the term with the member, and a
  // missing entry comes back as an empty string, the same as an empty remark.
  std::string RemarkOf(uint64_t uin) {
    auto lock = service_.Lock();
    auto& remarks = service_.Use<service::Members>().remarks;
    const auto found = remarks.find({Directory::kTermId, uin});
    return found == remarks.end() ? std::string() : found->second;
  }

  service::TestService service_;
};

TEST_F(MemberMenu, ARightClickOnAStudentOpensTheMenuAndARemarkTakesEffect) {
  Client teacher("teacher");
  Client student("student");
  // Both log in and enter the class before the member list is read, as the teacher's click needs
  // the student's row in it.
  for (auto [client, uin] : {std::pair{&teacher, Directory::kTeacher}, {&student, kStudent}}) {
    client->Start();
    client->LogIn(uin);
    client->OpenCourse();
    client->AwaitWindow(kClassRoom);
  }
  teacher.Await("the chat page to load", [&] { return teacher.HasLogLine(0, "OnLoadComplete 200, ", kChatPage); });
  std::optional<e2e::Point> row;
  // The lambda stores the place as it tests it, so the row is filled once the wait ends and can be
  // dereferenced in the next wait.
  teacher.Await("the student in the member list", [&] { return (row = RowOf(kStudent)).has_value(); });
  std::optional<e2e::Point> point;
  teacher.Await("the classroom on screen", [&] { return (point = teacher.OnScreen(kClassRoom, *row)).has_value(); });
  teacher.display().Click(point->x, point->y, test_support::Display::Button::kRight);
  teacher.Await("the member menu",
                [&] { return teacher.HasLogLine(0, "[成员列表]右击目标:", std::to_string(kStudent)); });
  teacher.Screenshot("teacher-member-menu");

  // Details, labels, then the remark.
  for (const char* key : {"Down", "Down", "Down", "Return"}) teacher.display().PressKey(key);
  teacher.AwaitWindow("^修改备注姓名");
  teacher.display().Type("课代表");
  teacher.Screenshot("teacher-remark-dialog");
  teacher.display().PressKey("KP_Enter");
  // The dialog's confirmation reaches the service in its own time, so the stored remark is polled.
  teacher.Await("the remark at the service", [&] { return RemarkOf(kStudent) == "课代表"; });
  for (Client* client : {&teacher, &student})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
