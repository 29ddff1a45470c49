// Whole calls between processes that load the library, through the local service.

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <cmath>

#include "lite/application/WavoWarper/tests/support/visitor.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/sound_server.h"

using namespace test_support;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr unsigned kRoom = 7;
constexpr int kToneHz = 700;
// In decibels. It allows a mean squared error of about 103, or roughly ten of 255 steps per byte,
// which leaves room for lossy coding.
constexpr double kGoodPsnr = 28;
// Cameras open in a wide mode unless asked otherwise, and the encoder wants sizes in whole macroblocks, so this picture
// comes through whole.
constexpr int kCameraLevel = 6;
constexpr int kCameraWidth = 1280;
constexpr int kCameraHeight = 720;

std::string Ffmpeg(const std::string& arguments) { return OutputOf({"sh", "-c", "ffmpeg -v error " + arguments}); }

// Against the closest of the pictures.
double BestPsnr(const std::string& seen, const std::string& pictures, size_t length) {
  double best = 0;
  // A picture of another size skips the loop and scores 0. The pictures lie end to end, so their
  // total must be a multiple of the length.
  for (size_t start = 0; seen.size() == length && start < pictures.size(); start += length) {
    double error = 0;
    for (size_t i = 0; i < length; ++i) error += std::pow(uint8_t(seen[i]) - uint8_t(pictures[start + i]), 2);
    // Identical pictures have no error, and the division gives infinity, which passes any
    // threshold.
    best = std::max(best, 10 * std::log10(255.0 * 255 * length / error));
  }
  return best;
}

class Call : public testing::Test {
 protected:
  void PrepareMedia() {
    // Must exist before ffmpeg writes the camera's file into it.
    std::filesystem::create_directory(Home() / "cameras");
    service.SetSetting("camera_folder", (Home() / "cameras").string());
    Ffmpeg(fmt::format("-f lavfi -i testsrc={}x{}:10 -frames 5 -pix_fmt yuv420p cameras/lecturer.mkv", kCameraWidth,
                       kCameraHeight));
    // All five pictures in a row, 1280 * 720 * 3 / 2 = 1382400 bytes each. The camera may show any
    // of them, hence the search for the closest.
    cameraPictures = Ffmpeg("-i cameras/lecturer.mkv -f rawvideo -");
    // Six columns too wide for the encoder.
    Ffmpeg("-f lavfi -i smptebars=806x600 -frames 1 -pix_fmt bgra -f rawvideo screen.bgra");
    // What viewers should get: the left 800 columns, just as the share cuts 806 down to a multiple
    // of 16.
    screenPicture = Ffmpeg(
        "-f rawvideo -pix_fmt bgra -s 806x600 -i screen.bgra -vf crop=800:600:0:0 -pix_fmt yuvj420p -f rawvideo -");
    // Five minutes of tone, so that it does not run out while a test is still listening.
    OutputOf({"sox", "-n", "-r48000", "-c1", "-b16", "tone.wav", "synth", "300", "sine", std::to_string(kToneHz), "vol",
              "0.3"});
  }

  static bool Sees(Visitor& viewer, const std::string& stream, const std::string& pictures, int width, int height) {
    return WaitFor([&] { return BestPsnr(viewer.Look(stream).picture, pictures, width * height * 3 / 2) > kGoodPsnr; });
  }

  // Whether the first stream stands still while the second goes on.
  static bool OnlySecondRuns(Visitor& viewer, const std::string& stopped, const std::string& running) {
    // A frame still under way when the count is taken spoils one attempt, so the whole comparison
    // is repeated until it holds.
    return WaitFor([&] {
      const int frozenAt = viewer.Look(stopped).count;
      // Eight more frames of the running stream give the stopped one time to betray itself.
      const int goal = viewer.Look(running).count + 8;
      return WaitFor([&] { return viewer.Look(running).count >= goal; }) && viewer.Look(stopped).count == frozenAt;
    });
  }

  // Waits for a fifth of a second in which the speaker plays the tone at a level between the two.
  bool SpeakerPlays(double lowest, double highest) {
    constexpr size_t kWindow = SoundServer::kSampleRate / 5;
    const Recording speaker = sound.Listen();
    return WaitFor([&] {
      // Only the newest window is judged, so sound from before a change drops out as the recording
      // grows.
      const std::vector<int16_t> heard = speaker.Samples();
      if (heard.size() < kWindow) return false;
      const double level = ToneLevel({heard.end() - kWindow, heard.end()}, kToneHz);
      return level >= lowest && level <= highest;
    });
  }

