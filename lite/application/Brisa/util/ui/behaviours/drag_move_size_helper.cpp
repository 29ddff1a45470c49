#include "lite/application/Brisa/util/ui/behaviours/drag_move_size_helper.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <array>

#include "lite/application/Brisa/util/ui/behaviours/edges.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

using Helper = CZuzWidgetSupportMouseDragMoveSizeHelper;

// By region.
constexpr std::array<Qt::Edges, Helper::kLeft + 1> kEdges = {
    Qt::Edges(),
    Qt::Edges(),
    Qt::TopEdge | Qt::LeftEdge,
    Qt::TopEdge,
    Qt::TopEdge | Qt::RightEdge,
    Qt::RightEdge,
    Qt::BottomEdge | Qt::RightEdge,
    Qt::BottomEdge,
    Qt::BottomEdge | Qt::LeftEdge,
    Qt::LeftEdge,
};

Helper::Region RegionOf(Qt::Edges edges) {
  return static_cast<Helper::Region>(std::ranges::find(kEdges, edges) - kEdges.begin());
}

bool Between(int low, int value, int high) { return low < value && value < high; }

}  // namespace

void Helper::InitFeture(QWidget* pTarget, int borderWidth, int topStripHeight, bool topAreaInsideBorder) {
  ZUZ_REQUIRE(m_ptrHost == nullptr);
  ZUZ_REQUIRE(pTarget);
  m_ptrHost = pTarget;
  m_nBorderWidth = borderWidth;
  m_nTopDragMoveHeight = topStripHeight;
  m_bTopAreaInsideBorder = topAreaInsideBorder;
  pTarget->installEventFilter(this);
}

void Helper::SetEnableFeture(bool enable) {
  m_bEnable = enable;
  if (!enable && m_ptrHost) m_ptrHost->setCursor(Qt::ArrowCursor);
}

bool Helper::InDragMoveArea(QPoint position) const {
  ZUZ_REQUIRE(m_hostDelegate, false);
  return Area().isValid() && DelegateZoneAt(position) != kNone;
}

bool Helper::InsideContentWithMargins(QPoint position) const {
  ZUZ_REQUIRE(m_hostDelegate, false);
  return Area().isValid() && (Area() + (QMargins() + m_nBorderWidth / 2)).contains(position);
}

bool Helper::eventFilter(QObject*, QEvent* event) {
  if (!m_bEnable || !m_ptrHost) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // The event's own position, because a quick hand has moved on by the time that it is delivered.
      const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPos();
      m_rcPressArea = Area();
      m_ptPressOffset = pointer - m_rcPressArea.topLeft();
      m_nDragRegion = PointAt(pointer).second;
      return false;
    }
    case QEvent::MouseButtonRelease:
      m_nDragRegion = kNone;
      return false;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool inRegion = PointAt(mouse->globalPos()).first;
      mouseMoveEvent(mouse);
      return inRegion;
    }
    case QEvent::Enter:
      return UpdateCorsorShapeByMousePos().first;
    default:
      return false;
  }
}

std::pair<bool, Helper::Region> Helper::UpdateCorsorShapeByMousePos(QMouseEvent*) { return PointAt(QCursor::pos()); }

QRect Helper::Area() const { return m_hostDelegate ? m_hostDelegate->GetCurDragMoveArea() : m_ptrHost->geometry(); }

std::pair<bool, Helper::Region> Helper::PointAt(QPoint pointer) {
  if (!ZUZ_CHECK_AS(FaultCheck, m_ptrHost, "0")) return {false, kNone};
  if (m_nDragRegion != kNone || Area().isNull()) return {false, m_nDragRegion};
  const Region region = RegionAt(pointer);
  m_ptrHost->setCursor(region == kMove ? Qt::SizeAllCursor : Zuz::UIUtil::CursorFor(kEdges[region]));
  return {region != kNone, region};
}

Helper::Region Helper::RegionAt(QPoint pointer) const {
  if (m_hostDelegate) {
    return InMoveStrip(pointer, Area()) || m_hostDelegate->InDragMoveArea(pointer) ? kMove : DelegateZoneAt(pointer);
  }
  const QPoint position = m_ptrHost->mapFromGlobal(pointer);
  const QRect area =
      m_ptrHost->rect().adjusted(0, m_nTopDragMoveHeight, 0, m_bTopAreaInsideBorder ? m_nTopDragMoveHeight : 0);
  if (InMoveStrip(position, area)) return kMove;
  const int border = m_nBorderWidth;
  return RegionOf(Zuz::UIUtil::EdgesOutside(area.adjusted(border, border, 1 - border, 1 - border), position));
}

bool Helper::InMoveStrip(QPoint position, const QRect& area) const {
  if (!m_bTopAreaInsideBorder) return position.y() < m_nTopDragMoveHeight;
  return Between(m_nBorderWidth, position.y(), m_nTopDragMoveHeight + m_nBorderWidth) &&
         Between(area.left() + m_nBorderWidth, position.x(), area.width() - m_nBorderWidth);
}

