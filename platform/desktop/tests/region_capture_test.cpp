/*
 * Drives region capture on a test display with simulated input, then compares what the delegate
 * hears and the pixels it receives with a pattern whose colours follow from the screen position.
 * The fixture sets up the display, a separate X client that shows the pattern and probes or holds
 * grabs, and a recorder. A capture that is to succeed or be cancelled goes through Start,
 * AwaitGrab, input and AwaitEnding in that order, and its ending is awaited by running main-thread
 * tasks. Endings add up in the recorder until it is replaced, so later waits in a test name a
 * higher count.
 */
#include "platform/desktop/region_capture.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>

#include "platform/desktop/window_at_point.h"
#include "platform/task/main_runner.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace platform::desktop {
namespace {

using test_support::Display;

// Spans x 100 to 499 and y 80 to 379. The drags and clicks below stay inside it, so each selected
// pixel has a known colour.
constexpr Rect kPattern{100, 80, 400, 300};

// A step of one pixel in either direction changes the colour, so a crop that is off by one shows
// up. At (150, 120) red is 450 & 255 = 194, green 600 & 255 = 88 and blue 270 & 255 = 14, which
// gives 0xC2580E.
uint32_t PatternAt(int x, int y) {
  return uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | ((x + y) & 0xFF);
}

// What the delegate heard, in order.
struct Recorder final : RegionCaptureDelegate {
  void CaptureFinished(std::vector<uint8_t> bytes) override {
    png = std::move(bytes);
    endings.push_back("finished");
  }
  void CaptureCancelled() override { endings.push_back("cancelled"); }
  void CaptureChanged(const Rect& selection) override { changes.push_back(selection); }
  void CaptureFailed(CaptureError error, const std::string&) override {
    endings.push_back(std::string("failed: ") + CaptureErrorName(error));
  }

  // A list rather than the last value, so that a capture that ended twice would fail the
  // comparisons of the whole vector.
  std::vector<std::string> endings;
  std::vector<Rect> changes;
  std::vector<uint8_t> png;
};

// A connection of the test's own: the pattern's window, and grabs that stand for another program's.
class Client {
 public:
  Client() : connection_(xcb_connect(nullptr, nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  }
  // Closing the connection makes the server drop its window, pixmap, graphics context and grabs,
  // which is why none of them is freed one by one.
  ~Client() { xcb_disconnect(connection_); }

  // As the window's background, so the server draws it again whenever the window is uncovered.
  void ShowPattern() {
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, uint16_t(kPattern.width),
                      uint16_t(kPattern.height));
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
    std::vector<uint32_t> row(kPattern.width);
    for (int y = 0; y < kPattern.height; ++y) {
      for (int x = 0; x < kPattern.width; ++x) row[x] = PatternAt(kPattern.x + x, kPattern.y + y);
      // One row per request keeps each at 400 * 4 = 1600 bytes of pixels. The whole picture would
      // be 480000, beyond the 262140 bytes that a core protocol request can hold.
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(kPattern.width), 1, 0, int16_t(y), 0,
                    screen_->root_depth, uint32_t(row.size() * 4), reinterpret_cast<uint8_t*>(row.data()));
    }
    window_ = xcb_generate_id(connection_);
    // The values must follow the order of the mask's bits: background pixmap, then
    // override-redirect. The latter keeps a window manager from moving or framing the window, so
    // the pattern stays at kPattern.
    const uint32_t values[] = {pixmap, true};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, int16_t(kPattern.x),
                      int16_t(kPattern.y), uint16_t(kPattern.width), uint16_t(kPattern.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    // Mapping and painting happen in the server after the flush, so a pixel of the screen is
    // polled until the pattern is really visible.
    ASSERT_TRUE(test_support::WaitFor([&] {
      const test_support::Image screen = Display::Current()->Screenshot();
      return screen.At(kPattern.x + 10, kPattern.y + 20) == PatternAt(kPattern.x + 10, kPattern.y + 20);
    }));
  }

