// A teacher and a student, each at a client of their own with a sound server and camera of their own, go through
// hands-up by clicks alone: the student raises a hand and the teacher agrees, the student is heard and seen at the
// teacher's, mutes and steps down; then the teacher invites the student, who accepts, refuses or lets it run out.

#include <gmock/gmock.h>

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "tests/e2e/driver/client.h"
#include "tests/service/program/all_features.h"
#include "tests/service/requests/classes.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using e2e::Client;
using service::Directory;
using namespace test_support;

constexpr char kClassRoom[] = "^几何入门";
constexpr char kRaiseHands[] = "^举手$";
constexpr int kToneHz = 900;
// The teacher's tool.
constexpr e2e::Point kRaiseHandsTool{397, 55};
constexpr e2e::Point kMarketingTipsButton{560, 52};
constexpr e2e::Point kMarketingTipsClose{645, 40};
// The student's raise-hand button, at the bottom right of the video area.
constexpr e2e::Point kHandButton{895, 666};
// Its colours: a hand to raise, a raised one, and the student speaking on stage.
constexpr uint32_t kRaisedHandColour = e2e::kAccentColour;
constexpr uint32_t kWaitingColour = 0xF5A623;
constexpr uint32_t kSpeakingColour = 0x2FB86B;
// The student's microphone, in the bottom bar once on stage, and the first button of the box that it opens.
constexpr e2e::Point kMicrophoneButton{72, -24};
constexpr e2e::Point kMuteForAWhile{-155, -28};
constexpr uint32_t kLevelColour = 0x2FB86B;
// The window of the students on stage.
constexpr char kStageList[] = "^点名$";
// The invitation box: its raised second button "接受并开启", beside the text, and its flat first one "拒绝".
constexpr e2e::Point kAcceptButton{-22, -30};
constexpr e2e::Point kRefuseButton{-190, -30};
constexpr char kInvitationShown[] = "Enter ShowMsgBox: [使用摄像头/麦克风服务]";

class HandsUp : public testing::Test {
 protected:
  HandsUp() {
    service::UseAllFeatures(service_);
    const std::filesystem::path cameras = Home() / "cameras";
    std::filesystem::create_directory(cameras);
    std::filesystem::create_directory(Home() / "no-cameras");
    service_.SetSetting("camera_folder", cameras.string());
    // A picture that moves, so that a screen that shows it changes from frame to frame.
    OutputOf({"sh", "-c",
              "ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=15 -t 20 -pix_fmt yuv420p " +
                  (cameras / "student.mkv").string()});
    OutputOf({"sh", "-c",
              "sox -n -r48000 -c1 -b16 " + (Home() / "tone.wav").string() + " synth 0.5 sine " +
                  std::to_string(kToneHz) + " vol 0.3 pad 0 0.5 repeat 600"});
    // The teacher's client has no camera; else the teacher's own picture would stand beside the student's.
    Json::Value settings;
    std::ifstream(service_.settings_file()) >> settings;
    settings["camera_folder"] = (Home() / "no-cameras").string();
    std::ofstream(Home() / "teacher-settings.json") << settings;
    {
      const auto lock = service_.Lock();
      service_.Use<service::Classes>().states[Directory::kTermId].begun = true;
    }
  }

  void Enter() {
    const std::map<std::string, std::string> teacher = {
        {"PULSE_SERVER", teacherSound_.address()}, {"CLASSROOM_SETTINGS", (Home() / "teacher-settings.json").string()}};
    const std::map<std::string, std::string> student = {{"PULSE_SERVER", studentSound_.address()}};
    for (auto [client, uin, environment] :
         {std::tuple{&teacher_, Directory::kTeacher, &teacher}, {&student_, Directory::kStudents[0], &student}}) {
      client->Start({}, *environment);
      client->LogIn(uin);
      client->OpenCourse();
      client->AwaitWindow(kClassRoom);
    }
  }

