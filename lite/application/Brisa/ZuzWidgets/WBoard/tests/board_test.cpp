/*
 * Drives the whiteboard and its toolbar in a real window and checks what they draw, announce and
 * show. Clicks, strokes and keys go through the display server and arrive later, so the helpers
 * wait for each event before going on; tablet events and input method commits are sent straight to
 * the widget instead. A tool chosen on the toolbar reaches the attached board, strokes add to its
 * current list, and tests read the result as element types, announced maps, a dump on a
 * transparent image or a screen grab.
 */
#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScreen>
#include <QTabletEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "tests/support/home.h"

namespace {

using test_support::WaitFor;
using namespace Zuz::ZuzWboard;

constexpr QSize kHostSize(960, 640);
// Milliseconds that must pass between two clicks on the same button in ClickButton.
constexpr int kSecondClickMs = 650;

// Counts events of one type that reach any object, to know when the server's input has arrived.
class Arrivals : public QObject {
 public:
  // Create it before sending the input, or an event that arrives early goes uncounted. Qt drops
  // the filter when the object is destroyed.
  explicit Arrivals(QEvent::Type type) : type_(type) { qApp->installEventFilter(this); }
  bool Await(int count = 1) const {
    return WaitFor([&] { return count_ >= count; });
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An application-wide filter sees one mouse or key event several times, first for the native
    // window and then for widgets. Counting only window objects keeps one input from counting
    // twice.
    count_ += watched->isWindowType() && event->type() == type_;
    // False lets the event travel on to its receiver.
    return false;
  }
  const QEvent::Type type_;
  int count_ = 0;
};

// Joins the share sheets first and the default ones after them, because in Qt a later rule wins
// over an equally specific earlier one. The name test looks at the whole resource path, so a
// folder name can match too.
QString ToolbarSheets() {
  QString sheet;
  for (const char* name : {"share", "default"}) {
    QDirIterator found(":/", {QString("*.%1.qss").arg(name)}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
      QFile file(found.next());
      if (file.fileName().contains("wboard") && file.open(QIODevice::ReadOnly)) sheet += file.readAll();
    }
  }
  return sheet;
}

// Compares opacity only, over the area both images share, so a wrong colour goes unnoticed.
// Differences up to 96 of 255 are ignored, which absorbs small changes along antialiased edges.
int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      different += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 96;
  return different;
}

// Uses the same opacity threshold as DifferentPixels, so faint edge pixels do not count as drawn.
int DrawnPixels(const QImage& image) {
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 96;
  return drawn;
}

