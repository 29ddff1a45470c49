#pragma once

// A sampled stroke as a chain of cubic Bézier segments: thinning of the samples, smoothing of the joints, painter
// paths, a variable-width outline from the pressures, hit tests and point edits. A value type; main thread.
//
// Segment i runs from its start point (the origin for i = 0, else vertex i - 1) through c1[i] and c2[i] to
// vertex[i]. pressure and selected hold one entry per point: 0 for the origin, i + 1 for vertex i.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class QPainter;
class Object;

class BezierCurve {
 public:
  BezierCurve() = default;
  BezierCurve(const QList<QPointF>& points, bool smooth = true);
  // Thins the points to `tolerance` first; a pressure below 0.1 is raised to it.
  BezierCurve(const QList<QPointF>& points, const QList<qreal>& pressures, double tolerance, bool smooth = true);

  void createCurve(const QList<QPointF>& points, const QList<qreal>& pressures, bool smooth);

  void setOrigin(const QPointF& point);
  void setOrigin(const QPointF& point, qreal pressure, bool selected);
  void setC1(int index, const QPointF& point);
  void setC2(int index, const QPointF& point);
  // -1 is the origin.
  void setVertex(int index, const QPointF& point);
  void setLastVertex(const QPointF& point);
  void setWidth(double width) { m_width = static_cast<float>(width); }
  void setFeather(double feather) { m_feather = static_cast<float>(feather); }
  void setVariableWidth(bool variable) { m_variableWidth = variable; }
  void setInvisibility(bool invisible) { m_invisible = invisible; }
  void setFilled(bool filled) { m_filled = filled; }
  void setSelected(int vertex, bool selected);
  void appendCubic(const QPointF& c1, const QPointF& c2, const QPointF& vertex, qreal pressure);
  void addPoint(int segment, const QPointF& point);
  void addPoint(int segment, qreal t);
  void removeVertex(int index);
  void transform(const QTransform& transformation);
  BezierCurve transformed(const QTransform& transformation) const;

  int getVertexSize() const { return m_vertex.size(); }
  QPointF getOrigin() const { return m_origin; }
  QPointF getC1(int i) const { return m_c1.value(i); }
  QPointF getC2(int i) const { return m_c2.value(i); }
  QPointF getVertex(int i) const { return i == -1 ? m_origin : m_vertex.value(i); }
  qreal getPressure(int point) const { return m_pressure.value(point); }
  bool isSelected(int vertex) const { return m_selected.value(vertex + 1); }
  float getWidth() const { return m_width; }
  float getFeather() const { return m_feather; }
  bool isVariableWidth() const { return m_variableWidth; }
  bool isInvisible() const { return m_invisible; }
  bool isFilled() const { return m_filled; }

  QPainterPath getSimplePath() const;
  QPainterPath getStraightPath() const;
  QPainterPath getStrokedPath(qreal width, bool usePressure) const;
  QPainterPath getStrokedPath(qreal width) const { return getStrokedPath(width, true); }
  QPainterPath getStrokedPath() const { return getStrokedPath(m_width, true); }
  QRectF getBoundingRect() const { return getSimplePath().boundingRect(); }
  QPointF getPointOnCubic(int segment, qreal t) const;
  bool intersects(const QPointF& point, qreal tolerance) const;
  bool intersects(const QRectF& rectangle) const;
  void drawPath(QPainter& painter, Object* owner, const QTransform& view, bool simplified, bool showThinLines) const;

  static qreal findDistance(const BezierCurve& curve, int segment, const QPointF& point, QPointF& nearest, qreal& t);
  static qreal mLength(const QPointF& v);
  static qreal eLength(const QPointF& v);
  static void normalise(QPointF& v);
  // Marks the points between j and k that the thinning keeps.
  static void simplify(double tolerance, const QList<QPointF>& points, int j, int k, QList<bool>& keep);

 private:
  void smoothCurve();
  QPointF StartOf(int segment) const { return segment == 0 ? m_origin : m_vertex[segment - 1]; }

  QPointF m_origin;
  QList<QPointF> m_c1;
  QList<QPointF> m_c2;
  QList<QPointF> m_vertex;
  QList<float> m_pressure;
  int m_unused = 0;
  float m_width = 0;
  float m_feather = 0;
  bool m_variableWidth = false;
  bool m_invisible = false;
  bool m_filled = false;
  QList<bool> m_selected;
};
