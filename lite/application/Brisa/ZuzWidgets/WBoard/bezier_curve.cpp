#include "lite/application/Brisa/ZuzWidgets/WBoard/bezier_curve.h"

#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kMinPressure = 0.1;
constexpr qreal kDefaultPressure = 0.5;
// The smallest tolerance the thinning takes, so that it always ends.
constexpr double kMinTolerance = 1e-9;
constexpr int kDistanceSamples = 24;
constexpr qreal kSingleSegmentOffset = 0.15;
constexpr qreal kCapLength = 1.8;

QPointF Perpendicular(QPointF v) {
  BezierCurve::normalise(v);
  return {-v.y(), v.x()};
}

QPointF Mid(const QPointF& a, const QPointF& b) { return (a + b) / 2; }

}  // namespace

qreal BezierCurve::mLength(const QPointF& v) {
  const qreal sum = std::abs(v.x()) + std::abs(v.y());
  return sum == 0 ? 1 : sum;
}

qreal BezierCurve::eLength(const QPointF& v) { return std::hypot(v.x(), v.y()); }

void BezierCurve::normalise(QPointF& v) {
  const qreal length = eLength(v);
  if (length > 1e-6) v /= length;
}

BezierCurve::BezierCurve(const QList<QPointF>& points, bool smooth) {
  QList<qreal> pressures;
  for (int i = 0; i < points.size(); ++i) pressures << kDefaultPressure;
  createCurve(points, pressures, smooth);
}

BezierCurve::BezierCurve(const QList<QPointF>& points, const QList<qreal>& pressures, double tolerance, bool smooth) {
  if (points.isEmpty()) return;
  QList<bool> keep;
  for (int i = 0; i < points.size(); ++i) keep << (i == 0 || i == points.size() - 1);
  simplify(std::max(tolerance, kMinTolerance), points, 0, points.size() - 1, keep);
  QList<QPointF> kept;
  QList<qreal> keptPressures;
  for (int i = 0; i < points.size(); ++i) {
    if (!keep[i]) continue;
    kept << points[i];
    keptPressures << (i < pressures.size() ? std::max(pressures[i], kMinPressure) : kDefaultPressure);
  }
  createCurve(kept, keptPressures, smooth);
}

void BezierCurve::simplify(double tolerance, const QList<QPointF>& points, int j, int k, QList<bool>& keep) {
  tolerance = std::max(tolerance, kMinTolerance);
  while (j + 1 < k) {
    int winner = j;
    double best = 0;
    const QPointF v = points[j] - points[k];
    const double chord = QPointF::dotProduct(v, v);
    for (int i = j + 1; i <= k - 2; ++i) {
      double distance = 0;
      if (chord > 0) {
        const QPointF d = points[i] - points[j];
        const double along = QPointF::dotProduct(d, v);
        distance = std::sqrt(std::max(0.0, QPointF::dotProduct(d, d) - along * along / chord));
      }
      if (distance >= best) {
        best = distance;
        winner = i;
      }
    }
    if (best < tolerance) return;
    keep[winner] = true;
    simplify(tolerance, points, j, winner, keep);
    j = winner;
  }
}

void BezierCurve::createCurve(const QList<QPointF>& points, const QList<qreal>& pressures, bool smooth) {
  m_c1.clear(), m_c2.clear(), m_vertex.clear(), m_pressure.clear(), m_selected.clear();
  if (points.isEmpty()) return;
  m_origin = points.first();
  m_pressure << static_cast<float>(pressures.value(0, kDefaultPressure));
  m_selected << false;
  for (int i = 1; i < points.size(); ++i) {
    m_c1 << points[i];
    m_c2 << points[i];
    m_vertex << points[i];
    m_pressure << static_cast<float>(pressures.value(i, kDefaultPressure));
    m_selected << false;
  }
  if (smooth) smoothCurve();
  m_feather = 0;
}