// Stacks the toolbar above a content area that the board fills, and collects each map the board
// announces. Both are real widgets under one host, rebuilt for each test.
class Board : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    qApp->setStyleSheet(qApp->styleSheet() + ToolbarSheets());
    host_ = new QWidget;
    host_->setObjectName("BoardHost");
    host_->setWindowTitle("Whiteboard");
    host_->resize(kHostSize);
    auto* layout = new QVBoxLayout(host_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new CZuzWboardCtrlToolBarCtrlFlatVersion(host_, CZuzContext::kGlobalID);
    layout->addWidget(toolbar_, 0, Qt::AlignLeft);
    content_ = new QWidget;
    content_->setAutoFillBackground(true);
    content_->setStyleSheet("background: #FAFAF5;");
    layout->addWidget(content_, 1);
    auto* inside = new QVBoxLayout(content_);
    inside->setContentsMargins(0, 0, 0, 0);
    board_ = new CZuzWBoardCtrl(content_);
    inside->addWidget(board_);
    // The lambda writes into the fixture, which is safe to capture because TearDown deletes the
    // board before the fixture itself goes.
    QObject::connect(board_, &CZuzWBoardCtrl::Signal_WBoardPaintContent,
                     [this](const QVariantMap& map) { announced_.append(map); });
    toolbar_->AttachWhiteBoard(board_);
    host_->show();
    // Strokes are given in board coordinates, so the layout must have sized the board before a
    // test maps them to the screen.
    ASSERT_TRUE(WaitFor([&] { return host_->isVisible() && board_->width() > 0; }));
    ASSERT_TRUE(AwaitWindow(QWidget::staticMetaObject));
  }

  void TearDown() override {
    // The toolbar, the content area and the board are children of the host and die with it.
    delete host_;
    WindowTest::TearDown();
  }

  // Searches all widgets of the application rather than the host's children, so buttons in pop-up
  // windows are found as well. Returns null if no widget has the name or the first match is not a
  // button.
  QAbstractButton* Button(const char* name) const {
    for (auto* button : qApp->allWidgets())
      if (button->objectName() == name) return qobject_cast<QAbstractButton*>(button);
    return nullptr;
  }

  // Waits until the button can be clicked, clicks it and returns once the release has arrived. A
  // failed assertion ends only this helper; the test itself runs on.
  void ClickButton(const char* name) {
    QAbstractButton* button = Button(name);
    ASSERT_TRUE(button) << name;
    // The application takes a second click of one button only after a pause.
    QElapsedTimer& last = lastClicks_[name];
    // The first click of a button finds a fresh, invalid timer and does not wait.
    if (last.isValid()) {
      ASSERT_TRUE(WaitFor([&] { return last.hasExpired(kSecondClickMs); }));
    }
    // Windows that pop up are clicked once the server shows them and they stop moving.
    QRect place;
    int still = 0;
    ASSERT_TRUE(WaitFor([&] {
      const bool shown =
          button->isVisible() && BaseLib::PlatformUtil::IsWindowVisiable({button->window()->internalWinId()});
      const QRect now(button->mapToGlobal(QPoint(0, 0)), button->size());
      // The exchange stores the current place and yields the previous one, so this counts polls in
      // a row without movement. The first shown poll compares with an empty rectangle and gives 0,
      // so at least six polls are needed to reach 5.
      still = shown && now == std::exchange(place, now) ? still + 1 : 0;
      return still >= 5;
    })) << name;
    const Arrivals released(QEvent::MouseButtonRelease);
    Click(*button);
    ASSERT_TRUE(released.Await());
    // Started after the release has arrived, so the pause counts from the delivered click, not
    // from the request.
    last.start();
    test_support::ProcessEvents();
  }

  // A stroke through board-local points, each move delivered before the next.
  void Stroke(const QVector<QPoint>& points) {
    // Needs at least one point. The first is where the button goes down, the last where it comes
    // up.
    const auto global = [&](QPoint p) { return board_->mapToGlobal(p); };
    display_.MovePointer(global(points.first()).x(), global(points.first()).y());
    const Arrivals pressed(QEvent::MouseButtonPress);
    display_.Press();
    ASSERT_TRUE(pressed.Await());
    for (int i = 1; i < points.size(); ++i) {
      const Arrivals moved(QEvent::MouseMove);
      display_.MovePointer(global(points[i]).x(), global(points[i]).y());
      ASSERT_TRUE(moved.Await());
    }
    const Arrivals released(QEvent::MouseButtonRelease);
    display_.Release();
    ASSERT_TRUE(released.Await());
    test_support::ProcessEvents();
  }

  // The background stays transparent, so alpha alone tells ink from empty board; the pixel
  // counters above depend on that.
  QImage Dump() const {
    QImage image(board_->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    board_->DumpWBoardDraw(painter, nullptr);
    return image;
  }

  // Types come in the order the list gives its elements, the newest last. A board without a
  // current list gives an empty result.
  QVector<unsigned> VisibleTypes() const {
    QVector<unsigned> types;
    WBoardElements elements;
    if (WBoardListPtr list = board_->CurrentList()) list->GetPureDrawElemList(elements);
    for (const auto& element : elements) types.append(element->GetType());
    return types;
  }

  // Saves a picture for a person to look at; no check reads it. It reaches 110 pixels below the
  // host.
  void Shoot(const QString& name) {
    test_support::ProcessEvents();
    QDir().mkpath("/tmp/shots/board");
    const QRect area(host_->mapToGlobal(QPoint(0, 0)), host_->size());
    QApplication::primaryScreen()
        ->grabWindow(0)
        .copy(area.adjusted(0, 0, 0, 110))
        .save("/tmp/shots/board/" + name + ".png");
  }

  QWidget* host_ = nullptr;
  QWidget* content_ = nullptr;
  CZuzWBoardCtrl* board_ = nullptr;
  CZuzWboardCtrlToolBarCtrlFlatVersion* toolbar_ = nullptr;
  // Announcements in order of arrival, the newest last. A test clears it to see only what follows.
  QVector<QVariantMap> announced_;
  // Time since the last click, by the button's object name.
  std::map<std::string, QElapsedTimer> lastClicks_;
};