Helper::Region Helper::DelegateZoneAt(QPoint position) const {
  const QRect area = Area();
  const int reach = m_nBorderWidth / 2;
  const auto near = [reach](int value, int edge) { return std::abs(value - edge) < reach; };
  const bool left = near(position.x(), area.left());
  const bool right = near(position.x(), area.right());
  const bool top = near(position.y(), area.top());
  const bool bottom = near(position.y(), area.bottom());
  const bool betweenSides = Between(area.left() + reach, position.x(), area.right() - reach);
  const bool betweenEnds = Between(area.top() + reach, position.y(), area.bottom() - reach);
  if (left && betweenEnds) return kLeft;
  if (near(position.x(), area.right() + 1) && betweenEnds) return kRight;
  if (top && betweenSides) return kTop;
  if (bottom && betweenSides) return kBottom;
  if (left && top) return kTopLeft;
  if (right && bottom) return kBottomRight;
  if (left && bottom) return kBottomLeft;
  return right && top ? kTopRight : kNone;
}

void Helper::mouseMoveEvent(QMouseEvent* event) {
  ZUZ_REQUIRE(m_ptrHost);
  if (!event || !event->buttons() || m_nDragRegion == kNone) return;
  if (m_nDragRegion == kMove) return MoveTo(event->globalPos() - m_ptPressOffset);
  const QRect area = DraggedArea(event->globalPos());
  if (m_hostDelegate) return ResizeDelegate(area);
  ResizeHost(area);
}

void Helper::MoveTo(QPoint topLeft) {
  const bool onScreen = QGuiApplication::screens().size() < 2 ? topLeft.x() >= 0 && topLeft.y() >= 0
                                                              : QGuiApplication::screenAt(topLeft) != nullptr;
  if (!onScreen) return;
  if (m_hostDelegate)
    return m_hostDelegate->SetRect(topLeft, topLeft + QPoint(m_rcPressArea.width(), m_rcPressArea.height()));
  m_ptrHost->move(topLeft);
}

// The left and top edges keep their distance from the pointer; the other two jump to it.
QRect Helper::DraggedArea(QPoint pointer) const {
  const Qt::Edges edges = kEdges[m_nDragRegion];
  const QRect before = Area();
  QRect area = before;
  if (edges & Qt::LeftEdge) area.setLeft(pointer.x() - m_ptPressOffset.x());
  if (edges & Qt::TopEdge) area.setTop(pointer.y() - m_ptPressOffset.y());
  if (edges & Qt::RightEdge) area.setRight(pointer.x());
  if (edges & Qt::BottomEdge) area.setBottom(pointer.y());

  const QPoint fixedCorner(edges & Qt::LeftEdge ? before.right() : before.left(),
                           (edges & Qt::TopEdge) || m_nDragRegion == kLeft ? before.bottom() : before.top());
  const QScreen* screen = m_bSupportMultiScreen ? nullptr : QGuiApplication::screenAt(fixedCorner);
  if (!screen) return area;
  const QRect limit = screen->geometry();
  if ((edges & Qt::RightEdge) && pointer.x() > limit.right()) area.setRight(limit.right() - 1);
  if ((edges & Qt::LeftEdge) && (m_nDragRegion == kLeft ? area.left() : pointer.x()) < limit.left()) {
    area.setLeft(limit.left() + 1);
    if (m_nDragRegion == kLeft) area.setWidth(before.width());
  }
  return area;
}

void Helper::ResizeDelegate(const QRect& area) {
  if (m_nDragRegion == kTopRight || m_nDragRegion == kBottomLeft)
    return m_hostDelegate->SetRect(area.topLeft(), area.bottomRight());
  if (m_nDragRegion == kTopLeft) m_hostDelegate->SetEndPoint(area.right(), area.bottom());
  if (m_nDragRegion != kRight && m_nDragRegion != kBottom) m_hostDelegate->SetStartPoint(area.left(), area.top());
  if (kEdges[m_nDragRegion] & (Qt::RightEdge | Qt::BottomEdge))
    m_hostDelegate->SetEndPoint(area.right(), area.bottom());
}

void Helper::ResizeHost(QRect area) {
  const Qt::Edges edges = kEdges[m_nDragRegion];
  if (!(edges & (Qt::LeftEdge | Qt::TopEdge))) {
    // These end just short of the pointer.
    area.adjust(0, 0, edges & Qt::RightEdge ? -1 : 0, edges & Qt::BottomEdge ? -1 : 0);
  } else if (Zuz::UIUtil::IsCorner(edges)) {
    const QSize least = m_ptrHost->minimumSize();
    if ((edges & Qt::LeftEdge) && area.width() <= least.width()) area.setLeft(area.right() - least.width() + 1);
    if ((edges & Qt::TopEdge) && area.height() <= least.height()) area.setTop(area.bottom() - least.height() + 1);
    if ((edges & Qt::RightEdge) && area.width() <= least.width()) area.setWidth(least.width());
  }
  m_ptrHost->setGeometry(area);
}
