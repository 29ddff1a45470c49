#include "lite/application/Brisa/util/ui/behaviours/dragging.h"

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "lite/application/Brisa/util/ui/behaviours/edges.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::UIUtil::Drag {
namespace {

// A filter that is a child of the widget it serves.
class MouseFilter : public QObject {
 public:
  MouseFilter(QWidget& source, QMargins margins) : QObject(&source), m_source(source), m_margins(margins) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) OnRelease();
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove) return false;
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    const bool held = mouse.buttons() & Qt::LeftButton;
    const bool consumed = event->type() == QEvent::MouseMove ? OnMove(mouse, held) : held && OnPress(mouse);
    if (consumed) event->accept();
    return consumed;
  }

 protected:
  // True consumes the event.
  virtual bool OnPress(const QMouseEvent& event) = 0;
  virtual bool OnMove(const QMouseEvent& event, bool held) = 0;
  virtual void OnRelease() = 0;

  Qt::Edges EdgesAt(QPoint local) const {
    return EdgesOutside({QPoint(m_margins.left(), m_margins.top()),
                         QPoint(m_source.width() - m_margins.right(), m_source.height() - m_margins.bottom())},
                        local);
  }

  QWidget& m_source;
  const QMargins m_margins;
};

class CDragMoveEvtFilter : public MouseFilter {
 public:
  using MouseFilter::MouseFilter;

 private:
  bool OnPress(const QMouseEvent& event) override {
    m_lastPointer = EdgesAt(event.pos()) ? std::nullopt : std::optional(event.globalPos());
    return false;
  }

  bool OnMove(const QMouseEvent& event, bool held) override {
    if (held && !EdgesAt(event.pos())) m_source.setCursor(Qt::SizeAllCursor);
    if (!held || !m_lastPointer) return false;
    QPoint position = m_source.pos() + event.globalPos() - *m_lastPointer;
    if (!m_source.isWindow()) {
      const QSize room = (m_source.parentWidget()->size() - m_source.size()).expandedTo({0, 0});
      position = {std::clamp(position.x(), 0, room.width()), std::clamp(position.y(), 0, room.height())};
    }
    if (!m_source.property(QTProperty::DisableDragMove).toBool()) m_source.move(position);
    m_lastPointer = event.globalPos();
    return true;
  }

  void OnRelease() override { m_lastPointer.reset(); }

  std::optional<QPoint> m_lastPointer;  // Set while dragging.
};

class CDragSizingEvtFilter : public MouseFilter {
 public:
  CDragSizingEvtFilter(QWidget& source, QMargins margins, QSize ratio) : MouseFilter(source, margins), m_ratio(ratio) {}

 private:
  bool OnPress(const QMouseEvent& event) override {
    m_edges = EdgesAt(event.pos());
    return m_edges;
  }

  bool OnMove(const QMouseEvent& event, bool held) override {
    if (!m_edges) m_source.setCursor(CursorFor(EdgesAt(event.pos())));
    if (!m_edges || !held) return false;
    const QPoint pointer =
        m_source.isWindow() ? event.globalPos() : m_source.parentWidget()->mapFromGlobal(event.globalPos());
    const QRect area = DraggedTo(pointer);
    m_source.setGeometry(!m_ratio.isEmpty() && IsCorner(m_edges) ? FittedToRatio(area) : area);
    return true;
  }

  void OnRelease() override { m_edges = {}; }

  QRect DraggedTo(QPoint pointer) const {
    QSize least = m_source.minimumSize().grownBy(m_margins);
    if (!m_ratio.isEmpty()) least = m_ratio.scaled(least, Qt::KeepAspectRatioByExpanding);
    QRect area = m_source.geometry();
    if (m_edges & Qt::LeftEdge) area.setLeft(std::min(pointer.x(), area.right() - least.width()));
    if (m_edges & Qt::RightEdge) area.setRight(std::max(pointer.x(), area.left() + least.width()));
    if (m_edges & Qt::TopEdge) area.setTop(std::min(pointer.y(), area.bottom() - least.height()));
    if (m_edges & Qt::BottomEdge) area.setBottom(std::max(pointer.y(), area.top() + least.height()));
    return area;
  }

  // The corner opposite the dragged one stays.
  QRect FittedToRatio(QRect area) const {
    QRect fitted(area.topLeft(), m_ratio.scaled(area.size(), Qt::KeepAspectRatio));
    if (m_edges & Qt::LeftEdge) fitted.moveRight(area.right());
    if (m_edges & Qt::TopEdge) fitted.moveBottom(area.bottom());
    return fitted;
  }

  const QSize m_ratio;
  Qt::Edges m_edges;  // Those being dragged.
};

void Attach(QWidget* pSrc, MouseFilter* filter, const char* debugTag) {
  pSrc->installEventFilter(filter);
  ZUZ_CHECK(pSrc->property(debugTag).toBool() == false);
  pSrc->setProperty(debugTag, true);
}

}  // namespace

void EnableDragMove(QWidget* pSrc, QMargins margins) {
  ZUZ_REQUIRE(pSrc);
  Attach(pSrc, new CDragMoveEvtFilter(*pSrc, margins), "__UIUtil_EnableDragMove_");
}

void EnableDragSizing(QWidget* pSrc, QMargins ResizngArea, QSize ratio) {
  ZUZ_REQUIRE(pSrc);
  ZUZ_REQUIRE(!ResizngArea.isNull());
  pSrc->setMouseTracking(true);
  Attach(pSrc, new CDragSizingEvtFilter(*pSrc, ResizngArea, ratio), "__UIUtil_EnableDragSizing");
}

}  // namespace Zuz::UIUtil::Drag
