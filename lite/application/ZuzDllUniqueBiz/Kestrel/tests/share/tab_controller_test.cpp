/*
 * Checks the teacher's tab controller inside a classroom window: when the tab buttons can be used,
 * how a switch reaches the page, the server and the listeners, and how long the tabs stay locked.
 * Most tests fire classroom events or click buttons, move a test clock, and then read the widgets,
 * the service's state and a list of the switches told. The tab changes at once but the switch is
 * told by a posted task, so the clock has to run before the list is read. The last test walks
 * through pages and takes screenshots.
 */
#include <QStackedWidget>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/teacher_window.h"
#include "platform/task/test_clock.h"
#include "tests/service/requests/classes.h"
#include "tests/support/qt/application.h"

namespace {

using namespace std::chrono_literals;
using Tabs = IUIClassRoomTabControllerForTeacher;
using service::Directory;

class TabControllerTest : public TeacherWindowTest {
 protected:
  TabControllerTest() {
    // The classroom outlives the test, and a switch posted at its end is told while it closes.
    classroom_->Listen<Tabs::Evt_OnTabSwitch>([switches = switches_](const Tabs::Evt_OnTabSwitch& event) {
      // New tab first, old tab second; the expectations below use the same order.
      switches->emplace_back(event.newTab, event.oldTab);
    });
  }

  Tabs& Controller() const { return *classroom_->FindController<Tabs>(); }
  QWidget& ButtonArea() const { return Child(*window_, "ClassRoomTabSwitchButtonParent"); }
  QToolButton& Button(const char* name) const { return Child<QToolButton>(*window_, name); }
  // With this attribute Qt passes mouse events by the widget and its children, so one flag on the
  // area blocks the buttons in it. The buttons carry the flag themselves too, so a button can be
  // used only when both are clear.
  bool AreaTakesMouse() const { return !ButtonArea().testAttribute(Qt::WA_TransparentForMouseEvents); }
  bool ButtonTakesMouse(const char* name) const {
    return !Button(name).testAttribute(Qt::WA_TransparentForMouseEvents);
  }
  int Page() const { return Child<QStackedWidget>(*window_, "CT_IUIClassRoomTabControllerForTeacher").currentIndex(); }
  uint32_t ReportedStatus() {
    Settle();
    auto lock = service_.Lock();
    return service_.Use<service::Classes>().states[Directory::kTermId].status;
  }
  void Push(quint64 teacher, bool on) {
    IUIClassRoomController::Evt_ClassStatePush push;
    push.uCurrentTeacherUin = teacher;
    push.bClassBegin = on;
    classroom_->FireEvent(push);
  }