  // The raise-hands window, from the teacher's toolbar, which slides out from under the title bar while the pointer
  // is over it.
  void OpenRaiseHands() {
    teacher_.Await("the raise-hands window", [&] {
      // The tips for a course without a sales teacher may lie over the tools; the teacher closes them.
      if (teacher_.Shows(kClassRoom, kMarketingTipsButton, e2e::kAccentColour)) {
        teacher_.Click(kClassRoom, kMarketingTipsClose);
        return false;
      }
      const auto button = teacher_.OnScreen(kClassRoom, kRaiseHandsTool);
      if (!button) return false;
      // A press that comes while the bar still slides out is lost.
      teacher_.display().Click(button->x, button->y);
      return WaitFor([&] { return teacher_.HasWindow(kRaiseHands); }, std::chrono::seconds(5));
    });
  }

  // Clicks the first blue button of the window's page, in reading order, and says where in the window it is blue.
  static e2e::Point ClickFirstButton(const Client& client, const std::string& title) {
    e2e::Point clicked{};
    client.Await("a button in " + title, [&] {
      const auto corner = client.OnScreen(title, {0, 0});
      const auto opposite = client.OnScreen(title, {-1, -1});
      if (!corner || !opposite) return false;
      const Image screen = client.display().Screenshot();
      for (int y = std::max(corner->y, 0); y < std::min(opposite->y, screen.height); ++y) {
        for (int x = std::max(corner->x, 0); x < std::min(opposite->x, screen.width); ++x) {
          if (ColourDistance(screen.At(x, y), e2e::kAccentColour) > 8) continue;
          client.display().Click(x + 12, y + 10);
          // Above the button's text, which is white.
          clicked = {x + 2 - corner->x, y + 4 - corner->y};
          return true;
        }
      }
      return false;
    });
    return clicked;
  }

