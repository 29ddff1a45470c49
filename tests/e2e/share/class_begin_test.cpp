// The teacher picks the fixed watermark on the class-begin panel and begins the class; the student's course page
// gives way to the video, over which the watermark lies.

#include <algorithm>
#include <array>
#include <map>

#include "tests/e2e/share/sharing_class.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/core/directory.h"
#include "tests/service/requests/classes.h"
#include "tests/support/wait.h"

namespace e2e {
namespace {

using test_support::Image;

// The teacher's watermark kinds on the class-begin panel, on their round marks.
constexpr Point kMovingRadio{314, 455};
constexpr Point kFixedRadio{437, 455};
// The student's course page: its white card, which the video's dark frame replaces.
constexpr Point kCoursePageCard{310, 126};
constexpr uint32_t kCardColour = 0xFFFFFF;
// The student's video area, from the window's corners, inside the title and bottom bars and left of the chat.
constexpr Point kVideoFrom{40, 50};
constexpr Point kVideoTo{-360, -60};
// The watermark's grey text lies faintly over the whole frame; the moving text is one short number.
constexpr int kLeastWatermarkPixels = 200;

class ClassBegin : public SharingClass {
 protected:
  ClassBegin() {
    const auto lock = service_.Lock();
    // The course comes with the moving text, and the teacher changes it.
    service_.Use<service::ClassRoom>().details[service::Directory::kTermId].watermark_settings = 1;
  }

  // Of each quarter of the student's video area, the pixels a little lighter than its background and grey, as the
  // watermark's text is; the picture's own content is neither.
  // The teacher's broadcast of the watermark reaches the students present in the class when it begins, at a
  // classroom that listens for it.
  void AwaitTheStudentPresent() {
    student_.Await("the student present", [&] {
      const auto lock = service_.Lock();
      const auto& present = service_.Use<service::Classes>().states[service::Directory::kTermId].present;
      return std::ranges::count(present, service::Directory::kStudents[0]) > 0;
    });
    student_.AwaitLog("create:IUIZuzMarqueeController");
  }

  std::array<int, 4> WatermarkPixels() const {
    const auto from = student_.OnScreen(kClassRoom, kVideoFrom);
    const auto to = student_.OnScreen(kClassRoom, kVideoTo);
    if (!from || !to || to->x <= from->x || to->y <= from->y) return {};
    const Image screen = student_.display().Screenshot();
    const int left = std::max(from->x, 0), top = std::max(from->y, 0);
    const int right = std::min(to->x, screen.width), bottom = std::min(to->y, screen.height);
    std::map<uint32_t, int> counts;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ++counts[screen.At(x, y)];
    if (counts.empty()) return {};
    const uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const auto channel = [](uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); };
    std::array<int, 4> quarters{};
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint32_t pixel = screen.At(x, y);
        const int red = channel(pixel, 16), green = channel(pixel, 8), blue = channel(pixel, 0);
        const int lighter = green - channel(background, 8);
        if (lighter < 4 || lighter > 40 || std::abs(red - green) > 6 || std::abs(blue - green) > 6) continue;
        ++quarters[(y - top) * 2 / (bottom - top) * 2 + (x - left) * 2 / (right - left)];
      }
    }
    return quarters;
  }
  bool ShowsTheFixedWatermark() const {
    const std::array<int, 4> quarters = WatermarkPixels();
    return std::all_of(quarters.begin(), quarters.end(), [](int pixels) { return pixels >= kLeastWatermarkPixels; });
  }
};

TEST_F(ClassBegin, TheStudentSeesTheVideoUnderTheFixedWatermark) {
  Enter();
  AwaitTheStudentPresent();
  student_.AwaitColour(kClassRoom, kCoursePageCard, kCardColour);
  teacher_.AwaitColour(kClassRoom, kMovingRadio, kAccentColour);
  teacher_.Await("the fixed watermark chosen", [&] {
    teacher_.Click(kClassRoom, kFixedRadio);
    return test_support::WaitFor([&] { return teacher_.Shows(kClassRoom, kFixedRadio, kAccentColour); },
                                 std::chrono::seconds(3));
  });
  EXPECT_FALSE(teacher_.Shows(kClassRoom, kMovingRadio, kAccentColour));
  teacher_.Screenshot("teacher-fixed-watermark");
  EXPECT_FALSE(ShowsTheFixedWatermark()) << "a watermark over the course page";

  BeginClass();
  student_.Await("the course page to give way",
                 [&] { return !student_.Shows(kClassRoom, kCoursePageCard, kCardColour); });
  student_.Await("the fixed watermark over the video", [&] { return ShowsTheFixedWatermark(); });
  student_.Screenshot("student-fixed-watermark");
  for (Client* client : {&teacher_, &student_})
    EXPECT_EQ(client->process().Errors().find("Sanitizer"), std::string::npos);
}

}  // namespace
}  // namespace e2e
