// A student goes from the launcher into a class where a teacher, in a process of their own, sends ffmpeg's colour bars
// and a tone through the local relay; leaving brings back the first page, and the class can be entered again.

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <thread>

#include "lite/application/WavoWarper/tests/support/visitor.h"
#include "tests/e2e/driver/client.h"
#include "tests/e2e/driver/pictures.h"
#include "tests/service/program/all_features.h"
#include "tests/service/requests/classes.h"
#include "tests/service/rooms/ports.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/rooms/signal_server.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using e2e::Client;
using e2e::Rect;
using service::Directory;
using namespace test_support;

// The classroom window is titled with its course.
constexpr char kClassRoom[] = "^几何入门";
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kToneHz = 700;
// The sender lowers its resolution when its machine is busy, and the bars' edges then blur; a picture cut or
// stretched scores below 10.
constexpr double kGoodPsnr = 20;
// The chat column's width, from the window's right edge, and its place for the teacher's camera at its top.
constexpr int kRightColumn = 320;
constexpr int kFloatingCameraHeight = 240;
constexpr uint32_t kShareColour = 0xE07018;
// The speaker button in the bottom bar of a student who is not on stage.
constexpr e2e::Point kSpeakerButton{76, -27};
// The network mark beside it, green bars when the network is good and red ones when it is poor.
constexpr e2e::Point kNetworkMarkFrom{92, -38};
constexpr e2e::Point kNetworkMarkTo{124, -16};
constexpr uint32_t kGoodNetworkColour = 0x2FB86B;
constexpr uint32_t kPoorNetworkColour = 0xFF3D00;

std::string Ffmpeg(const std::string& arguments) { return OutputOf({"sh", "-c", "ffmpeg -v error " + arguments}); }

class StudentClass : public testing::Test {
 protected:
  StudentClass() {
    service::UseAllFeatures(service_);
    std::filesystem::create_directory(Home() / "cameras");
    service_.SetSetting("camera_folder", (Home() / "cameras").string());
    // The bars stand still, so any decoded picture of them is the whole pattern.
    Ffmpeg("-f lavfi -i smptebars=640x480:10 -frames 10 -pix_fmt yuv420p " + camera_.string());
    OutputOf({"sh", "-c",
              "sox -n -r48000 -c1 -b16 " + (Home() / "tone.wav").string() + " synth 300 sine " +
                  std::to_string(kToneHz) + " vol 0.3"});
  }

  double PsnrOnScreen(const Image& screen) const { return PsnrOnScreen(screen, {0, 0, screen.width, screen.height}); }
  // Of the bars inside that part of the screen only.
  double PsnrOnScreen(const Image& whole, const Rect& part) const {
    const Image screen = e2e::Cut(whole, part);
    const std::optional<Rect> place = e2e::FindBars(screen, e2e::DecodedPictures(camera_, kWidth, kHeight).front());
    if (!place) return 0;
    return e2e::Psnr(e2e::Cut(screen, *place), e2e::DecodedPictures(camera_, place->width, place->height).front());
  }

  // The tone's level in the last fifth of a second that the speaker played.
  static double LatestToneLevel(const Recording& speaker) {
    constexpr size_t kWindow = SoundServer::kSampleRate / 5;
    const std::vector<int16_t> heard = speaker.Samples();
    return heard.size() >= kWindow ? ToneLevel({heard.end() - kWindow, heard.end()}, kToneHz) : 0;
  }
  bool SpeakerPlaysTheTone(const Recording& speaker) const {
    return WaitFor([&] { return LatestToneLevel(speaker) > 0.05; });
  }

  // The student's classroom window's video area, and the top of its chat column where the teacher's camera floats.
  // Both are taken generously, title and bottom bars included, as neither holds the colours of the bars.
  std::pair<Rect, Rect> ClassRoomParts(const Client& student) const {
    const auto corner = student.OnScreen(kClassRoom, {0, 0});
    const auto opposite = student.OnScreen(kClassRoom, {-1, -1});
    if (!corner || !opposite) return {};
    constexpr int kBorder = 16;  // The window's frame, and the black edge of the big view beside the column.
    const int height = opposite->y - corner->y + 1;
    return {Rect{corner->x, corner->y, opposite->x - corner->x + 1 - kRightColumn - kBorder, height},
            Rect{opposite->x + 1 - kRightColumn - kBorder, corner->y, kRightColumn + kBorder,
                 std::min(height, kFloatingCameraHeight + 60)}};
  }

