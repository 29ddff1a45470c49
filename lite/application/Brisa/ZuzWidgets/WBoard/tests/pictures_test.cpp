#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "tests/support/qt/application.h"

namespace {

struct Pen : IZuzWboardCallback {
  // Writes the tool through the pointer as well as returning it, so the caller has to pass a valid
  // one. The answer stays the pen even when a test picks another tool on the board.
  unsigned GetToolType(unsigned* current) override { return *current = Zuz::ZuzWboard::TEID_Draw_Pen; }
  void GetToolWeightAndColor(double* weight, QColor* color) override {
    *weight = steps * 0.3 / 480;
    *color = colour;
  }
  void SwitchTool(unsigned) override {}
  void OpenWhiteBoard(bool) override {}
  QString GetTextFont() override { return {}; }
  // The weight grows in steps of 0.3 / 480: 2 steps give 0.00125 and 6 give 0.00375.
  int steps = 2;
  QColor colour = Qt::red;
};

class Pictures : public testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartQtOffscreen(); }
  void SetUp() override {
    // The board needs its host before a tool is chosen, so that weight and colour can be asked
    // for. pen_ is declared before board_ and so is destroyed after it.
    board_.SetHost(&pen_);
    board_.resize(400, 300);
    board_.DoOperator(0, Zuz::ZuzWboard::TEID_Draw_Pen, 0);
  }
  // The local image is thrown away unread. The call matters for its effect on the board, whose own
  // canvas the tests read afterwards.
  void Paint() {
    QImage image(board_.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    board_.DumpWBoardDraw(painter, nullptr);
  }
  Pen pen_;
  CZuzWBoardCtrl board_;
};

// The cursor picture is expected at 38 pixels with its proportions kept. A file that fails to load
// gives a null image.
QImage Scaled(const char* file) {
  return QPixmap(file).scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
}

}  // namespace

TEST_F(Pictures, TheDrawingComesOutAloneOrOnItsBackground) {
  EXPECT_TRUE(board_.GetWboardTexture().isNull());  // nothing painted yet
  // A fully transparent background leaves the strokes alone in the texture, so an untouched pixel
  // has alpha 0.
  board_.SetWboardFrmBkgClr(QColor(255, 255, 255, 0));
  QPointF a(100, 100), b(200, 150), c(300, 200);
  board_.OnWBoardPaintStart(0, a, &board_, nullptr);
  // Painting between the start and the rest of the stroke makes the board continue a line that it
  // has already drawn in part.
  Paint();
  board_.OnWBoardPaintPath(0, b, &board_, nullptr);
  board_.OnWBoardPaintOver(0, c, &board_, nullptr);
  Paint();
  const QImage strokes = board_.GetWboardTexture().toImage();
  ASSERT_EQ(strokes.size(), QSize(400, 300));
  EXPECT_EQ(qAlpha(strokes.pixel(10, 10)), 0);
  EXPECT_GT(qAlpha(strokes.pixel(150, 125)), 0);
  // The bounds of what is drawn: each drawn vertex is the mean of the one before and the next input point, so the
  // line runs from (100, 100) through (150, 125) to (225, 162.5).
  const QRect drawn = board_.GetDrawedRectBoundary();
  EXPECT_NEAR(drawn.left(), 100, 2);
  EXPECT_NEAR(drawn.top(), 100, 2);
  // The right edge is 225 and not 300, because the line stops short of the last input point. The
  // tolerance of 2 leaves room for pen width and rounding.
  EXPECT_NEAR(drawn.right(), 225, 2);
  EXPECT_NEAR(drawn.bottom(), 162, 2);

  board_.SetWboardFrmBkgClr(QColor(40, 65, 55));
  // No paint comes in between, so the texture has to take up the new background when it is asked
  // for.
  const QImage onBoard = board_.GetWboardTexture().toImage();
  EXPECT_EQ(onBoard.pixelColor(10, 10), QColor(40, 65, 55));
}

TEST_F(Pictures, ARedrawDuringADragLeavesTheShapeOutOfTheCanvas) {
  board_.DoOperator(0, Zuz::ZuzWboard::TEID_Rect_Pen, 0);
  QPointF a(50, 50), b(150, 150), c(350, 250);
  board_.OnWBoardPaintStart(0, a, &board_, nullptr);
  board_.OnWBoardPaintPath(0, b, &board_, nullptr);
  // Throws away the cached drawing, so the next paint has to rebuild it in the middle of the drag.
  board_.InvalidCache();
  Paint();  // a full redraw while the rectangle is half drawn
  board_.OnWBoardPaintOver(0, c, &board_, nullptr);
  Paint();
  const QImage canvas = board_.GetLastPaintResult()->toImage();
  // The finished box runs from (50, 50) to (350, 250), so this point lies in its unfilled inside
  // and any paint here would be left over from the drag.
  EXPECT_EQ(qAlpha(canvas.pixel(150, 100)), 0);  // where the half-drawn right edge was
  EXPECT_GT(qAlpha(canvas.pixel(350, 150)), 0);
}

