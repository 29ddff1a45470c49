#pragma once

// A block of typed text. While it is typed the element owns an edit box over the board and copies its text,
// place, size and text height into the map on every change; afterwards it paints the text itself from the map.

#include <QPointer>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_element_base.h"

class CWBoardTextCtrl;
class QRectF;

class CWBoardText : public CWBoardElementBase<IWBoardText, WBoard::EOperationType_Text> {
  Q_OBJECT
 public:
  CWBoardText();
  ~CWBoardText() override;

  bool GetXml(QString& xml) override;
  bool SetData(const QVariantMap& data) override;
  bool GetData(QVariantMap& data) override;

  bool SetSubType(unsigned) override { return true; }
  bool SetColor(QColor color) override;
  bool SetWeight(double weight) override;
  bool SetFixWeight(double weight, unsigned basePixels) override;
  // Open, follow a resize of the board, and close the edit box.
  bool PaintStart(QPointF& pt, QWidget* board, PaintExtraInfo* info) override;
  bool PaintPath(QPointF& pt, QWidget* board, PaintExtraInfo* info) override;
  bool PaintOver(QPointF& pt, QWidget* board, PaintExtraInfo* info) override;
  bool Paint(QPainter& painter, QSize& size) override;
  bool IsPointOnElement(double x, double y) override;
  bool TranformData(QSize src, QSize szDstSize, double scaleX, double scaleY, double offsetX, double offsetY) override;

  bool SetText(const QString& text) override;
  bool GetText(QString& text) override;
  bool SetFont(const QString& family) override;
  bool GetFont(QString& family) override;
  bool GetTextEditRect(QRect& rect) override;

  bool SetLocation(float x, float y);
  bool GetLocation(float& x, float& y);
  bool GetColor(unsigned& color);
  bool GetWeight(double& weight);
  bool SetBox(const QRect& box);
  bool GetBox(QRect& box);
  bool GetDrawData(QString& text, QString& font, unsigned& color, unsigned& weight, unsigned& location, QRect& box);
  void SyncTextDataFromTextCtrl();
  void SyncGeometryFromTextCtrl();
  bool SetTextCtrlFont();
  bool GetTextCtrlTextWeight(double& weight, const QSize& size);

  bool QRect2RectF(const QRect& r, QRectF& out);
  bool QRect2RectFByScale(const QRect& r, QRectF& out, float sx, float sy);
  bool RectF2QRect(const QRectF& r, QRect& out);
  bool PixF2Scale(const QRectF& px, QRectF& out);
  bool Scale2PixF(const QRectF& s, QRectF& out);
  bool QRectPix2RectFScale(const QRect& px, QRectF& out);
  bool RectFScale2QRectPix(const QRectF& s, QRect& out);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  float ReferenceWidth(const QSize& size) const;
  QPoint LocationPixels(unsigned location, const QSize& size) const;

  QPointer<CWBoardTextCtrl> m_pTextRichEdit;
  QSize m_szBoard{-1, -1};
  bool m_bFixWeight = false;
  unsigned m_nFixWeightBase = 0;
};
