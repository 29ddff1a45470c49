#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"
#include "lite/framework/edubase/base/posting.h"
#include "platform/preview/tests/fixture/keynote_fixture.h"
#include "platform/preview/view.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// LibreOffice makes its profile afresh for each document, which takes a while on a busy machine.
constexpr auto kConversionPatience = 5min;

// The courseware tab as the operator sees it: every notice, in order.
struct Tab : IPPTRootOperatorCallBack {
  struct OpenState {
    ZuzPPT::State state;
    QString text;
    int pages;
  };
  std::vector<OpenState> states;
  std::vector<std::pair<int, int>> pages;
  int closed = 0;
  int activated = 0;
  std::vector<QString> titles;

  void OnOpenStateChange(ZuzPPT::State state, QString text, int32_t count) override {
    states.push_back({state, text, count});
  }
  void OnPPTWndClosed() override { ++closed; }
  void OnPPTWndActivited() override { ++activated; }
  void OnGetPPTCurrentPage(int32_t current, int32_t total) override { pages.emplace_back(current, total); }
  void OnH5PPTGetTitle(const QString& title) override { titles.push_back(title); }
  void OnRequestSetWBoardMargin(QMargins) override {}
};

class RootOperatorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = &test_support::StartQtOnDisplay(); }

  void SetUp() override { operator_.Init(&tab_); }
  void TearDown() override {
    operator_.UnInit();
    test_support::ProcessEvents();
  }

  static QString Keynote(const std::vector<std::string>& slides) {
    const fs::path file = test_support::Home() / "课件 slides.key";
    return QString::fromStdString(preview_test::WriteKeynote(file, slides).string());
  }

  static test_support::Display* display_;
  Tab tab_;
  CPPTRootOperator operator_{nullptr, 7};
};

test_support::Display* RootOperatorTest::display_ = nullptr;

TEST(PPTStateTest, NamesEveryStateAndNoOther) {
  const std::pair<int, const char*> cases[] = {
      {0, "INVALID"},
      {1, "Tips_ShowMessage"},
      {5, "Try_ExeWPSFailed"},
      {6, ""},
      {7, "Err_NoWPSOrOfficeInstall"},
      {10, "Err_SendWpsF5MessageFailed"},
      {11, ""},
      {100, "Setp_CallOpening"},
      {104, "Setp_FindPlayWndDone"},
      {106, "Setp_AllDone"},
      {107, ""},
      {-1, ""},
  };
  for (const auto& [value, name] : cases) {
    EXPECT_EQ(ZuzPPT::GetStateString(static_cast<ZuzPPT::State>(value)), QString::fromLatin1(name)) << value;
  }
}

