#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/ui/behaviours/drag_move_size_helper.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kDragMargin = 10;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 320;
constexpr int kTopMostDelayMs = 100;
// The edge handles by which the rectangle is moved, and the corner marks.
constexpr int kHandleLength = 35;
constexpr int kHandleDepth = 7;
constexpr int kMarkLength = 35;
constexpr int kMarkDepth = 3;
constexpr int kMarksFrom = 71;
constexpr int kHandlesFrom = 122;
constexpr int kDarkAlpha = 100;
constexpr int kLightAlpha = 10;
constexpr int kLabelLift = 45;
constexpr int kLabelHeight = 40;
constexpr int kLabelRadius = 5;
constexpr int kLabelFontPixels = 18;
constexpr QColor kRed{255, 0, 0};
constexpr QColor kLabelFill{252, 252, 252};
constexpr int kFourThirds = 1;

// From two corners in either order; null when they share a row or a column.
QRect Normalised(QPoint a, QPoint b) {
  if (a.x() == b.x() || a.y() == b.y()) return {};
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// The four handles of a rectangle, by which it is moved: top, bottom, left, right.
std::array<QRect, 4> Handles(const QRect& r) {
  const int hx = r.left() + (r.width() - kHandleLength) / 2;
  const int vy = r.top() + (r.height() - kHandleLength) / 2;
  return {QRect(QPoint(hx, r.top()), QPoint(hx + kHandleLength - 1, r.top() + kHandleDepth - 1)),
          QRect(QPoint(hx, r.bottom() - kHandleDepth), QPoint(hx + kHandleLength - 1, r.bottom() - 1)),
          QRect(QPoint(r.left(), vy), QPoint(r.left() + kHandleDepth - 1, vy + kHandleLength - 1)),
          QRect(QPoint(r.right() - kHandleDepth, vy), QPoint(r.right() - 1, vy + kHandleLength - 1))};
}

QPoint Rounded(const QPointF& point) { return {qRound(point.x()), qRound(point.y())}; }

}  // namespace

// A translucent window over the whole desktop: the teacher drags out an area, adjusts it at its edges, moves it by
// its handles and confirms it. The rectangle never gets smaller than 400 x 320.
class CUIScreenShareChooseWndController : public IUIScreenShareChooseWndController,
                                          public CUIClassControllerBase,
                                          public ZuzMouseDragMoveWidgetInterface {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void ShowWnd() override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QRect GetCurDragMoveArea() override { return GetChooseRect(); }
  void SetEndPoint(int x, int y) override;
  void SetStartPoint(int x, int y) override;
  void SetRect(QPoint topLeft, QPoint bottomRight) override;
  bool InDragMoveArea(QPoint point) override;

 private:
  QRect GetChooseRect() const { return Normalised(m_ptStart, m_ptEnd); }
  void ShowComformAndCancelBtn(bool show);
  void FitOntoScreen();
  void CancelAndClose();
  void Confirm();
  void Finish(const QRect& area, bool confirmed);
  void RepaintNow();
  void OnLeftPress(QPoint position);
  void Paint();
  // The chosen rectangle in window pixels, for painting.
  QRect SelectionInWindow() const;
  void GetDpiScaleFixRect(QRect& rect) const;
  double GetPainterScale(const QRect& rect) const;

  bool m_bLeftBtnPressed = false;
  bool m_bSelectingNewRect = false;
  QPoint m_ptStart;
  QRect m_rcDesktop;
  QPoint m_ptEnd;
  QPointer<QWidget> m_ptrOperatorFrame;
  CZuzWidgetSupportMouseDragMoveSizeHelper* m_pDragMoveSizeHelper = nullptr;  // The host's child.
};

ZUZ_REGISTER_CONTROLLER(CUIScreenShareChooseWndController, IUIScreenShareChooseWndController);

void CUIScreenShareChooseWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_rcDesktop = QApplication::desktop()->geometry();
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
  m_pDragMoveSizeHelper = new CZuzWidgetSupportMouseDragMoveSizeHelper(host);
  m_pDragMoveSizeHelper->InitFeture(host, kDragMargin, 0, false);
  m_pDragMoveSizeHelper->m_hostDelegate = this;
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (int i = 1; i < screens.size(); ++i) {
    if (screens[i]->devicePixelRatio() == screens[i - 1]->devicePixelRatio()) continue;
    Zuz::UIUtil::ShowToast("检测到接入多个缩放率不同的显示器，为了你的上课体验，建议均设置为同一缩放率");
    m_pDragMoveSizeHelper->SupportDragFromMultiScreen(false);
    break;
  }
  host->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  host->setAttribute(Qt::WA_TranslucentBackground);
  host->setAttribute(Qt::WA_DeleteOnClose);
  host->setGeometry(m_rcDesktop);
  host->setMouseTracking(true);
  // Only the painting darkens the desktop; no style may fill the window or the buttons' frame over the area.
  host->setStyleSheet("#CT_IUIScreenShareChooseWndController, #OperatorFrame { background: transparent; }");
  if (auto* root = GetZuzRootWindow()) {
    root->SetNoBorder(true);
    root->SetRootWinTitleHeight(0);
    // The drag helper alone moves and sizes what the mouse drags.
    root->SetDragByTitle(false);
    root->SetDragAnywhere(false);
  }
  if (GetElementByNameFromHost("OperatorFrame", m_ptrOperatorFrame)) m_ptrOperatorFrame->setMouseTracking(true);
  QPointer<QAbstractButton> ok;
  QPointer<QAbstractButton> cancel;
  if (GetElementByNameFromHost("ChoseOKBtn", ok))
    ZUZ_CHECK_AS(FaultCheck, connect(ok, &QAbstractButton::clicked, this, [this] { Confirm(); }), "connection");
  if (GetElementByNameFromHost("ChoseCancelBtn", cancel))
    ZUZ_CHECK_AS(FaultCheck, connect(cancel, &QAbstractButton::clicked, this, [this] { CancelAndClose(); }),
                 "connection");
}

void CUIScreenShareChooseWndController::ShowWnd() {
  ShowComformAndCancelBtn(false);
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
  m_rcDesktop = QApplication::desktop()->geometry();
  host->setGeometry(m_rcDesktop);
  host->show();
  host->raise();
  host->setWindowTitle("选择分享区域");
  BaseLib::Base::PostDelayInMainThread(this, kTopMostDelayMs, [this] {
    if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "rootWin")) return;
    Zuz::UIUtil::SetNativeWindowTopMost(GetHostControl(), true);
  });
}

bool CUIScreenShareChooseWndController::eventFilter(QObject* watched, QEvent* event) {
  if (watched != GetHostControl()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (m_bLeftBtnPressed || mouse->button() != Qt::LeftButton) break;
      OnLeftPress(Rounded(mouse->screenPos()));
      break;
    }
    case QEvent::MouseMove:
      if (m_bLeftBtnPressed && m_bSelectingNewRect) {
        m_ptEnd = Rounded(static_cast<QMouseEvent*>(event)->screenPos());
        GetHostControl()->update();
      }
      break;
    case QEvent::MouseButtonRelease:
      m_bSelectingNewRect = false;
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_bLeftBtnPressed) {
        m_bLeftBtnPressed = false;
        ShowComformAndCancelBtn(true);
      } else {
        // A right click, or the second press of a double click, which the window did not see begin.
        CancelAndClose();
        return false;
      }
      if (GetHostControl()) GetHostControl()->update();
      break;
    case QEvent::Paint:
      Paint();
      break;
    default:
      break;
  }
  return false;
}

void CUIScreenShareChooseWndController::OnLeftPress(QPoint position) {
  m_bLeftBtnPressed = true;
  if (!m_pDragMoveSizeHelper) return;
  // On the frame or inside: the drag helper moves or resizes the rectangle.
  if (m_pDragMoveSizeHelper->InDragMoveArea(position) || m_pDragMoveSizeHelper->InsideContentWithMargins(position))
    return;
  m_bSelectingNewRect = true;
  m_ptStart = m_ptEnd = position;
  ShowComformAndCancelBtn(false);
  GetHostControl()->update();
}

