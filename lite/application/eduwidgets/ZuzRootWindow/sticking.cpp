// The window manager confirms each move a little later, and Qt takes every confirmation for a move of its own. While
// two windows travel together their positions may therefore be out of date, so the frame keeps a fixed offset rather
// than adding up steps.

#include <QMoveEvent>
#include <QScopedValueRollback>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kSettleMs = 500;

constexpr int kSnapDistance = 11;
constexpr int kGapAboveAndBelow = 4;
constexpr int kGapOnTheLeft = 8;
constexpr QMargins kSnapZone(20, 16, 12, 16);

// The step that lays the frame against an edge of the other window, if one is near.
std::optional<QPoint> StepToEdge(const QRect& frame, const QRect& other) {
  if (!frame.intersects(other + kSnapZone)) return std::nullopt;
  const QPoint steps[] = {
      {0, other.top() - kGapAboveAndBelow - frame.bottom()},
      {other.left() - kGapOnTheLeft - frame.right(), 0},
      {other.right() - frame.left(), 0},
      {0, other.bottom() + kGapAboveAndBelow - frame.top()},
  };
  for (const QPoint& step : steps) {
    if (step.manhattanLength() <= kSnapDistance) return step;
  }
  return std::nullopt;
}

}  // namespace

void CZuzRootWindowWidget::SetRootWinCanStickToWin(QWidget* pStickTo, StickToWinMode mode) {
  m_stickToWinMode = mode;
  if (mode == StickToWin_None) ZUZ_CHECK(pStickTo == nullptr);
  if (m_pStickToWin) {
    ZUZ_CHECK(pStickTo == nullptr);
    m_pStickToWin->removeEventFilter(this);
  }
  m_pStickToWin = pStickTo;
  m_sinceFollowed.invalidate();
  if (m_pStickToWin) m_pStickToWin->installEventFilter(this);
}

bool CZuzRootWindowWidget::IsFollowing() const {
  return m_sinceFollowed.isValid() && !m_sinceFollowed.hasExpired(kSettleMs);
}

void CZuzRootWindowWidget::OnStickWndEventFilter(const QEvent& event) {
  const bool follows = m_stickToWinMode == StickToWin_Follow || (m_stickToWinMode == StickToWin_Snap && m_isStuckToWin);
  if (event.type() != QEvent::Move || !follows || m_nowIsDockingToHost) return;
  const auto& step = static_cast<const QMoveEvent&>(event);
  if (step.pos() == step.oldPos()) return;
  if (!IsFollowing()) m_followOffset = pos() - step.oldPos();
  m_sinceFollowed.start();
  const QScopedValueRollback guard(m_inStickMove, true);
  move(step.pos() + m_followOffset);
}

void CZuzRootWindowWidget::UpdateStuckState(const QMoveEvent& move) {
  if (m_inStickMove || (move.spontaneous() && IsFollowing())) return;
  m_sinceFollowed.invalidate();
  if (m_stickToWinMode != StickToWin_Snap || !m_pStickToWin || m_nowIsDockingToHost) return;
  const QScopedValueRollback guard(m_inStickMove, true);
  m_isStuckToWin = IsMyPosNearStickWndOrMoveNearToStickWnd(&move.pos(), nullptr, true);
}

bool CZuzRootWindowWidget::IsMyPosNearStickWndOrMoveNearToStickWnd(const QPoint* myPos, const QPoint* stickPos,
                                                                   bool moveNear) {
  ZUZ_REQUIRE(m_pStickToWin, false);
  const auto step = StepToEdge(QRect(myPos ? *myPos : pos(), size()),
                               QRect(stickPos ? *stickPos : m_pStickToWin->pos(), m_pStickToWin->size()));
  if (step && moveNear && !step->isNull()) move(pos() + *step);
  return step.has_value();
}
