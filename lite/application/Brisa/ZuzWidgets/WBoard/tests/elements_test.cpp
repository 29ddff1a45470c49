/*
 * Drives single whiteboard elements without a window or a list of operations and checks what they
 * store, what they paint and where they can be hit. An element is filled either by a drag
 * (PaintStart, PaintPath, PaintOver) in pixels of a board widget, or by SetData from a map of
 * strings. Stored positions are fractions of the board, which is 1000 by 500 here, so one pixel is
 * 0.001 across and 0.002 down. Painting is checked by comparing transparent images, either with a
 * QPainter reference or with a blank one.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QtEndian>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_curve.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_shapes.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "tests/support/qt/application.h"

namespace {

class Elements : public testing::Test {
 protected:
  // The application has to exist before any QWidget does, and board_ is built with the fixture, so
  // Qt is started once for the suite ahead of the first test.
  static void SetUpTestSuite() { test_support::StartQtOffscreen(); }
  void SetUp() override { board_.resize(1000, 500); }
  QWidget board_;
};

// Plays a whole gesture with a single move, which already lands on the end point, so release
// repeats that position. The null argument means no pen data comes with the input.
template <class Shape>
void Drag(Shape& shape, QWidget& board, QPointF from, QPointF to) {
  shape.PaintStart(from, &board, nullptr);
  shape.PaintPath(to, &board, nullptr);
  shape.PaintOver(to, &board, nullptr);
}

// Compares opacity only, so a wrong colour goes unnoticed. A pixel counts when its alpha differs
// by more than 96 of 255, which lets slight antialiasing differences pass. Image b must be at
// least as large as a, as the loops run over the size of a.
int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) different += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 96;
  return different;
}

// A new QImage holds uninitialised pixels, so it has to be filled before anything is painted on it
// or compared with it.
QImage Blank(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

TEST_F(Elements, CurvePacksItsPointsAndReadsTheOlderText) {
  CWBoardCurve curve;
  // The older text gives positions in ten-thousandths, so 6000 reads back as 0.6. The malformed
  // third group is dropped and the two points before it stay.
  curve.SetData(
      {{"Type", "0"}, {"Id", "1"}, {"Color", "0"}, {"Weight", "96"}, {"Point", "(5000,2500,-1)(6000,2500,-1)(x)"}});
  ASSERT_EQ(curve.Points().size(), 2);
  EXPECT_DOUBLE_EQ(curve.Points()[1].x, 0.6);
  EXPECT_EQ(curve.Points()[1].pressure, -1);

  CWBoardCurve drawn;
  QPointF a(500, 125), b(500, 125), c(600, 250);
  PaintExtraInfo half{512, 1};
  drawn.PaintStart(a, &board_, &half);
  drawn.PaintPath(b, &board_, &half);  // the same pixel again adds nothing
  drawn.PaintOver(c, &board_, nullptr);
  ASSERT_EQ(drawn.Points().size(), 2);
  QVariantMap data;
  drawn.GetData(data);
  // Each point packs into three little-endian 16-bit numbers, x, y and pressure, so two points
  // take 12 bytes.
  const QByteArray bytes = QByteArray::fromBase64(data.value("Point").toString().toLatin1());
  ASSERT_EQ(bytes.size(), 12);
  // x is 500 / 1000 = 0.5 and y is 125 / 500 = 0.25. Of 32767 these are 16383.5 and 8191.75, and
  // the fraction is cut off.
  EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData()), 16383);
  EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 2), 8191);
  EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 4), 512);
  // The last point came with no pen data, so its pressure is stored as -1.
  EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 10), -1);

  // A weight is stored multiplied by 32000 and written with six significant digits, so 1234567
  // comes out rounded and in exponent form.
  drawn.SetWeight(1234567 / 32000.0);
  drawn.GetData(data);
  EXPECT_EQ(data.value("Weight").toString(), "1.23457e+06");
}

TEST_F(Elements, PenPressureShapesWidthAndOpacityInSmallSteps) {
  double width = 0;
  unsigned alpha = 0;
  // Pressure -1 stands for no pressure: the width of 4 stays as given and the stroke is opaque.
  WBoard::Curve::GetCurvePenWidthAndAlpha(-1, 4, -1, width, alpha);
  EXPECT_EQ(std::pair(width, alpha), std::pair(4.0, 255u));
  WBoard::Curve::GetCurvePenWidthAndAlpha(1024, 4, -1, width, alpha);
  EXPECT_DOUBLE_EQ(width, 1.85 * 4);
  WBoard::Curve::GetCurvePenWidthAndAlpha(512, 4, -1, width, alpha);
  EXPECT_DOUBLE_EQ(width, 1.5 * 4);
  WBoard::Curve::GetCurvePenWidthAndAlpha(0, 4, -1, width, alpha);
  EXPECT_EQ(std::pair(width, alpha), std::pair(0.35 * 4, 50u));
  // With 1.4 as the third argument the width moves only 0.4, to 1.8, instead of jumping to the 7.4
  // that full pressure gives when that argument is -1.
  WBoard::Curve::GetCurvePenWidthAndAlpha(1024, 4, 1.4, width, alpha);
  EXPECT_DOUBLE_EQ(width, 1.8);
  // Opacity climbs much faster than pressure: 164 of 1024 already gives 250 of 255.
  WBoard::Curve::GetCurvePenWidthAndAlpha(164, 4, -1, width, alpha);
  EXPECT_EQ(alpha, 250u);
}

TEST_F(Elements, CurveIsHitNearItsSegments) {
  CWBoardCurve curve;
  curve.SetColor(Qt::red);
  curve.SetWeight(0.00125);
  QPointF a(100, 100), b(300, 100);
  Drag(curve, board_, a, b);
  EXPECT_TRUE(curve.IsPointOnElement(0.2, 0.205));   // 2.5 pixels below
  EXPECT_FALSE(curve.IsPointOnElement(0.2, 0.215));  // 7.5 pixels below
  CWBoardCurve single;
  // One point at the middle of the board, in the older text form and with zero weight. It paints
  // nothing and Paint still reports success, yet a hit 4 pixels to its right counts.
  single.SetData({{"Type", "0"}, {"Id", "1"}, {"Color", "0"}, {"Weight", "0"}, {"Point", "(5000,5000,-1)"}});
  QImage image = Blank(board_.size());
  QPainter painter(&image);
  QSize size = board_.size();
  EXPECT_TRUE(single.Paint(painter, size));
  painter.end();
  EXPECT_EQ(DifferentPixels(image, Blank(size)), 0);  // a single point draws nothing
  EXPECT_TRUE(single.IsPointOnElement(0.504, 0.5));
}

TEST_F(Elements, ShapesPaintAsThePainterDrawsThem) {
  QSize size = board_.size();
  // QColor built from a plain number ignores the top byte and is opaque, so this blue needs no
  // alpha.
  const QColor blue(0x005DD6);
  // A shape of that class and sub-type dragged from (100, 100) to (400, 300) in blue.
  const auto dragged = [&](auto* shape, unsigned subType) {
    shape->SetSubType(subType);
    shape->SetColor(blue);
    shape->SetWeight(0.003);
    Drag(*shape, board_, {100, 100}, {400, 300});
    // The raw pointer from new is handed to the element pointer here, so each case gets a fresh
    // shape of its own.
    return WBoardElementPtr(shape);
  };
  const auto pen = [&](QPainter& p, Qt::PenStyle style, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    // Weight is a fraction of the board width: 0.003 * 1000 gives a pen 3 pixels wide.
    p.setPen(QPen(blue, 0.003f * size.width(), style, cap, join));
  };
  struct Case {
    const char* name;
    std::function<WBoardElementPtr()> make;
    std::function<void(QPainter&)> expected;
  };
  const Case cases[] = {
      {"rectangle", [&] { return dragged(new CWBoardRect, 0); },
       [&](QPainter& p) {
         pen(p, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
         const QPoint corners[] = {{100, 100}, {100, 300}, {400, 300}, {400, 100}};
         p.drawPolygon(corners, 4);
       }},
      {"triangle", [&] { return dragged(new CWBoardRect, 1); },
       [&](QPainter& p) {
         pen(p, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
         // Sub-type 1 puts the triangle's base on the bottom of the dragged box and its tip at the
         // middle of the top, x = (100 + 400) / 2 = 250.
         const QPoint corners[] = {{100, 300}, {400, 300}, {250, 100}};
         p.drawPolygon(corners, 3);
       }},
      {"ellipse", [&] { return dragged(new CWBoardRound, 0); },
       [&](QPainter& p) {
         pen(p, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
         p.drawEllipse(QRectF(100, 100, 300, 200));
       }},
      {"dashed line", [&] { return dragged(new CWBoardArrow, 2); },
       [&](QPainter& p) {
         pen(p, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
         p.drawLine(QPointF(100, 100), QPointF(400, 300));
       }},
  };
  for (const Case& c : cases) {
    const WBoardElementPtr element = c.make();
    QImage drawn = Blank(size), expected = Blank(size);
    {
      QPainter painter(&drawn);
      ASSERT_TRUE(element->Paint(painter, size)) << c.name;
      QPainter reference(&expected);
      // Only the reference gets this hint from the test. The element is handed a plain painter and
      // has to set up its own.
      reference.setRenderHint(QPainter::Antialiasing);
      c.expected(reference);
    }
    // Up to 40 pixels may differ at the edges. The next check demands more than 300 painted
    // pixels, so two empty images cannot pass as equal.
    EXPECT_LE(DifferentPixels(drawn, expected), 40) << c.name;
    EXPECT_GT(DifferentPixels(drawn, Blank(size)), 300) << c.name;
  }
}

TEST_F(Elements, ShapeHitTestsFollowTheirOutlines) {
  CWBoardArrow arrow;
  Drag(arrow, board_, {100, 100}, {400, 300});
  // The drag covers 0.1 to 0.4 across and 0.2 to 0.6 down, so (0.25, 0.4) is the centre of the box
  // in all three cases.
  EXPECT_FALSE(arrow.IsPointOnElement(0.25, 0.4));  // the middle of its diagonal
  EXPECT_TRUE(arrow.IsPointOnElement(0.1, 0.4));    // its box's left edge

  CWBoardRound circle;
  Drag(circle, board_, {100, 100}, {400, 300});
  EXPECT_TRUE(circle.IsPointOnElement(0.1, 0.4));
  // The ellipse is hit on its outline and not at its centre, while the rectangle below is also hit
  // inside.
  EXPECT_FALSE(circle.IsPointOnElement(0.25, 0.4));

  CWBoardRect rect;
  Drag(rect, board_, {100, 100}, {400, 300});
  EXPECT_TRUE(rect.IsPointOnElement(0.25, 0.4));
  EXPECT_FALSE(rect.IsPointOnElement(0.5, 0.4));
  EXPECT_FALSE(rect.SetData({{"Id", "1"}, {"Type", "9"}}));
  // A size with zero width is refused.
  EXPECT_FALSE(rect.TranformData({1000, 500}, {0, 500}, 1, 1, 0, 0));
}

TEST_F(Elements, AFixedWeightStaysAtEverySize) {
  CWBoardArrow line;
  line.SetFixWeight(0.003, 1280);
  line.SetWeight(0.003);
  // The fixed weight wins over the later SetWeight and ignores the board size: 0.003 * 1280 =
  // 3.84. Without it the width follows the board, 96 / 32000 * 640 = 1.92.
  EXPECT_FLOAT_EQ(line.CalFweight(96, {640, 360}), 3.84f);
  CWBoardRect rect;
  rect.SetWeight(0.003);
  EXPECT_FLOAT_EQ(rect.CalFweight(96, {640, 360}), 1.92f);
}

TEST_F(Elements, TextKeepsItsBoxAndStaysWithinTheBoard) {
  CWBoardText text;
  // A location has to lie within the board, and 1.2 is past its right edge.
  EXPECT_FALSE(text.SetLocation(1.2f, 0.5f));
  QVariantMap data{{"Type", "1"},
                   {"Id", "3"},
                   {"Color", QString::number(QColor(Qt::black).rgba())},
                   {"Weight", "4000000"},
                   {"Version", "1"},
                   {"Location", QString::number(WBoard::Util::PackLocation(0.1f, 0.1f))},
                   {"Text", "中文 text"},
                   {"Font", ""},
                   {"BoxA", "0"},
                   {"BoxB", QString::number((3200u << 16) | 3200u)}};
  ASSERT_TRUE(text.SetData(data));
  QImage image = Blank(board_.size());
  QPainter painter(&image);
  QSize size = board_.size();
  EXPECT_TRUE(text.Paint(painter, size));  // a huge stored weight shrinks into the box
  painter.end();
  EXPECT_GT(DifferentPixels(image, Blank(size)), 20);

  QRect before;
  text.GetBox(before);
  ASSERT_TRUE(text.TranformData({1000, 500}, {500, 250}, 1, 1, 0, 0));
  QRect after;
  text.GetBox(after);
  // The second size is half the first, yet the box is not halved: it grows by one pixel each way.
  EXPECT_EQ(after.width(), before.width() + 1);
  EXPECT_EQ(after.height(), before.height() + 1);

  QVariantMap later = data;
  later.insert("Version", "2");
  CWBoardText future;
  // Text with version 2 is kept but not drawn. Paint still returns true, and the version goes back
  // out in the XML, so saving does not lose it.
  future.SetData(later);
  QImage untouched = Blank(board_.size());
  QPainter other(&untouched);
  EXPECT_TRUE(future.Paint(other, size));
  other.end();
  EXPECT_EQ(DifferentPixels(untouched, Blank(size)), 0);
  QString xml;
  future.GetXml(xml);
  EXPECT_TRUE(xml.contains("Version=\"2\""));
}