void CUIScreenShareChooseWndController::FitOntoScreen() {
  const QRect chosen = GetChooseRect();
  const int width = chosen.isNull() ? 0 : chosen.width();
  const int height = chosen.isNull() ? 0 : chosen.height();
  if (width < kMinWidth) m_ptEnd.setX(m_ptStart.x() + (m_ptEnd.x() < m_ptStart.x() ? -kMinWidth : kMinWidth));
  if (height < kMinHeight) m_ptEnd.setY(m_ptStart.y() + (m_ptEnd.y() < m_ptStart.y() ? -kMinHeight : kMinHeight));
  QScreen* screen = QGuiApplication::screenAt(m_ptStart);
  if (!screen) return;
  const QRect bounds = screen->geometry();
  if (m_ptEnd.x() > bounds.right()) {
    m_ptEnd.setX(bounds.right() - 1);
    m_ptStart.setX(bounds.right() - std::max(kMinWidth, m_ptEnd.x() - m_ptStart.x()));
  } else if (m_ptEnd.x() < bounds.left()) {
    m_ptEnd.setX(bounds.left() + 1);
    m_ptStart.setX(bounds.left() + std::max(kMinWidth, m_ptStart.x() - m_ptEnd.x()));
  }
  if (m_ptEnd.y() > bounds.bottom()) {
    m_ptEnd.setY(bounds.bottom() - 1);
    m_ptStart.setY(bounds.bottom() - std::max(kMinHeight, m_ptEnd.y() - m_ptStart.y()));
  } else if (m_ptEnd.y() < bounds.top()) {
    m_ptEnd.setY(bounds.top() + 1);
    m_ptStart.setY(bounds.top() + std::max(kMinHeight, m_ptStart.y() - m_ptEnd.y()));
  }
}

void CUIScreenShareChooseWndController::ShowComformAndCancelBtn(bool show) {
  if (show) FitOntoScreen();
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrOperatorFrame, "m_ptrOperatorFrame")) return;
  m_ptrOperatorFrame->setVisible(show);
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
  QRect frame = SelectionInWindow();
  m_ptrOperatorFrame->setGeometry(frame);
}

QRect CUIScreenShareChooseWndController::SelectionInWindow() const {
  const QRect chosen = GetChooseRect();
  QRect inWindow(GetHostControl()->mapFromGlobal(chosen.topLeft()), chosen.size());
  GetDpiScaleFixRect(inWindow);
  return inWindow;
}

void CUIScreenShareChooseWndController::SetEndPoint(int x, int y) {
  if (m_bSelectingNewRect) return;
  m_ptEnd.setX(x - m_ptStart.x() + 1 >= kMinWidth ? x : m_ptStart.x() + kMinWidth - 1);
  m_ptEnd.setY(y - m_ptStart.y() + 1 >= kMinHeight ? y : m_ptStart.y() + kMinHeight - 1);
  RepaintNow();
}

void CUIScreenShareChooseWndController::SetStartPoint(int x, int y) {
  if (m_bSelectingNewRect) return;
  m_ptStart.setX(m_ptEnd.x() - x + 1 >= kMinWidth ? x : m_ptEnd.x() - kMinWidth + 1);
  m_ptStart.setY(m_ptEnd.y() - y + 1 >= kMinHeight ? y : m_ptEnd.y() - kMinHeight + 1);
  RepaintNow();
}

void CUIScreenShareChooseWndController::SetRect(QPoint topLeft, QPoint bottomRight) {
  if (m_bSelectingNewRect) return;
  const bool width = bottomRight.x() - topLeft.x() + 1 < kMinWidth;
  const bool height = bottomRight.y() - topLeft.y() + 1 < kMinHeight;
  // The edges that stay where they are decide which of the others gives way.
  if (topLeft.y() == m_ptStart.y() && bottomRight.x() == m_ptEnd.x()) {
    if (width) topLeft.setX(bottomRight.x() - kMinWidth + 1);
    if (height) bottomRight.setY(topLeft.y() + kMinHeight - 1);
  } else {
    if (width) bottomRight.setX(topLeft.x() + kMinWidth - 1);
    if (height) topLeft.setY(bottomRight.y() - kMinHeight + 1);
  }
  m_ptStart = topLeft;
  m_ptEnd = bottomRight;
  RepaintNow();
}

bool CUIScreenShareChooseWndController::InDragMoveArea(QPoint point) {
  const QRect chosen = GetChooseRect();
  return std::ranges::any_of(Handles(chosen), [&](const QRect& handle) { return handle.contains(point); });
}