  // One side sends camera, screen and sound while the other checks what arrives. A failed
  // assertion only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the
  // test as well.
  void Lecture(Visitor& speaker, const std::string& id, Visitor& listener) {
    const std::string camera = id + ".camera";
    const std::string screen = id + ".screen";
    speaker.Do(fmt::format("camera {}\nscreen ../screen.bgra 806 600\nmic\nraw-sound", kCameraLevel));
    for (const char* report : {"camera 0 1", "screen 0 1", "mic 0 1"}) ASSERT_TRUE(speaker.Hears(report)) << report;
    for (const char* event : {" +camera", " +screen", " +audio"})
      ASSERT_TRUE(listener.Hears("user " + id + event)) << event;
    EXPECT_TRUE(Sees(speaker, camera, cameraPictures, kCameraWidth, kCameraHeight));
    // Being told of a stream is not enough: no frame may arrive before the listener pulls it.
    EXPECT_EQ(listener.Look(camera).count, 0);

    EXPECT_EQ(listener.Ask("pull " + camera + " " + screen, "pulled"), "2 0");
    ASSERT_TRUE(Sees(listener, camera, cameraPictures, kCameraWidth, kCameraHeight));
    ASSERT_TRUE(Sees(listener, screen, screenPicture, 800, 600));
    EXPECT_TRUE(
        WaitFor([&] { return listener.Ask("statistics", "statistics").find("user:" + id) != std::string::npos; }));
    // Each pull names the full set wanted, so leaving the camera out must stop it. The next pull
    // swaps the two and shows that a stopped stream can resume.
    listener.Do("pull " + screen);
    EXPECT_TRUE(OnlySecondRuns(listener, camera, screen));
    listener.Do("pull " + camera);
    EXPECT_TRUE(OnlySecondRuns(listener, screen, camera));

    const auto voice = sound.Speak(Home() / "tone.wav");
    // The tone was made at volume 0.3, and the bounds allow half of that either way.
    EXPECT_TRUE(SpeakerPlays(0.15, 0.45));
    speaker.Do("no-mic\nno-screen\nsay goodbye");
    // The tone is still being played into the microphone, so silence here shows that the speaker's
    // side stopped sending.
    EXPECT_TRUE(SpeakerPlays(0, 0.001));
    EXPECT_TRUE(listener.Hears("message " + id + " 1 goodbye"));
    EXPECT_TRUE(listener.Hears("user " + id + " -screen"));
    // The last picture must not linger once the screen share has ended.
    EXPECT_EQ(listener.Look(screen).picture, "");
  }

  SoundServer sound;
  service::TestService service;
  // Declared after the service, from which it is initialised.
  service::Rooms& rooms = service.Use<service::Rooms>();
  std::string cameraPictures;
  std::string screenPicture;
};

TEST_F(Call, CarriesCameraScreenAndSoundBothWays) {
  PrepareMedia();
  Visitor teacher("1001");
  Visitor student("1002");
  ASSERT_TRUE(teacher.Enter(kRoom, Visitor::kAnchor));
  ASSERT_TRUE(student.Enter(kRoom, Visitor::kAudience));
  ASSERT_NO_FATAL_FAILURE(Lecture(teacher, "1001", student));

  // The student came in as audience and needs the new role for the second lecture. The quote in
  // the key tests that it survives being written into a message.
  EXPECT_EQ(student.Ask("promote a\"key", "role"), "0 0");
  ASSERT_NO_FATAL_FAILURE(Lecture(student, "1002", teacher));
  // Searches for the key with its quote escaped, as it would look if a message holding it were
  // logged.
  EXPECT_THAT(student.process().Errors(), Not(HasSubstr("a\\\"key")));

  EXPECT_EQ(student.Ask("leave", "left"), "0 0");
  EXPECT_TRUE(teacher.Hears("user 1002 -room"));
}

// The same user sits in both rooms at once, and neither seat pushes the other out.
TEST_F(Call, ShowsTheVideoOfASubRoom) {
  PrepareMedia();
  Visitor teacher("1001");
  Visitor student("1002");
  ASSERT_TRUE(teacher.Enter(kRoom, Visitor::kAnchor));
  teacher.Do(fmt::format("camera {}", kCameraLevel));
  // Room 8 is the main room and 7 the sub room. The teacher is only in 7, so everything seen of
  // the teacher below has come through the sub room.
  EXPECT_EQ(student.Ask(student.EnterCommand(8, Visitor::kAnchor) + " 7", "entered"), "0 8");
  ASSERT_TRUE(student.Hears("user 1001 +camera"));
  student.Do("pull 1001.camera");
  EXPECT_TRUE(Sees(student, "1001.camera", cameraPictures, kCameraWidth, kCameraHeight));
  {
    // Held just for the two lookups and released before the student leaves.
    const auto lock = service.Lock();
    EXPECT_TRUE(rooms.access().IsIn("1002", 7));
    EXPECT_TRUE(rooms.access().IsIn("1002", 8));
  }
  EXPECT_EQ(student.Ask("leave", "left"), "0 0");
}

