/*
 * Records a pen or mouse stroke, paints it, hit-tests it and converts it to and from its stored
 * form. Points are kept as fractions of the board's width and height, so a stroke fits a canvas of
 * any size. Drawing only appends points and asks the widget for a repaint; Paint does the actual
 * rendering and remembers the canvas size that IsPointOnElement measures in. Two flags tie the
 * copies together: one says that the map's packed points are behind the vector, the other that the
 * cached bounds are, and code that changes the points has to set both.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_curve.h"

#include <QPainter>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"
#include "lite/framework/edubase/edudebug/check.h"

using namespace WBoard;

namespace {

constexpr char kKeyPoint[] = "Point";
// Three little-endian 16-bit integers: x, y and pressure.
constexpr int kPointBytes = 6;
// Maps the range 0 to 1 onto a signed 16-bit integer, truncating: 0.5 is stored as 16383 and read
// back as about 0.49998.
constexpr double kPackScale = 32767;
// Pressure steps of the pen, and the most the width may change from one segment to the next, in pixels.
constexpr int kPressureLevels = 50;
constexpr double kMaxWidthStep = 0.4;
// A "Weight" above this is a pixel width times 100000, the same at every size.
constexpr double kPixelWeightFloor = 100000;
// Mouse pressure.
constexpr int kNoPressure = -1;

QPointF Scaled(const ZuzWboardPoints& p, const QSize& size) { return {p.x * size.width(), p.y * size.height()}; }

// The older form: "(x*10000,y*10000,pressure)" again and again.
void ParseTextPoints(const QString& text, QVector<ZuzWboardPoints>& points) {
  int at = 0;
  while (at < text.size() && text.at(at) == '(') {
    const int close = text.indexOf(')', at);
    if (close < 0) return;
    const QStringList fields = text.mid(at + 1, close - at - 1).split(',');
    bool okX = false, okY = false, okP = false;
    if (fields.size() != 3) return;
    const unsigned x = fields[0].toUInt(&okX), y = fields[1].toUInt(&okY);
    const int pressure = fields[2].toInt(&okP);
    if (!okX || !okY || !okP) return;
    points.append({x / 10000.0, y / 10000.0, pressure});
    at = close + 1;
  }
}

}  // namespace

// Width grows with pressure, at a fifth of the rate once g exceeds the base. For pressure 512 and
// base 4, the level is 25 and g is 7, so the width is 4 + 0.2 * 3 + 0.35 * 4 = 6. After a segment
// of width 5 that is held to 5.4, which keeps the stroke from jumping. Alpha is 5 * 127 capped at
// 205, plus 50, so 255; pressure 0 gives 50.
void Curve::GetCurvePenWidthAndAlpha(int pressure, double base, double prev, double& width, unsigned& alpha) {
  if (pressure == kNoPressure) {
    width = base;
    alpha = 255;
    return;
  }
  const int level = std::clamp(pressure, 0, 1024) * kPressureLevels / 1024;
  const double g = level * 3.5 * base / kPressureLevels;
  width = (g > base ? base + 0.2 * (g - base) : g) + 0.35 * base;
  // A previous width of -1 marks the first segment, which has nothing to be limited against.
  if (prev != -1) {
    if (prev - width > kMaxWidthStep)
      width = prev - kMaxWidthStep;
    else if (width - prev > kMaxWidthStep)
      width = prev + kMaxWidthStep;
  }
  alpha = std::min(5 * (255 * level / kPressureLevels), 205) + 50;
}

CWBoardCurve::CWBoardCurve() { m_pData = {{kKeyType, "0"}, {kKeyId, "0"}, {kKeyColor, "0"}, {kKeyWeight, "0"}}; }

bool CWBoardCurve::GetXml(QString& xml) {
  if (m_pData.isEmpty()) return true;
  QVariantMap map;
  GetData(map);
  return Util::QVariantDataToXml(map, xml, "Operation", {});
}

bool CWBoardCurve::SetData(const QVariantMap& data) {
  if (!Accepts(data)) return false;
  m_nId = Util::GetUInt(data, kKeyId);
  m_pData = data;
  SyncMenoryToQVariantMap(false);
  return true;
}

// The points are packed only when the map is asked for, not on each mouse move.
bool CWBoardCurve::GetData(QVariantMap& data) {
  if (m_bPointsDirty) SyncMenoryToQVariantMap(true);
  data = m_pData;
  return true;
}

// Truncates to whole units and keeps six significant digits as text. PenWidth and the hit test
// read that text, not m_dWeight.
bool CWBoardCurve::SetWeight(double weight) {
  m_dWeight = static_cast<quint32>(weight * kScaleUnits);
  m_pData.insert(kKeyWeight, QString::number(m_dWeight, 'g', 6));
  return true;
}

// The weight then counts as a fraction of basePixels instead of the canvas width: 0.005 with a
// base of 1000 gives 5 pixels on any canvas.
bool CWBoardCurve::SetFixWeight(double weight, unsigned basePixels) {
  m_bFixWeight = true;
  m_nFixWeightBase = basePixels;
  return SetWeight(weight);
}

// Passes on whether the point was taken, whereas PaintPath and PaintOver report success even for a
// repeated point.
bool CWBoardCurve::PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  m_nPaintState = 1;
  return OnDraw(pt, widget, info);
}

bool CWBoardCurve::PaintPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  m_nPaintState = 2;
  OnDraw(pt, widget, info);
  return true;
}

bool CWBoardCurve::PaintOver(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  m_nPaintState = 3;
  OnDraw(pt, widget, info);
  return true;
}

bool CWBoardCurve::PaintMouseTrackPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  return OnDraw(pt, widget, info);
}

// Refuses a point equal to the last one and a widget without area, which also keeps the divisions
// below from dividing by zero. A point at 200 pixels on a board 800 wide is stored as 0.25.
bool CWBoardCurve::OnDraw(QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  if (!widget || pt == m_ptLast) return false;
  const int W = widget->width(), H = widget->height();
  if (W < 1 || H < 1) return false;
  // A stroke measures its hits in the board it is drawn on until it is painted.
  if (!m_szLastPaint.isValid()) m_szLastPaint = widget->size();
  m_vecPoints.append(
      {static_cast<float>(pt.x() / W), static_cast<float>(pt.y() / H), info ? info->nPressure : kNoPressure});
  const int margin = static_cast<int>(m_dWeight / 10 + 5);
  double minX = pt.x(), maxX = pt.x(), minY = pt.y(), maxY = pt.y();
  // The box takes in up to four recent points, not just the new one, because Paint starts the
  // newest segment at a running average of the earlier points, which lies away from it.
  for (int i = std::max(0, int(m_vecPoints.size()) - 4); i < m_vecPoints.size(); ++i) {
    const QPointF p = Scaled(m_vecPoints[i], widget->size());
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
  }
  widget->update(QRect(QPoint(static_cast<int>(minX - margin), static_cast<int>(minY - margin)),
                       QPoint(static_cast<int>(maxX + margin), static_cast<int>(maxY + margin))));
  m_ptLast = pt;
  m_bPointsDirty = true;
  m_bBoundsDirty = true;
  return true;
}

// The box is in fractions of the board, like the points, and is worked out again only after they
// changed. An empty stroke gives a null rectangle.
const QRectF& CWBoardCurve::Bounds() {
  if (!m_bBoundsDirty) return m_bounds;
  m_bBoundsDirty = false;
  if (m_vecPoints.isEmpty()) return m_bounds = QRectF();
  double left = m_vecPoints.first().x, right = left, top = m_vecPoints.first().y, bottom = top;
  for (const ZuzWboardPoints& p : qAsConst(m_vecPoints)) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  return m_bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A stored weight of 250000 is 2.5 pixels on every canvas; one of 100000 or less is a fraction of
// the reference width.
float CWBoardCurve::PenWidth(const QSize& size) const {
  const double weight = m_pData.value(kKeyWeight).toString().toDouble();
  if (weight > kPixelWeightFloor) return static_cast<float>(weight / kPixelWeightFloor);
  const float reference = m_bFixWeight ? static_cast<float>(m_nFixWeightBase) : static_cast<float>(size.width());
  return static_cast<float>(weight) / kScaleUnits * reference;
}

bool CWBoardCurve::Paint(QPainter& painter, QSize& size) {
  m_szLastPaint = size;
  if (!Util::HasValue(m_pData, kKeyColor) || !Util::HasValue(m_pData, kKeyWeight)) return false;
  const float w = PenWidth(size);
  if (m_vecPoints.isEmpty()) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  QColor color = QColor::fromRgb(Util::GetUInt(m_pData, kKeyColor));
  QPointF v = Scaled(m_vecPoints.first(), size);
  double prev = -1;
  for (int i = 1; i < m_vecPoints.size(); ++i) {
    double width = 0;
    unsigned alpha = 255;
    Curve::GetCurvePenWidthAndAlpha(m_vecPoints[i].pressure, w, prev, width, alpha);
    prev = width;
    color.setAlpha(static_cast<int>(alpha));
    painter.setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Each segment ends halfway between the previous end and the next point, which smooths the
    // line: points at x 0, 10 and 20 give segments from 0 to 5 and from 5 to 12.5. Width and alpha
    // vary along the stroke, so each segment needs its own pen.
    const QPointF next = (v + Scaled(m_vecPoints[i], size)) / 2;
    painter.drawLine(v, next);
    v = next;
  }
  return true;
}

bool CWBoardCurve::IsPointOnElement(double x, double y) {
  if (!Util::HasValue(m_pData, kKeyColor) || !Util::HasValue(m_pData, kKeyWeight)) return false;
  if (m_vecPoints.isEmpty() || !m_szLastPaint.isValid()) return false;
  // Distances are taken in pixels, because a fraction of the width and the same fraction of the
  // height are different lengths on a board that is not square.
  const Util::Vector p{x * m_szLastPaint.width(), y * m_szLastPaint.height()};
  // At least 5 pixels of slack, plus twice the pixel width: a weight of 300000 gives 3 * 2 + 5 =
  // 11.
  const double tolerance = m_pData.value(kKeyWeight).toString().toDouble() / kPixelWeightFloor * 2 + 5;
  // Most strokes lie far from the eraser: their box says so without a look at each segment.
  const QRectF& box = Bounds();
  // The box is in fractions, so the tolerance is converted per axis: 11 pixels on a width of 1100
  // is 0.01.
  const double marginX = tolerance / m_szLastPaint.width(), marginY = tolerance / m_szLastPaint.height();
  if (x < box.left() - marginX || x > box.right() + marginX || y < box.top() - marginY || y > box.bottom() + marginY)
    return false;
  const auto pixel = [this](const ZuzWboardPoints& q) {
    return Util::Vector{q.x * m_szLastPaint.width(), q.y * m_szLastPaint.height()};
  };
  // A single point forms no segment, so the loop below would never find it.
  if (m_vecPoints.size() == 1) {
    const Util::Vector a = pixel(m_vecPoints.first());
    return std::hypot(p.x - a.x, p.y - a.y) <= tolerance;
  }
  for (int i = 1; i < m_vecPoints.size(); ++i)
    if (Util::PointToSegmentDis(p, pixel(m_vecPoints[i - 1]), pixel(m_vecPoints[i])) <= tolerance) return true;
  return false;
}

void CWBoardCurve::SyncMenoryToQVariantMap(bool toMap) {
  // After a copy in either direction the vector and the map agree.
  m_bPointsDirty = false;
  m_bBoundsDirty = true;
  if (toMap) {
    QByteArray packed(m_vecPoints.size() * kPointBytes, Qt::Uninitialized);
    char* out = packed.data();
    for (const ZuzWboardPoints& p : qAsConst(m_vecPoints)) {
      qToLittleEndian<qint16>(static_cast<qint16>(static_cast<int>(p.x * kPackScale)), out);
      qToLittleEndian<qint16>(static_cast<qint16>(static_cast<int>(p.y * kPackScale)), out + 2);
      qToLittleEndian<qint16>(static_cast<qint16>(p.pressure), out + 4);
      out += kPointBytes;
    }
    m_pData.insert(kKeyPoint, QString::fromLatin1(packed.toBase64()));
    return;
  }
  const QString text = m_pData.value(kKeyPoint).toString();
  // Base64 has no opening bracket, so the first character is enough to tell the two forms apart.
  if (text.startsWith('(')) return ParseTextPoints(text, m_vecPoints);
  const QByteArray packed = QByteArray::fromBase64(text.toLatin1());
  if (packed.size() < 2) return;
  m_vecPoints.reserve(m_vecPoints.size() + packed.size() / kPointBytes);
  // Bytes left over at the end that do not fill a point are ignored: 14 bytes give two points.
  for (int at = 0; at + kPointBytes <= packed.size(); at += kPointBytes) {
    const char* in = packed.constData() + at;
    m_vecPoints.append({static_cast<float>(qFromLittleEndian<qint16>(in) / float(kPackScale)),
                        static_cast<float>(qFromLittleEndian<qint16>(in + 2) / float(kPackScale)),
                        qFromLittleEndian<qint16>(in + 4)});
  }
}

// Goes from fractions to source pixels, adds the offset, scales, and divides by the target size.
// With x 0.5, widths 800 and 1600, offset 100 and scale 2, the result is (400 + 100) * 2 / 1600 =
// 0.625. The offset is thus in source pixels, and points that land outside the target are clamped
// to its edge.
bool CWBoardCurve::TranformData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX, double offsetY) {
  if (!ZUZ_CHECK_AS(AssertCheck, dst.width() && dst.height(), "szDstSize.width() && szDstSize.height()")) return false;
  for (ZuzWboardPoints& p : m_vecPoints) {
    p.x = std::clamp((p.x * src.width() + offsetX) * scaleX / dst.width(), 0.0, 1.0);
    p.y = std::clamp((p.y * src.height() + offsetY) * scaleY / dst.height(), 0.0, 1.0);
    // The mouse marker must stay untouched: -1 scaled by a half would truncate to 0 and turn the
    // stroke into the faintest pen stroke.
    if (p.pressure != kNoPressure) p.pressure = static_cast<int>(p.pressure * double(src.width()) / dst.width());
  }
  m_bPointsDirty = true;
  m_bBoundsDirty = true;
  const double weight = m_pData.value(kKeyWeight).toString().toDouble();
  // Dividing by kScaleUnits undoes what SetWeight multiplies in. Only the horizontal scale counts,
  // since a weight is relative to the width: going from 800 to 1600 at scale 2 leaves it
  // unchanged.
  return SetWeight(weight / kScaleUnits * src.width() / dst.width() * scaleX);
}