TEST_F(Pictures, ThePenCursorShowsTheColourAndSize) {
  // The file name holds the colour with blue first: red 0xFF0000 is 0x0000ff, and 0x009632 below
  // becomes 0x329600.
  const QImage red = Scaled(":/res/pic/common/PPT/Pens/pen_0x0000ff_1.cur");
  // Without this check two null images would compare equal and a cursor that failed to load would
  // pass.
  ASSERT_FALSE(red.isNull());
  EXPECT_EQ(board_.CreateOrReuseCustomCursorByCurrentPen()->pixmap().toImage(), red);
  pen_.colour = QColor(0xA400C6);  // no picture of its own
  pen_.steps = 6;
  // A colour with no picture falls back to black with suffix 1, even though the pen has 6 steps.
  // With a known colour, 6 steps pick suffix 3.
  EXPECT_EQ(board_.CreateOrReuseCustomCursorByCurrentPen()->pixmap().toImage(),
            Scaled(":/res/pic/common/PPT/Pens/pen_0x000000_1.cur"));
  pen_.colour = QColor(0x009632);
  EXPECT_EQ(board_.CreateOrReuseCustomCursorByCurrentPen()->pixmap().toImage(),
            Scaled(":/res/pic/common/PPT/Pens/pen_0x329600_3.cur"));
}

TEST_F(Pictures, AHostFrameTakesTheInputAndKeepsTheDrawingWhenClosed) {
  QWidget frame;
  frame.resize(400, 300);
  frame.setAutoFillBackground(true);
  frame.show();
  board_.StayPenContentOnFrameWhenClose(&frame);
  board_.OpenWBoard(false);
  board_.OpenWBoard(true);
  EXPECT_TRUE(board_.isHidden());  // the frame shows the drawing
  const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, frame.mapToGlobal(at.toPoint()), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack is fine and
    // its effect can be checked on the next line.
    QApplication::sendEvent(&frame, &event);
  };
  send(QEvent::MouseButtonPress, {50, 150}, Qt::LeftButton);
  // Many small moves keep the smoothed line close to the input, so the stroke surely passes (200,
  // 150), which is looked at below.
  for (int x = 60; x <= 350; x += 10) send(QEvent::MouseMove, QPointF(x, 150), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {350, 150}, Qt::NoButton);
  WBoardElements elements;
  board_.CurrentList()->GetPureDrawElemList(elements);
  ASSERT_EQ(elements.size(), 1);

  // Closed, the board lets input through and the frame still paints the stroke over its content.
  board_.OpenWBoard(false);
  send(QEvent::MouseButtonPress, {50, 250}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {300, 250}, Qt::NoButton);
  elements.clear();
  board_.CurrentList()->GetPureDrawElemList(elements);
  // Still one: the press and release at y = 250 reached the closed board's frame and added
  // nothing.
  EXPECT_EQ(elements.size(), 1);
  const QImage shown = frame.grab().toImage();
  // Red has to lead green by more than 50, which tells the stroke from a grey or white background
  // even where it is blended. The second point looked at is 50 pixels above the stroke.
  const auto reddish = [&](int x, int y) { return qRed(shown.pixel(x, y)) > qGreen(shown.pixel(x, y)) + 50; };
  EXPECT_TRUE(reddish(200, 150));
  EXPECT_FALSE(reddish(200, 100));
}

TEST_F(Pictures, HostCommandsOpenClearUndoAndAnnounce) {
  CZuzWBoardCtrl board;
  board.resize(400, 300);
  int changes = 0;
  QVector<QVariantMap> announced;
  QObject::connect(&board, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, [&](bool, bool) { ++changes; });
  QObject::connect(&board, &CZuzWBoardCtrl::Signal_WBoardPaintContent,
                   [&](const QVariantMap& map) { announced.append(map); });
  board.OpenWBoard(false);
  // Closing a board that is already closed sends no signal. The same goes for opening it twice, so
  // the count below is 1.
  EXPECT_EQ(changes, 0);
  board.DoOperator(0, Zuz::ZuzWboard::TEID_Rect_Pen, 1);  // opens with the triangle
  board.OpenWBoard(true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(board.IsOpenWBoard());

  QPointF a(10, 10), b(100, 100);
  board.OnWBoardPaintStart(0, a, &board, nullptr);
  // The stroke ends without a move in between, and this is enough to complete and announce a
  // shape.
  board.OnWBoardPaintOver(0, b, &board, nullptr);
  ASSERT_FALSE(announced.isEmpty());
  EXPECT_EQ(announced.last().value("PaintData").toMap().value("SubType").toString(), "1");

  board.DoOperator(2, Zuz::ZuzWboard::TEID_Draw_Pen, 0);  // clears the page, keeps the pen
  // A clear is announced like a drawing, as type 3 with an id of 0.
  EXPECT_EQ(announced.last().value("PaintData").toMap(), (QVariantMap{{"RemoveId", "0"}, {"Type", "3"}}));
  EXPECT_EQ(board.GetCurSelElement(), unsigned(Zuz::ZuzWboard::TEID_Draw_Pen));
  EXPECT_FALSE(board.IsDrawedContent());
  board.DoOperator(3, Zuz::ZuzWboard::TEID_Nothing, 0);  // undoes the clear and leaves the tool
  EXPECT_TRUE(board.IsDrawedContent());
  EXPECT_EQ(board.GetCurSelElement(), unsigned(Zuz::ZuzWboard::TEID_Nothing));

  // A page switch announces the new page whole at its next paint, empty as it is.
  board.SetCurrentPPTPage(7);
  QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  QSize size = board.size();
  // This signal carries the page as a list under PaintDataArr, where single strokes came one at a
  // time under PaintData.
  board.OnWBoardPaintContent(0, painter, size, nullptr);
  EXPECT_TRUE(announced.last().value("isRedraw").toBool());
  EXPECT_TRUE(announced.last().value("PaintDataArr").toList().isEmpty());

  // Clearing the whiteboard drops every page and leaves nothing to undo.
  board.ClearWhiteBoard();
  EXPECT_FALSE(board.IsDrawed());
  // Page 0 is where the shape was drawn, so going back shows that its history is gone and not just
  // hidden.
  board.SetCurrentPPTPage(0);
  EXPECT_FALSE(board.CurrentList()->CanRevocation());
}
