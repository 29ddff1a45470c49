/*
 * Tests the teacher's top toolbar in the loaded classroom window: its table of tools, its click
 * and pause rules, and its moves between window, floating container and screen top. The fixture
 * adds the window controller, names an institution for the cloud desktop, shows the window,
 * reports a room entry with code 0 and then lets three seconds pass on the test clock. The tests
 * fire events on the classroom or call the toolbar controller and look the widgets up by object
 * name. Time in the toolbar's rules moves by clock_, so minutes of pause take no real waiting.
 */
#include <QAbstractButton>
#include <QGridLayout>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/window_title.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/teacher_window.h"
#include "platform/task/test_clock.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/classroom/teacher_tools.h"
#include "tests/service/requests/classes.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using Toolbar = IUITopTeacherToolbarControlle;
using Room = IVideoRoomCoreController;
using service::Directory;

class TopToolbarTest : public TeacherWindowTest {
 protected:
  TopToolbarTest() {
    Zuz::Core::AddCoreController(classroom_->GetZuzContext(), "IUIClassRoomController");
    {
      // The list of institutions has to be in place before the room entry is fired below, since
      // the cloud desktop's configuration is asked for on entry.
      auto lock = service_.Lock();
      service_.Use<service::TeacherTools>().cloud_desktop_institutions = {service::Introduction::kInstitution};
    }
    window_->show();
    test_support::ProcessEvents();
    Room::Evt_ClassVideoRoomEnterResult entered;
    entered.code = 0;
    classroom_->FireEvent(entered);
    clock_.Advance(3s);  // The toolbar takes no clicks at first.
  }

  Toolbar& Controller() const { return *classroom_->FindController<Toolbar>(); }
  // GetButtonByName leaves the pointer alone when it knows no such name, so an unknown tool comes
  // back as null.
  QWidget* Tool(const QString& name) const {
    QWidget* button = nullptr;
    Controller().GetButtonByName(name, &button);
    return button;
  }
  QAbstractButton& Pause() const { return Child<QAbstractButton>(*window_, "PauseAllShareBtn"); }

  // Being a member of the derived fixture, the clock is created after TeacherWindowTest has loaded
  // the window and is gone before the base is torn down.
  platform::task::TestClock clock_;
};

TEST_F(TopToolbarTest, TheTableLaysTheToolsOutAndTakesNewOnesUnderTheNextFreeNumber) {
  // In the main row, in the right area and in the teaching-tools window.
  ASSERT_TRUE(Tool("classing_tools"));
  EXPECT_EQ(Tool("classing_tools")->parentWidget()->objectName(), "ClassRoomToolsMiddleAreaParent");
  ASSERT_TRUE(Tool("invite"));
  EXPECT_EQ(Tool("invite")->parentWidget()->objectName(), "ClassRoomToolsRightAreaParent");
  ASSERT_TRUE(Tool("screenWboardTools"));
  EXPECT_TRUE(Tool("screenWboardTools")->isHidden()) << "only while the screen is shared";
  EXPECT_EQ(Child(*window_, "TopTeacherToolbarSpliter").size(), QSize(1, 35));

  Toolbar::TeaToolBarItem item;
  item.strName = "extra";
  item.strText = "另一个";
  // Asking for 19999 finds it taken, so the controller goes on to 20000 and writes that number
  // back into item; the new widget comes back in ptrGFFrame.
  item.nOrder = 19999;
  item.nShowFlags = 0x2;
  item.bInMainBar = false;
  Controller().InsertToolItem(&item);
  EXPECT_EQ(item.nOrder, 20000u) << "19999 is the teaching tools' folder";
  ASSERT_TRUE(item.ptrGFFrame);
  EXPECT_EQ(Tool("extra"), item.ptrGFFrame.data());

  // A tip that is empty keeps a disabled button's tip and clears an enabled one's.
  Controller().SetButtonEnableStateByName("invite", false, "稍后再邀请");
  Controller().SetButtonEnableStateByName("invite", false, {});
  EXPECT_EQ(Tool("invite")->toolTip(), "稍后再邀请");
  Controller().SetButtonEnableStateByName("invite", true, {});
  EXPECT_TRUE(Tool("invite")->toolTip().isEmpty());
  EXPECT_TRUE(Controller().SetRedPointStateAtButton("invite", false, false)) << "no dot to hide, but the button is";
  EXPECT_FALSE(Controller().SetRedPointStateAtButton("nothing", true, false));

  // Any non-null pointer would serve here; the window is a recognisable start value that must
  // still be there after looking up an unknown name.
  QWidget* untouched = window_;
  Controller().GetButtonByName("nothing", &untouched);
  EXPECT_EQ(untouched, window_);
}