void BezierCurve::smoothCurve() {
  const int n = m_vertex.size();
  if (n < 2) return;
  QPointF outgoing;
  for (int k = 0; k <= n - 2; ++k) {
    const QPointF previous = StartOf(k), point = m_vertex[k], next = m_vertex[k + 1];
    const qreal l1 = mLength(point - previous), l2 = mLength(point - next);
    QPointF incoming;
    if (QPointF::dotProduct(point - next, point - previous) < 0) {
      const QPointF tangent = 0.4 * (next - previous);
      incoming = point - tangent * l1 / (l1 + l2);
      const QPointF out = point + tangent * l2 / (l1 + l2);
      m_c2[k] = incoming;
      m_c1[k] = k == 0 ? Mid(point, incoming) : outgoing;
      outgoing = out;
    } else {
      incoming = 0.6 * point + 0.4 * previous;
      m_c2[k] = incoming;
      m_c1[k] = k == 0 ? Mid(point, incoming) : outgoing;
      outgoing = 0.6 * point + 0.4 * next;
    }
  }
  if (n >= 3) {
    m_c1[n - 1] = outgoing;
    m_c2[n - 1] = Mid(m_vertex[n - 1], outgoing);
  }
}

void BezierCurve::setOrigin(const QPointF& point) { m_origin = point; }

void BezierCurve::setOrigin(const QPointF& point, qreal pressure, bool selected) {
  m_origin = point;
  if (m_pressure.isEmpty()) m_pressure << 0, m_selected << false;
  m_pressure[0] = static_cast<float>(pressure);
  m_selected[0] = selected;
}

void BezierCurve::setC1(int index, const QPointF& point) {
  if (index < 0 || index >= m_c1.size()) return void(qDebug() << "BezierCurve::setC1! index out of bounds:" << index);
  m_c1[index] = point;
}

void BezierCurve::setC2(int index, const QPointF& point) {
  if (index < 0 || index >= m_c2.size()) return void(qDebug() << "BezierCurve::setC2! index out of bounds:" << index);
  m_c2[index] = point;
}

void BezierCurve::setVertex(int index, const QPointF& point) {
  if (index == -1) return setOrigin(point);
  if (index < 0 || index >= m_vertex.size())
    return void(qDebug() << "BezierCurve::setVertex! index out of bounds:" << index);
  m_vertex[index] = point;
}

void BezierCurve::setLastVertex(const QPointF& point) {
  if (m_vertex.isEmpty()) return void(qDebug() << "BezierCurve::setLastVertex! curve has less than 2 vertices");
  m_vertex.last() = point;
}

void BezierCurve::setSelected(int vertex, bool selected) {
  if (vertex + 1 >= 0 && vertex + 1 < m_selected.size()) m_selected[vertex + 1] = selected;
}

void BezierCurve::appendCubic(const QPointF& c1, const QPointF& c2, const QPointF& vertex, qreal pressure) {
  if (m_pressure.isEmpty()) m_pressure << kDefaultPressure, m_selected << false;
  m_c1 << c1;
  m_c2 << c2;
  m_vertex << vertex;
  m_pressure << static_cast<float>(pressure);
  m_selected << false;
}

void BezierCurve::addPoint(int segment, const QPointF& point) {
  if (segment < 0 || segment >= m_vertex.size()) return void(qDebug() << "Error BezierCurve::addPoint(int, QPointF)");
  const QPointF start = StartOf(segment), end = m_vertex[segment];
  const QPointF t = 0.2 * (end - start);
  const bool selected = m_selected[segment] && m_selected[segment + 1];
  m_c1.insert(segment, Mid(start, m_c1[segment]));
  m_c2.insert(segment, point - t);
  m_vertex.insert(segment, point);
  m_pressure.insert(segment + 1, m_pressure[segment]);
  m_selected.insert(segment + 1, selected);
  m_c1[segment + 1] = point + t;
  m_c2[segment + 1] = Mid(m_c2[segment + 1], end);
}

