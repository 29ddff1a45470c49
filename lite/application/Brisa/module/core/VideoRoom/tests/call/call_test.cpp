// A student's classroom in a real room of the local service, with the library Rivu, a teacher in a process of their
// own, an X server and a sound server.

#include <fmt/format.h>

#include <QImage>
#include <QWidget>
#include <cmath>
#include <fstream>

#include "lite/application/Brisa/module/core/VideoRoom/RequestPullVideoView/request_pull_controller.h"
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/application/WavoWarper/tests/support/visitor.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/rooms/signal_server.h"
#include "tests/support/display.h"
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
  OnDisplay() : display(StartQtOnDisplay()) {}
  Display& display;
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

// The full-range luma that a shared screen's 0xRRGGBB colour becomes.
int LumaOf(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return (77 * r + 150 * g + 29 * b + 128) >> 8;
}

// Of the luma plane of an I420 picture against the screen's, from the screen's point `origin`, over a part of it.
double LumaPsnr(const std::string& i420, int width, const test_support::Image& screen, QPoint origin,
                const QRect& part) {
  double error = 1;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x)
      error += std::pow(uint8_t(i420[size_t(y) * width + x]) - LumaOf(screen.At(origin.x() + x, origin.y() + y)), 2);
  return 10 * std::log10(255.0 * 255 * part.width() * part.height() / error);
}

void SaveShot(const std::string& i420, int width, int height, const std::string& name) {
  std::filesystem::create_directories("/tmp/shots/videoroom3");
  const auto raw = Home() / (name + ".yuv");
  std::ofstream(raw) << i420;
  Ffmpeg(fmt::format("-y -f rawvideo -pix_fmt yuv420p -s {}x{} -i {} /tmp/shots/videoroom3/{}.png", width, height,
                     raw.string(), name));
}

// A teacher's classroom in a real room, and a student in a process of their own who watches what the teacher shares.
class ShareCallTest : protected OnDisplay, public RoomTest {
 protected:
  ShareCallTest() : RoomTest(Directory::kTeacher) {
    BaseLib::UIUtil::BindBaseUIImpl([this](auto type, auto, auto, const QString& text, auto...) {
      if (type == BaseLib::UIUtil::BaseUIType_Toast) toasts << text;
    });
  }
  ~ShareCallTest() override {
    BaseLib::UIUtil::BindBaseUIImpl({});
    CloseClassRooms();
  }

  // Waits for the student's picture of the teacher's share to be that large and to pass the test.
  bool StudentSees(Visitor& student, QSize size, const std::function<bool(const std::string&)>& test) {
    const std::string stream = std::to_string(Directory::kTeacher) + ".screen";
    return WaitFor([&] {
      picture = student.Look(stream).picture;
      return picture.size() == size_t(size.width()) * size.height() * 3 / 2 && test(picture);
    });
  }

  SoundServer sound;
  service::Rooms& rooms = service_.Use<service::Rooms>();
  QStringList toasts;
  std::string picture;
};