TEST_F(Board, RealClicksChooseToolsAndDrawEveryShape) {
  ClickButton("Zuz_WB_PenModeBtn");
  EXPECT_TRUE(board_->IsOpenWBoard());
  EXPECT_EQ(board_->GetCurSelElement(), TEID_Draw_Pen);
  ClickButton("Zuz_WB_Color_005DD6_Button");
  ClickButton("Zuz_WB_Weight_pen_width_6_Button");
  Shoot("toolbar_pen_properties");
  Stroke({{100, 300}, {140, 280}, {180, 300}, {220, 330}, {260, 300}});
  ASSERT_EQ(VisibleTypes(), (QVector<unsigned>{WBoard::EOperationType_Curve}));
  const QVariantMap stroke = announced_.last().value("PaintData").toMap();
  // The colour travels as the decimal ARGB value with full alpha: 0xFF005DD6 is 4278214102.
  EXPECT_EQ(stroke.value("Color").toString(), QString::number(QColor(0x005DD6).rgba()));
  EXPECT_EQ(stroke.value("Weight").toString(), "120");

  // Each shape from the picker, drawn between the same corners.
  const struct {
    const char* button;
    // The type does not tell all shapes apart: rectangle and triangle share 7, the arrow and both
    // lines share 9.
    unsigned type;
  } shapes[] = {{"Zuz_WB_Rect_shape_rect_Button", 7},   {"Zuz_WB_Rect_shape_trangle_Button", 7},
                {"Zuz_WB_Rect_shape_circle_Button", 8}, {"Zuz_WB_Rect_shape_arrow_Button", 9},
                {"Zuz_WB_Rect_shape_line_Button", 9},   {"Zuz_WB_Rect_shape_vline_Button", 9}};
  int row = 0;
  for (const auto& shape : shapes) {
    // The picker is opened anew for each shape, and the next ClickButton waits until the shape's
    // button is shown and still.
    ClickButton("Zuz_WB_ShapePicker");
    ClickButton(shape.button);
    // A grid of three columns and two rows, 200 pixels apart, so shapes of 150 by 120 never touch.
    // Index 4 gives left 520 and top 260.
    const int left = 320 + (row % 3) * 200, top = 60 + (row / 3) * 200;
    Stroke({{left, top}, {left + 80, top + 60}, {left + 150, top + 120}});
    EXPECT_EQ(VisibleTypes().last(), shape.type) << shape.button;
    ++row;
  }
  // The pen stroke and the six shapes.
  EXPECT_EQ(VisibleTypes().size(), 7);
  Shoot("board_shapes");

  // The dump matches a rectangle drawn straight with a painter at the corners it stored and at its width.
  WBoardElements elements;
  board_->CurrentList()->GetPureDrawElemList(elements);
  QVariantMap rect;
  // Index 0 is the pen stroke, so 1 is the first shape, the rectangle.
  elements[1]->GetData(rect);
  QPointF begin, end;
  WBoard::Util::GetPoint(begin, rect.value("BeginPoint"));
  WBoard::Util::GetPoint(end, rect.value("EndPoint"));
  // The stored corners are fractions of the board, so one pair serves any size: 0.5 on a width of
  // 960 gives 480. They are cut to whole pixels before drawing.
  const auto expectedRect = [&](QSize size, double penWidth) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x005DD6), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRect(QRectF(QPointF(int(begin.x() * size.width()), int(begin.y() * size.height())),
                            QPointF(int(end.x() * size.width()), int(end.y() * size.height()))));
    return image;
  };
  // The weight counts in 32000ths of the board's width: 120 on a board 960 wide is 3.6 pixels.
  const double penWidth = 120 / 32000.0 * board_->width();
  const QImage expected = expectedRect(board_->size(), penWidth);
  const QImage dump = Dump();
  // The rectangle runs from (320, 60) to (470, 180). This leaves 20 pixels around it and stops
  // short of the next shape at 520.
  const QRect firstShape(300, 40, 190, 160);
  EXPECT_LE(DifferentPixels(dump.copy(firstShape), expected.copy(firstShape)), 60);
  // What is on screen is what the dump holds.
  const QImage screen = QApplication::primaryScreen()->grabWindow(0).toImage().copy(
      QRect(board_->mapToGlobal(firstShape.topLeft()), firstShape.size()));
  // The pen has blue 214 and red 0, while the light background has a high red and is not counted.
  int blueOnScreen = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      blueOnScreen += qBlue(screen.pixel(x, y)) > 150 && qRed(screen.pixel(x, y)) < 100;
  // The two counts use different thresholds and disagree on blended edge pixels, hence the margin
  // of a quarter.
  EXPECT_NEAR(blueOnScreen, DrawnPixels(dump.copy(firstShape)), DrawnPixels(dump.copy(firstShape)) / 4);

  // After a resize the drawing follows the board.
  host_->resize(kHostSize * 3 / 4);
  ASSERT_TRUE(WaitFor([&] { return board_->width() < 800; }));
  const QImage smaller = Dump();
  const double scale = double(board_->width()) / dump.width();
  // The corners scale with the board, but the line is expected to keep the width in pixels it had
  // before the resize.
  const QImage expectedSmaller = expectedRect(board_->size(), penWidth);
  const QRect scaledShape(int(300 * scale), int(40 * scale), int(190 * scale), int(160 * scale));
  EXPECT_LE(DifferentPixels(smaller.copy(scaledShape), expectedSmaller.copy(scaledShape)), 80);
}

