/*
 * Draws a click marker as a small click-through window on top of the others, which a 20 ms timer
 * enlarges around the click point while its alpha falls. OnMouseButtonDown builds the window, or
 * reuses one still running, and restarts the frame count; OnTimer draws one frame per tick and,
 * past kLastFrame, takes down timer and window. Clicks outside the rectangle last given to
 * OnShareScreenRectChange are ignored, so no dot appears before its first call.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/mouse_effect_ui.h"

#include <QHBoxLayout>
#include <QTimer>

#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kStartSize = 15;
constexpr int kGrowth = 35;
constexpr int kFrames = 48;
constexpr int kFrameMs = 20;

QString DotStyle(int alpha, int radius) {
  return QString("background-color: rgba(255, 48, 48, %1); border-radius:%2px;").arg(alpha).arg(radius);
}

}  // namespace

CToolBarWndMouseEffectUIController::~CToolBarWndMouseEffectUIController() {
  if (!m_pWnd) return;
  m_pWnd->close();
  delete m_pWnd.data();
}

void CToolBarWndMouseEffectUIController::OnMouseButtonDown(bool, QPoint position) {
  if (!m_rcShareScreen.contains(position)) return;
  m_ptClick = position;
  if (!m_pWnd) {
    m_pWnd = new QWidget;
    m_pWnd->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus);
    m_pWnd->setAttribute(Qt::WA_TranslucentBackground);
    m_pWnd->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pWnd->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pWnd->setFixedSize(kStartSize, kStartSize);
    Zuz::UIUtil::SetNativeWindowTopMost(m_pWnd, true);
    auto* layout = new QHBoxLayout(m_pWnd);
    layout->setContentsMargins(0, 0, 0, 0);
    m_AnimateFrame = new QWidget(m_pWnd);
    m_AnimateFrame->setStyleSheet(DotStyle(255, kStartSize / 2));
    layout->addWidget(m_AnimateFrame);
  }
  m_pWnd->setFixedSize(kStartSize, kStartSize);
  m_pWnd->move(position.x() - kStartSize / 2, position.y() - kStartSize / 2);
  m_pWnd->show();
  m_nFrame = 0;
  BaseLib::Base::SetTimer(this, m_pTimer, kFrameMs, [self = m_ptrTimerCallBack] {
    if (!ZUZ_CHECK_AS(FaultCheck, self, "m_ptrTimerCallBack")) return;
    self->OnTimer();
  });
}

void CToolBarWndMouseEffectUIController::OnTimer() {
  const int n = m_nFrame;
  if (n > kLastFrame) {
    if (m_pTimer) {
      m_pTimer->stop();
      m_pTimer->deleteLater();
      m_pTimer = nullptr;
    }
    if (m_pWnd) {
      m_pWnd->hide();
      m_pWnd->deleteLater();
      // Cleared at once, so that a click arriving before the deferred deletion builds a new
      // window.
      m_pWnd = nullptr;
    }
    return;
  }
  if (ZUZ_CHECK_AS(FaultCheck, m_AnimateFrame, "m_AnimateFrame")) {
    const double progress = static_cast<double>(n) / kFrames;
    const int alpha = static_cast<int>(255 - progress * 255);
    int size = static_cast<int>(progress * kGrowth + kStartSize);
    // An odd size has a middle pixel, which keeps the dot centred on the click: frame 2 gives
    // 16.4, cut to 16 and raised to 17.
    if (size % 2 == 0) ++size;
    m_AnimateFrame->setStyleSheet(DotStyle(alpha, size / 2));
    if (ZUZ_CHECK_AS(FaultCheck, m_pWnd, "m_pWnd")) {
      m_pWnd->setFixedSize(size, size);
      m_pWnd->move(m_ptClick.x() - size / 2, m_ptClick.y() - size / 2);
    }
  }
  // The step grows with n: 0 to 5 one by one, then 7, 9, 11, 14, 17, 21, 26, 32, 39, 47 and 57.
  // That makes 16 drawn frames and a closing tick, about 340 ms; frame 47 has size 49 and alpha 5.
  m_nFrame = n + n / 5 + 1;
}
