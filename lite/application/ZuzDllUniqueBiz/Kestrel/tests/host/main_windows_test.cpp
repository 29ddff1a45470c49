/*
 * Drives the client's top-level windows through a test fixture and checks what a user would see:
 * the first page, the course list in its plain and lite forms, the private letters, the native
 * course list and the tray icon. A test typically loads a window description, waits for the
 * opening animation, sends mouse events or page calls, and compares menus, sizes or visibility
 * with literal expectations. Menus are read while they are open, by a timer that fires inside
 * their own event loop. The platform type and the lite mode are process-wide, so they are put back
 * when a test ends.
 */
#include <QAbstractAnimation>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/course_list_window.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/TaskTray/task_tray_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/native_course_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/site/course_site.h"
#include "tests/support/qt/application.h"

namespace {

using test_support::WaitFor;

constexpr char kCourseListWindow[] = ":/res/ui/courselist/courselistwnd.ui";
constexpr char kCloseChoice[] = "ZuzCouseListWndCloseChooseNotShowAgain";

// Flattens a menu into one line, so that a whole menu can be compared with a single literal.
// Separators are skipped, an item without text appears under its object name, and a submenu
// follows its item in brackets through recursion: an item 更多 whose submenu holds a and b gives
// 更多(a b).
std::string Describe(const QMenu& menu) {
  QStringList items;
  for (const QAction* item : menu.actions()) {
    if (item->isSeparator()) continue;
    const QString text = item->text().isEmpty() ? item->objectName() : item->text();
    items << (item->menu() ? text + '(' + Describe(*item->menu()).c_str() + ')' : text);
  }
  return items.join(' ').toStdString();
}

// Delivery is synchronous, so the widget's handlers have run when this returns. The place is in
// the widget's own coordinates, and the global position is worked out at the time of the call,
// which matters once a drag has moved the window.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint place = {}) {
  QMouseEvent event(type, place, widget.mapToGlobal(place), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&widget, &event);
}

class MainWindows : public KestrelTest {
 protected:
  using KestrelTest::KestrelTest;
  // The platform type outlives the test that sets it. Left at Windows, it would change what later
  // tests meet, such as the plain quit question in the first half of the closing test.
  ~MainWindows() override { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }

  // Tests measure sizes and positions straight after this call, so it returns once the animation
  // objects are gone and the opacity is exactly 1. The check is an EXPECT because an ASSERT needs
  // a function that returns void.
  static QWidget& Show(const char* description) {
    QWidget& window = Load(description);
    window.show();
    // It slides in.
    EXPECT_TRUE(
        WaitFor([&] { return window.findChildren<QAbstractAnimation*>().isEmpty() && window.windowOpacity() == 1; }));
    return window;
  }

  // The items of the menu that `open` runs, which `inspect` may look at. The item of that name, if any, is chosen.
  static std::string MenuOf(const std::function<void()>& open, const QString& choice = {},
                            const std::function<void(QMenu&)>& inspect = {}) {
    std::string items;
    // With no interval set, the timer fires on the passes of the event loop that the open menu
    // runs. It has to start before `open`, which blocks until the menu closes. If `open` runs no
    // loop, the timer is destroyed unfired and the result is an empty string.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      items = Describe(*menu);
      Screenshot(*menu, "menu");
      if (inspect) inspect(*menu);
      // The search goes through the menu's descendants, so an item of a submenu that the menu owns
      // can be chosen too. The name must exist, since the result is dereferenced directly.
      // Triggering does not close the popup; the close below ends its loop and lets `open` return.
      if (!choice.isEmpty()) menu->findChild<QAction*>(choice)->trigger();
      menu->close();
    });
    watch.start();
    open();
    return items;
  }

  static CTaskTrayCoreController& Tray() {
    return static_cast<CTaskTrayCoreController&>(Global<ITaskTrayCoreController>());
  }
  // Returns the reply that the page would get, so a test can tell an accepted count from a
  // repeated one.
  static QString SetUnread(int count) {
    return CallFromPage("IUIPrivateMessageWndController", "setPrivateLetterNumber",
                        QString(R"({"msgnum":%1})").arg(count));
  }
};

class LoggedOut : public MainWindows {
 protected:
  LoggedOut() : MainWindows(0) {}
};

