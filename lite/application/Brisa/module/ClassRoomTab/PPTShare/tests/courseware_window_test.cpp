/*
 * Plays a generated three-slide web courseware inside a real courseware window and checks the
 * result by the pixels on the display. The test clicks the window's arrows, CoursewareHost turns
 * the clicks into calls on the operator, and the operator's page notices come back to the host,
 * which records them and moves the whiteboard to the matching page. The browser answers later, so
 * the test waits on those records before it looks at the screen. The engine and the classroom
 * context are set up once for the suite, before a host is built.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_root_operator.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/courseware_engine.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/courseware/h5_package.h"
#include "tests/support/image.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using test_support::WaitFor;

constexpr unsigned kContext = 8;

// One flat colour lets a test recognise the slide from a single pixel, at whatever size the slide
// is drawn.
std::string SlidePng(QColor colour) {
  QImage image(320, 180, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Joins the default style sheets found in the program's Qt resources into one string, because
// setting an application style sheet replaces the one before it.
QString StyleSheets() {
  QString sheet;
  QDirIterator found(":/", {"*.default.qss"}, QDir::Files, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    QFile file(found.next());
    if (file.open(QIODevice::ReadOnly)) sheet += file.readAll();
  }
  return sheet;
}

// The classroom's courseware page as the courseware tab wires it, with the web courseware's notices too: the page
// list and tools go into the courseware window, the window's arrows turn pages, each page has its own drawing, and a
// whiteboard page's picture lies under the drawing.
class CoursewareHost : public IPPTRootOperatorCallBack {
 public:
  CoursewareHost() {
    root_.setWindowTitle("classroom");
    root_.setGeometry(40, 40, 1000, 640);
    auto* layout = new QVBoxLayout(&root_);
    layout->setContentsMargins(0, 0, 0, 0);
    window_ = new ZuzPPTWndModleCtrl(&root_, &root_, kContext, true, true);
    layout->addWidget(window_);
    // Id 0 goes back a page and id 1 goes forward; other ids are counted but turn nothing. The
    // count lets a test tell a click that did not arrive from a page that did not turn.
    QObject::connect(window_, &ZuzPPTWndModleCtrl::BtnClicked, [this](int id) {
      ++clicks;
      id == 0 ? operator_.PrePage() : id == 1 ? operator_.NextPage() : void();
    });
    operator_.Init(this);
    root_.show();
  }
  // The destructor's body runs before the members are destroyed, so the windows and records still
  // exist while the operator shuts down.
  ~CoursewareHost() { operator_.UnInit(); }

  // Fails when the operator refuses the page or hands back no frame. Only a real frame goes on
  // into the courseware window, where the whiteboard is then enabled over it.
  bool Open(const QString& page) {
    QPointer<QWidget> frame;
    if (!operator_.OpenPPTByH5Web(page, frame) || !frame) return false;
    window_->SyncGFFrame(frame, false, false);
    window_->EnableWhiteBoard(true);
    window_->HidePPTWnd(false, nullptr);
    return true;
  }

  void OnOpenStateChange(ZuzPPT::State, QString, int32_t) override {}
  void OnPPTWndClosed() override {}
  void OnPPTWndActivited() override {}
  void OnGetPPTCurrentPage(int32_t current, int32_t total) override {
    pages.emplace_back(current, total);
    // The page is recorded before this check, so notices that come while there is no whiteboard
    // still count.
    CZuzWBoardCtrl* board = window_->GetWhiteBoard();
    if (!board) return;
    // The drawing is keyed by the page's id and not by `current`, because the id and the page
    // number can differ.
    const uint32_t id = operator_.GetH5PPTCurPageId();
    board->SetCurrentPPTPage(id);
    // An ordinary slide passes false and a null picture, so that the picture of a whiteboard page
    // shown before is not left under it.
    const std::shared_ptr<QPixmap> picture =
        operator_.IsWBoardPage(id) ? operator_.GetCurrentPPTFakeSliderTexture() : nullptr;
    board->SetWboardBkgTexture(operator_.IsWBoardPage(id),
                               picture ? QSharedPointer<QPixmap>::create(*picture) : QSharedPointer<QPixmap>());
  }
  void OnH5PPTComponentsInited(QWidget* list, QWidget* tools) override {
    list_ = list;
    window_->SyncH5PPTFrames(list, tools);
    window_->SetH5PPTNewMode();
  }
  void OnH5PPTPagesPreviewerOpenStateChanged(bool open) override { window_->SetH5PPTPreviewerOpenState(open); }
  void OnH5PPTWboardPageEraseConfirm(uint32_t id) override { operator_.RemoveH5PPTWBoardPage(id); }
  void OnH5PPTGetTitle(const QString&) override {}
  void OnRequestSetWBoardMargin(QMargins) override {}

  QWidget root_;
  ZuzPPTWndModleCtrl* window_ = nullptr;
  // Declared after root_, so it is destroyed before the widgets are.
  CPPTRootOperator operator_{nullptr, kContext};
  QPointer<QWidget> list_;
  std::vector<std::pair<int, int>> pages;
  int clicks = 0;
};

class CoursewareWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine_ = StartCoursewareEngine();
    // Registers the context only when it is absent, so running the suite again in one process does
    // not register the id twice.
    if (!ZuzContextMgr::Instance()->GetContextByID(kContext)) {
      ZuzContextMgr::Instance()->RegContext(
          kContext, new CZuzContext(nullptr, kContext, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr));
    }
    qApp->setStyleSheet(StyleSheets());
  }

  void SetUp() override { BaseLib::Base::SetShareAppDataDir(QString::fromStdString(test_support::Home() / "shared/")); }

  // Reads from a screenshot of the whole display, so the answer is what is on top at that point
  // and not what the widget alone would paint.
  static uint32_t ScreenAt(const QWidget& widget, QPoint point) {
    const QPoint global = widget.mapToGlobal(point);
    return engine_.display->Screenshot().At(global.x(), global.y());
  }

  // Polls because the browser may paint after the page notice has come. A distance below 8 lets
  // slight colour differences through.
  static bool Shows(const QWidget& widget, QPoint point, uint32_t colour) {
    return WaitFor([&] { return test_support::ColourDistance(ScreenAt(widget, point), colour) < 8; });
  }

  static void Click(const QWidget& widget) {
    const QPoint global = widget.mapToGlobal(widget.rect().center());
    engine_.display->Click(global.x(), global.y());
  }

  static inline CoursewareEngine engine_;
};

TEST_F(CoursewareWindowTest, WebCoursewarePlaysInTheCoursewareWindowWithItsPageListAndWhiteboardPages) {
  // The folder above the lesson is named after the context id, which gives
  // shared/PPTToH5/8/lesson.
  const fs::path folder = test_support::Home() / "shared" / "PPTToH5" / std::to_string(kContext) / "lesson";
  service::WriteH5Package(folder, "课件",
                          {{SlidePng(QColor(0xC0, 0x40, 0x30)), 0, {}, {}},
                           {SlidePng(QColor(0x30, 0x90, 0x50)), 0, {}, {}},
                           {SlidePng(QColor(0x30, 0x50, 0xB0)), 0, {}, {}}});
  CoursewareHost host;
  ASSERT_TRUE(host.Open(QString::fromStdString((folder / "index.html").string())));
  // list_ is null until the components notice arrives, so it is tested before it is used.
  ASSERT_TRUE(WaitFor([&] { return host.list_ && host.list_->isVisible(); }));
  EXPECT_EQ(host.list_->window(), &host.root_) << "the page list lies in the classroom's courseware window";
  ASSERT_TRUE(WaitFor([&] { return !host.pages.empty() && host.pages.back() == std::pair(1, 3); }));
  auto* list = qobject_cast<QListView*>(host.list_.data());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->model()->rowCount(), 3);

  CZuzWBoardCtrl* board = host.window_->GetWhiteBoard();
  ASSERT_TRUE(board);
  ASSERT_TRUE(WaitFor([&] { return board->isVisible() && board->width() > 100; }));
  // The empty whiteboard lies over the slide, so the slide's colour is expected at the board's own
  // middle.
  const QPoint middle = board->rect().center();
  EXPECT_TRUE(Shows(*board, middle, 0xC04030)) << std::hex << ScreenAt(*board, middle);

  // The window's own arrow turns the page, once the courseware has started.
  auto* logic = dynamic_cast<CH5PPTWebPageLogic*>(host.operator_.GetCurrentComObject());
  ASSERT_TRUE(logic);
  ASSERT_TRUE(WaitFor([&] { return !logic->IsStarting(); }));
  auto* next = host.window_->findChild<QAbstractButton*>("Navigator_btnGoNext");
  ASSERT_TRUE(next && next->isVisible());
  Click(*next);
  ASSERT_TRUE(WaitFor([&] { return host.clicks == 1; }));
  ASSERT_TRUE(WaitFor([&] { return host.pages.back() == std::pair(2, 3); }));
  EXPECT_TRUE(Shows(*board, middle, 0x309050)) << std::hex << ScreenAt(*board, middle);

  // A picture put in after the current page shows over the web page while it is current, and the slide comes back
  // with the page before it.
  QPixmap picture(800, 600);
  picture.fill(QColor(0x20, 0x60, 0xC0));
  host.operator_.InsertH5PPTWBoardPage(&picture);
  ASSERT_TRUE(WaitFor([&] { return host.pages.back().first == 3; }));
  // The number of slices is left open, so the total is taken from the notice. Three slides and at
  // least one slice make 4 or more.
  const int total = host.pages.back().second;
  EXPECT_GE(total, 4) << "the picture's slices go in after the current page";
  EXPECT_EQ(list->model()->rowCount(), total);
  EXPECT_TRUE(Shows(*board, middle, 0x2060C0)) << std::hex << ScreenAt(*board, middle);
  fs::create_directories("/tmp/shots/review22");
  engine_.display->Screenshot().SavePng("/tmp/shots/review22/whiteboard-page.png");

  auto* previous = host.window_->findChild<QAbstractButton*>("Navigator_btnGoPrevious");
  ASSERT_TRUE(previous);
  Click(*previous);
  // The insertion moved from page 2 to page 3, so one step back gives 2 again, while the total
  // keeps the added pages.
  ASSERT_TRUE(WaitFor([&] { return host.pages.back() == std::pair(2, total); }));
  EXPECT_TRUE(Shows(*board, middle, 0x309050)) << std::hex << ScreenAt(*board, middle);
}

}  // namespace
