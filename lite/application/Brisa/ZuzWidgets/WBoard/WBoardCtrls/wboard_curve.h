#pragma once

// A pen stroke: the input points as fractions of the board with their pressures, painted as a polyline through the
// midpoints of the input, whose width and opacity follow the pressure. Stored as "Point", Base64 of 6 bytes a point.

#include <QRectF>
#include <QVector>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_element_base.h"

struct ZuzWboardPoints {
  double x = 0;
  double y = 0;
  int pressure = -1;  // 0..1024, or -1 for the mouse
};

namespace WBoard::Curve {
// The pen of one segment; `prevWidth` -1 for the first, later ones step by at most 0.4 pixels.
void GetCurvePenWidthAndAlpha(int pressure, double baseWidth, double prevWidth, double& width, unsigned& alpha);
}  // namespace WBoard::Curve

class CWBoardCurve : public CWBoardElementBase<IWBoardCurve, WBoard::EOperationType_Curve> {
  Q_OBJECT
 public:
  CWBoardCurve();

  bool GetXml(QString& xml) override;
  bool SetData(const QVariantMap& data) override;
  bool GetData(QVariantMap& data) override;

  bool SetSubType(unsigned) override { return true; }
  bool SetWeight(double weight) override;
  bool SetFixWeight(double weight, unsigned basePixels) override;
  bool PaintStart(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool PaintPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool PaintOver(QPointF& pt, QWidget* widget, PaintExtraInfo* info) override;
  bool Paint(QPainter& painter, QSize& size) override;
  bool IsPointOnElement(double x, double y) override;
  bool TranformData(QSize src, QSize szDstSize, double scaleX, double scaleY, double offsetX, double offsetY) override;

  bool PaintMouseTrackPath(QPointF& pt, QWidget* widget, PaintExtraInfo* info);
  // Packs the points into "Point" (true) or appends those of "Point" (false).
  void SyncMenoryToQVariantMap(bool toMap);
  const QVector<ZuzWboardPoints>& Points() const { return m_vecPoints; }

 private:
  bool OnDraw(QPointF& pt, QWidget* widget, PaintExtraInfo* info);
  // The box of the points in fractions of the board, kept until they change.
  const QRectF& Bounds();
  float PenWidth(const QSize& size) const;

  QSize m_szLastPaint{-1, -1};
  QPointF m_ptLast;
  int m_nPaintState = 0;
  QVector<ZuzWboardPoints> m_vecPoints;
  double m_dWeight = 0;
  bool m_bFixWeight = false;
  unsigned m_nFixWeightBase = 0;
  bool m_bPointsDirty = false;
  QRectF m_bounds;
  bool m_bBoundsDirty = true;
};
