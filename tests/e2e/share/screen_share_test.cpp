// The teacher shares a dragged area of the screen, moves its frame, ends the share from the strip at the screen's top,
// shares the whole screen and then the last area again, by clicks and drags; the student sees what the teacher's X
// server shows there.

#include <fmt/format.h>

#include <regex>
#include <thread>

#include "tests/e2e/driver/pictures.h"
#include "tests/e2e/share/sharing_class.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace e2e {
namespace {

using test_support::ChildProcess;
using test_support::Image;
using test_support::WaitFor;

constexpr char kChooser[] = "^选择分享区域$";
constexpr Point kAreaCard{279, 360};
constexpr Point kFullScreenCard{767, 360};
constexpr Point kLastAreaButton{507, 500};
// A still picture of colour bars on the teacher's screen, which the shared areas hold.
constexpr char kBarsTitle[] = "^bars$";
constexpr Rect kBars{600, 350, 640, 360};
// The area that the teacher drags out, around the bars.
constexpr Rect kDragged{500, 300, 800, 450};
// The button "确定" lies above the middle of the chosen area.
constexpr int kConfirmAboveMiddle = 30;
// The open strip's background on its buttons' row, and its first button there.
constexpr int kStripRow = 40;
constexpr int kStripPlainRow = 24;
constexpr int kOpenStripWidth = 600;
constexpr uint32_t kStripColour = 0xFCFCFC;
constexpr int kExitButtonFromLeft = 46;
constexpr auto kExitLock = std::chrono::seconds(2);
constexpr char kShareStopped[] = "[AVOP] 停止屏幕/窗口分享";
// The student's big view within the classroom window: from the left, the top, the right and the bottom.
constexpr int kViewLeft = 2;
constexpr int kViewTop = 32;
constexpr int kViewRight = 322;
constexpr int kViewBottom = 50;
// The share's losses and a resize leave more than 25; another area, or one shifted by some pixels, scores below 15.
constexpr double kGoodPsnr = 20;

class ScreenShare : public SharingClass {
 protected:
  ScreenShare() {
    const std::filesystem::path picture = test_support::Home() / "bars.png";
    test_support::OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                            fmt::format("smptebars=size={}x{}", kBars.width, kBars.height), "-frames", "1",
                            picture.string()});
    bars_.emplace(
        test_support::Command{"ffplay", "-v", "error", "-an", "-noborder", "-window_title", "bars", "-left",
                              std::to_string(kBars.x), "-top", std::to_string(kBars.y), "-loop", "0", picture.string()},
        test_support::ProcessOptions{.environment = {{"DISPLAY", teacher_.display().name()}}});
    teacher_.AwaitWindow(kBarsTitle);
  }

  // The area that the teacher's client last began to capture, from its log.
  Rect SharedArea() const {
    const std::string log = teacher_.Log();
    static const std::regex kStart(R"(\[AVOP\]发起屏幕分享:(-?\d+),(-?\d+),(-?\d+),(-?\d+))");
    Rect area;
    for (std::sregex_iterator match(log.begin(), log.end(), kStart), end; match != end; ++match) {
      const int left = std::stoi((*match)[1]), top = std::stoi((*match)[2]);
      area = {left, top, std::stoi((*match)[3]) - left + 1, std::stoi((*match)[4]) - top + 1};
    }
    return area;
  }

  // How well the student's big view shows what the teacher's screen shows in that area, or 0 where it shows another.
  // The bars, found on both screens, say how large the student sees the area; the picture's edges are where the
  // view's black begins around the bars. The share may cut a few rows or columns to the stream's shape.
  double StudentSees(const Rect& wanted) const {
    const Image teacherScreen = teacher_.display().Screenshot();
    // Of a full screen, the part on the screen.
    const Rect area{std::max(wanted.x, 0), std::max(wanted.y, 0),
                    std::min(wanted.x + wanted.width, teacherScreen.width) - std::max(wanted.x, 0),
                    std::min(wanted.y + wanted.height, teacherScreen.height) - std::max(wanted.y, 0)};
    const Image shot = Cut(teacherScreen, area);
    const Image studentScreen = student_.display().Screenshot();
    const std::optional<Rect> there = FindBars(shot, Cut(teacherScreen, kBars));
    const std::optional<Rect> seen = FindBars(studentScreen, Cut(teacherScreen, kBars));
    if (!there || !seen) return 0;
    const Rect picture = PictureAround(studentScreen, *seen, StudentView());
    const double scale = static_cast<double>(seen->width) / there->width;
    const auto inArea = [&](int onScreen, int seenAt, int thereAt) { return thereAt + (onScreen - seenAt) / scale; };
    const double left = inArea(picture.x, seen->x, there->x);
    const double top = inArea(picture.y, seen->y, there->y);
    const double right = inArea(picture.x + picture.width, seen->x, there->x);
    const double bottom = inArea(picture.y + picture.height, seen->y, there->y);
    constexpr double kCut = 0.03;
    if (std::abs(left) > kCut * area.width || std::abs(top) > kCut * area.height ||
        std::abs(right - area.width) > kCut * area.width || std::abs(bottom - area.height) > kCut * area.height)
      return 0;
    const Rect shown{static_cast<int>(std::lround(std::max(left, 0.0))),
                     static_cast<int>(std::lround(std::max(top, 0.0))), 0, 0};
    const Rect part{shown.x, shown.y, std::min(static_cast<int>(std::lround(right)), area.width) - shown.x,
                    std::min(static_cast<int>(std::lround(bottom)), area.height) - shown.y};
    return Psnr(Cut(studentScreen, picture), Scaled(Cut(shot, part), picture.width, picture.height));
  }
  // The student's big view, left of the chat column, between the title bar and the bottom bar.
  Rect StudentView() const {
    const auto corner = student_.OnScreen(kClassRoom, {0, 0});
    const auto opposite = student_.OnScreen(kClassRoom, {-1, -1});
    if (!corner || !opposite) return {};
    return {corner->x + kViewLeft, corner->y + kViewTop, opposite->x - corner->x + 1 - kViewLeft - kViewRight,
            opposite->y - corner->y + 1 - kViewTop - kViewBottom};
  }
  // The picture in the view that holds the bars, up to the black around it, from the middle of the bars' top row.
  static Rect PictureAround(const Image& screen, const Rect& bars, const Rect& view) {
    const auto black = [&](int x, int y) { return test_support::ColourDistance(screen.At(x, y), 0) <= 16; };
    const int row = bars.y + bars.height / 3;
    const int column = bars.x + bars.width / 2;
    int left = bars.x, right = bars.x + bars.width - 1, top = bars.y, bottom = bars.y + bars.height / 2;
    while (left > view.x && !black(left - 1, row)) --left;
    while (right + 1 < view.x + view.width && !black(right + 1, row)) ++right;
    while (top > view.y && !black(column, top - 1)) --top;
    // Below the bars' top row lie black bars of their own, so the bottom is sought beside the bars.
    const int side = std::max(bars.x - 4, left);
    bottom = bars.y + bars.height - 1;
    while (bottom + 1 < view.y + view.height && !black(side, bottom + 1)) ++bottom;
    return {left, top, right - left + 1, bottom - top + 1};
  }
  void AwaitStudentSees(const std::string& what, const Rect& area) {
    double psnr = 0;
    student_.Await(what + " at the student's", [&] { return (psnr = StudentSees(area)) > kGoodPsnr; });
  }

  // The area card opens the chooser, over which the teacher drags out an area and confirms it.
  void ShareDraggedArea(const Rect& area) {
    ClickUntilLogged(kAreaCard, "Evt_SwithMiniWnd");
    teacher_.AwaitWindow(kChooser);
    const Point confirm{area.x + area.width / 2, area.y + area.height / 2 - kConfirmAboveMiddle};
    const auto confirmShows = [&] {
      const Image screen = teacher_.display().Screenshot();
      return test_support::ColourDistance(screen.At(confirm.x - 50, confirm.y), kAccentColour) <= 24;
    };
    // The chooser takes the pointer once it lies over all other windows.
    teacher_.Await("the chosen area", [&] {
      teacher_.display().Drag(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1);
      return WaitFor(confirmShows, std::chrono::seconds(5));
    });
    teacher_.Screenshot("teacher-area-chosen");
    teacher_.display().Click(confirm.x, confirm.y);
    teacher_.AwaitNoWindow(kChooser);
  }

  // The strip at the top of the screen opens while the pointer rests on it; its first button is "退出分享".
  void ExitShare() {
    // The open strip is wide, in the middle of the screen's top, with a plain row above its buttons.
    const auto stripLeft = [&]() -> std::optional<int> {
      const Image screen = teacher_.display().Screenshot();
      int left = screen.width / 2, right = screen.width / 2;
      if (screen.At(left, kStripPlainRow) != kStripColour) return std::nullopt;
      while (left > 0 && screen.At(left - 1, kStripPlainRow) == kStripColour) --left;
      while (right + 1 < screen.width && screen.At(right + 1, kStripPlainRow) == kStripColour) ++right;
      if (right - left < kOpenStripWidth) return std::nullopt;
      return left;
    };
    teacher_.Await("the share to end", [&] {
      const size_t before = teacher_.Log().size();
      teacher_.display().MovePointer(teacher_.display().Screenshot().width / 2, 2);
      if (!WaitFor([&] { return stripLeft().has_value(); }, std::chrono::seconds(5))) return false;
      // It grows as it opens, and its buttons ignore the pointer for a while after.
      std::this_thread::sleep_for(kExitLock);
      const std::optional<int> left = stripLeft();
      if (!left) return false;
      teacher_.display().Click(*left + kExitButtonFromLeft, kStripRow);
      return WaitFor([&] { return teacher_.Log().find(kShareStopped, before) != std::string::npos; },
                     std::chrono::seconds(10));
    });
  }

  std::optional<ChildProcess> bars_;
};