void BezierCurve::addPoint(int segment, qreal t) {
  if (segment < 0 || segment >= m_vertex.size()) return void(qDebug() << "Error BezierCurve::addPoint(int, qreal)");
  const QPointF s = StartOf(segment), c1 = m_c1[segment], c2 = m_c2[segment], b = m_vertex[segment];
  const QPointF q0 = (1 - t) * s + t * c1, q1 = (1 - t) * c1 + t * c2, q2 = (1 - t) * c2 + t * b;
  const QPointF r0 = (1 - t) * q0 + t * q1, r1 = (1 - t) * q1 + t * q2;
  const QPointF m = (1 - t) * r0 + t * r1;
  const bool selected = m_selected[segment] && m_selected[segment + 1];
  m_c1.insert(segment, q0);
  m_c2.insert(segment, r0);
  m_vertex.insert(segment, m);
  m_pressure.insert(segment + 1, m_pressure[segment]);
  m_selected.insert(segment + 1, selected);
  m_c1[segment + 1] = r1;
  m_c2[segment + 1] = q2;
}

void BezierCurve::removeVertex(int index) {
  const int n = m_vertex.size();
  if (index == -1) {
    if (n == 0) return;
    m_origin = m_vertex.takeFirst();
    m_c1.removeFirst();
    m_c2.removeFirst();
    m_pressure.removeFirst();
    m_selected.removeFirst();
    return;
  }
  if (index < 0 || index >= n) return;
  m_vertex.removeAt(index);
  m_c2.removeAt(index);
  if (index == n - 1)
    m_c1.removeAt(index);
  else
    m_c1.removeAt(index + 1);
  m_pressure.removeAt(index + 1);
  m_selected.removeAt(index + 1);
}

void BezierCurve::transform(const QTransform& transformation) {
  if (m_selected.value(0)) m_origin = transformation.map(m_origin);
  for (int i = 0; i < m_vertex.size(); ++i) {
    if (m_selected.value(i)) m_c1[i] = transformation.map(m_c1[i]);
    if (m_selected.value(i + 1)) {
      m_c2[i] = transformation.map(m_c2[i]);
      m_vertex[i] = transformation.map(m_vertex[i]);
    }
  }
}

BezierCurve BezierCurve::transformed(const QTransform& transformation) const {
  BezierCurve copy = *this;
  copy.transform(transformation);
  return copy;
}

QPainterPath BezierCurve::getSimplePath() const {
  QPainterPath path;
  path.moveTo(m_origin);
  for (int i = 0; i < m_vertex.size(); ++i) path.cubicTo(m_c1[i], m_c2[i], m_vertex[i]);
  return path;
}

QPainterPath BezierCurve::getStraightPath() const {
  QPainterPath path;
  path.moveTo(m_origin);
  for (const QPointF& vertex : m_vertex) path.lineTo(vertex);
  return path;
}

QPainterPath BezierCurve::getStrokedPath(qreal width, bool usePressure) const {
  QPainterPath path;
  const int n = m_vertex.size();
  if (n == 0) return path;
  path.setFillRule(Qt::WindingFill);
  const auto offset = [&](int entry) {
    qreal o = usePressure ? m_pressure.value(entry) * width * 0.5 : width;
    if (n == 1 && o == 0) o = width * kSingleSegmentOffset;
    return o;
  };
  QPointF normal = Perpendicular(m_c1[0] - m_origin);
  path.moveTo(m_origin + offset(0) * normal);
  for (int i = 0; i < n; ++i) {
    QPointF next;
    if (i < n - 1) {
      next = Perpendicular(m_vertex[i] - m_c2[i]) + Perpendicular(m_c1[i + 1] - m_vertex[i]);
      normalise(next);
    } else {
      next = Perpendicular(m_vertex[i] - m_c2[i]);
    }
    const qreal o = offset(i);
    path.cubicTo(m_c1[i] + o * normal, m_c2[i] + o * next, m_vertex[i] + o * next);
    normal = next;
  }
  const QPointF last = m_vertex[n - 1];
  const qreal endOffset = offset(n - 1);
  QPointF tangent = last - m_c2[n - 1];
  normalise(tangent);
  tangent *= kCapLength;
  path.cubicTo(last + (normal + tangent) * endOffset, last + (tangent - normal) * endOffset, last - normal * endOffset);
  const auto back = [](QPointF v) {
    normalise(v);
    return QPointF(v.y(), -v.x());
  };
  for (int i = n - 2; i >= 0; --i) {
    QPointF next = back(m_vertex[i] - m_c1[i + 1]) + back(m_c2[i] - m_vertex[i]);
    normalise(next);
    const qreal o = offset(i);
    path.cubicTo(m_c2[i + 1] - o * normal, m_c1[i + 1] - o * next, m_vertex[i] - o * next);
    normal = next;
  }
  const QPointF m = back(m_origin - m_c1[0]);
  const qreal o = offset(0);
  path.cubicTo(m_c2[0] - o * normal, m_c1[0] - o * m, m_origin - o * m);
  normal = m;
  QPointF startCap = m_origin - m_c1[0];
  normalise(startCap);
  startCap *= kCapLength;
  path.cubicTo(m_origin + (startCap - normal) * o, m_origin + (startCap + normal) * o, m_origin + o * normal);
  path.closeSubpath();
  return path;
}

