/*
 * Checks the title bar of the classroom window: where its areas are placed, how the title text is
 * composed, and what its buttons and menu open for teachers and students. The fixture writes a
 * reduced window description to a temporary folder, and Open loads it into a classroom of the
 * wanted kind and keeps the title bar's controller. Menus are opened by a click on the real button
 * and read or used from a timer while they are showing. Pages opened by a choice are recognised by
 * their window titles, and user actions by the data reports that reach the test service.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <set>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/window_title.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/classroom_stand_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/reports/reports.h"
#include "tests/support/qt/application.h"

namespace {

using test_support::WaitFor;

// The classroom window's part that the title bar looks after, as that window's description holds it.
constexpr char kDescription[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <widget class="CZuzRootWindowWidget" name="ClassRoom">
  <property name="geometry"><rect><x>0</x><y>0</y><width>1000</width><height>600</height></rect></property>
  <property name="titleHeight" stdset="0"><number>36</number></property>
  <property name="showMinButton" stdset="0"><bool>true</bool></property>
  <property name="showCloseButton" stdset="0"><bool>true</bool></property>
  <layout class="QVBoxLayout" name="layout">
   <item>
    <widget class="QWidget" name="CT_IUIWindowTitleController">
     <property name="maximumSize"><size><width>16777215</width><height>30</height></size></property>
     <layout class="QHBoxLayout" name="titleLayout">
      <item>
       <widget class="QWidget" name="TopTitleLeftParent">
        <layout class="QHBoxLayout" name="leftLayout">
         <item>
          <widget class="QWidget" name="CT_IUICommentCourseBtnController">
           <layout class="QHBoxLayout" name="commentLayout">
            <item><widget class="QToolButton" name="CommentCourseBtn"/></item>
           </layout>
          </widget>
         </item>
         <item><widget class="QToolButton" name="SharePlaneTicketBtn"><property name="toolTip"><string>分享课程</string></property></widget></item>
         <item><widget class="QToolButton" name="CourseReportBtn"><property name="toolTip"><string>问题反馈</string></property></widget></item>
        </layout>
       </widget>
      </item>
      <item>
       <widget class="QWidget" name="TopTitleCenterParent">
        <layout class="QHBoxLayout" name="centerLayout">
         <item><widget class="QWidget" name="CT_IUIStartClassTimeController"/></item>
        </layout>
       </widget>
      </item>
      <item>
       <widget class="QWidget" name="TopTitleRightParent">
        <layout class="QHBoxLayout" name="rightLayout">
         <property name="spacing"><number>1</number></property>
         <item><widget class="QToolButton" name="TeacherTopToolBarDropDownBtn"><property name="toolTip"><string>展开/收起工具栏</string></property></widget></item>
         <item><widget class="QCheckBox" name="DarkWinModeCheckBtn"><property name="text"><string>黑色主题</string></property><property name="checked"><bool>true</bool></property></widget></item>
         <item><widget class="QToolButton" name="SysBtn_TopMostBtn"><property name="checkable"><bool>true</bool></property></widget></item>
         <item><widget class="QToolButton" name="Zuz_Room_DropDownMenu_Btn ZuzMoreToolBtn"/></item>
        </layout>
       </widget>
      </item>
     </layout>
    </widget>
   </item>
   <item><widget class="QWidget" name="Content"/></item>
  </layout>
 </widget>
</ui>
)";

// Lists object names and not the visible texts, so expectations do not depend on wording.
// Separators are left out, and submenus are not followed.
std::string Describe(const QMenu& menu) {
  QStringList items;
  for (const QAction* item : menu.actions())
    if (!item->isSeparator()) items << item->objectName();
  return items.join(' ').toStdString();
}

class WindowTitle : public KestrelTest {
 protected:
  explicit WindowTitle(quint64 uin = service::Directory::kTeacher) : KestrelTest(uin) {
    // Set up before a window is opened, because opening one as a student already sends a report.
    service_.Use<service::Reports>();
    // The file object is local, so it is flushed and closed when the constructor ends, before Open
    // reads the description.
    QFile file(folder_.filePath("classroom.ui"));
    file.open(QIODevice::WriteOnly);
    file.write(kDescription);
  }

  CZuzRootWindowWidget& Open(CZuzContext::ContextType type) {
    classroom_ = OpenClassRoom(type);
    // Casting to a reference throws if the description's root is of another class, so a broken
    // description stops the test here.
    auto& window = dynamic_cast<CZuzRootWindowWidget&>(
        Load(folder_.filePath("classroom.ui"), classroom_->GetZuzContext()->GetContextID()));
    window.show();
    EXPECT_TRUE(WaitFor([&] { return window.isVisible(); }));
    // Lets work that was queued by showing the window finish before the bar is looked up and
    // measured.
    QApplication::processEvents();
    title_ = dynamic_cast<IUIWindowTitleController*>(
        classroom_->GetZuzContext()->FindController("IUIWindowTitleController", {}, false));
    // Open returns a value, so an ASSERT is not possible; the exception also spares the tests a
    // null check of `title_`.
    if (!title_) throw std::runtime_error("no title bar");
    return window;
  }

  // The names of the items of the "more" menu; the item of that name, if any, is chosen.
  static std::string MenuOf(QWidget& window, const QString& choice = {}, const QString& shot = {}) {
    std::string items;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QMenu* menu = nullptr;
      // Menus from earlier openings may still be children of the window, so the visible one is
      // taken.
      for (QMenu* shown : window.findChildren<QMenu*>("Zuz_Room_DropDownMenu"))
        if (shown->isVisible()) menu = shown;
      if (!menu) return;
      // Stopped before anything else, because the screenshot and the choice may run events, and a
      // second pass would act on the same menu again.
      watch.stop();
      items = Describe(*menu);
      if (!shot.isEmpty()) Screenshot(*menu, shot);
      // A name that is not in the menu gives no item, and the menu is then just closed. Callers
      // therefore see a missing item through its absent effect and not through a crash.
      if (QAction* item = choice.isEmpty() ? nullptr : menu->findChild<QAction*>(choice)) {
        // As a click does: the menu reports the item it was released over, or the item's own widget takes it.
        QWidget* target = menu;
        QPoint place = menu->actionGeometry(item).center();
        // A row with a widget of its own covers the menu at that place and would receive the real
        // click, so the events go to its centre.
        if (auto* row = qobject_cast<QWidgetAction*>(item); row && row->defaultWidget()) {
          target = row->defaultWidget();
          place = target->rect().center();
        }
        // A menu takes a release only after a press of its own.
        QMouseEvent press(QEvent::MouseButtonPress, place, target->mapToGlobal(place), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(target, &press);
        // The released button is named as the cause, but the set of buttons still held is empty,
        // as in a real release.
        QMouseEvent release(QEvent::MouseButtonRelease, place, target->mapToGlobal(place), Qt::LeftButton, {}, {});
        QApplication::sendEvent(target, &release);
      } else {
        menu->close();
      }
    });
    // Started before the click, which blocks while the menu is open; the names are collected
    // during that time and returned afterwards.
    watch.start(10);
    Child<QToolButton>(window, "Zuz_Room_DropDownMenu_Btn ZuzMoreToolBtn").click();
    return items;
  }

  QTemporaryDir folder_;
  CCoreClassControllerBase* classroom_ = nullptr;
  IUIWindowTitleController* title_ = nullptr;
};

// The titles of the page windows that are open.
std::set<QString> PageWindows() {
  std::set<QString> titles;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->findChild<CZuzCefWidget*>()) titles.insert(window->windowTitle());
  }
  return titles;
}

class StudentWindowTitle : public WindowTitle {
 protected:
  // The account and the classroom type are chosen separately: tests on this fixture also pass a
  // student type to Open.
  StudentWindowTitle() : WindowTitle(service::Directory::kStudents[0]) {}
};

TEST_F(WindowTitle, TheTeachersBarLiesInTheRootWindowsTitleAndComposesTheTitle) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  auto& right = Child(window, "TopTitleRightParent");
  // A layout answers -1 for a widget it does not hold, so 0 or more shows that the area was moved
  // into the root window's own title.
  EXPECT_GE(window.titleRightLayout()->indexOf(&right), 0);
  EXPECT_GE(window.titleCenterLayout()->indexOf(&Child(window, "TopTitleCenterParent")), 0);
  EXPECT_LT(window.titleLeftLayout()->indexOf(&Child(window, "TopTitleLeftParent")), 0) << "a teacher has none";
  EXPECT_FALSE(Child(window, "SysBtn_TopMostBtn").isVisible()) << "a teacher sees it only in the mini window";
  EXPECT_FALSE(Child(window, "DarkWinModeCheckBtn").isVisible());
  EXPECT_TRUE(Child<QToolButton>(window, "TeacherTopToolBarDropDownBtn").isCheckable());

  const QString title = window.windowTitle();
  EXPECT_FALSE(title.isEmpty());
  title_->AddOrRemoveWindowTitleKeyWord("录制中", true);
  // Adding a keyword twice must have the effect of adding it once, which the count below confirms.
  title_->AddOrRemoveWindowTitleKeyWord("录制中", true);
  title_->AddOrRemoveWindowTitleKeyWord("分组", true);
  // 分组 stands in front although it was added second.
  EXPECT_TRUE(window.windowTitle().contains(" 分组 录制中")) << window.windowTitle().toStdString();
  EXPECT_EQ(window.windowTitle().count("录制中"), 1);
  title_->AddOrRemoveWindowTitleKeyWord("分组", false);
  // Removing a keyword that was not added changes nothing. After the last removal the title has to
  // equal the original, with no spaces left over.
  title_->AddOrRemoveWindowTitleKeyWord("不在", false);
  title_->AddOrRemoveWindowTitleKeyWord("录制中", false);
  EXPECT_EQ(window.windowTitle(), title);

  // The class time leaves room for the title: half the width less 100.
  window.resize(1000, 600);
  // 1000 / 2 - 100 = 400. The wait allows for the limit being updated after the resize.
  EXPECT_TRUE(WaitFor([&] { return window.titleLabel()->maximumWidth() == 400; }));

  // Hiding brings the root window's title height to 0, and showing it again must restore a height.
  title_->ShowOrHideTitleArea(false);
  EXPECT_EQ(window.GetRootWinTitleHeight(), 0);
  title_->ShowOrHideTitleArea(true);
  EXPECT_GT(window.GetRootWinTitleHeight(), 0);
  Screenshot(window, "classroom-title-teacher");
}

TEST_F(WindowTitle, TheMiniWindowShrinksTheButtonsAndShowsKeepOnTopToTheTeacher) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  auto& topMost = Child<QToolButton>(window, "SysBtn_TopMostBtn");
  auto& more = Child<QToolButton>(window, "Zuz_Room_DropDownMenu_Btn ZuzMoreToolBtn");
  auto& fold = Child<QToolButton>(window, "TeacherTopToolBarDropDownBtn");
  // Going into the mini window and back out shows that the changes are undone as well. The sizes
  // are 20 and then 30 pixels, and the keep-on-top button is visible and switched on just while
  // the window is small, when the fold button is hidden.
  for (const bool mini : {true, false}) {
    IUIClassRoomWindowController::Evt_SwithMiniWnd event;
    event.bMini = mini;
    classroom_->FireEvent(event);
    const QSize size = mini ? QSize(20, 20) : QSize(30, 30);
    EXPECT_EQ(topMost.size(), size);
    EXPECT_EQ(more.size(), size);
    EXPECT_EQ(topMost.isVisible(), mini);
    EXPECT_EQ(topMost.isChecked(), mini);
    EXPECT_EQ(fold.isVisible(), !mini);
  }
}

TEST_F(WindowTitle, FoldingTheToolbarIsRememberedAndAskedFor) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  std::vector<bool> asked;
  // Listening needs a controller in the classroom's context, so an empty one is created for the
  // purpose.
  struct Probe : CCoreClassControllerBase {};
  auto* probe = CreateController<Probe, Probe>(classroom_->GetZuzContext());
  probe->Listen<IUIWindowTitleController::Evt_RequestTeacherTopToolBarDropDown>(
      [&](IUIWindowTitleController::Evt_RequestTeacherTopToolBarDropDown* event) {
        asked.push_back(event->bDropDown);
      });
  auto& fold = Child<QToolButton>(window, "TeacherTopToolBarDropDownBtn");
  ASSERT_TRUE(fold.isChecked()) << "unfolded unless the user folded it";
  fold.click();
  fold.click();
  // Checked means unfolded: the first click asks to fold, with false, and the second to unfold,
  // with true.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

TEST_F(WindowTitle, TheTeachersMenuOffersTheTeachersTools) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  const std::string items = MenuOf(window, {}, "classroom-menu-teacher");
  // A search backwards that may begin no later than position 0 succeeds just for a prefix, so this
  // tests how the menu starts.
  EXPECT_EQ(items.rfind("av_setting begin_class_evn_check re_start_class course_setting", 0), 0) << items;
  EXPECT_NE(items.find("dump_member_list"), std::string::npos) << items;
  EXPECT_NE(items.find("help_teacher feed_back"), std::string::npos) << items;
}

TEST_F(StudentWindowTitle, TheStudentsMenuIsShortAndTheBarHasALeftArea) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kStudent);
  // The left area, which a teacher's bar does without, has been taken into the root window's title
  // for a student.
  EXPECT_GE(window.titleLeftLayout()->indexOf(&Child(window, "TopTitleLeftParent")), 0);
  EXPECT_TRUE(Child(window, "SysBtn_TopMostBtn").isVisible());
  EXPECT_TRUE(Child(window, "CourseReportBtn").isVisible());
  // Sharing stays hidden in an ordinary course; the D12 classroom further down is where a student
  // gets it.
  EXPECT_FALSE(Child(window, "SharePlaneTicketBtn").isVisible());
  EXPECT_EQ(MenuOf(window, {}, "classroom-menu-student"), "av_setting re_start_class feed_back");
  // The bar's areas hold the class time and the comment button, each with its own controller.
  for (const char* name : {"IUIStartClassTimeController", "IUICommentCourseBtnController"})
    EXPECT_NE(classroom_->GetZuzContext()->FindController(name, {}, false), nullptr) << name;
  // Before a class has begun, the time label reads 未上课.
  EXPECT_EQ(Child(window, "TopTitleCenterParent").findChild<QLabel*>("ClassTimeLabel")->text(), "未上课");
  EXPECT_NE(Child(window, "TopTitleLeftParent").findChild<QWidget*>("CT_IUICommentCourseBtnController"), nullptr);
  Screenshot(window, "classroom-title-student");
}

TEST_F(WindowTitle, TheShareAndTicketPagesShareOneWindowAndEncodeTheirAddresses) {
  Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  // Asked for before the classroom's controller exists, so there is no course to build an address
  // from. Events are processed to give a window the chance to appear before its absence is
  // checked.
  title_->ShowTicketWin();
  test_support::ProcessEvents();
  EXPECT_FALSE(PageWindows().contains("试听票")) << "a classroom without its controller opens nothing";
  CreateController<ClassRoomStandIn, IUIClassRoomController>(classroom_->GetZuzContext());
  // Looked up by name at each use, so that the address is read from whatever window is registered
  // at that moment. If none is, the cast passes the null on.
  const auto shared = [&] {
    auto* window = classroom_->TryFindController<IUIWebWndController>("ZuzMiscWebWndZuzPlantTicketWebWnd");
    return dynamic_cast<CUIZuzWebKitControllerBase*>(window);
  };
  title_->ShowTicketWin();
  ASSERT_TRUE(WaitFor([] { return PageWindows().contains("试听票"); }));
  ASSERT_NE(shared(), nullptr);
  EXPECT_EQ(
      shared()->GetCurrentPageUrl_NotOriginalUrl().toStdString(),
      "http://course.quillon.test/share/freeTicketGenerator.html#id=" + std::to_string(service::Directory::kTermId));
  title_->ShowShareWin();
  // Loading the share page changes the title of the one window, so 试听票 has to disappear when 邀约
  // appears.
  ASSERT_TRUE(WaitFor([] { return PageWindows().contains("邀约"); }));
  EXPECT_FALSE(PageWindows().contains("试听票")) << "the share page takes the ticket's window";
  // The course and the term travel as query parameters here, while the ticket page takes the term
  // after the hash sign.
  EXPECT_EQ(shared()->GetCurrentPageUrl_NotOriginalUrl().toStdString(),
            "https://course.quillon.test/teacher-client/courseShare.html?cid=" +
                std::to_string(service::Directory::kCourseId) +
                "&term_id=" + std::to_string(service::Directory::kTermId));
}

TEST_F(StudentWindowTitle, TheCourseReportOpensTheChatAndIsReportedWithTheCourse) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kStudent);
  // Opening the classroom alone has reported that the button was shown; no click has happened yet.
  const auto shown = DataReports("exposure_feedback");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("user_complaint") && shown[0].contains("live_play"))
      << shown[0].join('|').toStdString();
  Child<QToolButton>(window, "CourseReportBtn").click();
  EXPECT_TRUE(WaitFor([] { return PageWindows().contains("问题反馈"); }));
  EXPECT_EQ(DataReports("click_feedback").size(), 1u);

  // A student's customer service comes from the feedback CGI, and is kept for the next time. Its window has the
  // chat's size, and keeps it.
  MenuOf(window, "feed_back");
  ASSERT_TRUE(WaitFor([] { return PageWindows().contains("联系客服"); }));
  const auto* feedback = [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == "联系客服") return dynamic_cast<CZuzRootWindowWidget*>(top);
    }
    // The cast gives both returns of the lambda the same type, which its deduced return type
    // requires.
    return static_cast<CZuzRootWindowWidget*>(nullptr);
  }();
  ASSERT_NE(feedback, nullptr);
  // The inner size of 760 by 570 is widened by the root window's margins. Equal minimum and
  // maximum sizes then keep the window from being resized, which fits the hidden maximise button.
  const QSize framed = QSize(760, 570).grownBy(feedback->GetRootWinContentMargin());
  EXPECT_EQ(feedback->minimumSize(), framed);
  EXPECT_EQ(feedback->maximumSize(), framed);
  EXPECT_FALSE(feedback->maxButton()->isVisible());
  // Filled by GetStringConfig; the wait allows for the address being stored after the window has
  // appeared.
  QString cached;
  EXPECT_TRUE(WaitFor([&] {
    return BaseLib::Base::GetStringConfig("tarnClassroomFeedbackUrl", cached, false) &&
           cached.endsWith("/pages/index.html");
  })) << cached.toStdString();
}

TEST_F(WindowTitle, AnAgentTeachersDedicatedServiceChangesTheMenuAndTheWindow) {
  {
    // The reply is scripted before Open, because opening the classroom already sends the request.
    // The lock ends with its block, which leaves the service free to answer.
    auto lock = service_.Lock();
    Json::Value reply;
    reply["retcode"] = 0;
    reply["result"]["level"] = 1;
    reply["result"]["component_link"] = "";
    service_.http().Script("*", "/cgi-proxy/pellor/get_component_link", service::Response::Json(reply));
  }
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(
      WaitFor([&] { return service_.http().Requests("*", "/cgi-proxy/pellor/get_component_link").size() == 1; }));
  // The row appears once the reply has been taken.
  ASSERT_TRUE(WaitFor([&] {
    bool row = false;
    // Opens and closes the menu on each attempt. The search then goes through the closed menus,
    // which may still be children of the window, until one contains the row.
    MenuOf(window);
    for (QMenu* menu : window.findChildren<QMenu*>("Zuz_Room_DropDownMenu"))
      row = row || menu->findChild<QWidget*>("FeedBackActionWidget");
    return row;
  }));
  MenuOf(window, "feed_back", "classroom-menu-dedicated-service");
  // The title differs from the 联系客服 that a student's choice leads to, which shows that the
  // dedicated service was used.
  EXPECT_TRUE(WaitFor([] { return PageWindows().contains("联系专属客服"); }));
}

TEST_F(StudentWindowTitle, AD12StudentSharesFromAMenuThatStays) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kD12 | CZuzContext::kStudent);
  auto& share = Child<QToolButton>(window, "SharePlaneTicketBtn");
  // The menu belongs to the button from the start, so its actions can be triggered without opening
  // it.
  ASSERT_NE(share.menu(), nullptr);
  EXPECT_EQ(Describe(*share.menu()), "share_to_zoq share_to_fennow share_to_mrl");
  share.menu()->findChild<QAction*>("share_to_mrl")->trigger();
  EXPECT_TRUE(PageWindows().empty()) << "the second messenger has no share page";
  share.menu()->findChild<QAction*>("share_to_zoq")->trigger();
  EXPECT_TRUE(WaitFor([] { return PageWindows().contains("分享到Zoq"); }));
  // Using one item must not use up the menu; the next share goes through the same button.
  ASSERT_NE(share.menu(), nullptr) << "the menu serves the next share too";
  share.menu()->findChild<QAction*>("share_to_fennow")->trigger();
  EXPECT_TRUE(WaitFor([] { return PageWindows().contains("分享到Fennow"); }));
}

TEST_F(WindowTitle, TheMenuOpensOneEnvironmentCheckAndReportsEachChoice) {
  CZuzRootWindowWidget& window = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  const auto shown = [](const QString& title) {
    int windows = 0;
    // Adds one for a visible window with this title. Counting is needed because a set of titles
    // would hide a duplicate.
    for (QWidget* top : QApplication::topLevelWidgets()) windows += top->isVisible() && top->windowTitle() == title;
    return windows;
  };
  // The second round must find the same single window and not open another, yet both choices are
  // reported.
  for (int round = 0; round < 2; ++round) {
    MenuOf(window, "begin_class_evn_check");
    EXPECT_TRUE(WaitFor([&] { return shown("上课环境检测") == 1; })) << round;
  }
  const auto reports = DataReports("evn_check_click");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].value(5), "1") << "a teacher's click";
}

}  // namespace