  platform::task::TestClock clock_;
  using Switches = std::vector<std::pair<Tabs::ClassRoomTabIndex, Tabs::ClassRoomTabIndex>>;
  // The fixture and the listener both own the list, so it stays valid whichever goes first.
  std::shared_ptr<Switches> switches_ = std::make_shared<Switches>();
  Switches& switches() { return *switches_; }
};

TEST_F(TabControllerTest, OutOfClassTheButtonsAreInertAndTheAreaSaysWhoTeaches) {
  EXPECT_FALSE(ButtonTakesMouse("TabBtn_Screen"));
  EXPECT_EQ(ButtonArea().toolTip(), "请点击上课");
  EXPECT_EQ(Button("TabBtn_PPT").text(), "文档");
  Push(10001, true);
  EXPECT_EQ(ButtonArea().toolTip(), "10001正在上课");
  // Between classes a push may still name the last teacher, who holds nothing then.
  Push(Directory::kTeacher, false);
  EXPECT_EQ(ButtonArea().toolTip(), "请点击上课");
  EXPECT_FALSE(ButtonTakesMouse("TabBtn_Camera"));
  EXPECT_EQ(Controller().GetCurrentTab(), Tabs::TabInvalid);
}

TEST_F(TabControllerTest, TheClassBeginsOnceOnTheScreenTabAndTheServerLearnsTheMode) {
  classroom_->FireEvent(IUIClassRoomController::Evt_RequestBeginClassOK());
  EXPECT_TRUE(switches().empty()) << "the switch is told after it is done";
  Push(Directory::kTeacher, true);
  clock_.RunUntilIdle();
  // Two messages arrive, the accepted request and the push, but the tab moves from none to screen
  // once.
  ASSERT_EQ(switches().size(), 1u) << "a push for the teacher who began changes nothing";
  EXPECT_EQ(switches()[0], std::pair(Tabs::TabScreenShare, Tabs::TabInvalid));
  EXPECT_EQ(Page(), 0);
  EXPECT_TRUE(ButtonTakesMouse("TabBtn_Screen"));
  EXPECT_TRUE(AreaTakesMouse());
  EXPECT_TRUE(ButtonArea().toolTip().isEmpty());
  // 3 is the mode of the screen tab; the clicks in the next test give 4, 5 and 6.
  EXPECT_EQ(ReportedStatus(), 3u);
  EXPECT_EQ(Button("TabBtn_Screen").styleSheet(), "color:#000");
  EXPECT_EQ(Button("TabBtn_PPT").styleSheet(), "color:#666");

  const auto reports = DataReports("RoomTabChanged2");
  ASSERT_EQ(reports.size(), 1u);
  // Field 4 + N is value N: the own id, then the tab.
  EXPECT_EQ(reports[0][5], QString::number(Directory::kTeacher));
  EXPECT_EQ(reports[0][6], "0");
}

TEST_F(TabControllerTest, AClickSwitchesAndLocksTheTabsForASecondEachTime) {
  classroom_->FireEvent(IUIClassRoomController::Evt_RequestBeginClassOK());
  // Lets the switch of the class's start be told before the list is cleared; told later, it would
  // land among those of the clicks.
  clock_.RunUntilIdle();
  switches().clear();

  // Each row: the tab clicked, its page, the mode the server hears.
  const std::tuple<const char*, Tabs::ClassRoomTabIndex, uint32_t> rows[] = {
      {"TabBtn_MediaFile", Tabs::TabMediaFileShare, 4},
      {"TabBtn_Camera", Tabs::TabCameraShare, 5},
      {"TabBtn_Camera", Tabs::TabCameraShare, 5},
      {"TabBtn_PPT", Tabs::TabPPTShare, 6},
  };
  Tabs::ClassRoomTabIndex before = Tabs::TabScreenShare;
  for (const auto& [name, tab, status] : rows) {
    // click() acts on the button directly, past the mouse attribute, so the lock is checked on the
    // area and not by clicking again.
    Button(name).click();
    EXPECT_FALSE(AreaTakesMouse()) << name;
    clock_.Advance(999ms);
    EXPECT_FALSE(AreaTakesMouse()) << name;
    clock_.Advance(1ms);
    EXPECT_TRUE(AreaTakesMouse()) << name;
    EXPECT_EQ(Page(), tab);
    EXPECT_EQ(ReportedStatus(), status);
    ASSERT_FALSE(switches().empty());
    // The second camera row clicks the tab that is already current: it is told as camera to
    // camera, and it locks again.
    EXPECT_EQ(switches().back(), std::pair(tab, before)) << name;
    before = tab;
  }

  // A second lock does not extend the first.
  Controller().DisableTabControlForMs(1000);
  clock_.Advance(500ms);
  Controller().DisableTabControlForMs(1000);
  clock_.Advance(500ms);
  // The first lock began at 0 ms and ends at 1000 ms; had the one made at 500 ms counted, the area
  // would be locked until 1500 ms.
  EXPECT_TRUE(AreaTakesMouse());

  // A lock that ends after the class is over leaves the area locked until the next class.
  Controller().DisableTabControlForMs(1000);
  classroom_->FireEvent(IUIClassRoomController::Evt_RequestClassOverOK());
  clock_.Advance(1s);
  EXPECT_FALSE(AreaTakesMouse());
  EXPECT_FALSE(ButtonTakesMouse("TabBtn_PPT"));
  EXPECT_EQ(Controller().GetCurrentTab(), Tabs::TabPPTShare) << "the tab stays what it was";
  classroom_->FireEvent(IUIClassRoomController::Evt_RequestBeginClassOK());
  // The start of a class unlocks the area at once, with the clock standing still, and does not
  // lock it for a second as a click does.
  EXPECT_TRUE(AreaTakesMouse());
  EXPECT_EQ(Controller().GetCurrentTab(), Tabs::TabScreenShare);
}

TEST_F(TabControllerTest, ASwitchCountsAsJustMadeForSixSecondsAndOwnVideoChangesLock) {
  EXPECT_FALSE(Controller().IsTabJustSwitch());
  classroom_->FireEvent(IUIClassRoomController::Evt_RequestBeginClassOK());
  // The six seconds run from the start of the class, which made the switch to the screen tab:
  // still true at 5999 ms, false at 6000 ms.
  clock_.Advance(5999ms);
  EXPECT_TRUE(Controller().IsTabJustSwitch());
  clock_.Advance(1ms);
  EXPECT_FALSE(Controller().IsTabJustSwitch());

  EXPECT_TRUE(AreaTakesMouse());
  // Changes of sound and an entry into the room must leave the tabs usable.
  for (const auto state : {Zuz::EVENT_ID_HAS_AUDIO, Zuz::EVENT_ID_NO_AUDIO, Zuz::EVENT_ID_ENTER}) {
    IVideoRoomCoreController::Evt_AVStateChange change;
    change.uin = Directory::kTeacher;
    change.state = state;
    classroom_->FireEvent(change);
    EXPECT_TRUE(AreaTakesMouse()) << state;
  }
  // Media video coming on in the teacher's own stream locks the area as a click does, for one
  // second.
  IVideoRoomCoreController::Evt_AVStateChange media;
  media.uin = Directory::kTeacher;
  media.state = Zuz::EVENT_ID_HAS_MEDIA_VIDEO;
  classroom_->FireEvent(media);
  EXPECT_FALSE(AreaTakesMouse());
  clock_.Advance(1s);
  EXPECT_TRUE(AreaTakesMouse());
}

TEST_F(TabControllerTest, PreloadingShowsEveryPageQuietlyAndEndsOnTheLastWhenNoneWasCurrent) {
  Controller().PreLoadAllTab();
  clock_.RunUntilIdle();
  EXPECT_TRUE(switches().empty());
  EXPECT_EQ(Controller().GetCurrentTab(), Tabs::TabProgramIDE) << "the final switch to no tab is refused";
  EXPECT_EQ(Page(), 4);
  EXPECT_TRUE(DataReports("RoomTabChanged2").empty());
  // The click on the document tab gives the same 6, so the status alone does not tell these two
  // tabs apart.
  EXPECT_EQ(ReportedStatus(), 6u) << "each step still tells the server";

  EXPECT_FALSE(Controller().SwitchToTab(Tabs::TabInvalid));
  // Unlike TabInvalid, TabNull is accepted: the server hears 0 although the stack still shows page
  // 4.
  EXPECT_TRUE(Controller().SwitchToTab(Tabs::TabNull));
  EXPECT_EQ(Page(), 4) << "a tab without a page leaves the page";
  EXPECT_EQ(ReportedStatus(), 0u);
}

// Each page in the classroom window of the teacher who holds the class, over a room of the real-time SDK, for the
// eye.
class TabPagesTest : public HandsTest {};

TEST_F(TabPagesTest, EveryPageShowsInTheWindowOfTheTeacherWhoHoldsTheClass) {
  // The push has to name the own teacher, since one that names somebody else leaves the buttons
  // inert.
  IUIClassRoomController::Evt_ClassStatePush push;
  push.uCurrentTeacherUin = Directory::kTeacher;
  push.bClassBegin = true;
  classroom->FireEvent(push);
  auto* tabs = classroom->FindController<Tabs>();
  ASSERT_TRUE(tabs);
  const std::pair<Tabs::ClassRoomTabIndex, const char*> pages[] = {{Tabs::TabScreenShare, "screen"},
                                                                   {Tabs::TabPPTShare, "courseware"},
                                                                   {Tabs::TabMediaFileShare, "media"},
                                                                   {Tabs::TabCameraShare, "camera"}};
  for (const auto& [tab, name] : pages) {
    tabs->SwitchToTab(tab);
    test_support::ProcessEvents();
    EXPECT_TRUE(Child<QStackedWidget>(*window, "CT_IUIClassRoomTabControllerForTeacher").isVisible()) << name;
    EXPECT_EQ(Child<QToolButton>(*window, "ExitCurrentShareBtn").isVisible(), false) << "nothing is shared";
    Screenshot(*window, QString("teacher_tab_") + name);
  }
}

}  // namespace
