// The whiteboard's input: mouse, tablet and keys become element starts, paths and finishes, text boxes and eraser
// passes. While a tablet touches, the toolkit's duplicate mouse events are swallowed.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

using namespace Zuz::ZuzWboard;

namespace {

// Turns filtered Qt events into operations on the current page's list. eventFilter passes events
// of the board or its hooked frame to a handler, which chooses its action by m_dwCurElementId. A
// stroke runs through OnWBoardPaintStart, OnWBoardPaintPath and OnWBoardPaintOver in that order,
// with the open element held in m_pWBoardGraphicElement between the calls. Erasing opens no
// element but adds remove operations. m_bDrawing tells the mouse handlers that a drag is on, while
// m_nTabletState and m_nPenPressure keep a mouse handler from repeating what a tablet handler
// draws.
constexpr char kTag[] = "ZuzWBoardCtrl";
// Move and tablet logs are written for every this many events.
constexpr int kLogEvery = 50;
// Eraser passes: jumps longer than this (in fractions of the board) test their end only; shorter ones are tested
// every this far.
constexpr double kEraserLongJump = 0.3;
constexpr double kEraserStep = 0.0085;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int RoundAway(double v) { return static_cast<int>(std::lround(v)); }

// The tools for which OnWBoardPaintStart opens an element. With another one, such as the eraser,
// it logs and creates nothing.
bool IsDrawingTool(unsigned tool) {
  return tool == TEID_Draw_Pen || tool == TEID_Rect_Pen || tool == TEID_Round_Pen || tool == TEID_Text ||
         tool == TEID_Arrow_Pen;
}

// The pen has no case of its own and gets a curve from the default. OnWBoardPaintStart asks
// IsDrawingTool first, so a tool that draws nothing does not end up as a curve.
WBoard::_EOperationType OperationOfTool(unsigned tool) {
  switch (tool) {
    case TEID_Rect_Pen:
      return WBoard::EOperationType_Rect;
    case TEID_Round_Pen:
      return WBoard::EOperationType_Round;
    case TEID_Text:
      return WBoard::EOperationType_Text;
    case TEID_Arrow_Pen:
      return WBoard::EOperationType_Arrow;
    default:
      return WBoard::EOperationType_Curve;
  }
}

}  // namespace

// Tests the left and top margins only; mouse handlers bring points beyond the right or bottom edge
// back with EnsurePointInFrame. With a left margin of 10, x = 9.5 is out and x = 10 is in.
bool CZuzWBoardCtrl::isPointOutofMargin(const QPointF& pt) const {
  const QMargins margins = contentsMargins();
  return margins.left() > pt.x() || margins.top() > pt.y();
}

// Moves an outside point one pixel inside the edge it crossed. On a board 800 wide, x = -5 becomes
// 1 and x = 800 becomes 799, while 0 stays as it is.
void CZuzWBoardCtrl::EnsurePointInFrame(QPointF& pt) const {
  if (pt.x() < 0) pt.setX(1);
  if (pt.x() >= m_drawSize.width()) pt.setX(m_drawSize.width() - 1);
  if (pt.y() < 0) pt.setY(1);
  if (pt.y() >= m_drawSize.height()) pt.setY(m_drawSize.height() - 1);
}

bool CZuzWBoardCtrl::IsTabletPaintState() const { return m_dwCurElementId == TEID_Draw_Pen && m_nPenPressure != 0; }

// Elements draw on the hooked frame while there is one, whatever widget the caller names.
QWidget* CZuzWBoardCtrl::DrawingTarget(QWidget* widget) const {
  return m_HookContentFrame ? m_HookContentFrame.data() : widget;
}