  static size_t Occurrences(const Client& client, const std::string& text) {
    const std::string log = client.Log();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  // The teacher clicks the student's "邀请上台", once the page offers it again, and the student's box comes up.
  void Invite(std::optional<e2e::Point>& button) {
    const size_t boxes = Occurrences(student_, kInvitationShown);
    if (button) {
      teacher_.ClickOnColour(kRaiseHands, *button, e2e::kAccentColour);
    } else {
      // A page that is still loading shows a blue spinner.
      teacher_.Await("the page", [&] { return teacher_.HasLogLine(0, "OnLoadComplete 200, ", "rollCall.html"); });
      button = ClickFirstButton(teacher_, kRaiseHands);
    }
    student_.Await("the invitation", [&] { return Occurrences(student_, kInvitationShown) > boxes; });
    // The box slides in; the classroom behind it has a blue button at the same place.
    const auto boxCorner = [&]() -> std::optional<e2e::Point> {
      const auto front = student_.OnScreen(Client::kFrontWindow, {0, 0});
      const auto room = student_.OnScreen(kClassRoom, {0, 0});
      if (!front || !room || (front->x == room->x && front->y == room->y)) return std::nullopt;
      if (!student_.Shows(Client::kFrontWindow, kAcceptButton, e2e::kAccentColour)) return std::nullopt;
      return front;
    };
    student_.Await("the invitation box at rest in front", [&] {
      const auto before = boxCorner();
      if (!before) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const auto after = boxCorner();
      return after && after->x == before->x && after->y == before->y;
    });
  }

  // Whether the student's microphone button shows a level: its icon fills with green from the bottom as loud as the
  // microphone hears, and is all grey in silence.
  static bool ShowsLevel(const Client& client) {
    constexpr int kReach = 10;
    const auto centre = client.OnScreen(kClassRoom, kMicrophoneButton);
    if (!centre) return false;
    const Image screen = client.display().Screenshot();
    for (int y = std::max(centre->y - kReach, 0); y < std::min(centre->y + kReach, screen.height); ++y)
      for (int x = std::max(centre->x - kReach, 0); x < std::min(centre->x + kReach, screen.width); ++x)
        if (ColourDistance(screen.At(x, y), kLevelColour) <= 40) return true;
    return false;
  }

  // The student's tone at its loudest in the last second that the speaker played, in which the tone sounded for
  // half a second: a steady tone would be taken for noise and suppressed.
  static double LatestToneLevel(const Recording& speaker) {
    constexpr size_t kWindow = SoundServer::kSampleRate / 5;
    constexpr size_t kSecond = SoundServer::kSampleRate;
    const std::vector<int16_t> heard = speaker.Samples();
    double level = 0;
    for (size_t end = heard.size(); end >= kWindow && end + kSecond >= heard.size() + kWindow; end -= kWindow / 2)
      level = std::max(level, ToneLevel({heard.begin() + (end - kWindow), heard.begin() + end}, kToneHz));
    return level;
  }
  static bool HearsTheStudent(const Recording& speaker) { return LatestToneLevel(speaker) > 0.05; }
  static bool IsSilent(const Recording& speaker) { return LatestToneLevel(speaker) < 0.005; }

  // Whether the stage list shows the student's camera, whose picture moves: its bars' magenta, and a change
  // from one screenshot to a later one.
  static bool ShowsMovingCamera(const Client& client) {
    const auto picture = [&] {
      std::vector<uint32_t> pixels;
      const auto corner = client.OnScreen(kStageList, {0, 30});
      const auto opposite = client.OnScreen(kStageList, {-1, -1});
      if (!corner || !opposite) return pixels;
      const Image screen = client.display().Screenshot();
      for (int y = std::max(corner->y, 0); y < std::min(opposite->y, screen.height); ++y)
        for (int x = std::max(corner->x, 0); x < std::min(opposite->x, screen.width); ++x)
          pixels.push_back(screen.At(x, y));
      return pixels;
    };
    const std::vector<uint32_t> first = picture();
    if (std::none_of(first.begin(), first.end(), [](uint32_t pixel) { return ColourDistance(pixel, 0xBF00BF) < 60; }))
      return false;
    return WaitFor(
        [&] {
          const std::vector<uint32_t> later = picture();
          if (later.size() != first.size()) return false;
          size_t changed = 0;
          for (size_t i = 0; i < later.size(); ++i) changed += ColourDistance(later[i], first[i]) > 40;
          return changed > later.size() / 100;
        },
        std::chrono::seconds(5));
  }

  SoundServer teacherSound_;
  SoundServer studentSound_;
  service::TestService service_;
  Client teacher_{"teacher"};
  Client student_{"student"};
};

TEST_F(HandsUp, RaisedAgreedHeardSeenMutedAndSentDown) {
  Enter();
  const auto voice = studentSound_.Speak(Home() / "tone.wav");
  const Recording teacherSpeaker = teacherSound_.Listen();
  OpenRaiseHands();
  student_.Await("the hand button", [&] { return student_.Shows(kClassRoom, kHandButton, kRaisedHandColour); });
  EXPECT_FALSE(WaitFor([&] { return HearsTheStudent(teacherSpeaker); }, std::chrono::seconds(2)))
      << "heard without a grant";
  student_.Click(kClassRoom, kHandButton);
  // A hint about headphones, with one button.
  student_.ClickOnColour(Client::kFrontWindow, {-58, -28}, e2e::kAccentColour);
  student_.AwaitColour(kClassRoom, kHandButton, kWaitingColour);

  ClickFirstButton(teacher_, kRaiseHands);  // "同意"
  student_.AwaitColour(kClassRoom, kHandButton, kSpeakingColour);
  teacher_.Await("the student's voice", [&] { return HearsTheStudent(teacherSpeaker); });
  teacher_.Await("the student's moving picture on the stage list", [&] { return ShowsMovingCamera(teacher_); });
  teacher_.Screenshot("teacher-student-on-stage");

  // The microphone button asks whether to mute for a while or to leave the stage.
  student_.Click(kClassRoom, kMicrophoneButton);
  const auto away = student_.OnScreen(kClassRoom, {400, 200});
  student_.display().MovePointer(away->x, away->y);  // Which hides the microphone's pop-up.
  student_.ClickOnColour(Client::kFrontWindow, kMuteForAWhile, e2e::kAccentColour);
  teacher_.Await("silence", [&] { return IsSilent(teacherSpeaker); });
  EXPECT_TRUE(student_.Shows(kClassRoom, kHandButton, kSpeakingColour)) << "left the stage";

  student_.Click(kClassRoom, kHandButton);  // "发言中 · 点击下台"
  teacher_.AwaitNoWindow(kStageList);
  student_.Await("the hand button again", [&] { return student_.Shows(kClassRoom, kHandButton, kRaisedHandColour); });
  EXPECT_TRUE(IsSilent(teacherSpeaker));
  for (Client* client : {&teacher_, &student_})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

// The teacher invites the student from the raise-hands window three times: the student refuses in the box, then
// lets its minute run out, of which the teacher is told as a time-out, and at last accepts and is heard and seen on
// stage. The box counts down on the client's own clock, so the time-out takes its whole minute.
TEST_F(HandsUp, InvitedRefusedLeftToTimeOutAndAccepted) {
  Enter();
  const auto voice = studentSound_.Speak(Home() / "tone.wav");
  const Recording teacherSpeaker = teacherSound_.Listen();
  OpenRaiseHands();
  student_.Await("the hand button", [&] { return student_.Shows(kClassRoom, kHandButton, kRaisedHandColour); });
  std::optional<e2e::Point> inviteButton;

  Invite(inviteButton);
  student_.Click(Client::kFrontWindow, kRefuseButton);
  teacher_.AwaitLog("拒绝了视频邀请");
  student_.AwaitLog("你拒绝了老师的上台邀请");
  EXPECT_FALSE(HearsTheStudent(teacherSpeaker)) << "heard after a refusal";

  Invite(inviteButton);
  student_.Screenshot("student-invitation");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitFor([&] { return teacher_.Log().find("超时无应答，视频邀请失败") != std::string::npos; },
                      std::chrono::seconds(150)))
      << "no time-out at the teacher's";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(55)) << "ran out early";
  EXPECT_EQ(teacher_.Log().find("拒绝了视频邀请"), teacher_.Log().rfind("拒绝了视频邀请")) << "told as a refusal";

