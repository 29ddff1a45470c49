#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QTimer;

// A red dot where the teacher clicks inside the shared area; it grows and fades out in about a third of a second.
// Main thread.
class CToolBarWndMouseEffectUIController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLastFrame = 47;

  ~CToolBarWndMouseEffectUIController() override;

  void OnMouseButtonDown(bool unused, QPoint position);
  void OnTimer();
  void OnShareScreenRectChange(const QRect& area) { m_rcShareScreen = area; }
  QWidget* Window() const { return m_pWnd; }

 private:
  QPointer<CToolBarWndMouseEffectUIController> m_ptrTimerCallBack{this};
  QPointer<QWidget> m_pWnd;
  QPointer<QWidget> m_AnimateFrame;
  int m_nFrame = 0;
  QRect m_rcShareScreen;
  QTimer* m_pTimer = nullptr;
  QPoint m_ptClick;
};