  // The teacher in a process of their own, in the room, sending the bars and what the sound server plays.
  std::unique_ptr<ChildProcess> EnterLecturer() const {
    const std::string teacherId = std::to_string(Directory::kTeacher);
    auto teacher = std::make_unique<ChildProcess>(Command{BuiltProgram("room_lecturer"), teacherId,
                                                          std::to_string(Directory::kTermId),
                                                          service::rooms::SignalServer::SignatureFor(teacherId)});
    if (!WaitFor([&] { return teacher->Output().find("entered 0") != std::string::npos; }))
      throw std::runtime_error("the teacher did not enter: " + teacher->Output());
    return teacher;
  }

  // As the teacher's client would have begun it.
  void BeginClass() {
    const auto lock = service_.Lock();
    service_.Use<service::Classes>().states[Directory::kTermId].begun = true;
  }

  SoundServer sound_;  // Before the service, whose children take its address.
  service::TestService service_;
  const std::filesystem::path camera_ = Home() / "cameras/teacher.mkv";
};

TEST_F(StudentClass, SeesAndHearsTheTeacherLeavesAndEntersAgain) {
  const auto teacher = EnterLecturer();
  const auto voice = sound_.Speak(Home() / "tone.wav");
  BeginClass();

  Client student("student");
  student.Start();
  student.LogIn(Directory::kStudents[0]);
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    const Recording speaker = sound_.Listen();
    student.OpenCourse();
    student.AwaitWindow(kClassRoom);
    double psnr = 0;
    ASSERT_TRUE(WaitFor([&] { return (psnr = PsnrOnScreen(student.display().Screenshot())) > kGoodPsnr; })) << psnr;
    student.Screenshot("student-class-" + std::to_string(entry));
    EXPECT_TRUE(SpeakerPlaysTheTone(speaker));

    student.Click(kClassRoom, {-22, 18});
    student.AwaitNoWindow(kClassRoom);
    student.AwaitColour(Client::kFirstPage, {10, 300}, 0xF6F7F9);
  }
  EXPECT_EQ(student.process().Errors().find("Sanitizer"), std::string::npos);
}

// A teacher in a process of their own shares a screen beside the camera: the share fills the student's big view and
// the camera floats at the top of the chat column; when the share stops, the camera takes the big view again.
TEST_F(StudentClass, SeesAShareInTheBigViewWithTheCameraBeside) {
  const std::filesystem::path screen = Home() / "screen.bgra";
  Ffmpeg("-f lavfi -i color=c=0x" + fmt::format("{:06X}", kShareColour) +
         ":s=800x600 -frames 1 -pix_fmt bgra -f rawvideo " + screen.string());
  Visitor teacher(std::to_string(Directory::kTeacher));
  ASSERT_TRUE(teacher.Enter(Directory::kTermId, Visitor::kAnchor));
  teacher.Do("camera 3");
  ASSERT_TRUE(teacher.Hears("camera 0 1"));
  BeginClass();

  Client student("student");
  student.Start();
  student.LogIn(Directory::kStudents[0]);
  student.OpenCourse();
  student.AwaitWindow(kClassRoom);
  const auto videoShowsTheBars = [&] {
    const Rect video = ClassRoomParts(student).first;
    return video.width > 0 && PsnrOnScreen(student.display().Screenshot(), video) > kGoodPsnr;
  };
  student.Await("the teacher's camera in the big view", videoShowsTheBars);

  teacher.Do("screen " + screen.string() + " 800 600");
  ASSERT_TRUE(teacher.Hears("screen 0 1"));
  const auto shareLayout = [&] {
    const auto [video, floating] = ClassRoomParts(student);
    const Image shot = student.display().Screenshot();
    return ColourDistance(shot.At(video.x + video.width / 2, video.y + video.height / 2), kShareColour) <= 30 &&
           PsnrOnScreen(shot, floating) > kGoodPsnr;
  };
  student.Await("the share in the big view and the camera beside", shareLayout);
  student.Screenshot("student-share");

  // The camera stays floating for a while, lest it jump back and forth with a share that stops for a moment.
  teacher.Do("no-screen");
  student.Await("the teacher's camera back in the big view", videoShowsTheBars);
  const Rect floating = ClassRoomParts(student).second;
  EXPECT_EQ(PsnrOnScreen(student.display().Screenshot(), floating), 0);
  student.Screenshot("student-share-ended");
  EXPECT_EQ(student.process().Errors().find("Sanitizer"), std::string::npos);
}

