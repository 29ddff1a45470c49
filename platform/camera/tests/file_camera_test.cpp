#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/system/settings.h"
#include "platform/task/test_clock.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace platform::camera {
namespace {

using namespace std::chrono_literals;

// A file camera asked for a mode of another shape keeps the whole picture, as a device of that picture would.
TEST(FileCamera, ScalesItsPicturesIntoTheModeWithoutCuttingThem) {
  const auto folder = test_support::Home() / "cameras";
  std::filesystem::create_directories(folder);
  const system::ScopedSetting setting("camera_folder", folder.string());
  // White, with black bands of 60 rows above and below.
  const auto file = folder / "barred.y4m";
  test_support::WriteFile(file, test_support::OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                                        "color=white:640x360,pad=640:480:0:60", "-frames", "2",
                                                        "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "-"}));
  struct Case {
    Mode mode;
    int width, height;
  };
  const Case cases[] = {
      {{1920, 1080, 15}, 1440, 1080},  // Wider: as tall as the mode.
      {{480, 480, 15}, 480, 360},      // Narrower: as wide.
      {{320, 240, 15}, 320, 240},      // The same shape: the mode itself.
  };
  task::TestClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.width);
    codec::PixelBufferRef frame;
    const auto camera = Camera::Open(
        file, c.mode,
        {.on_frame = [&](codec::PixelBufferRef f) { frame = f; }, .on_failure = [](const std::string&) {}});
    ASSERT_TRUE(camera);
    ASSERT_TRUE(clock.AdvanceUntil([&] { return frame != nullptr; }, 1s));
    ASSERT_EQ(frame->width(), c.width);
    ASSERT_EQ(frame->height(), c.height);
    EXPECT_NEAR(frame->plane(0)[0], 16, 4);  // The band survives.
    EXPECT_NEAR(frame->plane(0)[static_cast<size_t>(frame->stride(0)) * (c.height / 2)], 235, 4);
  }
}

}  // namespace
}  // namespace platform::camera
