// A student's classroom in a real room of the local service, with the library Rivu, a teacher in a process of their
// own, an X server and a sound server.

#include <QImage>
#include <QWidget>
#include <cmath>
#include <fstream>

#include "lite/application/Brisa/module/core/VideoRoom/RequestPullVideoView/request_pull_controller.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/rooms/signal_server.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

using service::Directory;
using namespace test_support;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kToneHz = 700;
constexpr double kGoodPsnr = 28;

std::string Ffmpeg(const std::string& arguments) { return OutputOf({"sh", "-c", "ffmpeg -v error " + arguments}); }

// Of the picture against the closest of the reference's, in B, G, R, A bytes; the alpha is not compared. The
// client shows the decoded values as full-range colours.
double BestPsnr(const QImage& seen, const std::string& pictures) {
  const QImage image = seen.convertToFormat(QImage::Format_RGB32);
  const size_t length = static_cast<size_t>(kWidth) * kHeight * 4;
  if (image.width() != kWidth || image.height() != kHeight) return 0;
  double best = 0;
  for (size_t start = 0; start + length <= pictures.size(); start += length) {
    double error = 1;
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = image.constScanLine(y);
      const auto* reference = reinterpret_cast<const uint8_t*>(pictures.data()) + start + y * kWidth * 4;
      for (int x = 0; x < kWidth * 4; ++x) {
        if (x % 4 != 3) error += std::pow(row[x] - reference[x], 2);
      }
    }
    best = std::max(best, 10 * std::log10(255.0 * 255 * (length * 3 / 4) / error));
  }
  return best;
}

// The application must be on the X server before the client fixture would start it off screen.
struct OnDisplay {
  OnDisplay() { StartQtOnDisplay(); }
};

class CallTest : private OnDisplay, public RoomTest {
 protected:
  CallTest() : RoomTest(Directory::kStudents[0]) {
    std::filesystem::create_directory(Home() / "cameras");
    service_.SetSetting("camera_folder", (Home() / "cameras").string());
    Ffmpeg("-f lavfi -i testsrc=640x480:10 -frames 5 -pix_fmt yuv420p " + (Home() / "cameras/lecturer.mkv").string());
    OutputOf({"sh", "-c",
              "sox -n -r48000 -c1 -b16 " + (Home() / "tone.wav").string() + " synth 300 sine " +
                  std::to_string(kToneHz) + " vol 0.3"});
  }
  ~CallTest() override { CloseClassRooms(); }

  bool SpeakerPlaysTheTone() {
    constexpr size_t kWindow = SoundServer::kSampleRate / 5;
    const Recording speaker = sound.Listen();
    return WaitFor([&] {
      const std::vector<int16_t> heard = speaker.Samples();
      return heard.size() >= kWindow && ToneLevel({heard.end() - kWindow, heard.end()}, kToneHz) > 0.05;
    });
  }

  SoundServer sound;
  service::Rooms& rooms = service_.Use<service::Rooms>();
};

TEST_F(CallTest, AStudentSeesAndHearsTheTeacher) {
  Open(nullptr, CZuzContext::kCourse | CZuzContext::kStudent);
  (new CRequestPullVideoViewCoreController)
      ->InitController(classroom->GetZuzContext(), "IRequestPullVideoViewCoreController");
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  ASSERT_NE(controller->GetGetVideoRoom_MaybeNull(), nullptr);

  const std::string teacherId = std::to_string(Directory::kTeacher);
  ChildProcess teacher({BuiltProgram("room_lecturer"), teacherId, std::to_string(Directory::kTermId),
                        service::rooms::SignalServer::SignatureFor(teacherId)});
  ASSERT_TRUE(WaitFor([&] { return teacher.Output().find("entered 0") != std::string::npos; })) << teacher.Output();
  const auto voice = sound.Speak(Home() / "tone.wav");

  QWidget view;
  view.resize(kWidth, kHeight);
  view.show();
  ASSERT_NE(op().BindRemoteRenderFrame(&view, Directory::kTeacher, IZuzVideoRoom::AVStream_Camera), nullptr);
  CGFFrameRender& render = *op().GetRemoteRender(Directory::kTeacher, IZuzVideoRoom::AVStream_Camera);
  ASSERT_TRUE(WaitFor([&] { return render.PaintedFrames() > 10; }));

  // What the room delivered, as ffmpeg shows it, against what the widget shows on the X server right after. The
  // picture moves on meanwhile now and then, so a few pairs may be needed.
  QImage shown;
  const auto shownAsDelivered = [&] {
    std::string delivered;
    controller->CaptureCurrentVideoYUV_ForD12(
        {controller, [&](IVideoRoomCoreController::CatchImageData& image) { delivered = image.yuv; }}, 0);
    if (!WaitFor([&] { return !delivered.empty(); })) return false;
    shown = view.grab().toImage();
    std::ofstream(Home() / "delivered.yuv") << delivered;
    const std::string reference =
        Ffmpeg("-f rawvideo -pix_fmt yuv420p -s 640x480 -i " + (Home() / "delivered.yuv").string() +
               " -vf scale=in_range=full:out_range=full -pix_fmt bgra -f rawvideo -");
    return BestPsnr(shown, reference) > kGoodPsnr;
  };
  EXPECT_TRUE(WaitFor(shownAsDelivered));
  shown.save("/tmp/shots/videoroom/student_sees_teacher.png");
  EXPECT_EQ(controller->GetCurrentRoomStreamTimeStamp()[std::to_string(Directory::kTeacher)].cameraWidth, kWidth);
  EXPECT_TRUE(SpeakerPlaysTheTone());

  // With the full right the student's camera reaches the teacher.
  controller->ChangeRole({}, IVideoRoomCoreController::kAuthFull);
  ASSERT_TRUE(WaitFor([&] { return controller->GetRoomAuthMap() == IVideoRoomCoreController::kAuthFull; }));
  QWidget preview;
  preview.resize(kWidth / 2, kHeight / 2);
  preview.show();
  ASSERT_TRUE(
      op().StartCameraShare(&preview, false, SharingCamera_Local, CAVSdkOperator::CameraBizScene_HandsUpForStudent));
  EXPECT_TRUE(WaitFor([&] { return op().IsCameraShareing(); }));
  const std::string student = std::to_string(Directory::kStudents[0]);
  EXPECT_TRUE(WaitFor([&] { return teacher.Output().find("picture " + student) != std::string::npos; }))
      << teacher.Output();
}

}  // namespace
