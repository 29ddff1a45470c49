#pragma once

#include <gmock/gmock.h>

#include <filesystem>

#include "tests/e2e/driver/client.h"
#include "tests/service/test_service.h"
#include "tests/support/sound_server.h"

namespace e2e {

// A teacher and a student, each at a client of their own with a display, home and sound server of their own, in the
// first course's class, which the teacher begins by clicks. The teacher's camera is `camera_`, which the test makes.
class SharingClass : public testing::Test {
 protected:
  static constexpr char kClassRoom[] = "^几何入门";

  // The teacher's sharing tabs, from the left.
  enum class Tab { kScreen, kCourseware, kMedia, kCamera };

  SharingClass();

  // Both, from the launcher into the classroom.
  void Enter();
  // "上课", and the class-state push that gives the teacher the tabs.
  void BeginClass();
  // "下课", which asks nothing.
  void EndClass();
  // As the service knows it.
  bool ClassBegun();
  // A tab ignores the pointer for a second after each switch, so the click is given until the tab shows as chosen.
  void ChooseTab(Tab tab);
  // For a button that ignores the pointer for a while: clicks it until the teacher's log tells of the click.
  void ClickUntilLogged(Point place, const std::string& text);

  test_support::SoundServer teacherSound_;  // Before the service, whose children take its address.
  test_support::SoundServer studentSound_;
  service::TestService service_;
  // Translucent windows of the screen share need a compositing manager.
  Client teacher_{"teacher", "Tessel", {.compositing = true}};
  Client student_{"student"};
  const std::filesystem::path camera_;
};

}  // namespace e2e