TEST_F(RootOperatorTest, ShowsAKeynoteFileAndTurnsItsPagesByKey) {
  QWidget area;
  area.setWindowTitle("courseware area");
  area.setGeometry(50, 50, 960, 720);
  auto* layout = new QVBoxLayout(&area);
  layout->setContentsMargins(0, 0, 0, 0);

  QPointer<QWidget> host;
  ASSERT_TRUE(operator_.OpenKeyNotePage(Keynote({"Slide one", "Slide two", "Slide three"}), host));
  EXPECT_TRUE(tab_.states.empty()) << "the state must come after the open has returned";
  ASSERT_TRUE(host);
  EXPECT_EQ(host->objectName(), "KeynoteHost");
  EXPECT_EQ(operator_.GetPPTPlayWnd(), host->winId());
  EXPECT_EQ(operator_.getHostWnd(), host->winId());
  EXPECT_DOUBLE_EQ(operator_.GetPPTScale(), 16.0 / 9.0);
  // Until then the view is a window of its own.
  WId viewWindow = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "QLPreviewView") viewWindow = window->winId();
  }
  ASSERT_NE(viewWindow, 0u);
  layout->addWidget(host);
  area.show();

  ASSERT_TRUE(test_support::WaitFor([&] { return !tab_.states.empty(); }));
  ASSERT_EQ(tab_.states.size(), 1u);
  EXPECT_EQ(tab_.states[0].state, ZuzPPT::Setp_AllDone);
  EXPECT_EQ(tab_.states[0].pages, 0);
  EXPECT_TRUE(tab_.states[0].text.isEmpty());

  // The preview view moves into the host in a later turn, keeping its window, and fills it.
  platform::preview::View* view = nullptr;
  ASSERT_TRUE(test_support::WaitFor([&] { return (view = host->findChild<platform::preview::View*>()); }));
  EXPECT_EQ(view->objectName(), "QLPreviewView");
  EXPECT_EQ(view->winId(), viewWindow);
  ASSERT_TRUE(test_support::WaitFor([&] { return view->geometry() == host->rect() && view->isVisible(); }));
  ASSERT_TRUE(test_support::WaitFor([&] { return view->status() != platform::preview::View::Status::kLoading; },
                                    kConversionPatience));
  ASSERT_EQ(view->status(), platform::preview::View::Status::kShowing);
  EXPECT_EQ(view->pageCount(), 3);

  const QRect onScreen = operator_.GetHostWidgetRect(false);
  EXPECT_EQ(onScreen.topLeft(), host->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(onScreen.size(), host->size());
  EXPECT_EQ(operator_.GetHostWidgetRect(true), onScreen);  // The test display's ratio is 1.

  area.activateWindow();
  host->setFocus();
  ASSERT_TRUE(test_support::WaitFor([&] { return host->hasFocus(); }));
  display_->PressKey("Right");
  EXPECT_TRUE(test_support::WaitFor([&] { return view->currentPage() == 1; }));
  const QPoint centre = host->mapToGlobal(host->rect().center());
  display_->Click(centre.x(), centre.y());
  EXPECT_TRUE(test_support::WaitFor([&] { return view->currentPage() == 2; }));
  fs::create_directories("/tmp/shots/board2");
  area.grab().save("/tmp/shots/board2/keynote-courseware.png");

  // The page count stays the operator's 0: the view turns the pages itself.
  EXPECT_EQ(operator_.GetTotalPage(), 0);
  EXPECT_EQ(operator_.GetH5PPTCurPageId(), 0u);
  EXPECT_FALSE(operator_.IsNewH5PPTMode());
  EXPECT_EQ(operator_.GetH5PPTPageStep(), -1);

  // Two requests give one notice, and the notice releases the object.
  EXPECT_TRUE(operator_.Close());
  EXPECT_TRUE(operator_.Close());
  ASSERT_TRUE(test_support::WaitFor([&] { return tab_.closed > 0; }));
  test_support::ProcessEvents();
  EXPECT_EQ(tab_.closed, 1);
  EXPECT_TRUE(operator_.GetHostWidgetRect(false).isNull());
  EXPECT_EQ(operator_.GetPPTPlayWnd(), 0u);
  EXPECT_TRUE(test_support::WaitFor([&] { return !host; }));
}

TEST_F(RootOperatorTest, ADamagedKeynoteFileOpensAndSaysSo) {
  const QString good = Keynote({"Only slide"});
  const fs::path damaged = test_support::Home() / "damaged.key";
  const std::string bytes = test_support::ReadFile(good.toStdString());
  test_support::WriteFile(damaged, bytes.substr(0, bytes.size() / 2));
  QPointer<QWidget> host;
  ASSERT_TRUE(operator_.OpenKeyNotePage(QString::fromStdString(damaged.string()), host));
  host->resize(640, 480);
  host->show();
  platform::preview::View* view = nullptr;
  ASSERT_TRUE(test_support::WaitFor([&] { return (view = host->findChild<platform::preview::View*>()); }));
  EXPECT_EQ(view->status(), platform::preview::View::Status::kBadFile);
  EXPECT_NE(view->message().indexOf("damaged"), -1);
  fs::create_directories("/tmp/shots/board2");
  host->grab().save("/tmp/shots/board2/keynote-damaged.png");
}

// Page steps wait on the pool while the tab destroys its operator; they must find it gone and leave it alone.
TEST_F(RootOperatorTest, PageStepsOfADestroyedOperatorDoNothing) {
  Tab other;
  for (int round = 0; round < 200; ++round) {
    auto doomed = std::make_unique<CPPTRootOperator>(nullptr, 8);
    doomed->Init(&other);
    for (int step = 0; step < 3; ++step) {
      doomed->NextPage();
      doomed->PrePage();
      doomed->GetCurrentPage();
    }
    if (round % 2) doomed->UnInit();
  }
  QThreadPool::globalInstance()->waitForDone();
  test_support::ProcessEvents();
  EXPECT_TRUE(other.pages.empty()) << "an answer for a destroyed operator reached its tab";
  operator_.Init(&tab_);
}

