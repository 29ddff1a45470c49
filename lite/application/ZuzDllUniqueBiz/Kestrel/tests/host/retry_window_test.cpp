/*
 * Checks the window that takes over when entering a classroom fails. The fixture opens a classroom
 * with a double for its main window and creates the retry window in the same context; failures and
 * successes are then fired as events. A clock moved by hand passes the waits between automatic
 * retries. The single test follows one classroom through giving up, a manual retry, success and a
 * new failure, so its steps depend on their order.
 */
#include <QLabel>
#include <QPushButton>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/tests/client/classroom_window_double.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/retry_enter_classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "platform/task/test_clock.h"

namespace {

using namespace std::chrono_literals;
using Room = IVideoRoomCoreController;
using test_support::WaitFor;

using ClassRoomWindow = ClassRoomWindowDouble;

class RetryWindow : public KestrelTest {
 protected:
  RetryWindow() : classroom_(OpenClassRoom()) {
    const unsigned id = classroom_->GetZuzContext()->GetContextID();
    classWindow_ = CreateController<ClassRoomWindow, IUIClassRoomWindowController>(classroom_->GetZuzContext());
    // Shown first, so that hiding it on a failure can be observed.
    classWindow_->window.show();
    Zuz::Core::CreateGFObjectInContext(id, IUIRetryEnterClassRoomWndController::xtml, &window_);
    // An ASSERT cannot be used in a constructor, so a missing window is raised as an exception,
    // which fails the test.
    if (!window_) throw std::runtime_error("no retry window");
  }

  // Returns whether a handler took the failure over.
  bool Fail(const QString& text, bool fatal = true, bool authorisation = false) {
    Room::Evt_ClassVideoRoomEnterResult event;
    event.code = 1002;
    event.msg = text;
    event.bFatal = fatal;
    event.bAuthStep = authorisation;
    // Passed as the local event itself and not moved, because the handler answers by setting
    // bHandled on it.
    classroom_->FireEvent(event);
    return event.bHandled;
  }

  QString MainText() const { return Child<QLabel>(*window_, "MainTipsLabel").text(); }
  QPushButton& RetryButton() const { return Child<QPushButton>(*window_, "RetryPushButton"); }

  // The states of the "RetryEnterClass" reports so far.
  std::vector<int> ReportedStates() {
    std::vector<int> states;
    for (const QStringList& fields : DataReports("RetryEnterClass")) states.push_back(fields.value(5).toInt());
    return states;
  }

  // Declared ahead of the classroom, so it is constructed before OpenClassRoom runs and destroyed
  // after the members below.
  platform::task::TestClock clock_;
  CCoreClassControllerBase* classroom_;
  ClassRoomWindow* classWindow_ = nullptr;
  QWidget* window_ = nullptr;
};

TEST_F(RetryWindow, FiveAutomaticRetriesThenTheUsersChoice) {
  EXPECT_FALSE(window_->window()->isVisible());
  EXPECT_FALSE(Fail("失败", false)) << "a failure without a retry is not this window's";
  EXPECT_FALSE(window_->window()->isVisible());

  ASSERT_TRUE(Fail("进房失败(网络超时,请检查网络)"));
  EXPECT_TRUE(window_->window()->isVisible());
  EXPECT_FALSE(classWindow_->window.isVisible());
  // The bracketed reason from the failure is replaced by general advice, and the count starts at
  // 1.
  EXPECT_EQ(MainText(), "进入课堂超时！正在重试(第1次)。\n进房失败(请检查网络连接或30秒后重试)");
  EXPECT_FALSE(RetryButton().isEnabled());
  // Failures two to five raise the number in the text. The text has no brackets this time, so it
  // is shown unchanged.
  for (int retry = 2; retry <= 5; ++retry) {
    clock_.Advance(2s);
    Fail("进房失败");
    EXPECT_EQ(MainText(), QString("进入课堂超时！正在重试(第%1次)。\n进房失败").arg(retry));
  }
  // The sixth failure ends the automatic retries: the text changes from a timeout to a failure,
  // and the button becomes usable.
  clock_.Advance(2s);
  Fail("进房失败");
  EXPECT_EQ(MainText(), "进入课堂失败！进房失败");
  EXPECT_TRUE(RetryButton().isEnabled());
  EXPECT_EQ(RetryButton().text(), "重试");
  EXPECT_TRUE(Child<QLabel>(*window_, "SubTipsLabel").isVisible());
  // The network check waits for the lookup of the course site, which nothing here resolves.
  EXPECT_TRUE(WaitFor([&] { return Child<QLabel>(*window_, "SubTipsLabel").text().contains("DNS解析地址失败"); }))
      << Child<QLabel>(*window_, "SubTipsLabel").text().toStdString();
  Screenshot(*window_->window(), "retry-window");

  RetryButton().click();
  // A click starts a new series at 1 and shows the last failure's text again.
  EXPECT_EQ(MainText(), "进入课堂超时！正在重试(第1次)。\n进房失败");

  Room::Evt_VideoRoomEnteredOrReEntered entered;
  classroom_->FireEvent(entered);
  EXPECT_FALSE(window_->window()->isVisible());
  EXPECT_TRUE(classWindow_->window.isVisible());
  // The whole run gives two reports, state 2 and then state 1; the automatic retries add none of
  // their own.
  EXPECT_EQ(ReportedStates(), (std::vector{2, 1}));

  // The next failure of the same classroom finds the window again.
  ASSERT_TRUE(Fail("", true, true));
  // An empty message falls back to general advice, the authorisation step has its own heading, and
  // the count is back at 1 after the success.
  EXPECT_EQ(MainText(), "获取权限超时！正在重试(第1次)。\n请检查网络连接或30秒后重试。");
}

}  // namespace
