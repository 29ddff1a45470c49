// A teacher and a student, each at a client of their own, chat in the class's page through the local service.

#include <gmock/gmock.h>

#include "tests/e2e/driver/client.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/program/all_features.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace {

using e2e::Client;
using service::ClassRoom;
using service::Directory;
using test_support::WaitFor;

// The classroom window is titled with its course.
constexpr char kClassRoom[] = "^几何入门";
constexpr char kChatPage[] = "/webcourse/chatArea.html";
// The page's text field and its send button, at the bottom of the chat column.
constexpr e2e::Point kChatField{-200, -34};
constexpr e2e::Point kSendButton{-48, -34};

class ClassChat : public testing::Test {
 protected:
  ClassChat() { service::UseAllFeatures(service_); }

  // What the pages have reported of that event: the texts they have shown, or one empty text each time a page
  // listens. Oldest first.
  std::vector<std::string> Reported(const std::string& event) {
    std::vector<std::string> texts;
    for (const auto& request : service_.http().Requests("*", ClassRoom::kChatReportPath)) {
      if (request.Parameter("event") == event) texts.push_back(request.Parameter("text"));
    }
    return texts;
  }
  std::vector<std::string> Shown() { return Reported("shown"); }

  // Whether the chat column's list, below its header, shows some text.
  static bool ChatListShowsText(const Client& client) {
    const auto corner = client.OnScreen(kClassRoom, {-300, 110});
    if (!corner) return false;
    const test_support::Image screen = client.display().Screenshot();
    for (int y = corner->y; y < std::min(corner->y + 120, screen.height); ++y) {
      for (int x = corner->x; x < std::min(corner->x + 280, screen.width); ++x) {
        if (test_support::ColourDistance(screen.At(x, y), 0x000000) < 120) return true;
      }
    }
    return false;
  }

  service::TestService service_;
};

TEST_F(ClassChat, ChineseTypedInOnePageShowsInTheOther) {
  Client teacher("teacher");
  Client student("student");
  for (auto [client, uin] : {std::pair{&teacher, Directory::kTeacher}, {&student, Directory::kStudents[0]}}) {
    client->Start();
    client->LogIn(uin);
    client->OpenCourse();
    client->AwaitWindow(kClassRoom);
  }
  ASSERT_TRUE(WaitFor([&] { return Reported("listening").size() == 2; }));
  // The page listens before it has loaded, and until then a click on its field reaches the column around it.
  for (Client* client : {&teacher, &student})
    client->Await("the chat page to load", [&] { return client->HasLogLine(0, "OnLoadComplete 200, ", kChatPage); });

  const std::string question = "老师好，这道题怎么做？";
  student.Click(kClassRoom, kChatField);
  student.display().Type(question);
  student.Click(kClassRoom, kSendButton);
  student.Await("the question to reach the teacher", [&] { return !Shown().empty(); });
  EXPECT_THAT(Shown(), testing::ElementsAre(question));
  teacher.Await("the question on the teacher's screen", [&] { return ChatListShowsText(teacher); });
  teacher.Screenshot("teacher-chat");

  const std::string answer = "先画一条辅助线。";
  teacher.Click(kClassRoom, kChatField);
  teacher.display().Type(answer);
  teacher.Click(kClassRoom, kSendButton);
  teacher.Await("the answer to reach the student", [&] { return Shown().size() == 2; });
  EXPECT_EQ(Shown()[1], answer);
  student.Screenshot("student-chat");
  for (Client* client : {&teacher, &student})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