// By Qt's rule for event filters, true stops the event here and false lets the watched object have
// it. The mouse and key handlers' results are returned as they are; those of the tablet, enter,
// leave and resize handlers are not used.
bool CZuzWBoardCtrl::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A closed board still paints and follows its size, but takes no input.
  if (m_bClosed && type != QEvent::Paint && type != QEvent::Resize) return false;
  const bool ours = watched == this || (m_HookContentFrame && watched == m_HookContentFrame.data());
  if (ours) {
    if (type == QEvent::MouseButtonPress) return mousePressEvent(watched, static_cast<QMouseEvent*>(event));
    const bool tablet = type == QEvent::TabletMove || type == QEvent::TabletPress || type == QEvent::TabletRelease;
    // Where the toolkit does not turn tablet input into mouse input, this board does, except for the pen tool and
    // the eraser end, whose own handlers draw and erase.
    auto* tabletInput = tablet ? static_cast<QTabletEvent*>(event) : nullptr;
    if (tablet && BaseLib::Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS && m_dwCurElementId != TEID_Draw_Pen &&
        tabletInput->pointerType() != QTabletEvent::Eraser) {
      const QPointF at(RoundAway(tabletInput->posF().x()), RoundAway(tabletInput->posF().y()));
      const QEvent::Type mouseType = type == QEvent::TabletMove    ? QEvent::MouseMove
                                     : type == QEvent::TabletPress ? QEvent::MouseButtonPress
                                                                   : QEvent::MouseButtonRelease;
      // The left button is given both as the changed and as the held button, because
      // mousePressEvent and mouseReleaseEvent act on the left button only and mouseMoveEvent ends
      // a drag when no button is held. m_nTabletState is not set on this path, so these events are
      // not swallowed as duplicates.
      QMouseEvent mouse(mouseType, at, tabletInput->globalPosF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      if (mouseType == QEvent::MouseMove)
        mouseMoveEvent(watched, &mouse);
      else if (mouseType == QEvent::MouseButtonPress)
        mousePressEvent(watched, &mouse);
      else
        mouseReleaseEvent(watched, &mouse);
    } else {
      switch (type) {
        case QEvent::MouseButtonRelease:
          return mouseReleaseEvent(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
          return mouseMoveEvent(watched, static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
          return keyPressEvent(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Enter:
          enterEvent(watched, event);
          break;
        case QEvent::Leave:
          leaveEvent(watched, event);
          break;
        case QEvent::Paint: {
          bool result = false;
          if (watched == this) {
            QWidget::event(event);
          } else {
            // The frame paints itself first, so the drawing lies over its content.
            result = watched->event(event);
          }
          paintEvent(watched, static_cast<QPaintEvent*>(event));
          event->accept();
          // For the board itself the answer is true, since QWidget::event has already run and a
          // second delivery would paint again. For the frame its own result decides.
          return result || watched == this;
        }
        case QEvent::Resize:
          resizeEvent(watched, static_cast<QResizeEvent*>(event));
          break;
        case QEvent::Wheel:
          return false;
        case QEvent::TabletMove:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
          tabletEvent(watched, static_cast<QTabletEvent*>(event));
          break;
        default:
          break;
      }
    }
  }
  // The widget must still get its resize, even though m_drawSize has been updated by now.
  if (type == QEvent::Resize) return false;
  // With no tool chosen, what has not been answered above goes on to the watched object.
  if (m_dwCurElementId == TEID_Nothing) return false;
  event->accept();
  return true;
}

bool CZuzWBoardCtrl::resizeEvent(QObject* watched, QResizeEvent*) {
  if (m_dwCurElementId == TEID_Text) {
    QPointF origin(0, 0);
    // An open text box gets a path point at the origin while m_drawSize still holds the old size.
    // If no element is open, OnWBoardPaintPath only logs.
    OnWBoardPaintPath(m_dwBoardId, origin, m_pWboardFrm, nullptr);
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) {
    ZUZ_FAULT();
    return false;
  }
  // Either the board or its frame may set this, whichever was resized last. Points are clamped to
  // it, eraser fractions are taken from it, and the next paint rebuilds the cache canvas when it
  // differs from the canvas size.
  m_drawSize = widget->size();
  return false;
}

bool CZuzWBoardCtrl::mousePressEvent(QObject* watched, QMouseEvent* event) {
  // The tablet handler has already dealt with this press. Without the check the same touch would
  // start a second element.
  if (m_nTabletState != 0) return true;
  QPointF pos = event->localPos();
  // Ignoring the event and returning false leaves the margin usable for whatever lies there.
  if (isPointOutofMargin(pos)) {
    event->setAccepted(false);
    return false;
  }
  if (event->button() != Qt::LeftButton) {
    SetCustomCursor();
    return false;
  }
  ZUZ_LOG(kTag, "LButtonDown");
  event->accept();
  // Keys go to the widget with the focus, so without this Escape and Ctrl+Z might not reach
  // keyPressEvent.
  if (auto* widget = qobject_cast<QWidget*>(watched))
    widget->setFocus(Qt::OtherFocusReason);
  else
    ZUZ_REPORT(AssertCheck, "qobject_cast<QWidget *>(watched)");
  if (IZuzWboardCallback* host = Host()) {
    // The tool is asked for at each press, as it may have changed since the last one. The local
    // starts with the current tool, so a host that writes nothing changes nothing.
    unsigned tool = m_dwCurElementId;
    host->GetToolType(&tool);
    m_dwCurElementId = tool;
    ZUZ_LOG(kTag, "GetToolType from toolbar::m_dwCurSelElementId:{}", m_dwCurElementId);
  } else {
    ZUZ_LOG(kTag, "m_pHostCallback is null");
  }
  switch (m_dwCurElementId) {
    case TEID_Draw_Pen:
      // Pressure left by OnTabletPen means the stylus is drawing this stroke itself.
      if (m_nPenPressure != 0) {
        ZUZ_LOG(kTag, "LButtonDown skip");
        return true;
      }
      break;
    case TEID_Eraser:
      FinishTextingIfTexting();
      // What is highlighted goes at the press itself; other elements go as the pointer is dragged
      // over them.
      DoEraseHighLightElement();
      m_bDrawing = true;
      // The first move of the pass measures its path from here, so the last position must be the
      // press and not an older hover point.
      m_ptLastPaint = m_ptLastMove = pos;
      return true;
    // Unlike the other tools, text does not finish an open box first, because the click may fall
    // inside that box and must then leave it open.
    case TEID_Text:
      OnLBtnDownForText(pos);
      return true;
    default:
      break;
  }
  // This has to come before OnWBoardPaintStart, which puts a new element into
  // m_pWBoardGraphicElement, the one place where an open text box is held.
  FinishTextingIfTexting();
  m_bDrawing = true;
  OnWBoardPaintStart(m_dwBoardId, pos, m_pWboardFrm, nullptr);
  m_ptLastPaint = pos;
  return true;
}

bool CZuzWBoardCtrl::mouseMoveEvent(QObject*, QMouseEvent* event) {
  // Being static, the counter is shared by all boards, so the log is thinned over their moves
  // together.
  static int moves = 0;
  if (m_nTabletState != 0) return true;
  if (!m_bEnabled || m_bClosed) return false;
  QPointF pos = event->localPos();
  if (isPointOutofMargin(pos)) {
    event->setAccepted(false);
    return false;
  }
  if (++moves % kLogEvery == 0)
    ZUZ_LOG(kTag, "MOUSE_MOVE Ele:{} bDraw:{}, penPres:{} ", m_dwCurElementId, m_bDrawing, m_nPenPressure != 0);
  ClearHighlight();
  // Qt gives no single button for a move event, so the held buttons have to be read instead.
  const bool held = event->buttons() != Qt::NoButton;
  switch (m_dwCurElementId) {
    case TEID_Nothing:
      break;
    case TEID_Text:
      if (m_bDrawing && m_dwLastElementId != TEID_Eraser) {
        if (m_nPenPressure != 0 || held) {
          EnsurePointInFrame(pos);
          OnWBoardPaintPath(m_dwBoardId, pos, m_pWboardFrm, nullptr);
        } else {
          ZUZ_LOG(kTag, "OnWBoardPaintOver For CheckIfIsNotDrawindState");
          // A drag is marked as on but nothing is held, so its release never got here. The text
          // box is closed at the last painted point.
          OnWBoardPaintOver(m_dwBoardId, m_ptLastPaint, m_pWboardFrm, nullptr);
          m_bDrawing = false;
        }
      }
      break;
    case TEID_Eraser: {
      QSize size = m_drawSize;
      // This must run before m_ptLastMove is set to pos below, because the eraser tests the way
      // from the last position to this one.
      EraseWhenMouseOrTabletMove(pos, size, held);
      break;
    }
    default:
      // The stylus path comes through OnTabletPen; drawing it here too would double its points.
      if (m_dwCurElementId == TEID_Draw_Pen && m_nPenPressure != 0) {
        ZUZ_LOG(kTag, "MOUSE_MOVE - Skip For IsDirectPaintState");
        break;
      }
      // The pointer is only hovering, and there is no stroke to extend.
      if (!m_bDrawing) break;
      EnsurePointInFrame(pos);
      if (m_nPenPressure != 0 || held) {
        OnWBoardPaintPath(m_dwBoardId, pos, m_pWboardFrm, nullptr);
        m_ptLastPaint = pos;
      } else {
        ZUZ_LOG(kTag, "OnWBoardPaintOver For CheckIfIsNotDrawindState");
        // The release was missed, for example because it fell in the margin, where
        // mouseReleaseEvent returns early. The stroke ends here instead of following a pointer
        // with no button held.
        OnWBoardPaintOver(m_dwBoardId, pos, m_pWboardFrm, nullptr);
        m_bDrawing = false;
      }
  }
  m_ptLastMove = pos;
  SetCustomCursor();
  return true;
}

bool CZuzWBoardCtrl::mouseReleaseEvent(QObject*, QMouseEvent* event) {
  QPointF pos = event->localPos();
  if (isPointOutofMargin(pos)) {
    event->setAccepted(false);
    return false;
  }
  if (event->button() != Qt::LeftButton) {
    // On macOS the right button does the same as Escape in keyPressEvent.
    if (event->button() == Qt::RightButton && BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) LeaveDrawing();
    return false;
  }
  ZUZ_LOG(kTag, "LButtonUp");
  switch (m_dwCurElementId) {
    case TEID_Draw_Pen:
      // OnTabletPen finishes a stylus stroke on its own release event, so only the drag flag is
      // cleared here.
      if (m_nPenPressure != 0) {
        m_bDrawing = false;
        return true;
      }
      break;
    // Letting go of the button does not close a text box. It stays open for typing until it loses
    // the focus or another action finishes it.
    case TEID_Text:
      if (m_bDrawing && m_dwLastElementId != TEID_Eraser) {
        EnsurePointInFrame(pos);
        m_ptLastPaint = pos;
      }
      m_bDrawing = false;
      return true;
    case TEID_Nothing:
      return true;
    case TEID_Eraser:
      // Clearing the flag here skips OnWBoardPaintOver below, as an eraser pass has no element to
      // finish.
      m_bDrawing = false;
      break;
    default:
      break;
  }
  if (m_bDrawing) {
    EnsurePointInFrame(pos);
    OnWBoardPaintOver(m_dwBoardId, pos, m_pWboardFrm, nullptr);
  }
  m_bDrawing = false;
  return true;
}

bool CZuzWBoardCtrl::keyPressEvent(QObject*, QKeyEvent* event) {
  // False lets Escape go on to the watched object as well, so a window around the board can still
  // react to it.
  if (event->key() == Qt::Key_Escape) {
    LeaveDrawing();
    return false;
  }
  // With the text tool, keys belong to the text box, Ctrl+Z included.
  if (m_dwCurElementId == TEID_Text) return false;
  ZUZ_LOG(kTag, "OnMessage_KeyDown");
  if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Z && m_dwCurElementId != TEID_Nothing &&
      !IsTexting()) {
    DoRevocation();
    return true;
  }
  return false;
}

bool CZuzWBoardCtrl::enterEvent(QObject*, QEvent*) {
  SetCustomCursor();
  return false;
}

bool CZuzWBoardCtrl::leaveEvent(QObject*, QEvent* event) {
  if (m_dwCurElementId == TEID_Eraser) ClearHighlight();
  setCursor(*m_pArrowCursor);
  // The next entry shows the tool's cursor again, whatever the time since the last one.
  m_pCurCursor = m_pArrowCursor;
  m_llLastCursorTick = 0;
  // A leave event carries no position, so the stroke ends at the last point painted. A text box is
  // left alone, since moving the pointer away must not end the typing.
  if (m_pWBoardGraphicElement && m_dwCurElementId != TEID_Text) {
    ZUZ_LOG(kTag, "OnWBoardPaintOver For OnMessage_MouseLeave");
    OnWBoardPaintOver(m_dwBoardId, m_ptLastPaint, m_pWboardFrm, nullptr);
    m_bDrawing = false;
    // Pressure left over here would make the mouse handlers go on skipping the pen tool as if a
    // stylus were drawing.
    m_nPenPressure = 0;
  }
  event->accept();
  return false;
}

bool CZuzWBoardCtrl::tabletEvent(QObject* watched, QTabletEvent* event) {
  if (m_dwCurElementId == TEID_Nothing) return false;
  const int x = RoundAway(event->posF().x()), y = RoundAway(event->posF().y());
  // The far edges count as inside: on a board 800 wide, x = 800 passes and x = 801 does not.
  if (x < 0 || y < 0 || x > m_drawSize.width() || y > m_drawSize.height() || isPointOutofMargin(QPointF(x, y)))
    return false;
  if (event->type() != QEvent::TabletRelease) SetCustomCursor();
  // The end of the stylus in use decides between erasing and drawing, whatever tool is chosen.
  switch (event->pointerType()) {
    case QTabletEvent::Eraser:
      OnTabletErase(watched, event);
      break;
    case QTabletEvent::Pen:
      OnTabletPen(watched, event);
      break;
    case QTabletEvent::Cursor:
      return false;
    default:
      ZUZ_FAULT();
      return false;
  }
  event->accept();
  return true;
}

// Draws with the stylus tip, but only for the pen tool. A press opens the element, moves extend it
// and the release finishes it, each with a record of pressure and pointer type that mouse strokes
// do not have.
bool CZuzWBoardCtrl::OnTabletPen(QObject*, QTabletEvent* event) {
  static int calls = 0;
  QPointF pt = event->posF();
  const int previous = m_nPenPressure;
  // Qt gives pressure from 0 to 1, so 0.5 becomes 512. Anything below 1/1024 is cut to 0 and
  // counts as no pressure.
  m_nPenPressure = static_cast<int>(event->pressure() * 1024);
  if (IZuzWboardCallback* host = Host()) {
    unsigned tool = m_dwCurElementId;
    host->GetToolType(&tool);
    m_dwCurElementId = tool;
  }
  if (m_pCloseBtn) m_pCloseBtn->setVisible(!m_bClosed && m_dwCurElementId != TEID_Nothing);
  m_dwLastElementId = m_dwCurElementId;
  SetCustomCursor();
  // Other tools are drawn by the mouse handlers. State and pressure go back to zero so that those
  // handlers neither swallow nor skip the events.
  if (m_dwCurElementId != TEID_Draw_Pen) {
    m_nTabletState = 0;
    m_ptLastMove = pt;
    m_nPenPressure = 0;
    return false;
  }
  if (++calls % kLogEvery == 0)
    ZUZ_LOG(kTag, "WacomPen msg: t:{} orgP:{} p:{} pt({},{})", int(event->pointerType()), previous, m_nPenPressure,
            pt.x(), pt.y());
  PaintExtraInfo record{m_nPenPressure, int(event->pointerType())};
  switch (event->type()) {
    case QEvent::TabletMove:
      // Hovering without pressure paints nothing, but an open stroke goes on even if the pressure
      // falls to 0 for a moment.
      if (m_nPenPressure > 0 || m_pWBoardGraphicElement) OnWBoardPaintPath(m_dwBoardId, pt, m_pWboardFrm, &record);
      break;
    case QEvent::TabletRelease:
      if (m_pWBoardGraphicElement) OnWBoardPaintOver(m_dwBoardId, pt, m_pWboardFrm, &record);
      // From here on, mouse presses and moves are taken again.
      m_nTabletState = 0;
      break;
    case QEvent::TabletPress:
      // 1 stands for a touching tip and 2, set in OnTabletErase, for a touching eraser end. Either
      // value makes mousePressEvent and mouseMoveEvent swallow their events.
      m_nTabletState = 1;
      if (m_pWBoardGraphicElement)
        ZUZ_FAULT();
      else
        OnWBoardPaintStart(m_dwBoardId, pt, m_pWboardFrm, &record);
      break;
    default:
      break;
  }
  m_ptLastMove = pt;
  event->accept();
  return true;
}

// Erases with the stylus's eraser end. The first such event switches the board to the eraser tool
// and keeps the former tool in m_dwLastElementId.
bool CZuzWBoardCtrl::OnTabletErase(QObject*, QTabletEvent* event) {
  if (m_dwCurElementId != TEID_Eraser) {
    m_bCacheValid = false;
    m_ptLastMove = QPointF(0, 0);
    if (m_pCloseBtn) m_pCloseBtn->setVisible(!m_bClosed);
    m_dwLastElementId = m_dwCurElementId;
    m_dwCurElementId = TEID_Eraser;
    SetCustomCursor();
  }
  m_nPenPressure = static_cast<int>(event->pressure() * 1024);
  m_ptLastMove = QPointF(RoundAway(event->posF().x()), RoundAway(event->posF().y()));
  QPointF pt = event->posF();
  switch (event->type()) {
    case QEvent::TabletPress:
      m_nTabletState = 2;
      // An open text box has to finish before the reset below, which lets go of the current
      // element without calling OnWBoardPaintOver.
      FinishTextingIfTexting();
      m_pWBoardGraphicElement.reset();
      m_bDrawing = true;
      event->accept();
      return true;
    case QEvent::TabletMove:
      // The eraser end is hovering, or its press was not seen, so nothing is erased.
      if (m_nTabletState != 2) return false;
      {
        m_bDrawing = true;
        QSize size = m_drawSize;
        EraseWhenMouseOrTabletMove(pt, size, event->buttons() != Qt::NoButton);
        event->accept();
        m_pWBoardGraphicElement.reset();
      }
      return true;
    // The release ends the pass and clears state and pressure, so that mouse input works again.
    default:
      m_bDrawing = false;
      m_nTabletState = 0;
      m_nPenPressure = 0;
      event->accept();
      return true;
  }
}

// Opens an element for the current tool and puts it on the page's list. The result is true even
// when nothing was opened, so whether a stroke is open can be told only from
// m_pWBoardGraphicElement.
bool CZuzWBoardCtrl::OnWBoardPaintStart(unsigned boardId, QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  if (!widget || !m_pWBoardOperationStorage || !m_pOperationFactory) {
    ZUZ_LOG(kTag, "OnWBoardPaintStart pWBoardFrame={}, m_pWBoardOperationStorage={}, m_pOperationFactory={}",
            static_cast<const void*>(widget), static_cast<const void*>(m_pWBoardOperationStorage.data()),
            static_cast<const void*>(m_pOperationFactory.data()));
    return true;
  }
  if (isPointOutofMargin(pt)) return true;
  if (!IsDrawingTool(m_dwCurElementId)) {
    ZUZ_LOG(kTag, "OnWBoardPaintStart nSelTool != Zuz::ZuzWboard::Draw_Pen");
    return true;
  }
  WBoardListPtr list;
  m_pWBoardOperationStorage->GetOperationList(boardId, m_dwCurPage, list);
  if (!list) {
    ZUZ_LOG(kTag, "OnWBoardPaintStart GetOperationList Fail");
    return true;
  }
  WBoardOperationPtr operation;
  m_pOperationFactory->Create(OperationOfTool(m_dwCurElementId), operation);
  // If no operation was created, or it is not a drawable element, the cast gives null, and the
  // check below catches both.
  const WBoardElementPtr element = operation.objectCast<IWBoardGraphicElement>();
  m_setDrawedPages.insert(m_dwCurPage);
  if (!element) {
    ZUZ_LOG(kTag, "OnWBoardPaintStart pWBoardGraphicElement Is nullptr");
    return true;
  }
  element->SetSubType(m_dwCurElementSubId);
  // Weight and colour are asked for at each new element; without a host the last values stay in
  // use.
  if (IZuzWboardCallback* host = Host()) host->GetToolWeightAndColor(&m_dPenWeight, &m_penColor);
  if (m_dwCurElementId == TEID_Text) {
    element->SetWeight(m_dPenWeight);
    const QString font = Host() ? Host()->GetTextFont() : QString();
    if (auto* text = qobject_cast<IWBoardText*>(element.data()); text && !font.isEmpty()) text->SetFont(font);
  } else if (m_bPenFixedWidth) {
    // A reference width of 0 means none was set, and the current board width takes its place: 800
    // on a board 800 wide.
    element->SetFixWeight(m_dPenWeight,
                          m_nPenWidthReference ? m_nPenWidthReference : static_cast<unsigned>(m_drawSize.width()));
  } else {
    element->SetWeight(m_dPenWeight);
  }
  // The element is on the list before it is finished. OnWBoardPaintContent therefore has to sort
  // it out again, and an empty text has to be taken off in OnWBoardPaintOver.
  list->AddOperation(operation, 0);
  element->SetColor(m_penColor);
  element->PaintStart(pt, DrawingTarget(widget), info);
  m_pWBoardGraphicElement = element;
  RefreshClear(boardId);
  m_llLastPaintTick = Util::Time::GetTickCount64();
  return true;
}

bool CZuzWBoardCtrl::OnWBoardPaintPath(unsigned, QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  if (!m_pWBoardGraphicElement) {
    ZUZ_LOG(kTag, "OnWBoardPaintPath m_pWBoardGraphicElement Is nullptr");
    return true;
  }
  if (pt.x() < 0 || pt.y() < 0) {
    ZUZ_LOG(kTag, "OnWBoardPaintPath pt is < 0! {},{}", pt.x(), pt.y());
    return true;
  }
  if (isPointOutofMargin(pt)) return true;
  m_pWBoardGraphicElement->PaintPath(pt, DrawingTarget(widget), info);
  SetCustomCursor();
  // Only accepted points are kept here. leaveEvent and a text box losing its focus use the last
  // one as the end of the element.
  m_ptLastPaint = pt;
  return true;
}

bool CZuzWBoardCtrl::OnWBoardPaintOver(unsigned boardId, QPointF& pt, QWidget* widget, PaintExtraInfo* info) {
  // This copy keeps the element alive to the end of the function, although the member is reset on
  // the way.
  const WBoardElementPtr element = m_pWBoardGraphicElement;
  if (element) {
    element->PaintOver(pt, DrawingTarget(widget), info);
    auto* text = qobject_cast<IWBoardText*>(element.data());
    QString typed;
    // A text box closed without any text leaves nothing behind. Its operation is removed again,
    // and with the pointer reset the block below neither paints nor reports it.
    if (text && (!text->GetText(typed) || typed.isEmpty())) {
      const unsigned id = element->GetId();
      m_pWBoardGraphicElement.reset();
      RemoveOperation(id);
    }
  } else {
    ZUZ_LOG(kTag, "OnWBoardPaintOver m_pWBoardGraphicElement Is nullptr");
  }
  if (isPointOutofMargin(pt)) pt = m_ptLastPaint;
  m_setDrawedPages.insert(m_dwCurPage);
  if (m_pWBoardGraphicElement) {
    if (m_cacheCanvas) {
      QPainter painter(m_cacheCanvas);
      // Adding the finished element to the canvas lets later paints use the cache, with no full
      // redraw for each stroke.
      m_pWBoardGraphicElement->Paint(painter, m_drawSize);
    }
    QVariantMap data;
    m_pWBoardGraphicElement->GetData(data);
    emit Signal_WBoardPaintContent({{"PaintData", data}});
    m_bModified = true;
  }
  m_pWBoardGraphicElement.reset();
  RefreshClear(boardId);
  m_llLastPaintTick = Util::Time::GetTickCount64();
  return true;
}

void CZuzWBoardCtrl::OnLBtnDownForText(QPointF& pt) {
  if (auto* text = qobject_cast<IWBoardText*>(m_pWBoardGraphicElement.data())) {
    QRect box;
    text->GetTextEditRect(box);
    // A click inside the open box belongs to its editing and starts nothing. A rectangle less than
    // one pixel wide counts as no box.
    if (box.width() >= 1 && box.contains(RoundAway(pt.x()), RoundAway(pt.y()))) return;
  }
  OnWBoardPaintStart(m_dwBoardId, pt, m_pWboardFrm, nullptr);
  if (auto* text = qobject_cast<IWBoardText*>(m_pWBoardGraphicElement.data())) {
    // With the board as context, Qt ends the connection when either side is destroyed. The
    // captured text pointer is only compared, so it may be stale without harm.
    ZUZ_CHECK_AS(AssertCheck,
                 connect(text, &IWBoardText::Signal_OnWBoardTextFocusOut, this,
                         [this, text] {
                           // Only the box still open may finish; an older one has finished already.
                           if (m_pWBoardGraphicElement.data() != text) return;
                           OnWBoardPaintOver(m_dwBoardId, m_ptLastPaint, m_pWboardFrm ? m_pWboardFrm.data() : nullptr,
                                             nullptr);
                         }),
                 "connection");
  }
}

// Removes the elements touched on the way from m_ptLastMove to pt. The caller must store the new
// position only after this call.
void CZuzWBoardCtrl::EraseWhenMouseOrTabletMove(QPointF& pt, QSize& size, bool pressed) {
  if (!pressed) {
    ZUZ_LOG(kTag, "TEID_Eraser Over For CheckIfIsNotDrawindState");
    m_bDrawing = false;
    return;
  }
  // A last position with a zero coordinate counts as none, and this move erases nothing.
  if (m_ptLastMove.x() == 0 || m_ptLastMove.y() == 0) return;
  const WBoardListPtr list = CurrentList();
  if (!list || size.width() <= 0 || size.height() <= 0) return;
  WBoardElements elements;
  list->GetPureDrawElemList(elements);

  // Elements are hit-tested in fractions of the board, so the result does not depend on its size:
  // (400, 150) on 800 x 600 is (0.5, 0.25).
  const QPointF cur(static_cast<float>(pt.x() / size.width()), static_cast<float>(pt.y() / size.height()));
  const QPointF prev(static_cast<float>(m_ptLastMove.x() / size.width()),
                     static_cast<float>(m_ptLastMove.y() / size.height()));
  QVector<QPointF> points{cur};
  const auto d = static_cast<float>(std::hypot(cur.x() - prev.x(), cur.y() - prev.y()));
  if (d < kEraserLongJump) {
    // A jump of 0.1 gives n = 11, so points lie at 1/12 to 11/12 of the way, about 0.0083 apart. A
    // jump of 0.008 gives 0 and tests the end alone. The starting point is left out, as it was the
    // end of the move before.
    const int n = static_cast<int>(d / kEraserStep);
    for (int i = 1; i <= n; ++i) {
      const QPointF step = prev + i * (cur - prev) / (n + 1);
      points.append(QPointF(static_cast<float>(step.x()), static_cast<float>(step.y())));
    }
  }
  QString removed;
  for (const QPointF& point : qAsConst(points)) {
    // The index stays put after a removal, because the next element has then moved into this
    // place.
    for (int i = 0; i < elements.size();) {
      if (!elements[i]->IsPointOnElement(static_cast<float>(point.x()), static_cast<float>(point.y()))) {
        ++i;
        continue;
      }
      WBoardOperationPtr operation;
      auto* remove = m_pOperationFactory && m_pOperationFactory->Create(WBoard::EOperationType_Remove, operation)
                         ? qobject_cast<IWBoardOptRemove*>(operation.data())
                         : nullptr;
      if (!remove) return;
      remove->SetRemoveId(elements[i]->GetId());
      list->AddOperation(operation, 0);
      // The canvas still holds the pixels of the erased element, which cannot be taken out singly,
      // so the next paint has to rebuild it.
      m_bCacheValid = false;
      m_bModified = true;
      InvalidateWB();
      removed += QString::number(elements[i]->GetId()) + ",";
      // Taking the element out of the local collection keeps later points of the same pass from
      // removing it twice. Ids 3 and 7 are reported together as "3,7,".
      elements.remove(i);
    }
  }
  if (!removed.isEmpty())
    emit Signal_WBoardPaintContent({{"PaintData", QVariantMap{{"RemoveId", removed}, {"Type", "2"}}}});
}

// Highlights the first element in list order that lies under the point, and no more than that one.
void CZuzWBoardCtrl::HighlightElementOnPoint(const QPoint& pt, const QSize& size) {
  // Set even if nothing is hit; the only cost is one search in ClearHighlight that finds nothing.
  m_bHasHighlight = true;
  const WBoardListPtr list = CurrentList();
  if (!list || size.isEmpty()) return;
  WBoardElements elements;
  list->GetPureDrawElemList(elements);
  for (const WBoardElementPtr& element : qAsConst(elements)) {
    if (element->IsPointOnElement(double(pt.x()) / size.width(), double(pt.y()) / size.height())) {
      element->SetHighlight(true);
      return;
    }
  }
}

// Runs on each mouse move, so the flag saves walking the list when nothing was highlighted. It
// stops at the first highlighted element, since HighlightElementOnPoint marks one at most.
void CZuzWBoardCtrl::ClearHighlight() {
  if (!m_bHasHighlight) return;
  m_bHasHighlight = false;
  const WBoardListPtr list = CurrentList();
  if (!list) return;
  WBoardElements elements;
  list->GetPureDrawElemList(elements);
  for (const WBoardElementPtr& element : qAsConst(elements)) {
    bool highlighted = false;
    if (element->GetHighlight(highlighted) && highlighted) {
      element->SetHighlight(false);
      return;
    }
  }
}

// Adds a remove operation for the first highlighted element. The operation is created before the
// search and simply dropped if nothing is highlighted.
void CZuzWBoardCtrl::DoEraseHighLightElement() {
  const WBoardListPtr list = CurrentList();
  WBoardOperationPtr operation;
  if (!list || !m_pOperationFactory || !m_pOperationFactory->Create(WBoard::EOperationType_Remove, operation)) return;
  auto* remove = qobject_cast<IWBoardOptRemove*>(operation.data());
  WBoardElements elements;
  list->GetPureDrawElemList(elements);
  for (const WBoardElementPtr& element : qAsConst(elements)) {
    bool highlighted = false;
    if (remove && element->GetHighlight(highlighted) && highlighted) {
      remove->SetRemoveId(element->GetId());
      list->AddOperation(operation, 0);
      return;
    }
  }
}
