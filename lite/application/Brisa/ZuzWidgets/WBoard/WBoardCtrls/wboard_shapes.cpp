/*
 * Draws, hit-tests, transforms and serialises whiteboard shapes that are defined by two points.
 * The state lives in the property map m_pData, which keeps points and weight relative to the
 * board, so a paint scales them to the size it is given. While drawing, PaintStart must come first
 * because it sets both points; PaintPath and PaintOver then move the end point through the virtual
 * UpdatePaintData, and SetEndPoint requests the repaint. Paint reads the map back through
 * GetDrawInfos and builds its pen with ShapePen, while hit tests compare in scale units. The arrow
 * and the ellipse override steps of this shared path.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_shapes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

using namespace WBoard;

namespace {

// Room around a shape that each repaint while drawing covers, in pixels.
constexpr double kInvalidateMargin = 30;
// A highlighted shape is drawn this much wider.
constexpr float kHighlightExtra = 8;
// Half the hit band of outlines in scale units, before half the weight is added.
constexpr unsigned kHitTolerance = 1000;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Both corner points belong to the QRect, so edges 0 and 10 give a width of 11 and the last pixel
// column is repainted too.
QRect RoundedRect(const QRectF& r) {
  const int left = Round(r.left()), top = Round(r.top());
  return QRect(QPoint(left, top), QPoint(Round(r.right()), Round(r.bottom())));
}

}  // namespace

template <class I, unsigned T>
CWBoardTwoPointShape<I, T>::CWBoardTwoPointShape() {
  // The points start as empty maps and get coordinates only from PaintStart, SetPoint or SetData.
  m_pData = {{kKeyType, QString::number(T)},
             {kKeyId, "0"},
             {kKeyColor, "0"},
             {kKeyWeight, "0"},
             {kKeySubType, "0"},
             {kKeyBeginPoint, QVariantMap()},
             {kKeyEndPoint, QVariantMap()}};
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::GetXml(QString& xml) {
  // An empty map counts as success and leaves xml as it was.
  if (m_pData.isEmpty()) return true;
  return Util::QVariantDataToXml(m_pData, xml, "Operation", {});
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetData(const QVariantMap& data) {
  // Rejected data leaves the shape unchanged. Accepted data replaces the whole map, so constructor
  // defaults for keys it lacks are gone.
  if (!this->Accepts(data)) return false;
  m_nId = Util::GetUInt(data, kKeyId);
  m_pData = data;
  // A point may arrive as a list instead of a map; it is unwrapped here so that later readers meet
  // a single form.
  for (const char* key : {kKeyBeginPoint, kKeyEndPoint})
    if (m_pData.value(key).type() == QVariant::List) Util::CompressOneElementArrayToData(m_pData, key);
  return true;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::GetData(QVariantMap& data) {
  data = m_pData;
  return true;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetSubType(unsigned subType) {
  m_pData.insert(kKeySubType, QString::number(subType));
  return true;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetWeight(double weight) {
  // The weight is a fraction of the reference width that CalFweight picks, stored as a whole
  // number of scale units with the rest cut off.
  m_pData.insert(kKeyWeight, QString::number(static_cast<quint32>(weight * kScaleUnits)));
  return true;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetFixWeight(double weight, unsigned basePixels) {
  // From here on the pen is measured against basePixels instead of the board width, so it keeps
  // its thickness when the board is resized: weight 0.01 with a base of 800 is 8 pixels on any
  // board.
  m_bFixWeight = true;
  m_nFixWeightBase = basePixels;
  return SetWeight(weight);
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo*) {
  // The begin point has to be set before the end point, because SetEndPoint computes the area to
  // repaint from both.
  m_nPaintState = 1;
  SetBeginPoint(pt, widget);
  return SetEndPoint(pt, widget);
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::PaintPath(QPointF& pt, QWidget* widget, PaintExtraInfo*) {
  m_nPaintState = 2;
  return UpdatePaintData(pt, widget);
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::PaintOver(QPointF& pt, QWidget* widget, PaintExtraInfo*) {
  // State 3 ends the drag before the repaint is requested, so whatever a shape paints only in
  // state 2 disappears with it.
  m_nPaintState = 3;
  return UpdatePaintData(pt, widget);
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetPoint(const char* name, QPointF& pt, QWidget* widget) {
  // The widget's size is what turns pixels into board-relative coordinates, so without a widget
  // nothing is stored.
  if (!widget) return false;
  m_pData.insert(name, Util::LocationMap(Util::PackPixelLocation(pt, widget->size())));
  return true;
}

// Stores the point and repaints everything the shape has covered so far. GetInvalidateRect is
// virtual, which lets a shape that paints beyond its two points ask for more room.
template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::SetEndPoint(QPointF& pt, QWidget* widget) {
  if (!SetPoint(kKeyEndPoint, pt, widget)) return false;
  QRectF covered;
  GetInvalidateRect(covered, widget->size());
  covered.adjust(-kInvalidateMargin, -kInvalidateMargin, kInvalidateMargin, kInvalidateMargin);
  // The area only grows. When a line dragged to x = 300 is pulled back to x = 200, the union still
  // reaches past 300 and the old stroke is erased.
  m_rcInvalidate = covered.united(m_rcInvalidate);
  widget->update(RoundedRect(m_rcInvalidate));
  if (T == EOperationType_Rect)
    ZUZ_LOG("CWBoardRect_Invalidate", "{}, {}, {}, {}", m_rcInvalidate.x(), m_rcInvalidate.y(), m_rcInvalidate.width(),
            m_rcInvalidate.height());
  return true;
}

template <class I, unsigned T>
float CWBoardTwoPointShape<I, T>::CalFweight(unsigned weight, const QSize& size) const {
  // With a weight of one hundredth of kScaleUnits, a board 1000 pixels wide gives a pen of 10
  // pixels; a fixed base of 800 gives 8 whatever the board.
  const float reference = m_bFixWeight ? static_cast<float>(m_nFixWeightBase) : static_cast<float>(size.width());
  return static_cast<float>(weight) / kScaleUnits * reference;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::GetDrawInfos(unsigned& color, unsigned& weight, const QSize& size, QPointF& begin,
                                              QPointF& end) {
  QPointF b, e;
  if (!Util::GetDrawData(m_pData, b, e, color, weight)) return false;
  // The stored coordinates are fractions of the board, so x scales with the width and y with the
  // height.
  begin = QPointF(b.x() * size.width(), b.y() * size.height());
  end = QPointF(e.x() * size.width(), e.y() * size.height());
  return true;
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::GetInvalidateRect(QRectF& out, const QSize& size) {
  unsigned color = 0, weight = 0;
  QPointF b, e;
  if (!GetDrawInfos(color, weight, size, b, e)) return false;
  // A full pen width is added on each side, though a stroke reaches out by only half of it. Points
  // (100, 50) and (40, 90) with t = 4 give x 36, y 46, width 68 and height 48, whichever point
  // came first.
  const double t = CalFweight(weight, size);
  out = QRectF(std::min(b.x(), e.x()) - t, std::min(b.y(), e.y()) - t, std::abs(e.x() - b.x()) + 2 * t,
               std::abs(e.y() - b.y()) + 2 * t);
  return true;
}

template <class I, unsigned T>
QPen CWBoardTwoPointShape<I, T>::ShapePen(unsigned color, float width, Qt::PenCapStyle cap,
                                          Qt::PenJoinStyle join) const {
  // Only the red, green and blue parts of the stored colour count; the stroke is opaque.
  QColor drawing = QColor::fromRgb(color);
  drawing.setAlpha(255);
  // Highlighting replaces the shape's colour with yellow and adds 4 pixels on either side of the
  // stroke.
  if (m_bHighlight) return QPen(QBrush(Qt::yellow), width + kHighlightExtra, Qt::SolidLine, cap, join);
  return QPen(QBrush(drawing), width, Qt::SolidLine, cap, join);
}

template <class I, unsigned T>
bool CWBoardTwoPointShape<I, T>::TranformData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX,
                                              double offsetY) {
  // Both sizes are divisors in the mapping, so a target without width or height is refused before
  // anything changes.
  if (!ZUZ_CHECK_AS(AssertCheck, dst.width() && dst.height(), "szDstSize.width() && szDstSize.height()")) return false;
  for (const char* key : {kKeyBeginPoint, kKeyEndPoint})
    Util::TransformPoint(m_pData, key, src, offsetX, scaleX, dst, offsetY, scaleY);
  const double weight = Util::GetUInt(m_pData, kKeyWeight) / double(kScaleUnits);
  // Keeps the pen's pixel width apart from scaleX: weight 0.01 on 1000 pixels is 10 pixels, and
  // moving to a width of 500 at scale 1 stores 0.02, again 10 pixels.
  return SetWeight(src.width() * weight / dst.width() * scaleX);
}

// The member bodies are in this source file, so other sources can link only against the
// instantiations listed here. A new shape needs its own line, with the same interface and number
// as in its class declaration.
template class CWBoardTwoPointShape<IWBoardArrow, 9>;
template class CWBoardTwoPointShape<IWBoardRect, 7>;
template class CWBoardTwoPointShape<IWBoardRound, 8>;

// ---- Arrow

bool CWBoardArrow::SetData(const QVariantMap& data) {
  if (!data.contains(kKeyId) || !Util::CheckType(data, EOperationType_Arrow)) return false;
  // Data without a sub-type keeps the current one, which is initially 0, the arrow with a head.
  if (data.contains(kKeySubType)) m_nSubType = Util::GetUInt(data, kKeySubType);
  return CWBoardTwoPointShape::SetData(data);
}

bool CWBoardArrow::SetSubType(unsigned subType) {
  // Two copies are kept in step: painting and the repaint area read m_nSubType, while GetXml and
  // GetData take the map.
  m_nSubType = subType;
  return CWBoardTwoPointShape::SetSubType(subType);
}

bool CWBoardArrow::GetInvalidateRect(QRectF& out, const QSize& size) {
  if (m_pData.isEmpty() || !CWBoardTwoPointShape::GetInvalidateRect(out, size)) return false;
  if (m_nSubType == 0) {
    // The head's wings stand 1.5 pen widths off the line, more than the base class allows for.
    // With a 4 pixel pen this adds 6 pixels to the 4 already there.
    const double head = 1.5 * CalFweight(Util::GetUInt(m_pData, kKeyWeight), size);
    out.adjust(-head, -head, head, head);
  }
  return true;
}

bool CWBoardArrow::Paint(QPainter& painter, QSize& size) {
  unsigned color = 0, weight = 0;
  QPointF b, e;
  if (!GetDrawInfos(color, weight, size, b, e)) return false;
  const float w = CalFweight(weight, size);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen = ShapePen(color, w, Qt::SquareCap, Qt::BevelJoin);
  // A highlighted line keeps the solid style and square caps, so even a dashed line shows an
  // unbroken yellow band.
  if (!m_bHighlight) {
    if (m_nSubType == 2) pen.setStyle(Qt::DashLine);
    if (m_nSubType == 0) pen.setCapStyle(Qt::FlatCap);
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Coinciding points have no direction, and the head below would divide by a length of zero, so a
  // dot is drawn instead.
  if (b == e) {  // QPointF compares fuzzily
    painter.drawPoint(b);
    return true;
  }
  painter.drawLine(b, e);
  if (m_nSubType == 0) {
    // u is the unit direction and n its perpendicular. For b = (0, 0), e = (100, 0) and w = 4 the
    // base lies at (88, 0), so the head has its tip at (100, 0) and its wings at (88, -6) and (88,
    // 6).
    const QPointF d = e - b;
    const QPointF u = d / std::hypot(d.x(), d.y());
    const QPointF base = e - 3 * w * u;
    const QPointF n(u.y(), -u.x());
    const QPointF head[] = {e, base + 1.5 * w * n, base - 1.5 * w * n};
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // The outline of the head is solid with sharp corners. The fill keeps the shape's own colour
    // even when the highlight pen is yellow.
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    QColor fill = QColor::fromRgb(color);
    fill.setAlpha(255);
    painter.setBrush(fill);
    painter.drawPolygon(head, 3, Qt::OddEvenFill);
    painter.setBrush(Qt::NoBrush);
  }
  return true;
}

bool CWBoardArrow::IsPointOnElement(double x, double y) {
  QPointF b, e;
  unsigned color = 0, weight = 0;
  if (!Util::GetDrawData(m_pData, b, e, color, weight)) {
    ZUZ_LOG("IsPointOnElement", "GetDrawRect Fail");
    return false;
  }
  const int X = static_cast<int>(x * kScaleUnits), Y = static_cast<int>(y * kScaleUnits);
  // With weight 200 the band reaches 600 units to each side of an edge, so thin lines can still be
  // picked.
  const int h = static_cast<int>((weight + kHitTolerance) / 2);
  const double bx = b.x() * kScaleUnits, by = b.y() * kScaleUnits, ex = e.x() * kScaleUnits, ey = e.y() * kScaleUnits;
  const int left = static_cast<int>(std::min(bx, ex)), right = static_cast<int>(std::max(bx, ex)) + 1;
  const int top = static_cast<int>(std::min(by, ey)), bottom = static_cast<int>(std::max(by, ey)) + 1;
  // The sides are tried first, then top and bottom, each extended by h past the corners. A level
  // line from (1000, 5000) to (9000, 5000) with h = 600 is hit at (3000, 5500), because 5500 is
  // within 600 of its top edge.
  const auto near = [h](int edge, int value) { return edge - h <= value && value <= edge + h; };
  if (near(left, X) || near(right, X)) return top - h <= Y && Y <= bottom + h;
  if (near(top, Y) || near(bottom, Y)) return left - h <= X && X <= right + h;
  return false;
}

// ---- Rectangle

bool CWBoardRect::SetSubType(unsigned subType) { return CWBoardTwoPointShape::SetSubType(subType); }

bool CWBoardRect::Paint(QPainter& painter, QSize& size) {
  unsigned color = 0, weight = 0;
  QPointF b, e;
  if (!ZUZ_CHECK_AS(AssertCheck, GetDrawInfos(color, weight, size, b, e),
                    "WBoard::Util::GetDrawData(m_pData, fX, fY, dwColor, dwWeight)"))
    return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(ShapePen(color, CalFweight(weight, size), Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  const int bx = static_cast<int>(b.x()), by = static_cast<int>(b.y());
  const int ex = static_cast<int>(e.x()), ey = static_cast<int>(e.y());
  // The sub-type is read from the map because the shared SetSubType writes only there and leaves
  // m_nSubType alone. An unknown value draws nothing but still reports success.
  switch (Util::GetUInt(m_pData, kKeySubType)) {
    case 0: {
      const QPoint corners[] = {{bx, by}, {bx, ey}, {ex, ey}, {ex, by}};
      painter.drawPolygon(corners, 4, Qt::OddEvenFill);
      break;
    }
    case 1: {
      // The apex sits midway on the begin point's row: begin (10, 20) and end (50, 80) give (10,
      // 80), (50, 80) and (30, 20). Dragging upwards turns the triangle over.
      const QPoint corners[] = {{bx, ey}, {ex, ey}, {(bx + ex) / 2, by}};
      painter.drawPolygon(corners, 3, Qt::OddEvenFill);
      break;
    }
    default:
      break;
  }
  return true;
}

bool CWBoardRect::IsPointOnElement(double x, double y) {
  QPointF b, e;
  unsigned color = 0, weight = 0;
  if (!ZUZ_CHECK_AS(AssertCheck, Util::GetDrawData(m_pData, b, e, color, weight),
                    "WBoard::Util::GetDrawData(m_pData, fX, fY, dwColor, dwWeight)")) {
    ZUZ_LOG("IsPointOnElement", "GetDrawRect Fail");
    return false;
  }
  const auto X = static_cast<long long>(x * kScaleUnits), Y = static_cast<long long>(y * kScaleUnits);
  const double bx = b.x() * kScaleUnits, by = b.y() * kScaleUnits, ex = e.x() * kScaleUnits, ey = e.y() * kScaleUnits;
  // A signed copy lets the lower bound drop below zero for a shape at the board's edge; unsigned
  // arithmetic would wrap.
  const long long w = weight;
  // The whole box counts, inside included, and the triangle uses its box as well. With x from 1000
  // to 5000 and weight 200, X hits from 801 to 5199.
  return static_cast<long long>(std::min(bx, ex)) - w < X && X < static_cast<long long>(std::max(bx, ex)) + w &&
         static_cast<long long>(std::min(by, ey)) - w < Y && Y < static_cast<long long>(std::max(by, ey)) + w;
}

// ---- Ellipse

CWBoardRound::CWBoardRound() { m_pData.remove(kKeySubType); }

bool CWBoardRound::PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  // The press point is kept in pixels because UpdatePaintData derives both corners from it on
  // every move.
  m_ptStart = pt;
  return CWBoardTwoPointShape::PaintStart(pt, widget, info);
}

bool CWBoardRound::UpdatePaintData(QPointF& pt, QWidget* widget) {
  // The key is read anew on each move, so the user can switch between ellipse and circle in
  // mid-drag. The begin point is rewritten here since circle mode may have moved it.
  if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
    SetBeginPoint(m_ptStart, widget);
    return SetEndPoint(pt, widget);
  }
  // Press (100, 100) and pointer (130, 140) give r = 50 and the box (50, 50) to (150, 150). The
  // corners are clamped to the widget, so near an edge the box is cut short and the circle becomes
  // an ellipse: a press at x = 20 gives 0 to 70.
  const QPointF d = pt - m_ptStart;
  const double r = std::hypot(d.x(), d.y());
  QPointF begin(std::max(0.0, m_ptStart.x() - r), std::max(0.0, m_ptStart.y() - r));
  SetBeginPoint(begin, widget);
  QPointF end = m_ptStart + QPointF(r, r);
  if (widget) end = QPointF(std::min(end.x(), double(widget->width())), std::min(end.y(), double(widget->height())));
  return SetEndPoint(end, widget);
}

bool CWBoardRound::GetDrawRect(QRectF& rect, unsigned& color, unsigned& weight, const QSize& size) {
  QPointF b, e;
  if (!GetDrawInfos(color, weight, size, b, e)) return false;
  // The corners are sorted so that the box has no negative size when the drag went left or up.
  rect = QRectF(std::min(b.x(), e.x()), std::min(b.y(), e.y()), std::abs(e.x() - b.x()), std::abs(e.y() - b.y()));
  return true;
}

bool CWBoardRound::Paint(QPainter& painter, QSize& size) {
  QRectF box;
  unsigned color = 0, weight = 0;
  if (!GetDrawRect(box, color, weight, size)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen = ShapePen(color, CalFweight(weight, size), Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(box);
  // The centre is marked only during a drag: PaintPath sets state 2, and PaintOver leaves it for
  // 3.
  if (m_nPaintState == 2) {
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(pen.color());
    const QPointF c = box.center();
    painter.drawEllipse(QRectF(c.x() - 2, c.y() - 2, 4, 4));
    painter.setBrush(Qt::NoBrush);
  }
  return true;
}

bool CWBoardRound::IsPointOnElement(double x, double y) {
  QPointF b, e;
  unsigned color = 0, weight = 0;
  if (!Util::GetDrawData(m_pData, b, e, color, weight)) {
    ZUZ_LOG("IsPointOnElement", "GetDrawRect Fail");
    return false;
  }
  const double bx = b.x() * kScaleUnits, by = b.y() * kScaleUnits, ex = e.x() * kScaleUnits, ey = e.y() * kScaleUnits;
  const double ax = std::abs(bx - ex) / 2, ay = std::abs(by - ey) / 2;
  const double cx = std::min(bx, ex) + ax, cy = std::min(by, ey) + ay;
  const int h = static_cast<int>((weight + kHitTolerance) / 2);
  // Offsets are taken from the centre, so the outer and inner ellipse equations share them.
  const auto dx = static_cast<float>(static_cast<int>(x * kScaleUnits - cx));
  const auto dy = static_cast<float>(static_cast<int>(y * kScaleUnits - cy));
  const auto ox = static_cast<float>(static_cast<int>(ax + h)), oy = static_cast<float>(static_cast<int>(ay + h));
  // The inner axes stay at 1 or more, since a shape smaller than the band would otherwise give a
  // zero or negative divisor.
  const auto ix = static_cast<float>(static_cast<int>(std::max(1.0, ax - h)));
  const auto iy = static_cast<float>(static_cast<int>(std::max(1.0, ay - h)));
  // Inside the outer ellipse and not inside the inner one. Half axes of 5000 with weight 200 make
  // h = 600: a point 5000 right of the centre gives about 0.80 and 1.29, a hit, while the centre
  // gives 0 for both and misses.
  return dx * dx / (ox * ox) + dy * dy / (oy * oy) <= 1.0f && dx * dx / (ix * ix) + dy * dy / (iy * iy) >= 1.0f;
}