TEST_F(Call, EachMishapIsReportedOnceAndTheNextEntryWorks) {
  Visitor ann("1001");
  EXPECT_EQ(ann.Ask("enter 7 255 forged", "entered"), "-100018 7");
  ASSERT_TRUE(ann.Enter(kRoom, Visitor::kAnchor));
  // A second entry while already inside is refused, and it adds no line to the entry reports
  // checked at the end.
  ann.Do(ann.EnterCommand(kRoom, Visitor::kAnchor));
  EXPECT_TRUE(ann.Hears("refused"));

  {
    const auto lock = service.Lock();
    rooms.access().KickOut("1001", 1, "noisy");
  }
  ASSERT_TRUE(ann.Hears("left"));
  // Leaves, and enters elsewhere, before the first entry can have been answered.
  ann.Do(ann.EnterCommand(8, Visitor::kAnchor) + "\nleave\n" + ann.EnterCommand(9, Visitor::kAnchor));
  ASSERT_TRUE(ann.Hears("entered 0 9"));
  EXPECT_EQ(ann.Ask("leave", "left"), "0 0");
  // Room 8 is absent because it was left before its answer came, and a late answer must not turn
  // up either.
  EXPECT_THAT(ann.Reports("entered"), ElementsAre("entered -100018 7", "entered 0 7", "entered 0 9"));
  // The first comes from the kick, the other two from leaving rooms 8 and 9.
  EXPECT_THAT(ann.Reports("left"), ElementsAre("left 1 0", "left 0 0", "left 0 0"));
}

TEST_F(Call, ALostConnectionIsReportedAndTheRoomCanStillBeLeft) {
  // Cuts both transports, so that the client cannot fall back from one to the other.
  const auto blackOut = [&](bool on) {
    const auto lock = service.Lock();
    rooms.ports().link("1001").SetUdp({.black_out = on});
    rooms.ports().link("1001").SetTcp({.black_out = on});
  };
  Visitor ann("1001");
  ASSERT_TRUE(ann.Enter(kRoom, Visitor::kAnchor));
  blackOut(true);
  ASSERT_TRUE(ann.Hears("connection 0"));
  // The link is still dead, so leaving has to finish without an answer from the service.
  EXPECT_EQ(ann.Ask("leave", "left"), "0 0");
  blackOut(false);
  ASSERT_TRUE(ann.Enter(8, Visitor::kAnchor));

  // Outlasts the timer of the first exit, which must not end this stay.
  EXPECT_TRUE(
      WaitFor([&] { return ann.Ask("statistics", "statistics").find("cpu(0.00%-0.00%)") == std::string::npos; }));
  EXPECT_THAT(ann.Reports("left"), ElementsAre("left 0 0"));
  // One report for the whole outage, however many attempts to reconnect failed.
  EXPECT_THAT(ann.Reports("connection 0"), ElementsAre("connection 0"));
}

TEST_F(Call, EntersAndLeavesOverAndOverWithEverythingRunning) {
  PrepareMedia();
  Visitor teacher("1001");
  Visitor student("1002");
  ASSERT_TRUE(student.Enter(kRoom, Visitor::kAudience));
  for (size_t round = 1; round <= 4; ++round) {
    ASSERT_TRUE(teacher.Enter(kRoom, Visitor::kAnchor));
    teacher.Do("camera 2\nscreen ../screen.bgra 806 600\nmic");
    student.Do("pull 1001.camera 1001.screen");
    // Frames from earlier rounds are already in the count, so only growth shows that this round's
    // video arrives.
    const int before = student.Look("1001.camera").count;
    ASSERT_TRUE(WaitFor([&] { return student.Look("1001.camera").count > before; })) << round;
    ASSERT_EQ(teacher.Ask("leave", "left"), "0 0");
    // Passing the round asks for that many such reports, so one from an earlier round cannot
    // satisfy the wait.
    ASSERT_TRUE(student.Hears("user 1001 -room", round));
  }
  student.Ask("leave", "left");
  for (Visitor* visitor : {&teacher, &student}) {
    visitor->Do("quit");
    // A crash or failure while the process shuts down would show as another exit code.
    EXPECT_EQ(visitor->process().Wait(), 0);
  }
}

}  // namespace