TEST_F(TopToolbarTest, AnInstitutionOnTheListGetsTheCloudDesktopOnceWhateverTheEntries) {
  ASSERT_TRUE(test_support::WaitFor([&] { return Tool("CloudDesk") != nullptr; }));
  EXPECT_EQ(Tool("CloudDesk")->parentWidget()->objectName(), "ClassRoomToolsMiddleAreaParent");
  Room::Evt_ClassVideoRoomEnterResult again;
  again.code = 0;
  classroom_->FireEvent(again);
  // The fixture's entry made the first configuration request and this second entry makes another.
  // Waiting for both gives a second CloudDesk its chance to appear before the count is taken.
  ASSERT_TRUE(
      test_support::WaitFor([&] { return service_.http().Requests("*", "/cgi-bin/tarn_live_cvdConfig").size() == 2; }));
  test_support::ProcessEvents();
  EXPECT_EQ(Child(*window_, "ClassRoomToolsMiddleAreaParent").findChildren<QWidget*>("CloudDesk").size(), 1);
  EXPECT_EQ(window_->findChildren<QWidget*>("invite").size(), 1) << "each row once";
  EXPECT_EQ(window_->findChildren<QWidget*>("TopTeacherToolbarSpliter").size(), 1);
}

TEST_F(TopToolbarTest, AnExitNoTabTakesStopsEveryShareAndAClickIsToldFirst) {
  int clicked = 0;
  classroom_->Listen<Toolbar::Evt_ToolBarItemClicked>([&clicked](Toolbar::Evt_ToolBarItemClicked& event) {
    ++clicked;
    // Only the click on invite is marked as handled, so the listener has the click before the
    // toolbar would act on it.
    event.bHandled = event.pItem && event.pItem->strName == "invite";
  });
  auto* invite = qobject_cast<QAbstractButton*>(Tool("invite"));
  ASSERT_TRUE(invite);
  invite->click();
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(invite->testAttribute(Qt::WA_TransparentForMouseEvents)) << "locked for two seconds";

  int exits = 0;
  classroom_->Listen<Toolbar::Evt_ExitCurrentShareClicked>(
      [&exits](const Toolbar::Evt_ExitCurrentShareClicked& event) { exits += event.nCurrentTab == -1; });
  Controller().ExitCurrentShare();
  EXPECT_EQ(exits, 1);
}

TEST_F(TopToolbarTest, APauseRemindsAfterTenMinutesAndEndsTheClassAfterTwenty) {
  {
    auto lock = service_.Lock();
    service_.Use<service::Classes>().states[Directory::kTermId].begun = true;
  }
  Pause().show();
  Pause().setChecked(true);
  EXPECT_EQ(Pause().text(), "恢复画面");

  // Released and paused again: only the second pause counts.
  clock_.Advance(5min);
  // The first pause lasts 5 minutes and is dropped. Counted from the second, the reminder comes at
  // 10 minutes, the class still runs at 10 + 9 = 19, and it ends at 19 + 1 = 20. Were the first
  // pause still counted, the class would be over by the 19-minute check, at 5 + 19 = 24.
  Pause().setChecked(false);
  Pause().setChecked(true);
  clock_.Advance(10min);
  AwaitBox("画面暂停已经超过10分钟");
  clock_.Advance(9min);
  Settle();
  {
    auto lock = service_.Lock();
    EXPECT_TRUE(service_.Use<service::Classes>().states[Directory::kTermId].begun);
  }
  clock_.Advance(1min);
  Settle();
  auto lock = service_.Lock();
  EXPECT_FALSE(service_.Use<service::Classes>().states[Directory::kTermId].begun) << "the class is over";
}