TEST_F(ShareCallTest, AStudentSeesTheSharedAreaAndTheCoveredWindowWithTheMarkAndTheWidget) {
  constexpr uint32_t kRed = 0xD02020, kBlue = 0x2040E0;
  const auto paint = [](QWidget& widget, uint32_t colour, QRect where) {
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.setStyleSheet(QString("background: #%1").arg(colour, 6, 16, QChar('0')));
    widget.setGeometry(where);
    widget.show();
  };
  // Another program's window, which the teacher's red one partly covers.
  std::optional<ChildProcess> sharedWindow;
  sharedWindow.emplace(Command{"xmessage", "-geometry", "325x241+200+160", "-title", "shared window", "-bg", "#20C040",
                               "-fg", "#20C040", "A window to share"});
  uint32_t windowId = 0;
  ASSERT_TRUE(WaitFor([&] { return (windowId = display.FindWindow("shared window").value_or(0)) != 0; }));
  QWidget cover;
  paint(cover, kRed, {400, 300, 200, 200});
  display.MovePointer(1590, 990);

  Open(nullptr, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  Visitor student(std::to_string(Directory::kStudents[0]));
  ASSERT_TRUE(student.Enter(Directory::kTermId, Visitor::kAudience));
  const std::string teacher = std::to_string(Directory::kTeacher);

  // An area of the screen, as the screen shows it, with the class's mark in its top right corner.
  const QRect area(160, 120, 640, 480);
  ASSERT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  ASSERT_TRUE(WaitFor([&] { return op().IsWindowShareOrScreenShareing(); }));
  ASSERT_TRUE(student.Hears("user " + teacher + " +screen"));
  student.Do("pull " + teacher + ".screen");
  const QRect lowerLeft(0, 240, 320, 240), upperRight(480, 0, 160, 120);
  ASSERT_TRUE(StudentSees(student, area.size(), [&](const std::string& seen) {
    return LumaPsnr(seen, area.width(), display.Screenshot(), area.topLeft(), lowerLeft) > kGoodPsnr;
  }));
  EXPECT_LT(LumaPsnr(picture, area.width(), display.Screenshot(), area.topLeft(), upperRight), kGoodPsnr);
  SaveShot(picture, area.width(), area.height(), "shared_area");

  // The green window alone, also where the red one covers it, with a widget of the class drawn into it.
  const CZuzHwnd window{windowId, true};
  ASSERT_TRUE(
      op().StartWindowShareOrScreenShare(window, IZuzVideoRoom::WindowShareFlag_WindowOnly, nullptr, {}, nullptr));
  ASSERT_TRUE(
      WaitFor([&] { return op().IsWindowShareOrScreenShareing() && op().GetCurrentShareingHWnd(nullptr) == window; }));
  QWidget layer;
  layer.resize(64, 48);
  layer.setStyleSheet(QString("background: #%1").arg(kBlue, 6, 16, QChar('0')));
  bool drawnIntoVideo = false;
  controller->ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(drawnIntoVideo, &layer, {});
  EXPECT_TRUE(drawnIntoVideo);
  // Red is strong in V, blue in U; green is weak in both.
  const QSize windowSize(320, 240);
  const auto count = [&](const std::string& seen, const std::function<bool(int u, int v)>& colour) {
    const size_t plane = size_t(windowSize.width()) * windowSize.height() / 4;
    const auto* u = reinterpret_cast<const uint8_t*>(seen.data()) + plane * 4;
    const auto* v = u + plane;
    int n = 0;
    for (size_t i = 0; i < plane; ++i) n += colour(u[i], v[i]);
    return n;
  };
  const auto red = [](int, int v) { return v > 180; };
  const auto blue = [](int u, int) { return u > 180; };
  const auto green = [](int u, int v) { return u < 110 && v < 80; };
  EXPECT_TRUE(StudentSees(student, windowSize, [&](const std::string& seen) {
    return count(seen, red) == 0 && count(seen, blue) > 32 * 24 / 2 && count(seen, green) > 320 * 240 / 4 / 2;
  }));
  SaveShot(picture, windowSize.width(), windowSize.height(), "shared_window");

  // Closing the window ends its share and says why.
  sharedWindow.reset();
  EXPECT_TRUE(WaitFor([&] { return !op().IsWindowShareOrScreenShareing() && toasts.contains("分享窗口已经关闭"); }))
      << toasts.join(", ").toStdString();
  EXPECT_TRUE(student.Hears("user " + teacher + " -screen"));
}

// The mean luma of an I420 picture's luma plane.
double MeanLuma(const std::string& i420, int width, int height) {
  const size_t pixels = size_t(width) * height;
  if (i420.size() < pixels) return 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) sum += uint8_t(i420[i]);
  return sum / pixels;
}

