#pragma once

#include <QBasicTimer>
#include <QLabel>

// Lets its text run across once, from the right edge to the left.
class CZuzScrollLable : public QLabel {
  Q_OBJECT

 public:
  explicit CZuzScrollLable(QWidget* parent = nullptr) : QLabel(parent) {}

  // The time between two steps, from the next start on. Nothing moves until it is set.
  void setInterVal(int milliseconds) { m_interval = milliseconds; }
  // Sets the text, and starts or stops the pass.
  void showOrHideScrollText(bool show, const QString& text);

 signals:
  void Signal_OnScrollEnd();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int m_offset = 0;  // How far the text has come in from the right edge.
  int m_textWidth = 0;
  int m_interval = 100'000'000;
  QString m_lastText;  // Empty between passes.
  QString m_drawText;
  QBasicTimer m_timer;
};