TEST_F(RootOperatorTest, AnswersWithoutACoursewareObject) {
  EXPECT_EQ(operator_.GetCurrentPageInMain(), 0);
  EXPECT_EQ(operator_.GetTotalPage(), 0);
  EXPECT_EQ(operator_.GetPPTScale(), 0.0);
  EXPECT_EQ(operator_.GetLastPixmap(), nullptr);
  EXPECT_TRUE(operator_.GetHostWidgetRect(true).isNull());
  EXPECT_FALSE(operator_.IsWBoardPage(1));
  EXPECT_FALSE(operator_.OpenPPTByOfficePPTViewer("a.pptx"));
  operator_.GetCurrentPage();
  ASSERT_TRUE(test_support::WaitFor([&] { return !tab_.pages.empty(); }));
  EXPECT_EQ(tab_.pages.front(), std::make_pair(-1, -1));
  operator_.NextPage();
  operator_.PrePage();
}

TEST_F(RootOperatorTest, PresentationProgramOpensFollowThePlatform) {
  QPointer<QWidget> host;
  ASSERT_TRUE(operator_.OpenKeyNotePage(Keynote({"One"}), host));
  EXPECT_FALSE(operator_.OpenPPTByOfficeInComObj("lesson.pptx"));
  EXPECT_FALSE(operator_.OpenPPTByWPSInComObj("lesson.pptx"));
  EXPECT_FALSE(operator_.IsWPSInstall());
  EXPECT_EQ(operator_.GetOfficeVer(), 0);
  EXPECT_NE(operator_.GetHostWidgetRect(false), QRect()) << "a refused open keeps the current object";

  EXPECT_TRUE(operator_.OpenPPTByOfficeInCmd("lesson.pptx"));
  EXPECT_TRUE(operator_.GetHostWidgetRect(false).isNull()) << "a command-line open empties the current object";

  EXPECT_FALSE(operator_.OpenPPTByPPTViewerInCmd("lesson.pptx"));
  EXPECT_TRUE(operator_.IsPPTViewerExeMode());
  ASSERT_TRUE(operator_.OpenKeyNotePage(Keynote({"One"}), host));
  EXPECT_FALSE(operator_.IsPPTViewerExeMode());
  ASSERT_TRUE(test_support::WaitFor([&] { return tab_.states.size() == 2; }));
}

TEST_F(RootOperatorTest, TheLatestOperatorOwnsTheActivationNotices) {
  Tab second;
  CPPTRootOperator other(nullptr, 8);
  other.Init(&second);
  EXPECT_EQ(g_pCallBack, &second);
  operator_.onPPTWndActivited(1);
  other.onPPTWndActivited(1);
  ASSERT_TRUE(test_support::WaitFor([&] { return second.activated == 1; }));
  test_support::ProcessEvents();
  EXPECT_EQ(tab_.activated, 0);

  ZuzPPT::PPTOutputLog("converting", ZuzPPT::Tips_ShowMessage, nullptr);
  ASSERT_TRUE(test_support::WaitFor([&] { return !second.states.empty(); }));
  EXPECT_EQ(second.states[0].text, "converting");
  EXPECT_EQ(second.states[0].pages, 0);
  other.UnInit();
  EXPECT_EQ(g_pCallBack, nullptr);
}

TEST_F(RootOperatorTest, NothingReachesTheTabAfterUnInit) {
  QPointer<QWidget> host;
  ASSERT_TRUE(operator_.OpenKeyNotePage(Keynote({"One"}), host));
  operator_.UnInit();
  EXPECT_TRUE(operator_.IsUnInited());
  operator_.onOpenResult(ZuzPPT::Setp_AllDone);
  operator_.OnPPTPageChange(1, 2);
  operator_.OnRequestClose();
  // Main-thread steps run in posting order, so once this one has run, any notice would have come.
  bool drained = false;
  BaseLib::Base::PostDelayInMainThread(nullptr, 0, [&] { drained = true; });
  ASSERT_TRUE(test_support::WaitFor([&] { return drained; }));
  EXPECT_TRUE(tab_.states.empty());
  EXPECT_TRUE(tab_.pages.empty());
  EXPECT_EQ(tab_.closed, 0);
}

}  // namespace
