#include "tests/e2e/share/sharing_class.h"

#include <json/reader.h>
#include <json/writer.h>

#include <fstream>

#include "tests/service/program/all_features.h"
#include "tests/service/requests/classes.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace e2e {
namespace {

using service::Directory;
using namespace test_support;

constexpr Point kBeginButton{540, 511};  // Left of its text.
constexpr Point kEndButton{1016, 40};    // On its icon.
constexpr uint32_t kEndColour = 0xFB602F;
// The middle of each tab, and its place left of the icon, white once the tab is chosen.
constexpr int kTabCentres[] = {49, 107, 167, 226};
constexpr int kTabMarginLeft = 23;
constexpr int kTabMarginTop = 35;
constexpr uint32_t kChosenTabColour = 0xFFFFFF;
constexpr auto kClickAnswer = std::chrono::seconds(10);

}  // namespace

SharingClass::SharingClass() : camera_(Home() / "cameras/teacher.mkv") {
  service::UseAllFeatures(service_);
  std::filesystem::create_directories(camera_.parent_path());
  std::filesystem::create_directory(Home() / "no-cameras");
  service_.SetSetting("camera_folder", camera_.parent_path().string());
  // The bars, with a white box that steps along their bottom row, so that a picture that moves shows it.
  OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
            "smptebars=size=1280x720:rate=10[bars];color=white:size=140x120:rate=10[box];"
            "[bars][box]overlay=x='700+mod(n\\,20)*20':y=570",
            "-frames", "20", "-pix_fmt", "yuv420p", camera_.string()});
  // The student has no camera, lest the student's picture be taken for the teacher's.
  Json::Value settings;
  std::ifstream(service_.settings_file()) >> settings;
  settings["camera_folder"] = (Home() / "no-cameras").string();
  std::ofstream(Home() / "student-settings.json") << settings;
}

void SharingClass::Enter() {
  teacher_.Start({}, {{"PULSE_SERVER", teacherSound_.address()}});
  student_.Start({}, {{"PULSE_SERVER", studentSound_.address()},
                      {"CLASSROOM_SETTINGS", (Home() / "student-settings.json").string()}});
  for (auto [client, uin] : {std::pair{&teacher_, Directory::kTeacher}, {&student_, Directory::kStudents[0]}}) {
    client->LogIn(uin);
    client->OpenCourse();
    client->AwaitWindow(kClassRoom);
  }
}

void SharingClass::BeginClass() {
  // The button is enabled once the service has said that the teacher may begin.
  teacher_.AwaitColour(kClassRoom, kBeginButton, kAccentColour);
  teacher_.Await("the class to begin", [&] {
    if (teacher_.Shows(kClassRoom, kBeginButton, kAccentColour)) teacher_.Click(kClassRoom, kBeginButton);
    return WaitFor([&] { return ClassBegun(); }, kClickAnswer);
  });
  // The push enables the tabs, and the first becomes the chosen one.
  teacher_.AwaitColour(kClassRoom, {kTabCentres[0] - kTabMarginLeft, kTabMarginTop}, kChosenTabColour);
}

void SharingClass::EndClass() {
  teacher_.AwaitColour(kClassRoom, kEndButton, kEndColour);
  teacher_.Await("the class to end", [&] {
    if (teacher_.Shows(kClassRoom, kEndButton, kEndColour)) teacher_.Click(kClassRoom, kEndButton);
    return WaitFor([&] { return !ClassBegun(); }, kClickAnswer);
  });
}

bool SharingClass::ClassBegun() {
  const auto lock = service_.Lock();
  return service_.Use<service::Classes>().states[Directory::kTermId].begun;
}

void SharingClass::ChooseTab(Tab tab) {
  const int centre = kTabCentres[static_cast<int>(tab)];
  const Point chosen{centre - kTabMarginLeft, kTabMarginTop};
  teacher_.Await("the tab", [&] {
    if (teacher_.Shows(kClassRoom, chosen, kChosenTabColour)) return true;
    teacher_.Click(kClassRoom, {centre, 50});
    return WaitFor([&] { return teacher_.Shows(kClassRoom, chosen, kChosenTabColour); }, kClickAnswer);
  });
}

void SharingClass::ClickUntilLogged(Point place, const std::string& text) {
  teacher_.Await("the click's answer: " + text, [&] {
    const size_t before = teacher_.Log().size();
    teacher_.Click(kClassRoom, place);
    return WaitFor([&] { return teacher_.Log().find(text, before) != std::string::npos; }, kClickAnswer);
  });
}

}  // namespace e2e