TEST_F(LoggedOut, TheFirstPageFitsTheScreenAndLeadsToTheLogin) {
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  // Two pixels less in both directions: an available area of 1920 by 1040 gives a window of 1918
  // by 1038.
  EXPECT_EQ(window.size(), window.screen()->availableSize() - QSize(2, 2));
  EXPECT_EQ(MenuOf([] { Global<IUIFirstPageWndController>().ShowContextMenuToCursorPos(); }),
            "更多(清空缓存 刷新所有页面 网络诊断 重置应用隐私权限) 检查更新 程序设置 关于 退出");

  Child<QAbstractButton>(window, "classListBtn_firstPage").click();
  // The login's controller exists as soon as the click returns, while the page stack behind it
  // stays on the first page.
  EXPECT_TRUE(Zuz::Core::FindGlobalController<IUITarnLoginWndController>());
  EXPECT_EQ(Child<QStackedWidget>(window, "webPageContinerStackWgt").currentWidget()->objectName(), "firstPageStack");
}

TEST_F(MainWindows, TheFirstPagesMenusListCoursesAndCommands) {
  // Entered before the menu is opened, so that it can be listed. The menu text below reads A && B
  // because a single ampersand in an action's text marks a shortcut letter, and a doubled one is
  // drawn as one.
  Global<ICourseListCoreController>().AddResentCourseHistory(7, "A & B");
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  const auto click = [&](const char* label) {
    // The label is copied, because the returned function runs after this call's parameter is gone.
    // These labels open their menus on the release of the button, unlike the course list's area,
    // which is pressed.
    return [&, label] { SendMouse(Child(window, label), QEvent::MouseButtonRelease); };
  };
  EXPECT_EQ(MenuOf(click("accountAndMenuBtnAreaLable")), "最近进入(A && B) 我的授课(几何入门) 切换账号 退出帐号");

  bool cleaned = false;
  // The result is announced by an event, so the test listens before it chooses the item and then
  // waits for the flag.
  Tray().Listen<IUIFirstPageWndController::Evt_AppCacheCleaned>([&] { cleaned = true; });
  EXPECT_EQ(MenuOf(click("funcListLable"), "clean_cache"),
            "清空缓存 刷新所有页面 网络诊断 重置应用隐私权限 检查更新 程序设置 关于");
  EXPECT_TRUE(WaitFor([&] { return cleaned; }));

  const auto redPoints = [&] { return Child(window, "funcListLable").findChildren<QWidget*>().size(); };
  // Showing the point twice must not add a second one: the counts are 1, 1 and 0. No events are
  // processed before counting, so hiding has to remove the widget at once and not leave it queued
  // for deletion.
  for (const bool show : {true, true, false}) {
    Global<IUIFirstPageWndController>().UpdateMenuUpgradeInfoRedPoint(show);
    EXPECT_EQ(redPoints(), int{show});
  }
}

TEST_F(MainWindows, TheBackButtonFollowsThePagesHistory) {
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  auto& back = Child<QAbstractButton>(window, "backBtn_firstPage");
  auto& view = *Child(window, "firstPageStack").findChild<CZuzCefWidget*>();
  // Loading the same address again adds no step to the history, so there is still nothing to go
  // back to.
  for (const char* url : {"https://a.test/", "https://a.test/"}) emit view.Signal_OnLoadStart(url);
  EXPECT_FALSE(back.isEnabled());
  // Addresses that differ in case are separate steps. The history is now the root, /b and /B: the
  // first step back loads /b with the button still enabled, and the second reaches the root and
  // disables it.
  for (const char* url : {"https://a.test/b", "https://a.test/B"}) emit view.Signal_OnLoadStart(url);

  back.click();
  EXPECT_EQ(Traced("[web]put_url:https://a.test/b"), 1);
  EXPECT_TRUE(back.isEnabled());
  back.click();
  EXPECT_FALSE(back.isEnabled());
}