TEST_F(Board, UndoEraseClearAndTheBlackboard) {
  ClickButton("Zuz_WB_PenModeBtn");
  ClickButton("Zuz_WB_Weight_pen_width_6_Button");
  Stroke({{100, 100}, {200, 100}, {300, 100}});
  Stroke({{100, 200}, {200, 200}, {300, 200}});
  Stroke({{100, 300}, {200, 300}, {300, 300}});
  ASSERT_EQ(VisibleTypes().size(), 3);

  // Ctrl+Z on the board undoes the last stroke.
  const Arrivals keys(QEvent::KeyPress);
  display_.PressKey("ctrl+z");
  ASSERT_TRUE(keys.Await());
  test_support::ProcessEvents();
  EXPECT_EQ(VisibleTypes().size(), 2);

  // The eraser: its first move has no segment; a drag across both strokes removes them in one announcement.
  ClickButton("Zuz_WB_EraserModeBtn");
  announced_.clear();
  Stroke({{200, 60}, {200, 70}, {200, 240}});
  EXPECT_TRUE(VisibleTypes().isEmpty());
  // An erase is announced as an operation of type 2, whose RemoveId lists the removed ids with a
  // comma after each.
  QStringList removals;
  for (const QVariantMap& map : announced_)
    if (map.value("PaintData").toMap().value("Type") == "2")
      removals << map.value("PaintData").toMap().value("RemoveId").toString();
  EXPECT_EQ(removals, QStringList{"1,2,"});

  // The undo button brings the second back and leaves the drawing tool.
  ClickButton("Zuz_WB_WBRevocationBtn");
  EXPECT_EQ(VisibleTypes().size(), 1);
  EXPECT_EQ(toolbar_->GetCurElementID(), TEID_Eraser);

  // Clearing asks for a second click; a single click clears nothing.
  ClickButton("Zuz_WB_ClearBtn");
  // State 1 means the button waits for its confirming click, 0 that it is at rest.
  EXPECT_EQ(Button("Zuz_WB_ClearBtn")->property("state").toInt(), 1);
  EXPECT_EQ(VisibleTypes().size(), 1);
  Shoot("toolbar_clear_tips");
  // ClickButton leaves at least 650 ms between the two clicks, so the waiting state has to last
  // longer than that.
  ClickButton("Zuz_WB_ClearBtn");
  EXPECT_TRUE(VisibleTypes().isEmpty());
  EXPECT_EQ(Button("Zuz_WB_ClearBtn")->property("state").toInt(), 0);
  // Stays true although nothing is visible any more.
  EXPECT_TRUE(board_->IsDrawed());

  // The blackboard switches the mouse tool to the pen and paints the board's background.
  ClickButton("Zuz_WB_MouseModeBtn");
  EXPECT_FALSE(board_->IsOpenWBoard());
  ClickButton("Zuz_WB_BlackBoardModeBtn");
  EXPECT_EQ(toolbar_->GetCurElementID(), TEID_Draw_Pen);
  EXPECT_EQ(board_->GetWboardFrmBkgClr(), QColor(40, 65, 55));
  Stroke({{300, 300}, {400, 250}, {500, 300}});
  test_support::ProcessEvents();
  const QImage shown = QApplication::primaryScreen()->grabWindow(0).toImage();
  // This point lies well away from the stroke, so it shows plain background.
  EXPECT_EQ(shown.pixelColor(board_->mapToGlobal(QPoint(50, 400))), QColor(40, 65, 55));
  Shoot("blackboard");
  ClickButton("Zuz_WB_BlackBoardModeBtn");
  EXPECT_EQ(board_->GetWboardFrmBkgClr(), QColor(0xFFFFFF));
}