  Invite(inviteButton);
  student_.Click(Client::kFrontWindow, kAcceptButton);
  student_.AwaitColour(kClassRoom, kHandButton, kSpeakingColour);
  teacher_.Await("the student's voice", [&] { return HearsTheStudent(teacherSpeaker); });
  teacher_.Await("the student's moving picture on the stage list", [&] { return ShowsMovingCamera(teacher_); });
  teacher_.Screenshot("teacher-invited-student-on-stage");

  student_.Click(kClassRoom, kHandButton);  // "发言中 · 点击下台"
  teacher_.AwaitNoWindow(kStageList);
  teacher_.Await("silence", [&] { return IsSilent(teacherSpeaker); });
  for (Client* client : {&teacher_, &student_})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

// On stage the microphone button paints what the microphone hears; a microphone that hears nothing at first is
// reported in a box.
TEST_F(HandsUp, OnStageTheMicrophoneButtonShowsTheLevelAndSilenceIsReported) {
  Enter();
  const Recording teacherSpeaker = teacherSound_.Listen();
  OpenRaiseHands();
  student_.Await("the hand button", [&] { return student_.Shows(kClassRoom, kHandButton, kRaisedHandColour); });
  std::optional<e2e::Point> inviteButton;
  Invite(inviteButton);
  const size_t logged = student_.Log().size();
  student_.Click(Client::kFrontWindow, kAcceptButton);
  student_.AwaitColour(kClassRoom, kHandButton, kSpeakingColour);
  student_.Await("the silent microphone's box", [&] {
    return student_.Log().find("Enter ShowMsgBox: [麦克风设备无声音]", logged) != std::string::npos;
  });
  student_.Screenshot("student-silent-microphone");
  EXPECT_FALSE(ShowsLevel(student_)) << "a level without a sound";

  const auto voice = studentSound_.Speak(Home() / "tone.wav");
  teacher_.Await("the student's voice", [&] { return HearsTheStudent(teacherSpeaker); });
  student_.Await("the level on the microphone button", [&] { return ShowsLevel(student_); });
  student_.Screenshot("student-microphone-level");
  for (Client* client : {&teacher_, &student_})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