TEST_F(MainWindows, OnlyThePagesTopBandDragsTheWindow) {
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  auto& view = *Child(window, "firstPageStack").findChild<CZuzCefWidget*>();
  // Presses, moves five pixels to the right and releases, then tells whether the window followed
  // by exactly five. The cursor is set first because it decides how deep the dragging band is.
  const auto drags = [&](QPoint from, Qt::CursorShape cursor) {
    view.setCursor(cursor);
    const int before = window.x();
    SendMouse(view, QEvent::MouseButtonPress, from);
    SendMouse(view, QEvent::MouseMove, from + QPoint(5, 0));
    // After a drag the window itself has moved by five, so the old local place is again under the
    // pointer.
    SendMouse(view, QEvent::MouseButtonRelease, from);
    return window.x() == before + 5;
  };
  // Under a pointing hand, row 13 still drags and row 14 does not. Under an arrow the limit is
  // deeper, with row 39 inside and row 40 outside.
  EXPECT_TRUE(drags({50, 13}, Qt::PointingHandCursor));
  EXPECT_FALSE(drags({50, 14}, Qt::PointingHandCursor));
  EXPECT_FALSE(drags({50, 40}, Qt::ArrowCursor));
  // The right end of the band is left out: at a width of 1000, column 800 drags and column 801
  // does not.
  EXPECT_TRUE(drags({window.width() - 200, 39}, Qt::ArrowCursor));
  EXPECT_FALSE(drags({window.width() - 199, 20}, Qt::ArrowCursor));
}

TEST_F(MainWindows, ClosingAsksAndRemembersTheChoice) {
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  window.close();
  Screenshot(AwaitBox("确定退出客户端"), "close-question");
  // Asked for a second time because the screenshot needed the box still open. Cancelling must
  // leave the window as it was.
  AwaitBox("确定退出客户端").DoClickButton("取消");
  EXPECT_TRUE(window.isVisible());

  // From here closing offers a choice between quitting and hiding in the tray, with a box to tick
  // for remembering it.
  BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS);
  window.close();
  CZuzMsgBoxWidget& box = AwaitBox("您是想");
  Screenshot(box, "close-choice");
  box.findChild<QCheckBox*>()->setChecked(true);
  box.DoClickButton("最小化到托盘");
  EXPECT_TRUE(WaitFor([&] { return window.isHidden(); }));
  // A stored 1 stands for minimising to the tray; the default of 0 passed here would show that
  // nothing was saved.
  EXPECT_EQ(BaseLib::Base::IntConfigOr(kCloseChoice, 0, false), 1);

  window.show();
  window.close();
  // Checked without waiting: with the choice remembered, closing hides the window directly and no
  // box comes up.
  EXPECT_TRUE(window.isHidden());
}

TEST_F(MainWindows, QuittingDuringAClassAsksOnceMore) {
  // The open classroom is what brings up the second question after the first has been confirmed.
  OpenClassRoom();
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  window.close();
  AwaitBox("确定退出客户端").DoClickButton("退出程序");
  AwaitBox("当前还有直播间未退出").DoClickButton("否");
  // Lets work queued by the answer run first, so that a late close would be noticed.
  test_support::ProcessEvents();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindows, TheTrayBlinksForNewLettersAndBringsTheWindowBack) {
  BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS);
  QWidget& window = Show(IUIFirstPageWndController::xtml);
  Load(IUIPrivateMessageWndController::xtml);
  ASSERT_TRUE(WaitFor([] { return Tray().findChild<QSystemTrayIcon*>() != nullptr; }));
  auto& icon = *Tray().findChild<QSystemTrayIcon*>();
  // Flashing alternates the icon with an empty picture, so a transparent pixel in the middle of
  // the 16 pixel image marks the empty phase.
  const auto isBlank = [&] { return qAlpha(icon.icon().pixmap(16).toImage().pixel(8, 8)) == 0; };

  // The count starts at 0, so setting 0 is answered as no change. The next call, with 7, is a real
  // one and starts the flashing.
  EXPECT_TRUE(SetUnread(0).contains("is equal to the old"));
  EXPECT_EQ(SetUnread(7), Zuz::WebKit::kJsSuccess);
  EXPECT_TRUE(WaitFor(isBlank));
  window.hide();
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window.isVisible());
  // One click on the icon both shows the window and stops the flashing, with the picture restored
  // by the time the signal returns.
  EXPECT_FALSE(isBlank());

  // Falling from 7 to 5 brings no new letter, so the icon stays still.
  SetUnread(5);
  EXPECT_FALSE(Tray().IsTaskTrayFlashing());
  EXPECT_THAT(MenuOf([&] { emit icon.activated(QSystemTrayIcon::Context); }), testing::StartsWith("nickname 我的授课"));
}

