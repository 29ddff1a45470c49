#pragma once

#include <QPointer>
#include <QStackedWidget>

// Shows all pages of a stacked widget at once, and lets a click through the empty parts of the upper ones.
class ZuzStackedWidgetHalvex : public QObject {
 public:
  ZuzStackedWidgetHalvex(QStackedWidget* stackedWidget, QObject* parent);

  // Starts at once, without waiting for the stacked widget's first show.
  void listenWindow();
  void setTransparentForMouse(QWidget* except);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reviseEventHandler(QMouseEvent* event);
  // Null once the stacked widget is gone or is being destroyed, when it still sends events but is one no more.
  QStackedWidget* StackedWidget() const { return qobject_cast<QStackedWidget*>(m_pStackedWidget.data()); }

  const QPointer<QWidget> m_pStackedWidget;
};
