#pragma once

// The two-point shapes: arrow and lines, rectangle and triangle, ellipse. One family: the same property keys
// ("BeginPoint", "EndPoint", "Color", "Weight", "SubType"), drawing protocol, repaint rule and transform; each paints
// and hit-tests in its own way.

#include <QRectF>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_element_base.h"

class QPen;

template <class Interface, unsigned kType>
class CWBoardTwoPointShape : public CWBoardElementBase<Interface, kType> {
 public:
  CWBoardTwoPointShape();

  bool GetXml(QString& xml) override;
  bool SetData(const QVariantMap& data) override;
  bool GetData(QVariantMap& data) override;

  bool SetSubType(unsigned subType) override;
  bool SetWeight(double weight) override;
  bool SetFixWeight(double weight, unsigned basePixels) override;
  bool PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool PaintPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool PaintOver(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool TranformData(QSize src, QSize szDstSize, double scaleX, double scaleY, double offsetX, double offsetY) override;

  bool SetBeginPoint(QPointF& pt, QWidget* widget) { return SetPoint("BeginPoint", pt, widget); }
  bool SetPoint(const char* name, QPointF& pt, QWidget* widget);
  bool SetEndPoint(QPointF& pt, QWidget* widget);
  virtual bool GetInvalidateRect(QRectF& out, const QSize& size);
  // Pixels of a pen of `weight` painted at `size`.
  float CalFweight(unsigned weight, const QSize& size) const;

 protected:
  // Follows a move of the pointer while drawing.
  virtual bool UpdatePaintData(QPointF& pt, QWidget* widget) { return SetEndPoint(pt, widget); }
  // The pixel points at `size`, or false without draw data.
  bool GetDrawInfos(unsigned& color, unsigned& weight, const QSize& size, QPointF& begin, QPointF& end);
  QPen ShapePen(unsigned color, float width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const;

  using CWBoardElementBase<Interface, kType>::m_pData;
  using CWBoardElementBase<Interface, kType>::m_nId;
  using CWBoardElementBase<Interface, kType>::m_bHighlight;
  int m_nPaintState = 0;
  bool m_bFixWeight = false;
  unsigned m_nFixWeightBase = 0;
  unsigned m_nSubType = 0;
  QPointF m_ptStart;
  QRectF m_rcInvalidate;
};

// Sub-types: 0 arrow with a head, 1 straight line, 2 dashed line.
class CWBoardArrow : public CWBoardTwoPointShape<IWBoardArrow, 9> {
  Q_OBJECT
 public:
  bool SetData(const QVariantMap& data) override;
  bool SetSubType(unsigned subType) override;
  bool Paint(QPainter& painter, QSize& size) override;
  // The band around the outline of the box of the two points.
  bool IsPointOnElement(double x, double y) override;
  bool GetInvalidateRect(QRectF& out, const QSize& size) override;
};

// Sub-types: 0 rectangle, 1 isosceles triangle on the end point's row.
class CWBoardRect : public CWBoardTwoPointShape<IWBoardRect, 7> {
  Q_OBJECT
 public:
  bool SetSubType(unsigned subType) override;
  bool Paint(QPainter& painter, QSize& size) override;
  bool IsPointOnElement(double x, double y) override;
};

// With the control key held while drawing, a circle about the press point through the pointer.
class CWBoardRound : public CWBoardTwoPointShape<IWBoardRound, 8> {
  Q_OBJECT
 public:
  CWBoardRound();
  bool SetSubType(unsigned) override { return true; }
  bool PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool Paint(QPainter& painter, QSize& size) override;
  // The ring around the outline.
  bool IsPointOnElement(double x, double y) override;
  bool GetDrawRect(QRectF& rect, unsigned& color, unsigned& weight, const QSize& size);

 protected:
  bool UpdatePaintData(QPointF& pt, QWidget* widget) override;
};
