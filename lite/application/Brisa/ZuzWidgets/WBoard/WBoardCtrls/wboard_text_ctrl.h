#pragma once

#include <QTextEdit>

// The edit box of a text element while it is typed: transparent, with a dotted border, growing with its text and
// shrinking the text where the board is too small. The wheel changes the text size; a corner drags the box.
class CWBoardTextCtrl : public QTextEdit {
  Q_OBJECT
 public:
  explicit CWBoardTextCtrl(QWidget* parent);

  // Pixels, from 1 to the height of the board.
  bool SetTextHeight(double height);
  double GetTextHeight() const { return m_dTextHeight; }
  QString GetText() const { return toPlainText(); }
  void SetTextColor(const QColor& color);
  void SetControlFont(const QFont& font) { setFont(font); }
  QFont GetControlFont() const { return font(); }

 public slots:
  void ResizeToFitTextContent();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double ClampedHeight(double height) const;
  void ApplyPixelSize();

  double m_dTextHeight = 1.0;
  QPoint m_ptDragStart;
  bool m_bDragging = false;
};