TEST_F(Board, TypedChineseBecomesAText) {
  ClickButton("Zuz_WB_TextModeBtn");
  ClickButton("Zuz_WB_Weight_pen_width_4_Button");
  const QPoint at = board_->mapToGlobal(QPoint(200, 200));
  const Arrivals pressed(QEvent::MouseButtonRelease);
  display_.Click(at.x(), at.y());
  ASSERT_TRUE(pressed.Await());
  // Keys sent before the box has the focus would not reach it, so typing starts only when the box
  // exists, is focused and its window is shown.
  ASSERT_TRUE(WaitFor([&] {
    const auto boxes = board_->findChildren<QTextEdit*>();
    return board_->IsTexting() && !boxes.isEmpty() && boxes.first()->hasFocus() &&
           BaseLib::PlatformUtil::IsWindowVisiable({host_->internalWinId()});
  }));
  // Chinese arrives as an input method's commit, the rest as keys.
  QInputMethodEvent commit;
  commit.setCommitString("白板");
  // Delivered before the call returns, so the Chinese is in the box before the first key is sent.
  QApplication::sendEvent(QApplication::focusWidget(), &commit);
  display_.Type(" ok");
  QString typed;
  // The typed keys arrive one by one; the text is polled until it is complete.
  ASSERT_TRUE(WaitFor([&] {
    const auto boxes = board_->findChildren<QTextEdit*>();
    typed = boxes.isEmpty() ? QString() : boxes.first()->toPlainText();
    return typed == "白板 ok";
  })) << typed.toStdString();
  Shoot("board_text_editing");
  // A click elsewhere finishes the box and opens none with text.
  const QPoint away = board_->mapToGlobal(QPoint(600, 400));
  display_.Click(away.x(), away.y());
  ASSERT_TRUE(WaitFor([&] { return VisibleTypes().size() >= 1; }));
  Shoot("board_text");
  ClickButton("Zuz_WB_MouseModeBtn");
  // Exactly one element: the click elsewhere must not leave an empty text behind.
  ASSERT_EQ(VisibleTypes(), (QVector<unsigned>{WBoard::EOperationType_Text}));
  WBoardElements elements;
  board_->CurrentList()->GetPureDrawElemList(elements);
  QString text;
  qobject_cast<IWBoardText*>(elements.first().data())->GetText(text);
  EXPECT_EQ(text, "白板 ok");
  EXPECT_GT(DrawnPixels(Dump()), 100);
}

