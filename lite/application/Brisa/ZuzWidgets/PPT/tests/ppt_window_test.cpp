/*
 * Tests the courseware window and the window that sets the presentation program's path, on a real
 * display with real top-level windows. The first fixture builds a classroom with a page in it, and
 * Make() puts a courseware window into that page; the tests then change ratio, frames or followed
 * windows and compare the resulting geometry, partly by reading pixels from the screen. The second
 * fixture loads the path window from its description into a classroom context and checks the
 * stored setting after its buttons are clicked. Layout, mapping and deletion finish in the event
 * loop, so the tests wait for a state before they rely on it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"
#include "lite/application/Brisa/module/PPTSettingWnd/set_ppt_path_wnd_controller.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/preview/tests/fixture/keynote_fixture.h"
#include "platform/preview/view.h"
#include "tests/support/home.h"

namespace {

using namespace std::chrono_literals;
using test_support::WaitFor;
namespace fs = std::filesystem;

// Used only for the wait until the presentation is showing, which takes far longer than the layout
// and focus changes that the other waits are for.
constexpr auto kConversionPatience = 5min;

// Joins the default style sheets found anywhere in the application's resources into one text. A
// file that cannot be opened is left out without failing the test.
QString StyleSheets() {
  QString sheet;
  QDirIterator found(":/", {"*.default.qss"}, QDir::Files, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    QFile file(found.next());
    if (file.open(QIODevice::ReadOnly)) sheet += file.readAll();
  }
  return sheet;
}

// The classroom page that carries the courseware window, as the courseware tab sets it up.
class PPTWindowTest : public WindowTest {
 protected:
  // The margins are zero at both levels, so the page fills the classroom and the courseware window
  // gets its whole 1200 by 800 pixels.
  void SetUp() override {
    WindowTest::SetUp();
    qApp->setStyleSheet(qApp->styleSheet() + StyleSheets());
    root_ = new QWidget;
    root_->setWindowTitle("classroom");
    root_->setGeometry(40, 40, 1200, 800);
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new QWidget(root_);
    layout->addWidget(page_);
    pageLayout_ = new QVBoxLayout(page_);
    pageLayout_->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    // Deleting the root takes the page and the courseware window with it, before the base fixture
    // is torn down.
    delete root_;
    WindowTest::TearDown();
  }

  // Adding the window to the page's layout hands it over to the page, so a test must not delete
  // it. The geometry tests read sizes right after this, hence the wait for a width. The check is
  // an EXPECT because ASSERT needs a function that returns void.
  ZuzPPTWndModleCtrl* Make(bool withWhiteboard, bool withToolbar) {
    auto* window = new ZuzPPTWndModleCtrl(page_, root_, CZuzContext::kGlobalID, withWhiteboard, withToolbar);
    pageLayout_->addWidget(window);
    root_->show();
    EXPECT_TRUE(WaitFor([&] { return window->isVisible() && window->width() > 0; }));
    return window;
  }

  // Position on the screen and size in logical pixels, the same terms in which GetPPTShareRect()
  // answers.
  static QRect Global(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

  QWidget* root_ = nullptr;
  QWidget* page_ = nullptr;
  QVBoxLayout* pageLayout_ = nullptr;
};

// The arrows report through one signal, with id 0 for the previous page and 1 for the next.
TEST_F(PPTWindowTest, ArrowsReportPreviousAndNext) {
  ZuzPPTWndModleCtrl* window = Make(true, true);
  std::vector<int> clicks;
  QObject::connect(window, &ZuzPPTWndModleCtrl::BtnClicked, [&](int id) { clicks.push_back(id); });
  auto* previous = window->findChild<QAbstractButton*>("Navigator_btnGoPrevious");
  auto* next = window->findChild<QAbstractButton*>("Navigator_btnGoNext");
  ASSERT_TRUE(previous && next);
  EXPECT_EQ(previous->property("BtnTwiceClickMinElepseTimeMs").toInt(), 50);
  EXPECT_EQ(previous->size(), QSize(30, 30));
  ASSERT_TRUE(window->GetTopRightInfoStatic());
  EXPECT_EQ(window->GetTopRightInfoStatic()->text(), "0/0");

  Click(*previous);
  // Waiting for the first report before the second click fixes the order of the two ids.
  ASSERT_TRUE(WaitFor([&] { return clicks.size() == 1; }));
  Click(*next);
  ASSERT_TRUE(WaitFor([&] { return clicks.size() == 2; }));
  EXPECT_EQ(clicks, (std::vector{0, 1}));

  window->EnableArrowBtn(true, false);
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  window->ShowArrowBtn(false);
  EXPECT_FALSE(previous->isVisible() || next->isVisible());
  // This mode must bring the arrows back although they were hidden just before.
  window->SetH5PPTNewMode();
  EXPECT_TRUE(previous->isVisible() && next->isVisible());

  // The toolbar sits right of the web courseware's tools, then the splitter and the navigator.
  ASSERT_TRUE(window->m_ptrWboardToolBar);
  EXPECT_TRUE(window->findChild<QWidget*>("RecentSpliter ZuzSpliter"));
  // Starts empty: the call must fill it with the window's own whiteboard and return the toolbar.
  QPointer<CZuzWBoardCtrl> board;
  EXPECT_EQ(window->ShowWhiteBoard(board), window->m_ptrWboardToolBar.data());
  EXPECT_EQ(board.data(), window->GetWhiteBoard());
  EXPECT_EQ(board->objectName(), "ZuzWboardCtrl");
  window->ShowOrHideBoardToolbar(false);
  EXPECT_FALSE(window->m_ptrWboardToolBar->isVisible());
}

TEST_F(PPTWindowTest, WithoutBoardOrToolbarThereIsNeither) {
  ZuzPPTWndModleCtrl* window = Make(false, false);
  EXPECT_EQ(window->GetWhiteBoard(), nullptr);
  EXPECT_FALSE(window->m_ptrWboardToolBar);
  EXPECT_FALSE(window->findChild<QWidget*>("RecentSpliter ZuzSpliter"));
  // A board that does not belong to the window, so that any write to the out pointer would show.
  CZuzWBoardCtrl other;
  QPointer<CZuzWBoardCtrl> board(&other);
  EXPECT_EQ(window->ShowWhiteBoard(board), nullptr);
  EXPECT_EQ(board.data(), &other) << "the out pointer must stay";
  // These last two calls have no board and no toolbar to act on, and must simply return.
  window->EnableWhiteBoard(true);
  window->ShowOrHideBoardToolbar(true);
}

TEST_F(PPTWindowTest, FitsTheAspectRatioInWhole16PixelColumnsAndAnEvenHeight) {
  ZuzPPTWndModleCtrl* window = Make(true, true);
  // Worked by hand at a device pixel ratio of 1.
  const struct {
    double scale;
    // The first row is bound by its width: 1000 / 16 gives 62 columns, so 992 wide and 62 * 9 =
    // 558 high. The second is bound by its height: 500 * 4/3 / 16 gives 41 columns, so 656 wide
    // and 41 * 12 = 492 high. A ratio of -1 leaves the area as it is.
    QSize area, fit;
  } cases[] = {
      {16.0 / 9.0, {1000, 700}, {992, 558}},
      {4.0 / 3.0, {1000, 500}, {656, 492}},
      {16.0 / 9.0, {1000, 300}, {528, 298}},  // 297 is odd; 298 comes closer to 16:9 than 296.
      {-1, {1000, 300}, {1000, 300}},
  };
  for (const auto& c : cases) {
    // ScaleFix16Pixel() takes only the area and reads the ratio from the window, so the ratio has
    // to be set first.
    window->SetPPTScale(c.scale);
    QSize size = c.area;
    window->ScaleFix16Pixel(size);
    EXPECT_EQ(size, c.fit) << c.scale << " in " << c.area.width() << "x" << c.area.height();
  }
}

TEST_F(PPTWindowTest, CoursewareAreaKeepsTheAspectRatioAndGivesTheShareRectangle) {
  ZuzPPTWndModleCtrl* window = Make(true, true);
  auto* stack = window->findChild<QStackedWidget*>("PPTAreaStack");
  ASSERT_TRUE(stack);
  // The tolerance leaves room for whole columns and even heights: 528 by 298 is about 0.006 away
  // from 16:9. The test for multiples of 16 is made in logical pixels, so it holds at a device
  // pixel ratio of 1.
  const auto fitted = [&](double scale) {
    return std::abs(double(stack->width()) / stack->height() - scale) < 0.02 && stack->width() % 16 == 0 &&
           stack->height() % 2 == 0;
  };
  for (const double scale : {16.0 / 9.0, 4.0 / 3.0, 2.5}) {
    window->SetPPTScale(scale);
    ASSERT_TRUE(WaitFor([&] { return fitted(scale); })) << scale << ": " << stack->width() << "x" << stack->height();
    const QRect area = stack->parentWidget()->rect();
    const QRect inside = stack->geometry();
    // The spare space is halved and the rest goes to the other side, so an odd number of spare
    // pixels makes the margins differ by one.
    EXPECT_LE(std::abs((inside.left() - area.left()) - (area.right() - inside.right())), 1);
    EXPECT_LE(std::abs((inside.top() - area.top()) - (area.bottom() - inside.bottom())), 1);
    EXPECT_EQ(window->GetPPTShareRect(), Global(*stack));
  }
  // Without a ratio the courseware takes the whole area.
  window->SetPPTScale(-1);
  ASSERT_TRUE(WaitFor([&] { return stack->geometry() == stack->parentWidget()->rect(); }));
  // An unknown ratio is taken as 4:3 at once.
  window->SetPPTScale(0);
  // Setting an unknown ratio only stores 4:3, so the layout is asked for here. The checks that
  // follow have to finish before the delayed guess stores 16:9 and another layout picks it up.
  window->UpdateSyncWndPos();
  ASSERT_TRUE(WaitFor([&] { return fitted(4.0 / 3.0); }));
  // The test asks for no layout after this, so the window has to notice the new size by itself.
  root_->resize(700, 800);
  ASSERT_TRUE(WaitFor([&] { return stack->width() <= 700 && fitted(4.0 / 3.0); }))
      << stack->width() << "x" << stack->height();
  EXPECT_EQ(window->GetPPTShareRect(), Global(*stack));
}

TEST(MyScalRectTest, ScalesCornerAndSizeTruncating) {
  const struct {
    float factor;
    QRect rect, scaled;
  } cases[] = {
      {2.0f, QRect(QPoint(10, 20), QPoint(109, 69)), QRect(QPoint(20, 40), QPoint(218, 138))},
      {1.5f, QRect(QPoint(3, 5), QPoint(4, 6)), QRect(QPoint(4, 7), QPoint(5, 8))},
      {0.5f, QRect(QPoint(-3, 0), QPoint(8, 9)), QRect(QPoint(-1, 0), QPoint(4, 4))},
  };
  for (const auto& c : cases) {
    QRect rect = c.rect;
    MyScalRect(c.factor, &rect);
    EXPECT_EQ(rect, c.scaled) << c.factor;
  }
  // A null rectangle is allowed and does nothing.
  MyScalRect(2.0f, nullptr);
}

// A player of its own window follows the courseware area and shows through the hole that the area leaves.
TEST_F(PPTWindowTest, AFollowedPlayerWindowLiesUnderTheAreaAndFollowsIt) {
  ZuzPPTWndModleCtrl* window = Make(true, true);
  // With the board closed its standalone window stays hidden, so it cannot lie between the player
  // and the screenshot.
  window->GetWhiteBoard()->OpenWBoard(false);
  window->SetPPTScale(16.0 / 9.0);
  auto* stack = window->findChild<QStackedWidget*>("PPTAreaStack");
  ASSERT_TRUE(stack);

  // A flat colour that tells from one pixel whether the player shows.
  constexpr uint32_t kPlayerColour = 0x30A0E0;
  QWidget player(nullptr, Qt::FramelessWindowHint);
  player.setWindowTitle("player");
  player.setPalette(QColor(kPlayerColour));
  player.setAutoFillBackground(true);
  // Starts to the right of the classroom, which ends at x = 1240, so only following can bring the
  // player into the area.
  player.setGeometry(1300, 10, 200, 100);
  QWidget back(nullptr, Qt::FramelessWindowHint);
  back.setGeometry(1300, 200, 100, 100);
  ASSERT_TRUE(ShowAndWait(player));
  ASSERT_TRUE(ShowAndWait(back));

  window->SyncWndPosition(player.winId(), back.winId(), false, true);
  // The window manager may drop a move of a window it has only just mapped; the next relayout asks again, as every
  // move of the classroom does.
  ASSERT_TRUE(WaitFor([&] {
    // Both the position measured by OnScreen() and the one the widget itself holds must match the
    // area.
    if (OnScreen(player) == Global(*stack) && player.geometry() == Global(*stack)) return true;
    window->UpdateSyncWndPos();
    return false;
  })) << testing::PrintToString(OnScreen(player))
      << " for " << testing::PrintToString(Global(*stack));
  auto* standalone = root_->findChild<QWidget*>("PPTStandaloneWboard");
  // Made by SyncWndPosition() as a child of the classroom window, which is why it is found below
  // the root.
  ASSERT_TRUE(standalone);
  EXPECT_EQ(standalone->geometry(), Global(*stack));
  EXPECT_EQ(window->GetWhiteBoard()->parentWidget(), standalone);
  EXPECT_FALSE(standalone->isVisible()) << "the closed whiteboard's window stays hidden";

  const auto screenAtArea = [&] {
    const QPoint middle = Global(*stack).center();
    return display_.Screenshot().At(middle.x(), middle.y());
  };
  // The classroom must be in front, so that the colour is seen through the hole and not because
  // the player lies on top.
  root_->activateWindow();
  root_->raise();
  ASSERT_TRUE(WaitFor([&] { return root_->isActiveWindow(); }));
  EXPECT_TRUE(WaitFor([&] { return screenAtArea() == kPlayerColour; })) << std::hex << screenAtArea();

  // Unlike the first placement, this one must come from the move alone, without a call to
  // UpdateSyncWndPos().
  root_->move(root_->pos() + QPoint(60, 30));
  EXPECT_TRUE(WaitFor([&] { return player.geometry() == Global(*stack); }))
      << testing::PrintToString(player.geometry()) << " for " << testing::PrintToString(Global(*stack));

  // Without a player the hole closes, the back window goes and the whiteboard stays where it was put.
  window->SyncWndPosition(0, 0, false, false);
  EXPECT_TRUE(WaitFor([&] { return !back.isVisible(); }));
  // The window manager may hand the focus to the player as the back window goes; the classroom on top covers it.
  root_->activateWindow();
  root_->raise();
  EXPECT_TRUE(WaitFor([&] { return screenAtArea() != kPlayerColour; }));
  EXPECT_EQ(window->GetPPTBackWnd(), 0u);
}

TEST_F(PPTWindowTest, WebCoursewareFramesComeAndGo) {
  ZuzPPTWndModleCtrl* window = Make(true, true);
  // These pointers become null when their widgets are deleted, which is how the test learns what
  // the window did with them.
  QPointer<QWidget> side = new QWidget;
  side->setFixedWidth(160);
  QPointer<QWidget> tools = new QWidget;
  tools->setFixedSize(80, 24);
  QPointer<QWidget> frame = new QWidget;
  window->SyncH5PPTFrames(side, tools);
  // The frame goes into the courseware stack, and the false in the middle keeps the whiteboard out
  // of a window of its own.
  window->SyncGFFrame(frame, false, false);
  EXPECT_EQ(side->parent(), window);
  EXPECT_EQ(tools->parent(), window);
  ASSERT_TRUE(WaitFor([&] { return side->isVisible() && frame->isVisible(); }));
  window->ClearH5PPTFrames();
  // Clearing must delete the side frame and the courseware frame; the loop gives a delayed
  // deletion time to happen.
  ASSERT_TRUE(WaitFor([&] { return !side && !frame; }));
  EXPECT_TRUE(tools) << "the top-left tools stay";
}

// The courseware tab's wiring: the root operator opens the file and the window shows the host and turns pages.
TEST_F(PPTWindowTest, ShowsAKeynoteFileThroughTheRootOperator) {
  // Records the open states only; the other callbacks are empty because the interface asks for
  // them. It is declared before the operator, so it outlives it.
  struct Tab : IPPTRootOperatorCallBack {
    std::vector<ZuzPPT::State> states;
    void OnOpenStateChange(ZuzPPT::State state, QString, int32_t) override { states.push_back(state); }
    void OnPPTWndClosed() override {}
    void OnPPTWndActivited() override {}
    void OnGetPPTCurrentPage(int32_t, int32_t) override {}
    void OnH5PPTGetTitle(const QString&) override {}
    void OnRequestSetWBoardMargin(QMargins) override {}
  } tab;
  CPPTRootOperator root(nullptr, CZuzContext::kGlobalID);
  root.Init(&tab);
  ZuzPPTWndModleCtrl* window = Make(true, true);
  // Id 0 is the previous page, as in the arrow test. No arrow is clicked here, since the page is
  // turned by key further down.
  QObject::connect(window, &ZuzPPTWndModleCtrl::BtnClicked,
                   [&](int id) { id == 0 ? root.PrePage() : root.NextPage(); });

  // The file name is outside ASCII, so the path also has to survive the conversions between
  // standard strings, paths and QString.
  const fs::path file =
      preview_test::WriteKeynote(test_support::Home() / "三页.key", {"Slide one", "Slide two", "Slide three"});
  QPointer<QWidget> host;
  ASSERT_TRUE(root.OpenKeyNotePage(QString::fromStdString(file.string()), host));
  // Set before the host goes in, so that the first layout with the host already uses the
  // presentation's own ratio.
  window->SetPPTScale(root.GetPPTScale());
  // The last argument marks a native subview, for which the window also installs an event filter
  // on the stack.
  window->SyncGFFrame(host, false, true);
  // Compares the whole list, so a repeated or additional state fails as well.
  ASSERT_TRUE(WaitFor([&] { return tab.states == std::vector{ZuzPPT::Setp_AllDone}; }));
  platform::preview::View* view = nullptr;
  // The view may appear inside the host later than the host itself, so it is looked up again on
  // each try.
  ASSERT_TRUE(WaitFor([&] { return (view = host->findChild<platform::preview::View*>()); }));
  ASSERT_TRUE(
      WaitFor([&] { return view->status() == platform::preview::View::Status::kShowing; }, kConversionPatience));
  ASSERT_TRUE(WaitFor([&] { return view->size() == host->size() && host->isVisible(); }));
  EXPECT_EQ(root.GetHostWidgetRect(true), window->GetPPTShareRect());

  // The whiteboard lies over the courseware, so its pages turn by key.
  root_->activateWindow();
  // The key press goes to whatever has the focus, so the host must have it before the key is sent.
  host->setFocus();
  ASSERT_TRUE(WaitFor([&] { return host->hasFocus(); }));
  test_support::Display::Current()->PressKey("Right");
  ASSERT_TRUE(WaitFor([&] { return view->currentPage() == 1; }));
  fs::create_directories("/tmp/shots/board2");
  // A picture for a person to look at; no check depends on it.
  root_->grab().save("/tmp/shots/board2/courseware-window-keynote.png");
  root.UnInit();
}

}  // namespace

namespace {

// The presentation program's path, as the teacher sets it in its window.
class PPTPathWindowTest : public WindowTest {
 protected:
  static constexpr char kKey[] = "ppt_exe_path_tea";
  static constexpr unsigned kClassRoom = 11;

  void TearDown() override {
    // Fetched before the base fixture unregisters the context, as it is looked up by its id. The
    // wait keeps the next test, which uses the same id, from starting while the old classroom
    // still exists. If a test opened none, the pointer is null and the wait is over at once.
    const QPointer<CZuzContext> classroom = ZuzContextMgr::Instance()->GetContextByID(kClassRoom);
    WindowTest::TearDown();
    // The classroom is deleted a moment after it is unregistered, with what it made.
    EXPECT_TRUE(WaitFor([&] { return !classroom; }));
  }

  // The files all get the same content and folder, so only the name can make a difference between
  // them.
  static QString File(const std::string& name) {
    const fs::path file = test_support::Home() / "Office" / name;
    fs::create_directories(file.parent_path());
    test_support::WriteFile(file, "MZ");
    return QString::fromStdString(file.string());
  }
  static QString Stored() {
    QString value;
    BaseLib::Base::GetStringConfig(kKey, value, false);
    return value;
  }
  // The window of the description, with its field once it is on the screen.
  QWidget* Open() {
    // A second Open() in the same test reuses the classroom and only loads the window again.
    CZuzContext* classroom = ZuzContextMgr::Instance()->GetContextByID(kClassRoom);
    if (!classroom) classroom = OpenClassRoom(kClassRoom);
    window_ = Load(IUISetPPTPathWndController::xtml, classroom);
    if (!window_) return nullptr;
    auto* controller =
        dynamic_cast<CUISetPPTPathWndController*>(classroom->FindController("IUISetPPTPathWndController", {}, false));
    if (!controller) return nullptr;
    controller->ShowWnd();
    field_ = window_->findChild<QLineEdit*>("PPTExeFilePath");
    // The window may be deleted while this waits, so the pointer is tested on each try and the
    // result is then null.
    return WaitFor([&] { return window_ && window_->isVisible(); }) ? window_.data() : nullptr;
  }
  // Waits for the tip about the program and closes it, until it is gone.
  static bool TipShown() {
    QPointer<QWidget> tip;
    const bool shown = WaitFor([&] {
      // A tip counts only if it is a visible message box with a label that names the program, so
      // other top-level windows are passed over.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<CZuzMsgBoxWidget*>(top) || !top->isVisible()) continue;
        for (QLabel* label : top->findChildren<QLabel*>())
          if (label->text().contains("POWERPNT.EXE")) tip = top;
      }
      return tip;
    });
    if (tip) tip->close();
    // Waiting until the tip is deleted keeps the next call from finding the same one again.
    return shown && WaitFor([&] { return !tip; });
  }

  QPointer<QWidget> window_;
  QPointer<QLineEdit> field_;
};

TEST_F(PPTPathWindowTest, AcceptsOnlyAnExistingPowerpntExeInAnyCase) {
  const struct {
    QString path;
    bool valid;
  } cases[] = {
      {File("POWERPNT.EXE"), true},
      {File("powerpnt.exe"), true},
      {File("powerpnt.exe.bak"), false},
      {File("Keynote.app"), false},
      {QString::fromStdString((test_support::Home() / "missing" / "powerpnt.exe").string()), false},
  };
  for (const auto& c : cases) {
    // The check itself raises the tip for a refused path, without the settings window being open.
    EXPECT_EQ(CUISetPPTPathWndController::IsValidPPTExeFile(c.path), c.valid) << c.path.toStdString();
    if (!c.valid) {
      EXPECT_TRUE(TipShown()) << c.path.toStdString();
    }
  }
}

TEST_F(PPTPathWindowTest, ShowsAStoredPathOnlyWhileItsFileExists) {
  // Stored before the window opens, because the field is expected to be filled from the setting by
  // then.
  BaseLib::Base::SetStringConfig(kKey, QString::fromStdString((test_support::Home() / "gone.exe").string()), false);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(field_);
  EXPECT_EQ(field_->text(), "");
  window_->close();
  // The first window has to be gone before Open() loads the second into the same classroom.
  ASSERT_TRUE(WaitFor([&] { return !window_; })) << "the window is deleted on close";

  const QString program = File("POWERPNT.EXE");
  BaseLib::Base::SetStringConfig(kKey, program, false);
  ASSERT_TRUE(Open());
  EXPECT_EQ(field_->text(), program);
}

TEST_F(PPTPathWindowTest, SavesAValidPathAndKeepsTheWindowOpenForAnother) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(field_);
  // An existing file with the wrong name: it must bring the tip, leave the window open and store
  // nothing.
  field_->setText(File("Keynote.app"));
  Click(*window_->findChild<QAbstractButton*>("btnOk"));
  EXPECT_TRUE(TipShown());
  EXPECT_TRUE(window_ && window_->isVisible());
  EXPECT_EQ(Stored(), "");

  const QString program = File("powerpnt.exe");
  field_->setText(program);
  // A second click this soon would count as a double click, which the application takes once.
  window_->findChild<QAbstractButton*>("btnOk")->setProperty("BtnTwiceClickMinElepseTimeMs", 0);
  Click(*window_->findChild<QAbstractButton*>("btnOk"));
  ASSERT_TRUE(WaitFor([&] { return !window_; }));
  EXPECT_EQ(Stored(), program);
}

TEST_F(PPTPathWindowTest, CancelStoresNothing) {
  ASSERT_TRUE(Open());
  // The path is a valid one, so an empty setting afterwards can only be due to the cancel button.
  field_->setText(File("POWERPNT.EXE"));
  Click(*window_->findChild<QAbstractButton*>("btnCancel"));
  ASSERT_TRUE(WaitFor([&] { return !window_; }));
  EXPECT_EQ(Stored(), "");
}

}  // namespace
