#include <csignal>
#include <thread>

#include "lite/framework/edubase/platform/platform_util.h"
#include "lite/framework/edubase/platform/tests/desktop_test.h"

namespace {

using namespace BaseLib::PlatformUtil;
using test_support::WaitFor;
using WindowUtilTest = DesktopTest;

TEST_F(WindowUtilTest, AnotherProcessesWindowIsListedMeasuredAndActivated) {
  test_support::ChildProcess other(
      {"xmessage", "-title", "Slides", "-bw", "0", "-geometry", "300x200+700+400", "text"});
  std::optional<uint32_t> id;
  ASSERT_TRUE(WaitFor([&] { return (id = display_.FindWindow("Slides")) && !GetAllTopWindows().empty(); }));
  const CZuzHwnd slides{*id, true};
  QWidget own;
  ASSERT_TRUE(ShowAndWait(own));

  const std::vector<std::pair<QString, uint64_t>> listed = {{"Slides-Xmessage", *id}};
  EXPECT_EQ(GetAllTopWindows(), listed);
  EXPECT_TRUE(IsWindow(slides));
  const QRect rect = GetWindowRect(slides, false);
  EXPECT_EQ(rect.size(), QSize(300, 200));
  const std::string info = test_support::OutputOf({"xwininfo", "-id", std::to_string(*id)});
  EXPECT_NE(info.find(QString("Corners:  +%1+%2 ").arg(rect.x()).arg(rect.y()).toStdString()), std::string::npos)
      << info;

  // While the window manager moves the focus it may have no active window to name, and xdotool then fails.
  const auto isActive = [&] {
    const test_support::RunResult active = test_support::RunCommand({"xdotool", "getactivewindow"});
    return active.status == 0 && active.output == std::to_string(*id) + "\n";
  };
  SwitchToWindow(FindWindowW({}, "Xmessage"));
  ASSERT_TRUE(WaitFor([&] { return isActive() && !own.isActiveWindow(); }));
  SetFocus({own.winId()});
  ASSERT_TRUE(WaitFor([&] { return own.isActiveWindow(); }));
  EXPECT_FALSE(ShowWindow(slides, kHide));
  EXPECT_TRUE(WaitFor(isActive));

  other.Signal(SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return GetWindowRect(slides, false).isNull(); }));
  EXPECT_FALSE(IsWindow(slides));
  EXPECT_EQ(GetWindowTextW({*id}), "");
  EXPECT_FALSE(CloseWindow({*id}));
  EXPECT_EQ(FindWindowW({}, "Xmessage").handle, 0u);
}

TEST_F(WindowUtilTest, ATopmostWindowAndItsDialogAreKeptAboveAlsoAfterHiding) {
  QWidget window;
  QWidget dialog(&window, Qt::Dialog);
  ASSERT_TRUE(ShowAndWait(window));
  EXPECT_FALSE(IsKeptAbove(window));
  EXPECT_TRUE(SetWindowTopmost(&window, true));
  EXPECT_TRUE(IsWindowTopmost({window.winId()}));
  EXPECT_TRUE(WaitFor([&] { return IsKeptAbove(window); }));

  MakesureWindowIsAboveParent(&dialog);
  EXPECT_EQ(Traced("AssertCheck"), 1);
  EXPECT_TRUE(IsWindowTopmost({dialog.winId()}));

  window.hide();
  ASSERT_TRUE(WaitFor([&] { return !window.isActiveWindow() && !HasProperty(window.winId(), "WM_STATE", "Normal"); }));
  window.show();
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisiable({window.winId()}) && IsKeptAbove(window); }));

  SetWindowPos({window.winId()}, kHwndNoTopmost, 0, 0, 0, 0, {});
  EXPECT_TRUE(WaitFor([&] { return !IsKeptAbove(window); }));
  EXPECT_FALSE(IsWindowTopmost({window.winId()}));
  EXPECT_FALSE(SetWindowTopmost(nullptr, true));
}

TEST_F(WindowUtilTest, ViewsArePlacedShownAndFoundInsideTheirWindow) {
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setGeometry(100, 50, 400, 300);
  QWidget panel(&window);
  QWidget video(&panel);
  video.setObjectName("video");
  const CZuzHwnd view{video.winId()};
  ASSERT_TRUE(ShowAndWait(window));
  EXPECT_EQ(GetParent(view).handle, panel.winId());

  SetWindowPos({panel.winId()}, {}, 10, 20, 200, 100, {});
  SetWindowPos({panel.winId()}, {}, 0, 0, 150, 80, SetWinPosRawEnum::kNoMove);
  EXPECT_TRUE(WaitFor([&] { return OnScreen(panel) == QRect(110, 70, 150, 80); }));
  AdjustNativeView(window.winId(), "video");
  EXPECT_EQ(video.geometry(), QRect(0, 0, 400, 300));

  QRect rect;
  EXPECT_TRUE(GetWindowRect(view, &rect));
  EXPECT_EQ(rect, QRect(100, 50, 400, 300));
  EXPECT_TRUE(SetWindowTextW(view, "课堂"));
  EXPECT_EQ(GetWindowTextW({window.winId()}), "课堂");

  ShowWindow(view, kHide);
  EXPECT_FALSE(video.isVisible());
  ShowWindow(view, kRestore);
  EXPECT_TRUE(video.isVisible());
  EXPECT_EQ(Traced("FaultCheck"), 1);

  SetWindowDisplayAffinity(view, 0, false);
  EXPECT_EQ(GetExcludeWindowList().back(), window.winId());

  std::thread([&] { EXPECT_TRUE(GetWindowRect(view, false).isNull()); }).join();
  EXPECT_TRUE(WaitFor([&] { return Traced("不允许在子线程获取") == 1; }));
}

}  // namespace