  // Whether someone else holds the keyboard.
  bool KeyboardHeld() {
    // Tries to take the keyboard itself. The server answers "already grabbed" only when a
    // different client has it, so this needs a connection apart from the capture's.
    auto* reply = xcb_grab_keyboard_reply(connection_,
                                          xcb_grab_keyboard(connection_, false, screen_->root, XCB_CURRENT_TIME,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                          nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A successful probe must give the keyboard back, and the flush below must send that, or the
    // probe itself would block the next capture.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    free(reply);
    xcb_flush(connection_);
    return held;
  }

  // On success the grab stays in force until UngrabPointer. A missing reply counts as not grabbed.
  bool GrabPointer() {
    auto* reply = xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, false, screen_->root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    free(reply);
    return grabbed;
  }
  void UngrabPointer() {
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }

  WindowId window() const { return window_; }

 private:
  xcb_connection_t* connection_;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
};

// 0xRRGGBB pixels of a PNG, as ffmpeg reads it.
test_support::Image Decode(const std::vector<uint8_t>& png) {
  const std::string file = (test_support::Home() / "capture.png").string();
  // The temporary stream closes the file at the end of this statement, before ffprobe opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  const std::string size = test_support::OutputOf(
      {"ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0:s=x", file});
  test_support::Image image;
  sscanf(size.c_str(), "%dx%d", &image.width, &image.height);
  const std::string rgb =
      test_support::OutputOf({"ffmpeg", "-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte of 0xC2 would otherwise widen to
    // 0xFFFFFFC2 and spoil the higher channels.
    image.pixels.push_back(uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]));
  }
  return image;
}

class RegionCaptureTest : public testing::Test {
 protected:
  // A failed ASSERT leaves only the function it stands in, so callers of ShowPattern and AwaitGrab
  // have to pass the failure on with this wrapper.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(client_.ShowPattern()); }

  std::shared_ptr<RegionCaptureRequest> Start() {
    auto request = std::make_shared<RegionCaptureRequest>();
    request->SetDelegate(recorder_);
    StartCapture(request);
    return request;
  }
  // Input before the grab could reach another window.
  void AwaitGrab() {
    ASSERT_TRUE(test_support::WaitFor([&] { return client_.KeyboardHeld(); }));
  }
  // `count` is the total since the recorder was made, not the number of new endings. False means
  // that patience ran out first.
  bool AwaitEnding(size_t count = 1) {
    return task::RunMainTasksUntil([&] { return recorder_->endings.size() >= count; }, test_support::kPatience);
  }

  // Must stay ahead of client_, whose constructor connects to the display that DISPLAY names.
  // Destruction runs in reverse, so the connection closes first.
  Display display_;
  Client client_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(RegionCaptureTest, DraggedRectangleIsTakenByEnterOrADoubleClickAsThePngOfTheFrozenScreen) {
  for (const bool byEnter : {true, false}) {
    SCOPED_TRACE(byEnter ? "Enter" : "double click");
    // A fresh recorder for each round lets the checks compare complete lists instead of last
    // entries.
    recorder_ = std::make_shared<Recorder>();
    const auto request = Start();
    ASSERT_NO_FATAL_FAILURE(AwaitGrab());
    display_.Drag(150, 120, 350, 270);
    // A click without a drag keeps the rectangle.
    display_.Click(200, 200);
    if (byEnter) {
      display_.PressKey("Return");
    } else {
      display_.DoubleClick(300, 200);
    }
    ASSERT_TRUE(AwaitEnding());
    EXPECT_EQ(recorder_->endings, std::vector<std::string>{"finished"});
    // Exactly one change: 350 - 150 = 200 wide and 270 - 120 = 150 high, with no further report
    // from the clicks. The parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(recorder_->changes, std::vector<Rect>{(Rect{150, 120, 200, 150})});

    const test_support::Image picture = Decode(recorder_->png);
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 150);
    // The four corners and one inner point. Pixel (199, 149) is the last one and must match the
    // screen at (349, 269), so a shifted or scaled picture fails.
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 149}, {199, 149}, {77, 91}}) {
      EXPECT_EQ(picture.At(x, y), PatternAt(150 + x, 120 + y)) << x << "," << y;
    }
    EXPECT_FALSE(client_.KeyboardHeld()) << "released by the time of the ending";
  }
}