TEST_F(ScreenShare, ADraggedAreaItsMovedFrameTheFullScreenAndTheLastAreaReachTheStudent) {
  Enter();
  BeginClass();
  ChooseTab(Tab::kScreen);
  ShareDraggedArea(kDragged);
  teacher_.Await("the share of the area", [&] { return SharedArea().width > 0; });
  const Rect shared = SharedArea();
  AwaitStudentSees("the dragged area", SharedArea());
  teacher_.Screenshot("teacher-area-shared");
  student_.Screenshot("student-area-shared");

  // The frame moves by its top strip.
  const Rect moved{shared.x - 40, shared.y - 30, shared.width, shared.height};
  teacher_.display().Drag(shared.x + shared.width / 2, shared.y + 5, moved.x + shared.width / 2, moved.y + 5);
  AwaitStudentSees("the moved area", moved);
  teacher_.Screenshot("teacher-area-moved");
  student_.Screenshot("student-area-moved");

  ExitShare();
  // The classroom takes its normal form again, and the full-screen card shares the whole screen.
  ChooseTab(Tab::kScreen);
  teacher_.Screenshot("teacher-after-exit");
  ClickUntilLogged(kFullScreenCard, "[AVOP]发起屏幕分享");
  AwaitStudentSees("the full screen", SharedArea());
  teacher_.Screenshot("teacher-full-screen");
  student_.Screenshot("student-full-screen");

  // Below the cards, the last area that was shared, which is the moved one: the full screen is not kept.
  ExitShare();
  ChooseTab(Tab::kScreen);
  ClickUntilLogged(kLastAreaButton, "[AVOP]发起屏幕分享");
  AwaitStudentSees("the last area", moved);
  student_.Screenshot("student-last-area");
}

}  // namespace
}  // namespace e2e