TEST_F(MainWindows, TheCourseListWindowShowsLettersBelowItsButton) {
  QWidget& window = Show(kCourseListWindow);
  EXPECT_THAT(window.windowTitle().toStdString(), testing::StartsWith("Tessel"));
  auto& button = Child<QAbstractButton>(window, "CourelistPrivateMessageBtn");
  // The cases go from text that is not JSON, through JSON that is no object and fields that are
  // missing or of the wrong type, to a complete one. The button is checked before the call, so it
  // has to stay disabled through the failed ones.
  for (const auto& [parameter, answer] :
       {std::pair{"{", "非法json字符串"},
        {"null", "Json解析失败"},
        {R"({"url":1})", "一个string类型的url"},
        {R"({"url":"u"})", "有效的padding_left"},
        {R"({"url":"u","padding_left":1,"padding_right":"2"})", "int类型的padding_right"},
        {R"({"url":"u","padding_left":1,"padding_right":2})", "success"}}) {
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(CallFromPage("IUICourseListWebKitController", "setLetterUrl", parameter).contains(answer)) << parameter;
  }

  const auto& badge = Child<QLabel>(window, "CourelistPrivateMessageNumber");
  // Zero empties and hides the badge, two digits are padded with spaces, and 100 is shown as 99+.
  for (const auto& [count, text] : {std::pair{9, "9"}, {0, ""}, {10, "  10  "}, {100, " 99+ "}}) {
    SetUnread(count);
    EXPECT_EQ(badge.text(), text);
    EXPECT_EQ(badge.isVisible(), count != 0);
  }
  Global<IUICourseListWndController>().UpdateMenuUpgradeInfoRedPoint(true);
  test_support::ProcessEvents();
  Screenshot(window, "course-list-frame");
  EXPECT_EQ(MenuOf([&] { SendMouse(Child(window, "widgetAccountAndMenuBtnArea"), QEvent::MouseButtonPress); }),
            "nickname 我的授课(几何入门) 更多(清空缓存 刷新所有页面 网络诊断 重置应用隐私权限) 检查更新 程序设置 关于 "
            "切换账号 "
            "退出帐号");

  // A click on a disabled button does nothing, so this also depends on the accepted address having
  // enabled it.
  button.click();
  const QPointer<QWidget> letters = CZuzRootWindowWidget::FindRootWinByObjName("CT_IUIPrivateMessageWndController");
  // The letters open three pixels under the button, with their left edges in line.
  EXPECT_EQ(letters->pos(), button.mapToGlobal({0, button.height() + 3}));
  EXPECT_FALSE(Tray().IsTaskTrayFlashing());
  Screenshot(*letters, "private-messages");
  letters->close();
  test_support::ProcessEvents();
  // Closing hides the window but keeps the object, so the guarded pointer must still be set after
  // pending events have run.
  EXPECT_TRUE(letters && letters->isHidden());
}

