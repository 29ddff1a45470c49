// The teacher shares the camera from its tab, and the student sees what the camera file holds; leaving the tab pauses
// the share and coming back resumes it, "暂停画面" holds the picture still and the class's end ends the share.

#include <map>
#include <thread>

#include "tests/e2e/driver/pictures.h"
#include "tests/e2e/share/sharing_class.h"
#include "tests/support/wait.h"

namespace e2e {
namespace {

using test_support::Image;
using test_support::WaitFor;

constexpr Point kCameraCard{523, 443};
constexpr Point kPauseButton{297, 55};
constexpr int kCameraWidth = 1280;
constexpr int kCameraHeight = 720;
constexpr int kCameraPictures = 20;
// A picture cut, stretched or of another camera scores below 15; the encoder's losses at the class's bit rate leave
// more than 25.
constexpr double kGoodPsnr = 20;

class CameraShare : public SharingClass {
 protected:
  // The camera's picture that the student's screen shows best, by its number in the file, and how well.
  struct Match {
    int picture = -1;
    double psnr = 0;
  };
  Match Shown() {
    const Image screen = student_.display().Screenshot();
    const std::optional<Rect> place = FindBars(screen, Pictures(kCameraWidth, kCameraHeight).front());
    if (!place) return {};
    const Image shown = Cut(screen, *place);
    Match best;
    const std::vector<Image>& pictures = Pictures(place->width, place->height);
    for (int i = 0; i < std::ssize(pictures); ++i) {
      if (const double psnr = Psnr(shown, pictures[i]); psnr > best.psnr) best = {i, psnr};
    }
    return best;
  }
  bool ShowsTheCamera() { return Shown().psnr > kGoodPsnr; }
  // Whether the camera's picture shows and goes on to another.
  bool ShowsTheCameraMoving() {
    const Match first = Shown();
    if (first.psnr <= kGoodPsnr) return false;
    return WaitFor(
        [&] {
          const Match later = Shown();
          return later.psnr > kGoodPsnr && later.picture != first.picture;
        },
        std::chrono::seconds(5));
  }
  // Whether the camera's picture shows and stays one picture, while the camera would have gone through a dozen.
  bool ShowsTheCameraStill() {
    const Match first = Shown();
    if (first.psnr <= kGoodPsnr) return false;
    for (int look = 0; look < 5; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const Match later = Shown();
      if (later.psnr <= kGoodPsnr || later.picture != first.picture) return false;
    }
    return true;
  }

  const std::vector<Image>& Pictures(int width, int height) {
    auto& pictures = pictures_[{width, height}];
    if (pictures.empty()) pictures = DecodedPictures(camera_, width, height, kCameraPictures);
    return pictures;
  }

  std::map<std::pair<int, int>, std::vector<Image>> pictures_;
};

TEST_F(CameraShare, TheStudentSeesTheCameraPausedHeldAndEndedWithTheClass) {
  Enter();
  BeginClass();
  ChooseTab(Tab::kCamera);
  teacher_.Screenshot("teacher-camera-tab");
  ClickUntilLogged(kCameraCard, "SharingCameraType = ");
  student_.Await("the teacher's camera moving", [&] { return ShowsTheCameraMoving(); });
  student_.Screenshot("student-camera");
  teacher_.Screenshot("teacher-camera");

  ChooseTab(Tab::kScreen);
  student_.Await("the camera paused", [&] { return !ShowsTheCamera(); });
  student_.Screenshot("student-camera-paused");
  ChooseTab(Tab::kCamera);
  student_.Await("the camera back", [&] { return ShowsTheCameraMoving(); });

  ClickUntilLogged(kPauseButton, "Evt_HoldAllShareVideoFrameStateChange");
  student_.Await("the picture held", [&] { return ShowsTheCameraStill(); });
  teacher_.Screenshot("teacher-camera-held");
  // The button ignores the pointer for a while after each click.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ClickUntilLogged(kPauseButton, "Evt_HoldAllShareVideoFrameStateChange");
  student_.Await("the picture moving again", [&] { return ShowsTheCameraMoving(); });

  EndClass();
  student_.Await("the camera gone", [&] { return !ShowsTheCamera(); });
  student_.Screenshot("student-class-over");
  for (Client* client : {&teacher_, &student_})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
}  // namespace e2e
