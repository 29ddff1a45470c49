/*
 * Pins down, with plain rectangles and no real windows, the two decisions behind window fitting:
 * whether a window may be touched at all, and where it then goes.
 */
#include <gtest/gtest.h>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/window_fitting.h"

namespace {

using virtual_desktop::FitIntoArea;
using virtual_desktop::IsFittable;

// The area from (100, 50) to (899, 649), as the picture window covers it.
const QRect kArea(QPoint(100, 50), QPoint(899, 649));
const QRect kScreen(0, 0, 1600, 1000);

// Corners are inclusive, as in QRect: Box(0, 0, 299, 299) is 300 wide and 300 high.
QRect Box(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

TEST(WindowFitting, AWindowGoesInsideTheAreaAndKeepsItsSizeWhereItFits) {
  struct Case {
    const char* what;
    QRect window;
    std::optional<QRect> fitted;
  };
  // An empty optional means that the window is left where it is. In the right-edge case a window
  // 400 - 100 = 300 wide goes from 700..999 to 598..897, two short of the area's 899; in the cut
  // case the right edge becomes 899 - 10 = 889.
  const Case cases[] = {
      {"inside stays", Box(200, 100, 599, 399), std::nullopt},
      {"above moves down one inside the top", Box(200, 0, 599, 299), Box(200, 51, 599, 350)},
      {"past the left edge moves one inside it", Box(95, 100, 494, 399), Box(101, 100, 500, 399)},
      {"past the right edge moves left", Box(700, 100, 999, 399), Box(598, 100, 897, 399)},
      {"wider than the area is cut ten short of its right edge", Box(0, 100, 999, 399), Box(101, 100, 889, 399)},
      {"taller than the area ends three below its bottom", Box(200, 0, 499, 799), Box(200, 51, 499, 652)},
      {"reaching only below the bottom is not pulled up", Box(200, 400, 599, 699), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FitIntoArea(c.window, kArea), c.fitted) << c.what;
}

// The size limit lies between 299 and 300 pixels on either side. A window that covers the whole
// screen is refused unless its title marks a slide show.
TEST(WindowFitting, SmallFarAndFullScreenWindowsAreLeftAloneButSlideShowsAreNot) {
  EXPECT_TRUE(IsFittable(Box(0, 0, 299, 299), "notes", kScreen));
  EXPECT_FALSE(IsFittable(Box(0, 0, 298, 599), "narrow", kScreen));
  EXPECT_FALSE(IsFittable(Box(0, 0, 599, 298), "low", kScreen));
  EXPECT_FALSE(IsFittable(Box(-10001, 0, -9000, 599), "parked", kScreen));
  EXPECT_FALSE(IsFittable(Box(0, 10001, 599, 10600), "parked", kScreen));
  EXPECT_FALSE(IsFittable(kScreen, "player", kScreen));
  EXPECT_TRUE(IsFittable(kScreen, "slides - PowerPoint", kScreen));
  EXPECT_TRUE(IsFittable(kScreen, "WPS 演示", kScreen));
}

}  // namespace
