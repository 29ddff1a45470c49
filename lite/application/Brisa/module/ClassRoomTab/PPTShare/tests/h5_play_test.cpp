/*
 * Plays web coursewares in a real window on a test display and checks what the teacher sees and
 * what is left on disk. A test first puts a package into the lesson folder of the context; Play
 * then creates the logic, hosts its view, waits until the logic has handed over the page list and
 * the tools strip, and places both. After that the test clicks on the display or calls the logic
 * directly. The logic reports to the recorder tab_, mostly later than the call, so results are
 * awaited with WaitFor before pixels, model rows or files are compared.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/preview_item_delegate.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/courseware_engine.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/h5_tab.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/courseware/h5_package.h"
#include "tests/service/courseware/presentation_converter.h"
#include "tests/service/courseware/sample_presentation.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::WaitFor;

// The id is also a level of the path in LessonFolder, so the registered context and the folder
// have to agree.
constexpr unsigned kContext = 7;
// LibreOffice makes a profile of its own for the conversion, which takes a while on a busy machine.
constexpr auto kConversionPatience = 5min;
// Pictures saved here are for looking at; no test compares them.
const fs::path kShots = "/tmp/shots/board4";

// Joins the style sheets in the Qt resources whose names end in the style, so "dark" takes each
// *.dark.qss in any folder. A file that cannot be opened is skipped.
QString StyleSheets(const char* style) {
  QString sheet;
  QDirIterator found(":/", {QString("*.%1.qss").arg(style)}, QDir::Files, QDirIterator::Subdirectories);
  while (found.hasNext()) {
    QFile file(found.next());
    if (file.open(QIODevice::ReadOnly)) sheet += file.readAll();
  }
  return sheet;
}

std::string Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QImage::save needs a device open for writing. The bytes end up in the array behind the buffer.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string SlidePng(QColor colour) {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(colour);
  return Png(image);
}

// Each channel may differ by up to 7, since scaling and drawing can shift a colour a little: a red
// of 192 matches 199 but not 200.
bool Near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 && std::abs(qBlue(a) - b.blue()) < 8;
}

// A row outside the model gives an invalid index and so a default PreviewItemData, not an error.
PreviewItemData RowData(QListView& list, int row) {
  return list.model()->index(row, 0).data(kPreviewItemDataRole).value<PreviewItemData>();
}

// A web courseware played in the classroom's place for it: the page list left of the page, the tools strip above.
class H5PlayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine_ = StartCoursewareEngine();
    // The check keeps the id from being registered twice. The context is created with new and not
    // deleted here.
    if (!ZuzContextMgr::Instance()->GetContextByID(kContext)) {
      ZuzContextMgr::Instance()->RegContext(
          kContext, new CZuzContext(nullptr, kContext, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr));
    }
  }

  void SetUp() override {
    // The root set here and the one LessonFolder builds on must be the same folder.
    BaseLib::Base::SetShareAppDataDir(QString::fromStdString(test_support::Home() / "shared/"));
    // The style sheet belongs to the application and outlasts a test, so it is set anew after one
    // that switched to dark.
    qApp->setStyleSheet(StyleSheets("default"));
    fs::create_directories(kShots);
  }

  void TearDown() override {
    // The logic goes first, while the view and the widgets it handed over still exist; the host
    // then takes the widgets placed in it along. The events left over are run before the next test
    // starts.
    logic_.reset();
    delete host_;
    test_support::ProcessEvents();
  }

  static fs::path LessonFolder(const std::string& name) {
    return test_support::Home() / "shared" / "PPTToH5" / std::to_string(kContext) / name;
  }

  // Writes one slide per colour, so a page can be recognised on the screen by a single pixel.
  static QString Package(const std::string& name, const std::vector<QColor>& colours) {
    std::vector<service::H5Slide> slides;
    for (const QColor& colour : colours) slides.push_back({SlidePng(colour), 0, {}, {}});
    service::WriteH5Package(LessonFolder(name), "课件", slides);
    return QString::fromStdString((LessonFolder(name) / "index.html").string());
  }

  // Plays the page and waits until it has started, with its page list built.
  CH5PPTWebPageLogic& Play(const QString& page) {
    // Forgets what an earlier courseware told. Otherwise the wait for the list and the first page
    // would be met at once by old entries.
    tab_ = {};
    // A second Play destroys the logic returned by the first, so references to it, and to its ids,
    // end here.
    logic_ = std::make_unique<CH5PPTWebPageLogic>(nullptr, kContext);
    logic_->m_pptInfoCallback = &tab_;
    logic_->m_h5PPTCB = &tab_;
    // The checks in here are EXPECT because ASSERT returns without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(logic_->PlayPPTFile(page));
    QPointer<QWidget> view;
    logic_->GetHostGFFrame(view);
    view_ = view;
    // An earlier host goes with the widgets still in it. The new view has not been placed yet, so
    // it is not affected.
    delete host_;
    host_ = new QWidget;
    host_->setObjectName("CoursewareHost");
    // Room for a list 168 wide and a strip 30 high, which leaves the page 640 × 480 when both are
    // shown, with its centre at 320, 240.
    host_->setGeometry(60, 60, 168 + 640, 30 + 480);
    auto* column = new QVBoxLayout(host_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolsRow_ = new QHBoxLayout;
    toolsRow_->setContentsMargins(4, 0, 0, 0);
    column->addLayout(toolsRow_);
    body_ = new QHBoxLayout;
    body_->setSpacing(0);
    column->addLayout(body_);
    body_->addWidget(view_);
    host_->show();
    // The list and the tools come through the callbacks, and Place does nothing until both are
    // there.
    EXPECT_TRUE(WaitFor([&] { return tab_.list && tab_.tools && !tab_.pages.empty(); }));
    Place();
    EXPECT_TRUE(WaitFor([&] { return !logic_->IsStarting(); }));
    return *logic_;
  }

  // Where the classroom puts the list and its tools: the strip above, the list left of the page.
  void Place() {
    if (!tab_.list || !tab_.tools) return;
    // Inserting at 0 puts the tools before the stretch and the list left of the view, which is
    // already in the row. The layouts make the host the parent of both.
    toolsRow_->insertWidget(0, tab_.tools);
    toolsRow_->addStretch();
    body_->insertWidget(0, tab_.list);
  }

  // Valid only after Play has received the list, as the pointer is used without a check.
  QListView& List() { return *static_cast<QListView*>(tab_.list.data()); }

  // The list's cell of the row on the screen, as the teacher sees it.
  QPoint RowCentre(int row) {
    QListView& list = List();
    // The cell is in viewport coordinates and kThumbnail is relative to the cell, so the two are
    // added before mapping to the screen.
    const QRect cell = list.visualRect(list.model()->index(row, 0));
    return list.viewport()->mapToGlobal(cell.topLeft() + PreviewItemDelegate::kThumbnail.center());
  }

  bool ShowsPage(int page, int total) {
    // Only the latest report counts. If that one already matches, the wait ends at once, so this
    // does not prove that a new report came.
    return WaitFor([&] { return !tab_.pages.empty() && tab_.pages.back() == std::pair(page, total); });
  }

  bool Shows(QPoint inView, QColor colour) {
    return WaitFor([&] {
      // The position and the screenshot are taken afresh on each try, because the view may still
      // move or repaint.
      const QPoint at = view_->mapToGlobal(inView);
      return Near(engine_.display->Screenshot().At(at.x(), at.y()), colour);
    });
  }

  static inline CoursewareEngine engine_;
  // Declared before logic_, which points to it, so that it is destroyed after it.
  H5Tab tab_;
  std::unique_ptr<CH5PPTWebPageLogic> logic_;
  // Becomes null by itself when the view is deleted.
  QPointer<QWidget> view_;
  QWidget* host_ = nullptr;
  QHBoxLayout* toolsRow_ = nullptr;
  QHBoxLayout* body_ = nullptr;
};

// A teacher's PPTX, made by LibreOffice and converted as the service converts, plays with its thumbnails and notes.
TEST_F(H5PlayTest, AConvertedPresentationPlaysWithThumbnailsAndNotes) {
  const std::vector<QColor> colours{QColor("#C04030"), QColor("#309050"), QColor("#3050B0")};
  // The notes test the conversion's hard cases: an ampersand and a line break that must come
  // through unchanged, and a slide without notes.
  const fs::path pptx = service::WriteSamplePptx(
      test_support::Home() / "函数.pptx", {{"#C04030", "开场 & 问候\n第二行"}, {"#309050", ""}, {"#3050B0", "小结"}});
  std::string failure;
  const auto converted = service::ConvertPresentation(pptx, "函数", test_support::Home() / "work", failure);
  ASSERT_TRUE(converted) << failure;
  const fs::path folder = LessonFolder("converted");
  fs::create_directories(folder);
  test_support::OutputOf({"unzip", "-q", converted->package.string(), "-d", folder.string()});

  CH5PPTWebPageLogic& logic = Play(QString::fromStdString((folder / "index.html").string()));
  EXPECT_TRUE(ShowsPage(1, 3));
  EXPECT_TRUE(Shows({320, 240}, colours[0]));
  ASSERT_EQ(List().model()->rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const PreviewItemData data = RowData(List(), row);
    // Converted pages are numbered from 1001, so row 2 has id 1003.
    EXPECT_EQ(data.dwPageId, 1001u + row);
    EXPECT_FALSE(data.bIsWBoard);
    EXPECT_TRUE(QFileInfo::exists(data.strThumbnail)) << data.strThumbnail.toStdString();
  }

  // Each thumbnail shows its page, and the current page's cell is marked.
  List().show();
  ASSERT_TRUE(WaitFor([&] { return List().isVisible(); }));
  ASSERT_TRUE(WaitFor([&] {
    const QImage list = List().viewport()->grab().toImage();
    const int step = PreviewItemDelegate::kCellHeight;
    // The mark is looked for at the left edge of a cell, beside the thumbnail: grey in the first
    // row, not grey in the second. Thumbnails may be drawn later than the list appears, hence the
    // wait around the whole check.
    bool drawn = Near(list.pixel(4, 50), QColor("#666666")) && !Near(list.pixel(4, step + 50), QColor("#666666"));
    for (int row = 0; row < 3; ++row) drawn = drawn && Near(list.pixel(92, row * step + 51), colours[row]);
    return drawn;
  }));

  // The notes window shows the current page's notes once the switch is on, in the screen's bottom-right corner.
  CZuzRootWindowWidget* notes = logic.AnnotationWindow();
  ASSERT_TRUE(notes);
  EXPECT_FALSE(notes->isVisible());
  EXPECT_EQ(logic.Annotations().at(1001), "开场 & 问候\n第二行");
  // The slide with empty notes has no entry at all, not an empty one.
  EXPECT_FALSE(logic.Annotations().contains(1002));
  auto* edit = notes->findChild<QPlainTextEdit*>("Annotation_edit");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->toPlainText(), "开场 & 问候\n第二行");
  EXPECT_EQ(notes->windowTitle(), "讲义备注: 函数");
  // findChild compares the whole object name, with its space.
  auto* notesSwitch = tab_.tools->findChild<QAbstractButton*>("H5PPT_Annotation_Button ZuzSwitchBtn");
  ASSERT_TRUE(notesSwitch);
  const QPoint switchAt = notesSwitch->mapToGlobal(notesSwitch->rect().center());
  engine_.display->Click(switchAt.x(), switchAt.y());
  ASSERT_TRUE(WaitFor([&] { return notes->isVisible(); }));
  const QRect area = view_->screen()->availableGeometry();
  // QRect::right() and bottom() name the last pixel inside, on both sides of the comparison, so
  // the window keeps exactly 3 pixels from the edges of the usable area.
  EXPECT_EQ(notes->geometry().right(), area.right() - 3);
  EXPECT_EQ(notes->geometry().bottom(), area.bottom() - 3);

  // A click on a thumbnail turns to its page, whose notes follow.
  const QPoint third = RowCentre(2);
  engine_.display->Click(third.x(), third.y());
  EXPECT_TRUE(ShowsPage(3, 3));
  EXPECT_TRUE(Shows({320, 240}, colours[2]));
  EXPECT_TRUE(WaitFor([&] { return edit->toPlainText() == "小结"; }));
  EXPECT_EQ(List().currentIndex().row(), 2);
  host_->grab().save(QString::fromStdString((kShots / "converted-courseware.png").string()));
  engine_.display->Screenshot().SavePng(kShots / "converted-courseware-screen.png");
  // A temporary parent for one picture, sized for the strip and three cells: 30 + 3 × 102 = 336
  // high. Adding the tools and the list to its layout takes them out of the host.
  QWidget previewer;
  previewer.resize(168, 30 + 3 * 102);
  auto* layout = new QVBoxLayout(&previewer);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tab_.tools);
  layout->addWidget(tab_.list);
  previewer.grab().save(QString::fromStdString((kShots / "previewer.png").string()));
  notes->grab().save(QString::fromStdString((kShots / "notes-window.png").string()));
  // Both must go back to the host, because previewer is destroyed at the end of the test and would
  // delete them with it.
  toolsRow_->insertWidget(0, tab_.tools);
  body_->insertWidget(0, tab_.list);

  logic.GoToPage(2);
  EXPECT_TRUE(ShowsPage(2, 3));
  // A page without notes shows this placeholder, so the text of page 3 does not stay behind.
  EXPECT_TRUE(WaitFor([&] { return edit->toPlainText() == "(当前页无备注)"; }));

  // Its close button only hides the window, and the switch goes off.
  notes->close();
  EXPECT_FALSE(notes->isVisible());
  EXPECT_TRUE(logic.AnnotationWindow());
  EXPECT_FALSE(notesSwitch->isChecked());
}

TEST_F(H5PlayTest, TheListKeepsItsOpenStateAndMarksOnlyNewWhiteboardPages) {
  // Set before Play, because the list takes its open state from the setting when the courseware
  // starts.
  BaseLib::Base::SetIntConfig("D12H5PPTPreviewerState", 0, false);
  CH5PPTWebPageLogic& logic = Play(Package("state", {Qt::red, Qt::green, Qt::blue}));
  EXPECT_FALSE(List().isVisible());
  auto* button = tab_.tools->findChild<QAbstractButton*>("H5PPT_ShowOrHidePreviewer_Button");
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isChecked());
  // The initial state is told once too, so the tab knows it without a click.
  EXPECT_EQ(tab_.previewerStates, std::vector<bool>{false});
  const QPoint at = button->mapToGlobal(button->rect().center());
  engine_.display->Click(at.x(), at.y());
  ASSERT_TRUE(WaitFor([&] { return List().isVisible(); }));
  // The fallback of -1 tells a missing setting from a stored 0.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("D12H5PPTPreviewerState", -1, false), 1);
  EXPECT_EQ(tab_.previewerStates, (std::vector<bool>{false, true}));

  // A click on the current page's thumbnail turns nowhere.
  const size_t told = tab_.pages.size();
  // The first page is the current one after starting.
  logic.OnLvPPTPageItemClicked(List().model()->index(0, 0));
  // That nothing happens cannot be waited for, so pending events are run before the count is
  // compared.
  test_support::ProcessEvents();
  EXPECT_EQ(tab_.pages.size(), told);

  // The delete icon of a new whiteboard page answers at its own pixels only.
  logic.GoToPage(2);
  // The page has to be current before the insertion, since the new page goes in after the current
  // one, here as row 2.
  ASSERT_TRUE(ShowsPage(2, 3));
  logic.InsertH5PPTWBoardPage(nullptr);
  ASSERT_EQ(List().model()->rowCount(), 4);
  EXPECT_TRUE(RowData(List(), 2).bIsWBoard);
  EXPECT_FALSE(RowData(List(), 1).bIsWBoard);
  auto* delegate = static_cast<PreviewItemDelegate*>(List().itemDelegate());
  QStyleOptionViewItem option;
  // The cell of row 2 starts at 2 × 102 = 204.
  option.rect = QRect(0, 204, 168, 102);
  EXPECT_EQ(delegate->sizeHint(option, List().model()->index(2, 0)).height(), 102);
  // Hands the delegate a mouse release as the view would, with the point in viewport coordinates.
  const auto release = [&](QPoint point, int row) {
    QMouseEvent event(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    return delegate->editorEvent(&event, List().model(), option, List().model()->index(row, 0));
  };
  EXPECT_FALSE(release({151, 204 + 95}, 2)) << "the view goes on to take the click";
  // One pixel further right and down than the point before, which is just off the icon.
  EXPECT_FALSE(release({152, 204 + 96}, 2));
  EXPECT_FALSE(release({151, 204 + 95}, 1));
  // Of the three releases, only the one on the icon of a new whiteboard page asks for deletion.
  // The delegate just asks the tab: the page keeps its place in Ids().
  EXPECT_EQ(tab_.eraseRequests, std::vector<uint32_t>{logic.Ids()[2]});

  // In the dark style the strip takes its own icons.
  qApp->setStyleSheet(StyleSheets("dark") + "#CoursewareHost { background: #1B1B1B; }");
  test_support::ProcessEvents();
  host_->grab().save(QString::fromStdString((kShots / "previewer-dark.png").string()));
}

// Whiteboard pages go in after the current page, blank or cut from a picture, come out again, and those saved come
// back when the courseware opens again, shown by its page.
TEST_F(H5PlayTest, InsertedWhiteboardPagesSurviveReopening) {
  const QString page = Package("pages", {Qt::red, Qt::green, Qt::blue, Qt::yellow});
  const fs::path folder = LessonFolder("pages");
  CH5PPTWebPageLogic& logic = Play(page);
  logic.GoToPage(2);
  ASSERT_TRUE(ShowsPage(2, 4));

  logic.InsertH5PPTWBoardPage(nullptr);
  // Checked without waiting: an insertion has told the new page by the time it returns.
  EXPECT_EQ(tab_.pages.back(), std::pair(3, 5));
  const uint32_t blank = logic.Ids()[2];
  EXPECT_EQ(blank % 10000, 5u) << "the count of ids and one";
  EXPECT_TRUE(logic.IsWBoardPage(blank));
  EXPECT_TRUE(logic.IsH5PPTPageChanged());
  EXPECT_EQ(logic.GetCurrentPPTFakeSliderTexture(), nullptr) << "a blank page has no picture";
  const QImage thumbnail(logic.GetThumbnailPath(blank));
  // Thumbnails are 4:3 like the pages.
  EXPECT_EQ(thumbnail.size(), QSize(200, 150));
  EXPECT_EQ(QColor(thumbnail.pixel(100, 75)), QColor(Qt::white));
  // What the teacher drew on it becomes its thumbnail.
  QPixmap drawing(800, 600);
  drawing.fill(QColor("#2060C0"));
  logic.SyncH5PPTWboradPage(&drawing, blank);
  EXPECT_EQ(QColor(QImage(logic.GetThumbnailPath(blank)).pixel(100, 75)), QColor("#2060C0"));
  EXPECT_EQ(RowData(List(), 2).strThumbnail, logic.GetThumbnailPath(blank));

  // A picture of 1200 × 2000 at 4:3 gives two slices of 900 and a rest of 200, padded with white.
  QImage exercise(1200, 2000, QImage::Format_RGB32);
  // Each part gets its own colour, so the slices below can be told apart.
  QPainter painter(&exercise);
  painter.fillRect(0, 0, 1200, 900, QColor("#D04040"));
  painter.fillRect(0, 900, 1200, 900, QColor("#40A040"));
  painter.fillRect(0, 1800, 1200, 200, QColor("#4040D0"));
  painter.end();
  QPixmap picture = QPixmap::fromImage(exercise);
  logic.InsertH5PPTWBoardPage(&picture);
  // The current page was 3 of 5. The three new pages become 4, 5 and 6, and the first of them is
  // the current one.
  EXPECT_EQ(tab_.pages.back(), std::pair(4, 8));
  ASSERT_EQ(logic.Ids().size(), 8u);
  const auto texture = logic.GetCurrentPPTFakeSliderTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->size(), QSize(1200, 900));
  EXPECT_EQ(QColor(texture->toImage().pixel(600, 450)), QColor("#D04040"));
  // Index 5 is the third slice. Its picture fills the top 200 rows, so row 100 is blue and row 500
  // is padding.
  const QImage rest(logic.GetWboardExtSrcPath(logic.Ids()[5], true));
  EXPECT_EQ(QColor(rest.pixel(600, 100)), QColor("#4040D0"));
  EXPECT_EQ(QColor(rest.pixel(600, 500)), QColor(Qt::white));

  // Pictures that would make no page change nothing.
  for (const QSize size : {QSize(1, 2000), QSize(1200, 9)}) {
    QPixmap small(size);
    small.fill(Qt::black);
    logic.InsertH5PPTWBoardPage(&small);
    EXPECT_EQ(logic.Ids().size(), 8u);
    EXPECT_EQ(logic.CurrentPage(), 4u);
  }

  // The middle slice goes again, and an id that is not there changes nothing.
  const uint32_t middle = logic.Ids()[4];
  logic.RemoveH5PPTWBoardPage(middle);
  logic.RemoveH5PPTWBoardPage(12345);
  EXPECT_EQ(logic.TotalPages(), 7u);
  EXPECT_EQ(List().model()->rowCount(), 7);
  EXPECT_FALSE(QFileInfo::exists(logic.GetWboardExtSrcPath(middle, true)));
  EXPECT_FALSE(QFileInfo::exists(logic.GetThumbnailPath(middle)));

  // Leaving a whiteboard page tells the tab which one it was.
  logic.GoToPage(4);
  ASSERT_TRUE(ShowsPage(4, 7));
  // Cleared once page 4 has been reached, so that what follows records only the leaving of it.
  tab_.whiteboardsLeft.clear();
  logic.GoToNextPage();
  ASSERT_TRUE(ShowsPage(5, 7));
  EXPECT_EQ(tab_.whiteboardsLeft, std::vector<uint32_t>{logic.Ids()[3]});

  ASSERT_TRUE(logic.SaveH5PPTWBoradChanges());
  // Copied, because Play below destroys this logic. The order is now red, green, the blank page,
  // the first slice, the rest, blue, yellow.
  const std::vector<uint32_t> saved = logic.Ids();
  const uint32_t red = saved[3];
  logic.ClosePPTFile();

  // The folder zips as the upload zips it, and unzip finds the new pages' files in it.
  const fs::path zip = test_support::Home() / "upload.zip";
  ASSERT_TRUE(
      Zuz::Misc::ZipFolderToFile(QString::fromStdString(folder.string()), QString::fromStdString(zip.string()), {}));
  // With -Z1 unzip lists just the names, one to a line.
  const std::string listed = test_support::OutputOf({"unzip", "-Z1", zip.string()});
  for (const std::string& name :
       std::vector<std::string>{"ids.js", "extension.js", "data/ext" + std::to_string(red) + ".png",
                                "data/thmb" + std::to_string(blank) + ".png"})
    EXPECT_NE(listed.find(name), std::string::npos) << name;
  test_support::OutputOf({"unzip", "-tq", zip.string()});

  CH5PPTWebPageLogic& reopened = Play(page);
  EXPECT_EQ(reopened.Ids(), saved);
  // The blank page, the first slice and the rest; the removed slice must not come back.
  EXPECT_EQ(reopened.ExtensionPages().size(), 3u);
  EXPECT_TRUE(reopened.IsWBoardPage(red));
  EXPECT_FALSE(reopened.IsH5PPTPageChanged());
  ASSERT_EQ(List().model()->rowCount(), 7);
  // The mark in the list is for pages inserted since opening. Saved ones lose it, although
  // IsWBoardPage still holds for them.
  for (int row = 0; row < 7; ++row) EXPECT_FALSE(RowData(List(), row).bIsWBoard) << row;
  reopened.GoToPage(2);
  ASSERT_TRUE(ShowsPage(2, 7));
  reopened.GoToPage(4);
  ASSERT_TRUE(ShowsPage(4, 7));
  EXPECT_TRUE(Shows({320, 240}, QColor("#D04040"))) << "the page shows the saved picture";
  reopened.GoToPage(6);
  // Blue was page 3 and has moved behind the three inserted pages, to 6.
  ASSERT_TRUE(ShowsPage(6, 7));
  EXPECT_TRUE(Shows({320, 240}, Qt::blue));

  // Dropped pages leave the lists, the folder and the package's files alike.
  reopened.InsertH5PPTWBoardPage(nullptr);
  // Page 6 is current, so the new page is the seventh, at index 6. Its id is kept because dropping
  // the changes removes it from the list.
  const uint32_t dropped = reopened.Ids()[6];
  reopened.DropH5PPTWBoradChanges();
  EXPECT_EQ(reopened.Ids(), saved);
  EXPECT_FALSE(QFileInfo::exists(reopened.GetThumbnailPath(dropped)));
  EXPECT_EQ(test_support::ReadFile(folder / "ids.js").find(std::to_string(dropped)), std::string::npos);
}

TEST_F(H5PlayTest, ThePageMenuTurnsPagesAndDeletesOnlyTheLessonFolder) {
  const QString page = Package("menu", {Qt::red, Qt::green, Qt::blue});
  CH5PPTWebPageLogic& logic = Play(page);
  const QPoint at = view_->mapToGlobal(QPoint(320, 240));
  engine_.display->Click(at.x(), at.y(), test_support::Display::Button::kRight);
  // The menu appears some time after the click, and the logic may have none until then.
  ASSERT_TRUE(WaitFor([&] { return logic.ContextMenu() && logic.ContextMenu()->isVisible(); }));
  QMenu* menu = logic.ContextMenu();
  auto* jump = menu->findChild<QMenu*>("jumpPage");
  ASSERT_TRUE(jump);
  // One entry per page, with the current page checked.
  ASSERT_EQ(jump->actions().size(), 3);
  EXPECT_TRUE(jump->actions()[0]->isChecked());
  // The actions belong to the menu, which is hidden and not deleted, so the pointer stays usable.
  QAction* third = jump->actions()[2];
  menu->hide();
  logic.OnContextMenuItemClicked(third);
  EXPECT_TRUE(ShowsPage(3, 3));
  // An action made here goes to the same handler as the menu's own. These slides have no steps to
  // go back through, so the previous step from page 3 is page 2.
  QAction previous("上一步");
  previous.setObjectName("PrePage");
  logic.OnContextMenuItemClicked(&previous);
  EXPECT_TRUE(ShowsPage(2, 3));

  QAction reload("删除本地H5PPT(以便重新从云端下载)");
  reload.setObjectName("reloadFromCloud");
  logic.OnContextMenuItemClicked(&reload);
  QPointer<QPushButton> yes;
  // Deleting asks first, and the call returns before the answer, so the box is searched for among
  // the visible top-level windows and its yes button found by its text.
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!qobject_cast<CZuzMsgBoxWidget*>(top) || !top->isVisible()) continue;
      for (QPushButton* button : top->findChildren<QPushButton*>())
        if (button->text() == "是") yes = button;
    }
    return yes;
  }));
  yes->click();
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(LessonFolder("menu")); }));
  // Only the lesson's own folder may go; the context's folder above it holds other lessons and
  // must stay.
  EXPECT_TRUE(fs::exists(LessonFolder("menu").parent_path()));
}

}  // namespace