void CUIScreenShareChooseWndController::RepaintNow() {
  if (ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->repaint();
}

void CUIScreenShareChooseWndController::Confirm() { Finish(GetChooseRect(), true); }

void CUIScreenShareChooseWndController::CancelAndClose() { Finish({}, false); }

void CUIScreenShareChooseWndController::Finish(const QRect& area, bool confirmed) {
  Evt_OnUserChooseFinished event;
  event.rcChoose = area;
  event.bConfirmed = confirmed;
  FireEvent(event);
  if (ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->close();
}

void CUIScreenShareChooseWndController::Paint() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
  QPainter painter(host);
  const QRect whole(0, 0, host->width(), host->height());
  if (m_ptStart == m_ptEnd) return painter.fillRect(whole, QColor(0, 0, 0, kDarkAlpha));
  const QRect s = SelectionInWindow();
  painter.fillRect(whole, QColor(0, 0, 0, kLightAlpha));
  const QColor dark(0, 0, 0, kDarkAlpha);
  painter.fillRect(QRect(QPoint(0, 0), QPoint(whole.right(), s.top() - 1)), dark);
  painter.fillRect(QRect(QPoint(0, s.bottom() + 1), whole.bottomRight()), dark);
  painter.fillRect(QRect(QPoint(0, s.top()), QPoint(s.left() - 1, s.bottom())), dark);
  painter.fillRect(QRect(QPoint(s.right() + 1, s.top()), QPoint(whole.right(), s.bottom())), dark);

  painter.setPen(QPen(kRed, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawRect(s);
  const int l = s.left(), t = s.top(), r = s.right(), b = s.bottom();
  if (s.width() >= kMarksFrom) {
    const int m = kMarkLength - 1, d = kMarkDepth - 1;
    for (const QRect& mark :
         {QRect(QPoint(l, t), QPoint(l + m, t + d)), QRect(QPoint(l, t), QPoint(l + d, t + m)),
          QRect(QPoint(r - m - 1, t), QPoint(r - 1, t + d)), QRect(QPoint(r - d - 1, t), QPoint(r - 1, t + m)),
          QRect(QPoint(l, b - m), QPoint(l + d, b)), QRect(QPoint(l, b - d), QPoint(l + m, b)),
          QRect(QPoint(r - m - 1, b - d), QPoint(r - 1, b)), QRect(QPoint(r - d - 1, b - m), QPoint(r - 1, b))}) {
      painter.fillRect(mark, kRed);
    }
    const auto handles = Handles(s);
    if (s.width() >= kHandlesFrom) {
      painter.fillRect(handles[0], kRed);
      painter.fillRect(handles[1], kRed);
    }
    if (s.height() >= kHandlesFrom) {
      painter.fillRect(handles[2], kRed);
      painter.fillRect(handles[3], kRed);
    }
  }
  const QRect label(l, t - kLabelLift, s.width(), kLabelHeight);
  painter.setPen(QPen(kLabelFill, 1));
  painter.setBrush(kLabelFill);
  painter.drawRoundedRect(label, kLabelRadius, kLabelRadius);
  QFont font(Zuz::UIUtil::Font::s_DefaultFontFamily);
  font.setPixelSize(kLabelFontPixels);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const float height = static_cast<float>(s.height());
  const float width = static_cast<float>(s.width());
  const bool fourThirds = Zuz::Core::GetVideoBestScaleType(GetZuzContext()) == kFourThirds;
  const QString text =
      fourThirds
          ? QString::fromStdString(fmt::format("建议选取区域 4:3 ; 当前比例: 4 : {:.2f}", 4.0f * height / width))
          : QString::fromStdString(fmt::format("建议选取区域 16:9 ; 当前比例: 16 : {:.2f}", 16.0f * height / width));
  painter.drawText(label, Qt::AlignCenter, text);
}

void CUIScreenShareChooseWndController::GetDpiScaleFixRect(QRect& rect) const {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
  const float ratio = Zuz::UIUtil::GetDPIScaleValue(host);
  const double painterScale = GetPainterScale(rect);
  const float width = static_cast<float>(rect.width()) / ratio;
  const float height = static_cast<float>(rect.height()) / ratio;
  rect.setRight(rect.left() + static_cast<int>(painterScale * width) - 1);
  rect.setBottom(rect.top() + static_cast<int>(painterScale * height) - 1);
}

double CUIScreenShareChooseWndController::GetPainterScale(const QRect& rect) const {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return 1.0;
  if (QScreen* screen = QGuiApplication::screenAt(host->mapToGlobal(rect.topLeft()))) return screen->devicePixelRatio();
  static double s_desktopRatio = 0;
  if (s_desktopRatio != 0) return s_desktopRatio;
  QWidget* desktop = QApplication::desktop();
  if (!ZUZ_CHECK_AS(AssertCheck, desktop, "painter.device()")) return 1.0;
  s_desktopRatio = desktop->devicePixelRatioF();
  return s_desktopRatio;
}