QPointF BezierCurve::getPointOnCubic(int segment, qreal t) const {
  const QPointF s = StartOf(segment);
  const qreal u = 1 - t;
  return u * u * u * s + 3 * t * u * u * m_c1[segment] + 3 * t * t * u * m_c2[segment] + t * t * t * m_vertex[segment];
}

qreal BezierCurve::findDistance(const BezierCurve& curve, int segment, const QPointF& point, QPointF& nearest,
                                qreal& t) {
  nearest = curve.StartOf(segment);
  t = 0;
  qreal best = eLength(point - nearest);
  for (int k = 1; k <= kDistanceSamples; ++k) {
    const qreal at = qreal(k) / kDistanceSamples;
    const QPointF sample = curve.getPointOnCubic(segment, at);
    const qreal distance = eLength(point - sample);
    if (distance <= best) {
      best = distance;
      nearest = sample;
      t = at;
    }
  }
  return best;
}

bool BezierCurve::intersects(const QPointF& point, qreal tolerance) const {
  return getStrokedPath(tolerance, false).contains(point);
}

bool BezierCurve::intersects(const QRectF& rectangle) const {
  // Closed boxes, so that a straight horizontal or vertical chain still meets a rectangle across it.
  const QRectF box = getSimplePath().controlPointRect();
  const bool meets = box.left() <= rectangle.right() && rectangle.left() <= box.right() &&
                     box.top() <= rectangle.bottom() && rectangle.top() <= box.bottom();
  if (!meets) return false;
  return std::any_of(m_vertex.begin(), m_vertex.end(), [&](const QPointF& v) { return rectangle.contains(v); });
}

void BezierCurve::drawPath(QPainter& painter, Object*, const QTransform& view, bool simplified,
                           bool showThinLines) const {
  const bool anySelected = std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
  const BezierCurve copy = anySelected ? transformed(view) : *this;
  const QColor colour = Qt::red;
  const qreal scale = painter.worldTransform().m11();
  if (!m_variableWidth || simplified || m_invisible) {
    painter.setBrush(Qt::NoBrush);
    const qreal width = simplified ? std::abs(scale == 0 ? 1 : 1 / scale) : m_width;
    if (!m_invisible) {
      painter.setPen(QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else if (showThinLines) {
      painter.setPen(simplified ? QPen(QBrush(Qt::black), width, Qt::SolidLine)
                                : QPen(QBrush(colour), 0, Qt::DotLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
      painter.setPen(Qt::NoPen);
    }
    painter.drawPath(copy.getSimplePath());
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(copy.getStrokedPath(copy.m_width, true));
  }
  const bool allSelected =
      !m_selected.isEmpty() && std::find(m_selected.begin(), m_selected.end(), false) == m_selected.end();
  if (!simplified && allSelected) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(QColor(100, 150, 255)), 1.5 / (scale == 0 ? 1 : scale)));
    painter.drawPath(copy.getSimplePath());
  }
}
