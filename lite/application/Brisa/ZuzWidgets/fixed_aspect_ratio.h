#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QBoxLayout;

// Keeps a widget that sits in a layout at one ratio of width to height. It moves the widget into a container, which
// takes its place and pads it on two sides.
class CZuzFixedAspectRatioWidget : public QObject {
  Q_OBJECT

 public:
  CZuzFixedAspectRatioWidget(QWidget* targetWidget, double ratio, QObject* parent);

  void UpdateAspectRatio();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* AddPad(const QString& name);

  const double m_ratio;
  const QPointer<QWidget> m_targetWidget;
  QPointer<QWidget> m_parent;  // The container, which owns the next three.
  QBoxLayout* m_layout = nullptr;
  QWidget* m_firstPad = nullptr;
  QWidget* m_secondPad = nullptr;
  QTimer m_updateTimer;
};

namespace Zuz::AspectRatioHelper {

// For as long as `parent` lives.
inline void FixWidgetAspectRatio(QWidget* target, double ratio, QObject* parent) {
  new CZuzFixedAspectRatioWidget(target, ratio, parent);
}

}  // namespace Zuz::AspectRatioHelper