// The lite edition's window: its own title and size, the account's real-name mark, and the short menu.
TEST_F(MainWindows, TheLiteCourseListWindowOffersItsShortMenu) {
  service_.Use<service::CourseSite>();
  ZuzRuntime::Instance()->SetRunTypeForLite(true);
  // The deleter does not free the runtime, which is a singleton; it switches the lite mode off
  // when the test ends, also when a failed assertion inside a callee throws or the test returns
  // early.
  const std::unique_ptr<ZuzRuntime, void (*)(ZuzRuntime*)> backToThePlainEdition(
      ZuzRuntime::Instance(), [](ZuzRuntime* runtime) { runtime->SetRunTypeForLite(false); });
  QWidget& window = Show(kCourseListWindow);
  EXPECT_EQ(window.windowTitle(), "TesselVantor");
  EXPECT_EQ(window.size(), QSize(910, 620));
  EXPECT_FALSE(window.findChild<QWidget*>("CourelistHomePageBtn"));
  const auto& mark = Child<QLabel>(window, "useRealNameVerifyImg");
  // Both pictures are brought to the same pixel format first, so that the comparison depends on
  // their contents and not on how they were loaded.
  const auto shows = [&](const char* picture) {
    constexpr auto kFormat = QImage::Format_ARGB32;
    return mark.pixmap(Qt::ReturnByValue).toImage().convertToFormat(kFormat) ==
           QImage(QString(":/res/pic/CourseListWnd/RealNameVerify/%1.png").arg(picture)).convertToFormat(kFormat);
  };
  EXPECT_TRUE(WaitFor([&] { return shows("Verified"); })) << shows("NotVerified");

  auto& controller = Global<IUICourseListWndController>();
  // Two separate reasons for a red point are raised, the user information and the upgrade. The
  // menu then carries two marks, one for each, while the arrow that opens it carries a single
  // shared one.
  controller.ShowOrHideRedPoint_ForBramble(IUICourseListWndController::kRedPointUserInfo, true);
  controller.UpdateMenuUpgradeInfoRedPoint(true);
  test_support::ProcessEvents();
  Screenshot(window, "lite-course-list-frame");
  const auto pressArea = [&] { SendMouse(Child(window, "widgetAccountAndMenuBtnArea"), QEvent::MouseButtonPress); };
  int marks = 0;
  QString logoutTip;
  EXPECT_EQ(MenuOf(pressArea, {},
                   [&](QMenu& menu) {
                     marks = menu.findChildren<QWidget*>("widget ZuzRedPoint").size();
                     logoutTip = menu.findChild<QAction*>("logout")->toolTip();
                   }),
            "个人信息 清空缓存 检查更新 程序设置 关于 退出帐号");
  EXPECT_EQ(marks, 2);
  EXPECT_EQ(logoutTip, QString("帐号ID:%1").arg(service::Directory::kTeacher));

  // The arrow's own mark stays while either wish is left.
  const auto arrowMarks = [&] {
    return Child(window, "widgetAccountAndMenuBtnArea").findChildren<QWidget*>("widget ZuzRedPoint").size();
  };
  EXPECT_EQ(arrowMarks(), 1);
  controller.UpdateMenuUpgradeInfoRedPoint(false);
  EXPECT_EQ(arrowMarks(), 1);
  controller.ShowOrHideRedPoint_ForBramble(IUICourseListWndController::kRedPointUserInfo, false);
  test_support::ProcessEvents();
  EXPECT_EQ(arrowMarks(), 0);
  // Opened at the cursor, the same menu ends with quitting the program where the area's menu ends
  // with logging out.
  EXPECT_EQ(MenuOf([&] { controller.ShowContextMenuToCursorPos(); }), "个人信息 清空缓存 检查更新 程序设置 关于 退出");
}

TEST_F(MainWindows, TheNativeListShowsCourseNamesAsPlainText) {
  service_.Use<service::CourseSite>();
  {
    // The service answers the client's requests meanwhile.
    const auto lock = service_.Lock();
    // The lock's block ends before the window loads, so that the service is free to answer the
    // course request. The name holds markup on purpose, to see whether a label would render it.
    service_.directory().courses.push_back({1, 2, "<b>代数</b>", service::Directory::kTeacher, {}});
  }
  QWidget& window = Load(IUISimpleNativeCourseListController::xtml);
  window.show();
  auto& list = Child<QListWidget>(window, "CourseListWidget");
  ASSERT_TRUE(WaitFor([&] { return list.count() == 2; }));
  // The directory already held one course, so the added one is the second row. Its angle brackets
  // must arrive escaped, which makes a rich-text label print the tags and not apply them.
  EXPECT_TRUE(list.itemWidget(list.item(1))->findChild<QLabel*>()->text().contains("&lt;b&gt;代数"));
  Screenshot(window, "native-course-list");
}

}  // namespace

TEST_F(MainWindows, LettersStayCentredWithoutTheCourseListWindow) {
  Load(IUIPrivateMessageWndController::xtml);
  auto& letters = Global<IUIPrivateMessageWndController>();
  // The first argument chooses between showing, with false, and hiding, with true.
  letters.ShowOrHide(false, false, false);
  const QPointer<QWidget> window = CZuzRootWindowWidget::FindRootWinByObjName("CT_IUIPrivateMessageWndController");
  ASSERT_TRUE(window && WaitFor([&] { return window->isVisible(); }));
  const QPoint centred = window->pos();
  // Within the frame's width of the middle of the screen.
  EXPECT_LE((window->geometry().center() - window->screen()->availableGeometry().center()).manhattanLength(), 4);

  letters.ShowOrHide(true, false, false);
  EXPECT_TRUE(window->isHidden());
  // The second argument is now true, yet with no course list window to stand beside, the letters
  // return to the same centred place.
  letters.ShowOrHide(false, true, false);
  EXPECT_EQ(window->pos(), centred);
}
