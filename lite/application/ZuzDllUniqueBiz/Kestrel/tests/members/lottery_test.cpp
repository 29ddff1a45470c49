#include <QElapsedTimer>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "tests/service/classroom/lottery.h"

namespace {

using service::Directory;
using test_support::WaitFor;

// The teacher's classroom with its toolbar, whose lottery button follows the local service's lotteries.
class LotteryTest : public HandsTest {
 protected:
  LotteryTest() { service_.Use<service::Lotteries>(); }

  // As the lottery pages call the service.
  void Call(const QString& action, const QString& form) {
    bool answered = false;
    Zuz::Net::CallWebCGIPostVersion(classroom, Zuz::CourseSiteUrl("/cgi-proxy/live_lottery/" + action), form,
                                    [&](Zuz::Net::NetErrorInfo, const QString&) { answered = true; });
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    Settle();
  }
  void Publish(int delaySeconds, int durationSeconds) {
    Call("create", QString("term_id=%1&prize=%2&delay=%3&duration=%4")
                       .arg(Directory::kTermId)
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding("笔记本")))
                       .arg(delaySeconds)
                       .arg(durationSeconds));
  }
  // The lottery's bubble, which shows only while the button does: the toolbar may keep it in a folder.
  static CShowBubbleTips* Bubble() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* bubble = qobject_cast<CShowBubbleTips*>(top);
      if (bubble && QRegularExpression("抽奖正在进行中|有新的抽奖结果|FF0042").match(bubble->GetText()).hasMatch())
        return bubble;
    }
    return nullptr;
  }
  static bool BubbleSays(const QString& text) { return Bubble() && Bubble()->GetText().contains(text); }
  static QWidget* WindowTitled(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == title) return top;
    }
    return nullptr;
  }
  // Clicks the button and picks the entry of the menu that it runs.
  void ChooseFromMenu(const QString& entry) {
    QTimer::singleShot(0, window, [entry] {
      QMenu* menu = nullptr;
      ASSERT_TRUE(WaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (top->objectName() == "Zuz_Lottery_Menu" && top->isVisible()) menu = qobject_cast<QMenu*>(top);
        }
        return menu != nullptr;
      }));
      for (QAction* action : menu->actions()) {
        if (action->objectName() == entry) {
          menu->setActiveAction(action);
          action->trigger();
          menu->close();
        }
      }
    });
    Find("lottery").click();
  }
};

// A lottery eight seconds off counts down, runs for two seconds and then has a result; the details clear the dot.
TEST_F(LotteryTest, ThePublishedLotteryCountsDownRunsAndHasAResult) {
  ASSERT_TRUE(WaitFor([&] { return !service_.http().Requests("*", "/cgi-proxy/live_lottery/search").empty(); }));
  EXPECT_FALSE(Bubble());
  Publish(8, 2);
  ASSERT_TRUE(WaitFor([&] { return BubbleSays("距最近一次抽奖还有"); }));
  // Seconds as the client's clock, synchronised with the service's to a second or so, counts them.
  const auto left = QRegularExpression("(\\d\\d):(\\d\\d) ").match(Bubble()->GetText());
  ASSERT_TRUE(left.hasMatch()) << Bubble()->GetText().toStdString();
  EXPECT_EQ(left.captured(1), "00");
  EXPECT_GE(left.captured(2).toInt(), 1);
  EXPECT_LE(left.captured(2).toInt(), 10);
  Screenshot(*Bubble(), "lottery_count_down");
  // Each tick shows the count-down alone.
  ASSERT_TRUE(WaitFor([&] { return Bubble() && !BubbleSays("距最近") && BubbleSays("00:0"); }));
  ASSERT_TRUE(WaitFor([&] { return BubbleSays("抽奖正在进行中.."); }));
  Screenshot(*Bubble(), "lottery_running");

  // While it runs no other is published.
  ChooseFromMenu("btnPublishNewLottery");
  CZuzMsgBoxWidget& box = AwaitBox("当前有抽奖任务进行中");
  box.close();

  ASSERT_TRUE(WaitFor([&] { return BubbleSays("有新的抽奖结果"); }));
  Screenshot(*Bubble(), "lottery_result");
  ChooseFromMenu("btnSeeLotteryDetai");
  ASSERT_TRUE(WaitFor([&] { return WindowTitled("抽奖详情") != nullptr; }));
  EXPECT_FALSE(BubbleSays("有新的抽奖结果"));
}

// A lottery that is drawn or closed takes its timers along: nothing comes back at its old times.
TEST_F(LotteryTest, ALotteryClosedWhileItRunsStaysClosedAndANewOneMayBePublished) {
  Publish(0, 2);
  ASSERT_TRUE(WaitFor([&] { return BubbleSays("抽奖正在进行中.."); }));
  Call("close", QString("term_id=%1").arg(Directory::kTermId));
  ASSERT_TRUE(WaitFor([&] { return !Bubble(); }));
  // Past the old end and the result's time.
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(WaitFor([&] { return waited.elapsed() > 3000; }));
  EXPECT_FALSE(Bubble());

  ChooseFromMenu("btnPublishNewLottery");
  ASSERT_TRUE(WaitFor([&] { return WindowTitled("发布新抽奖") != nullptr; }));
}

}  // namespace