TEST_F(ShareCallTest, AStudentSeesTheTeachersCameraBrighterWithTheBeautyLevelsOfTheCameraPanel) {
  // A face-coloured picture with a soft pattern, as a camera.
  std::filesystem::create_directory(Home() / "cameras");
  service_.SetSetting("camera_folder", (Home() / "cameras").string());
  Ffmpeg("-f lavfi -i \"color=c=0xB08068:s=640x480:r=10,noise=alls=12:allf=t\" -frames 10 -pix_fmt yuv420p " +
         (Home() / "cameras/teacher.mkv").string());
  Open(nullptr, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  Visitor student(std::to_string(Directory::kStudents[0]));
  ASSERT_TRUE(student.Enter(Directory::kTermId, Visitor::kAudience));
  const std::string teacher = std::to_string(Directory::kTeacher);

  QWidget preview;
  preview.resize(kWidth / 2, kHeight / 2);
  preview.show();
  ASSERT_TRUE(op().StartCameraShare(&preview, false, SharingCamera_Local,
                                    CAVSdkOperator::CameraBizScene_CameraShareForTeahcer));
  ASSERT_TRUE(student.Hears("user " + teacher + " +camera"));
  student.Do("pull " + teacher + ".camera");
  const std::string stream = teacher + ".camera";
  QSize size;
  std::string plain;
  ASSERT_TRUE(WaitFor([&] {
    plain = student.Look(stream).picture;
    for (const QSize candidate : {QSize(640, 480), QSize(320, 240), QSize(480, 360), QSize(1280, 720), QSize(960, 540),
                                  QSize(640, 360), QSize(1920, 1080)})
      if (plain.size() == size_t(candidate.width()) * candidate.height() * 3 / 2) size = candidate;
    return size.isValid();
  })) << plain.size();
  const double before = MeanLuma(plain, size.width(), size.height());

  // What the panel hands the operator with beautification on and whitening and smoothing up.
  op().MeiYan_SetSkinWhitenessGrade(10);
  op().MeiYan_SetSkinSmoothGrade(8);
  op().MeiYan_SetSkinLessYellowGrade(2);
  std::string beautified;
  EXPECT_TRUE(WaitFor([&] {
    beautified = student.Look(stream).picture;
    return MeanLuma(beautified, size.width(), size.height()) > before + 15;
  })) << before
      << " " << MeanLuma(beautified, size.width(), size.height());

  // Off again, as the panel hands zero levels.
  op().MeiYan_SetSkinWhitenessGrade(0);
  op().MeiYan_SetSkinSmoothGrade(0);
  op().MeiYan_SetSkinLessYellowGrade(0);
  EXPECT_TRUE(WaitFor(
      [&] { return std::abs(MeanLuma(student.Look(stream).picture, size.width(), size.height()) - before) < 5; }));
  if (const char* folder = std::getenv("SCREENSHOTS")) {
    for (const auto& [name, picture] : {std::pair{"student_sees_teacher_beauty_off", &plain},
                                        std::pair{"student_sees_teacher_beauty_on", &beautified}}) {
      const auto raw = Home() / (std::string(name) + ".yuv");
      std::ofstream(raw) << *picture;
      Ffmpeg(fmt::format("-y -f rawvideo -pix_fmt yuv420p -s {}x{} -i {} {}/{}.png", size.width(), size.height(),
                         raw.string(), folder, name));
    }
  }
}

// The mean absolute difference of two I420 pictures' luma planes.
double LumaDistance(const std::string& a, const std::string& b, int width, int height) {
  const size_t pixels = size_t(width) * height;
  if (a.size() < pixels || b.size() < pixels) return 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
  return sum / pixels;
}

TEST_F(ShareCallTest, ATeacherWhoOnlySpeaksIsSeenAsThePlaceholderUntilTheCameraStarts) {
  std::filesystem::create_directory(Home() / "cameras");
  service_.SetSetting("camera_folder", (Home() / "cameras").string());
  Ffmpeg("-f lavfi -i testsrc=640x480:10 -frames 10 -pix_fmt yuv420p " + (Home() / "cameras/teacher.mkv").string());
  Open(nullptr, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  Visitor student(std::to_string(Directory::kStudents[0]));
  ASSERT_TRUE(student.Enter(Directory::kTermId, Visitor::kAudience));
  const std::string teacher = std::to_string(Directory::kTeacher);
  const std::string stream = teacher + ".camera";
  OutputOf({"sh", "-c",
            "sox -n -r48000 -c1 -b16 " + (Home() / "tone.wav").string() + " synth 300 sine " + std::to_string(kToneHz) +
                " vol 0.3"});
  const auto speech = sound.Speak(Home() / "tone.wav");

  ASSERT_EQ(op().OpenMic(), 0);
  ASSERT_TRUE(student.Hears("user " + teacher + " +camera"));
  student.Do("pull " + stream);
  std::string placeholder;
  ASSERT_TRUE(WaitFor([&] {
    placeholder = student.Look(stream).picture;
    return placeholder.size() == size_t(kWidth) * kHeight * 3 / 2;
  })) << placeholder.size();
  EXPECT_FALSE(op().IsCameraShareing());
  // The picture lies on a dark canvas.
  EXPECT_LT(uint8_t(placeholder[0]), 60);
  EXPECT_LT(uint8_t(placeholder[size_t(kWidth) * kHeight - 1]), 60);
  SaveShot(placeholder, kWidth, kHeight, "placeholder");

  QWidget preview;
  preview.resize(kWidth / 2, kHeight / 2);
  preview.show();
  ASSERT_TRUE(op().StartCameraShare(&preview, false, SharingCamera_Local,
                                    CAVSdkOperator::CameraBizScene_CameraShareForTeahcer));
  // The camera's pictures may come in another size.
  std::string camera;
  EXPECT_TRUE(WaitFor([&] {
    camera = student.Look(stream).picture;
    return !camera.empty() &&
           (camera.size() != placeholder.size() || LumaDistance(camera, placeholder, kWidth, kHeight) > 30);
  }));
  EXPECT_TRUE(WaitFor([&] { return !op().ExternalCapture_IsEnable(); }));
}

// Held back: under load the student at times never hears the teacher's camera before the drop; its cause is not yet
// found.
TEST_F(ShareCallTest, DISABLED_DroppedByTheRoomTheTeacherComesBackWithMicrophoneCameraShareAndSpeakerInOrder) {
  std::filesystem::create_directory(Home() / "cameras");
  service_.SetSetting("camera_folder", (Home() / "cameras").string());
  Ffmpeg("-f lavfi -i testsrc=640x480:10 -frames 10 -pix_fmt yuv420p " + (Home() / "cameras/teacher.mkv").string());
  Open(nullptr, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  Visitor student(std::to_string(Directory::kStudents[0]));
  ASSERT_TRUE(student.Enter(Directory::kTermId, Visitor::kAudience));
  const std::string teacher = std::to_string(Directory::kTeacher);

  // The room outlives each test's classroom: it is told this test's camera, not the one it used last.
  ASSERT_EQ(op().SetSelectedCameraId((Home() / "cameras/teacher.mkv").string()), 0);
  ASSERT_EQ(op().OpenMic(), 0);
  QWidget preview;
  preview.resize(kWidth / 2, kHeight / 2);
  preview.show();
  ASSERT_TRUE(op().StartCameraShare(&preview, false, SharingCamera_Local,
                                    CAVSdkOperator::CameraBizScene_CameraShareForTeahcer));
  const QRect area(0, 0, 640, 480);
  ASSERT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  const auto allOpen = [&] {
    return op().m_MicState.isOpened() && op().IsCameraShareing() && op().IsWindowShareOrScreenShareing() &&
           op().m_SpeakerState.isOpened();
  };
  ASSERT_TRUE(WaitFor(allOpen));
  ASSERT_TRUE(student.Hears("user " + teacher + " +camera"));
  ASSERT_TRUE(student.Hears("user " + teacher + " +screen"));

  {
    const auto lock = service_.Lock();
    rooms.access().KickOut(teacher, 1, "connection lost");
  }
  ASSERT_TRUE(WaitFor([&] { return Traced("[AVOP] 挂起音视频房间") > 0; }));
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered && !op().HasRoomStateToRestore(); }));
  EXPECT_TRUE(WaitFor(allOpen));
  QStringList steps = TracesWith("【RestoreVideoRoom】");
  for (QString& step : steps) step = step.section("】", 1);
  EXPECT_THAT(steps, testing::ElementsAre("开麦", "开摄像头", "开屏幕分享", "开喇叭"))
      << TracesWith("[AVOP]").join('\n').toStdString();
  // The student sees both pictures come back.
  EXPECT_TRUE(student.Hears("user " + teacher + " +camera", 2));
  EXPECT_TRUE(student.Hears("user " + teacher + " +screen", 2));
}

}  // namespace