TEST_F(RegionCaptureTest, EscapeAndTheRightButtonCancelAndFreeTheInput) {
  const std::function<void()> cancels[] = {[&] { display_.PressKey("Escape"); },
                                           [&] { display_.Click(300, 300, Display::Button::kRight); }};
  for (size_t i = 0; i < std::size(cancels); ++i) {
    const auto request = Start();
    ASSERT_NO_FATAL_FAILURE(AwaitGrab());
    display_.Drag(150, 120, 250, 220);
    cancels[i]();
    // Both rounds share one recorder, so the second waits for two endings.
    ASSERT_TRUE(AwaitEnding(i + 1));
    EXPECT_EQ(recorder_->endings.back(), "cancelled");
    EXPECT_TRUE(recorder_->png.empty());
    // Succeeds only if the capture has let go of the pointer. It has to be released again before
    // the next round, whose own grab would be refused.
    EXPECT_TRUE(client_.GrabPointer());
    client_.UngrabPointer();
  }
}

TEST_F(RegionCaptureTest, ASecondCaptureARefusedGrabAndAMissingDisplayAreErrors) {
  const auto first = Start();
  ASSERT_NO_FATAL_FAILURE(AwaitGrab());
  auto second = std::make_shared<Recorder>();
  auto request = std::make_shared<RegionCaptureRequest>();
  request->SetDelegate(second);
  StartCapture(request);
  ASSERT_TRUE(task::RunMainTasksUntil([&] { return !second->endings.empty(); }, test_support::kPatience));
  // The second request has its own recorder, so its failure can be told from the first capture,
  // which must stay open and still answer to Escape below.
  EXPECT_EQ(second->endings, std::vector<std::string>{"failed: already open"});
  display_.PressKey("Escape");
  ASSERT_TRUE(AwaitEnding());
  EXPECT_EQ(recorder_->endings, std::vector<std::string>{"cancelled"});

  // Held by another client from before the start, so the capture cannot get the pointer.
  ASSERT_TRUE(client_.GrabPointer());
  Start();
  ASSERT_TRUE(AwaitEnding(2));
  EXPECT_EQ(recorder_->endings.back(), "failed: grab refused");
  client_.UngrabPointer();

  {
    // The wait sits inside the block, so the override still stands while the capture tries to
    // connect.
    const test_support::ScopedEnvironment noDisplay("DISPLAY", ":4095");
    Start();
    ASSERT_TRUE(AwaitEnding(3));
  }
  EXPECT_EQ(recorder_->endings.back(), "failed: no display");
}

TEST_F(RegionCaptureTest, WindowLookupSeesThroughExcludedWindows) {
  const auto found = SmallestWindowAt({kPattern.x + 5, kPattern.y + 5});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, client_.window());
  EXPECT_EQ(found->bounds, kPattern);
  const WindowId excluded[] = {client_.window()};
  const auto behind = SmallestWindowAt({kPattern.x + 5, kPattern.y + 5}, excluded);
  EXPECT_TRUE(!behind || behind->id != client_.window());
  // The pattern's window has no WM_STATE, so this goes through the fallback to the root's child
  // under the point.
  const auto top = TopLevelWindowAt({kPattern.x + 5, kPattern.y + 5});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->id, client_.window());
}

TEST_F(RegionCaptureTest, CaptureStillOpenAtExitLetsGoOfTheScreen) {
  const test_support::ChildProcess child({test_support::BuiltProgram("capture_at_exit").string()},
                                         {.environment = {{"DISPLAY", display_.name()}}});
  EXPECT_EQ(child.Wait(), 0) << child.Errors();
  EXPECT_EQ(child.Output(), "free\n");
  // Checks from outside, after the child has gone, that the server no longer counts the pointer as
  // grabbed.
  EXPECT_TRUE(client_.GrabPointer());
  client_.UngrabPointer();
}

}  // namespace
}  // namespace platform::desktop
