#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

// Keeps a hole in a window where one of its widgets lies. What is behind shows there and gets the mouse.
class CHollowOutFilter : public QObject {
  Q_OBJECT

 public:
  // The window owns the filter.
  CHollowOutFilter(QWidget* pTargetWidget, QWidget* pParentWidget);

  void HollowOutByRect();
  // Closes the hole until the next resize, show or hide.
  void Recover();
  void StopHollowOut();
  bool Serves(const QWidget* target) const { return m_pHollowWidget == target; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_pRootWidget;
  QPointer<QWidget> m_pHollowWidget;
  QTimer m_settleTimer;  // Makes one update of a burst of changes.
};

namespace Zuz::UIUtil {

void HollowOutByWidget(QWidget* pTargetWidget);
void RecoverHollowOut(QWidget* pTargetWidget);

}  // namespace Zuz::UIUtil