TEST_F(Board, HotKeysAndCommandsChooseTools) {
  const struct {
    const char* keys;
    int tool;
  } table[] = {{"alt+shift+q", TEID_Draw_Pen}, {"alt+shift+r", TEID_Rect_Pen}, {"alt+shift+e", TEID_Round_Pen},
               {"alt+shift+w", TEID_Text},     {"alt+shift+s", TEID_Eraser},   {"alt+shift+t", TEID_Arrow_Pen},
               {"alt+shift+a", TEID_Nothing}};
  Click(*content_);
  for (const auto& row : table) {
    // Waits for a release, because the presses of the modifiers come before that of the letter and
    // would end the wait too early.
    const Arrivals keys(QEvent::KeyRelease);
    display_.PressKey(row.keys);
    ASSERT_TRUE(keys.Await());
    test_support::ProcessEvents();
    EXPECT_EQ(toolbar_->GetCurElementID(), row.tool) << row.keys;
  }
  // The table ends on TEID_Nothing, so a hot key that still worked would show as a change to the
  // pen.
  toolbar_->SetHotKeyEnable(false);
  const Arrivals keys(QEvent::KeyRelease);
  display_.PressKey("alt+shift+q");
  ASSERT_TRUE(keys.Await());
  EXPECT_EQ(toolbar_->GetCurElementID(), TEID_Nothing);

  toolbar_->InvokeFunctionByCommand(InvoktionCommand_Rect);
  EXPECT_EQ(toolbar_->GetCurElementID(), TEID_Rect_Pen);
  Stroke({{100, 100}, {300, 300}});
  // The command clears at once, without the second click the button asks for.
  toolbar_->InvokeFunctionByCommand(InvoktionCommand_Clear);
  EXPECT_TRUE(VisibleTypes().isEmpty());
}

TEST_F(Board, TabletPenPressureAndEraserEnd) {
  toolbar_->SetCurSelElement(TEID_Draw_Pen, 0);
  // Sends the event directly to the board, which handles it before the call returns, so no waiting
  // is needed. A release carries no pressed button.
  const auto send = [&](QEvent::Type type, QPointF at, double pressure, QTabletEvent::PointerType pointer) {
    QTabletEvent event(type, at, board_->mapToGlobal(at.toPoint()), QTabletEvent::Stylus, pointer, pressure, 0, 0, 0, 0,
                       0, Qt::NoModifier, 1, type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(board_, &event);
  };
  send(QEvent::TabletPress, {100, 100}, 0.1, QTabletEvent::Pen);
  // Pressure climbs from 0.05 to 1 while x goes from 110 to 300.
  for (int i = 1; i <= 20; ++i) send(QEvent::TabletMove, {100.0 + 10 * i, 100}, 0.05 * i, QTabletEvent::Pen);
  send(QEvent::TabletRelease, {300, 100}, 0, QTabletEvent::Pen);
  ASSERT_EQ(VisibleTypes(), (QVector<unsigned>{WBoard::EOperationType_Curve}));
  WBoardElements elements;
  board_->CurrentList()->GetPureDrawElemList(elements);
  QVariantMap data;
  elements.first()->GetData(data);
  EXPECT_FALSE(data.value("Point").toString().isEmpty());

  // The eraser end of the pen takes the tool by itself and wipes the stroke.
  send(QEvent::TabletPress, {150, 90}, 0.5, QTabletEvent::Eraser);
  // Moves from above the stroke at y = 100 to just below it, so the path crosses it.
  send(QEvent::TabletMove, {150, 101}, 0.5, QTabletEvent::Eraser);
  send(QEvent::TabletRelease, {150, 101}, 0, QTabletEvent::Eraser);
  EXPECT_EQ(board_->GetCurSelElement(), TEID_Eraser);
  EXPECT_TRUE(VisibleTypes().isEmpty());
}

}  // namespace