TEST_F(TopToolbarTest, FoldedTheToolbarWaitsUnderTheTitleAndDroppedDownItIsBackInItsRow) {
  QWidget& toolbar = Child(*window_, "CT_IUITopTeacherToolbarControlle");
  QWidget& area = Child(*window_, "DelegateTo_ClassRoomTopToolBarArea");
  EXPECT_EQ(toolbar.parentWidget(), &area);

  IUIWindowTitleController::Evt_RequestTeacherTopToolBarDropDown fold;
  fold.bDropDown = false;
  classroom_->FireEvent(fold);
  QWidget* container = toolbar.parentWidget();
  ASSERT_TRUE(container);
  EXPECT_EQ(container->objectName(), "toolbar_floating_container");
  EXPECT_TRUE(container->isWindow());
  EXPECT_FALSE(container->isVisible()) << "until the mouse comes over the title";
  EXPECT_EQ(container->height(), 47);
  EXPECT_TRUE(area.isHidden());

  // QPointer turns null when its widget is destroyed, which lets the last check see that the
  // container was deleted and not just hidden.
  QPointer<QWidget> folded = container;
  fold.bDropDown = true;
  classroom_->FireEvent(fold);
  EXPECT_EQ(toolbar.parentWidget(), &area);
  EXPECT_TRUE(toolbar.isVisibleTo(window_));
  test_support::ProcessEvents();
  EXPECT_FALSE(folded) << "the folded container goes";
}

TEST_F(TopToolbarTest, TheMiniWindowTakesTheToolbarToTheScreensTopWithTheClassTimeAndGivesBothBack) {
  Screenshot(*window_, "toolbar_docked");
  QWidget& toolbar = Child(*window_, "CT_IUITopTeacherToolbarControlle");
  // Held weakly because the bar is moved into the strip; if it were destroyed with the strip, this
  // would turn null instead of dangling.
  QPointer<QWidget> time =
      Child(*window_, "TopTitleCenterParent").findChild<QWidget*>("CT_IUIStartClassTimeController");
  ASSERT_TRUE(time);
  // The second round shows that moving back left everything fit to be moved again.
  for (int round = 0; round < 2; ++round) {
    IUIClassRoomWindowController::Evt_SwithMiniWnd mini;
    mini.bMini = true;
    classroom_->FireEvent(mini);
    QWidget* strip = toolbar.window();
    ASSERT_EQ(strip->objectName(), "TopInScreenToolbarWin");
    EXPECT_EQ(time->window(), strip);
    EXPECT_TRUE(Child(toolbar, "ExitScreenShareBtn").isVisibleTo(&toolbar));
    EXPECT_FALSE(Child(toolbar, "ClassRoomTabButtons").isVisibleTo(&toolbar));
    clock_.Advance(1s);
    test_support::ProcessEvents();
    if (round == 0) Screenshot(*strip, "toolbar_top_of_screen");

    mini.bMini = false;
    classroom_->FireEvent(mini);
    test_support::ProcessEvents();
    ASSERT_TRUE(time) << "the class-time bar outlives the strip";
    EXPECT_EQ(time->parentWidget(), &Child(*window_, "TopTitleCenterParent"));
    EXPECT_EQ(toolbar.window(), window_);
    EXPECT_FALSE(Child(toolbar, "ExitScreenShareBtn").isVisibleTo(&toolbar));
  }
}

}  // namespace