// The speaker button silences the class in the student's own speaker, and a second click brings it back.
TEST_F(StudentClass, TheSpeakerButtonSilencesTheClassUntilClickedAgain) {
  const auto teacher = EnterLecturer();
  const auto voice = sound_.Speak(Home() / "tone.wav");
  BeginClass();
  Client student("student");
  student.Start();
  student.LogIn(Directory::kStudents[0]);
  const Recording speaker = sound_.Listen();
  student.OpenCourse();
  student.AwaitWindow(kClassRoom);
  ASSERT_TRUE(SpeakerPlaysTheTone(speaker));

  const auto away = [&] {
    // Off the button, whose pop-up follows the pointer.
    const auto middle = student.OnScreen(kClassRoom, {400, 300});
    student.display().MovePointer(middle->x, middle->y);
  };
  // A click that comes while the class's bottom bar is still being laid out, just after the window shows, reaches
  // no button, so a click that has not worked after a while is given again. Each click comes well after the one
  // before it, as two in quick succession on one spot are a double click.
  const auto toggle = [&](const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      student.Click(kClassRoom, kSpeakerButton);
      away();
      if (WaitFor(done, std::chrono::seconds(10))) return true;
    }
    return false;
  };
  const size_t before = student.Log().size();
  ASSERT_TRUE(toggle([&] { return student.HasLogLine(before, "[Toast]课堂扬声器已静音", ""); })) << "never silenced";
  student.Await("silence", [&] { return LatestToneLevel(speaker) < 0.005; });
  student.Screenshot("student-speaker-off");
  EXPECT_TRUE(toggle([&] { return LatestToneLevel(speaker) > 0.05; })) << "still silent";
  EXPECT_EQ(student.process().Errors().find("Sanitizer"), std::string::npos);
}

// As the relay loses more of what it sends the student, the network mark turns from good to poor and back when the
// link mends; a link that loses nearly everything breaks the room's connection, which comes back.
TEST_F(StudentClass, TheNetworkMarkFollowsTheRelaysLossAndALostConnectionComesBack) {
  const auto teacher = EnterLecturer();
  BeginClass();
  Client student("student");
  student.Start();
  student.LogIn(Directory::kStudents[0]);
  student.OpenCourse();
  student.AwaitWindow(kClassRoom);
  student.Await("the teacher's picture", [&] { return PsnrOnScreen(student.display().Screenshot()) > kGoodPsnr; });

  const auto markShows = [&](uint32_t colour) {
    const auto from = student.OnScreen(kClassRoom, kNetworkMarkFrom);
    const auto to = student.OnScreen(kClassRoom, kNetworkMarkTo);
    if (!from || !to) return false;
    const Image screen = student.display().Screenshot();
    for (int y = std::max(from->y, 0); y < std::min(to->y, screen.height); ++y)
      for (int x = std::max(from->x, 0); x < std::min(to->x, screen.width); ++x)
        if (ColourDistance(screen.At(x, y), colour) <= 40) return true;
    return false;
  };
  const auto lose = [&](double share) {
    const auto lock = service_.Lock();
    service_.Use<service::Rooms>().ports().link(std::to_string(Directory::kStudents[0])).udp_down.Set({.loss = share});
  };
  student.Await("a good mark", [&] { return markShows(kGoodNetworkColour); });

  lose(0.3);
  student.Await("a poor mark", [&] { return markShows(kPoorNetworkColour) && !markShows(kGoodNetworkColour); });
  student.Screenshot("student-network-poor");
  lose(0);
  student.Await("a good mark again", [&] { return markShows(kGoodNetworkColour); });

  const size_t logged = student.Log().size();
  lose(0.97);
  // Long before the stream monitor's own judgement, which wants a run of such losses, the room's connection gives up
  // and is made again.
  student.Await("the connection lost",
                [&] { return student.Log().find("尝试重新连接音视频服务器", logged) != std::string::npos; });
  student.Await("the connection back", [&] {
    const std::string log = student.Log();
    const size_t lost = log.find("尝试重新连接音视频服务器", logged);
    return log.find("音视频服务器连接恢复", lost) != std::string::npos;
  });
  lose(0);
  student.Await("the teacher's picture again",
                [&] { return PsnrOnScreen(student.display().Screenshot()) > kGoodPsnr; });
  student.Await("a good mark at last", [&] { return markShows(kGoodNetworkColour); });
  EXPECT_EQ(student.process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
