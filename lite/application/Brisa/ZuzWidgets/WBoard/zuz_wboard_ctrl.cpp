/*
 * Keeps the board's state and carries out the host's commands: open and close, tool choice, page
 * change, clear and undo. Clears and undos go through OnWBoardOperation, which makes an operation
 * and adds it to the current page's list; deleting one by id goes through RemoveOperation. Both
 * then clear m_bCacheValid and call InvalidateWB, so the coming repaint does not reuse old pixels.
 * Once a frame is hooked it takes the board's place for showing, focus and repaints. Text entry is
 * ended before a close, clear or undo.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QPushButton>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

using namespace Zuz::ZuzWboard;

namespace {
constexpr char kTag[] = "ZuzWBoardCtrl";
constexpr int kCloseButtonOffset = 10;
}  // namespace

QString Zuz::ZuzWboard::GetWcomeInfo() { return {}; }

// QImage::pixel gives 0xAARRGGBB, so a value below 0x1000000 has alpha 0 whatever its colour:
// 0x00FFFFFF counts as transparent, 0x01000000 does not.
bool isPixeTransparnet(QImage& image, int x, int y) { return image.pixel(x, y) < 0x1000000; }

CZuzWBoardCtrl::CZuzWBoardCtrl(QWidget* parent)
    : QWidget(parent),
      m_pOperationFactory(new CWBoardOperationFactory),
      m_pWBoardOperationStorage(new CWBoardOperationStorage),
      m_pWboardFrm(this) {
  // The board filters its own events, so they reach eventFilter just as a hooked frame's do.
  installEventFilter(this);
  if (!m_pPenCursor) {
    const auto file = [](const char* name) {
      const QPixmap picture(QString(":/res/pic/common/PPT/") + name);
      return new QCursor(picture, picture.width() / 2, picture.height() / 2);
    };
    m_pPenCursor = file("draw_pen.cur");
    m_pPenSmallCursor = file("draw_pen_small.cur");
    m_pCrossCursor = file("cross.cur");
    m_pEraserCursor = file("eraser.cur");
    m_pTextCursor = new QCursor(Qt::IBeamCursor);
    m_pMoveCursor = new QCursor(Qt::SizeAllCursor);
    m_pArrowCursor = new QCursor(Qt::ArrowCursor);
  }
  m_drawSize = size();
  setAttribute(Qt::WA_TabletTracking);
  // These two attributes belong to the application, so other windows get merged move events as
  // well.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
  QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, true);
  setFocusPolicy(Qt::ClickFocus);
}

CZuzWBoardCtrl::~CZuzWBoardCtrl() {
  m_bkgTexture.reset();
  m_scaledBkgTexture.reset();
  delete m_cacheCanvas;
  qDeleteAll(m_mapPenCursors);
  // m_pCurCursor is not in this list because SetCustomCursor only points it at one of these or at
  // a pen cursor from the map; deleting it too would free a cursor twice.
  for (QCursor* cursor :
       {m_pArrowCursor, m_pTextCursor, m_pMoveCursor, m_pPenSmallCursor, m_pPenCursor, m_pCrossCursor, m_pEraserCursor})
    delete cursor;
  m_pWBoardGraphicElement.reset();
  // QPointer watches an object but does not own it, so storage and factory need an explicit
  // delete.
  delete m_pWBoardOperationStorage.data();
  delete m_pOperationFactory.data();
}

// The cross-cast finds out whether the host is also a QObject. Only then can its destruction be
// noticed; a plain host must outlive the board or be replaced here first.
void CZuzWBoardCtrl::SetHost(IZuzWboardCallback* host) {
  m_pHostCallback = host;
  m_hostObject = dynamic_cast<QObject*>(host);
  m_bHostIsObject = m_hostObject != nullptr;
}

// A null m_hostObject has two meanings, and m_bHostIsObject tells them apart: a QObject host that
// is gone gives null, a plain host is returned as it was set.
IZuzWboardCallback* CZuzWBoardCtrl::Host() const {
  return m_bHostIsObject && !m_hostObject ? nullptr : m_pHostCallback;
}

WBoardListPtr CZuzWBoardCtrl::CurrentList() {
  WBoardListPtr list;
  if (m_pWBoardOperationStorage) m_pWBoardOperationStorage->GetOperationList(m_dwBoardId, m_dwCurPage, list);
  return list;
}

void CZuzWBoardCtrl::OpenWBoard(bool open) {
  // m_bClosed is the opposite of open, so unequal values mean there is nothing to do: open = true
  // with m_bClosed = false is a board that is already open.
  if (open != m_bClosed) return;
  InvalidateWB();
  m_bCacheValid = false;
  m_bClosed = !open;
  if (!open) {
    if (IsTexting()) OnWBoardPaintOver(m_dwBoardId, m_ptLastPaint, m_pWboardFrm, nullptr);
    m_nTabletState = 0;
  }
  // Receivers already see the new state in IsOpenWBoard, but the widget is shown or hidden only
  // after this signal.
  emit Signal_OnWBoardOpenOrEnableChagne(open, m_bEnabled);
  if (m_HookContentFrame) {
    if (open) m_HookContentFrame->setFocus(Qt::OtherFocusReason);
    // The frame shows the drawing, so the board widget itself stays hidden even when it is opened.
    hide();
    return;
  }
  if (open) {
    setFocus(Qt::OtherFocusReason);
    show();
    if (m_bDonotHiddenWhenClose) setAttribute(Qt::WA_TransparentForMouseEvents, false);
  } else if (m_bDonotHiddenWhenClose) {
    // The closed board stays visible here but lets the mouse through to what lies below; opening
    // takes this back.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
  } else {
    hide();
  }
}

void CZuzWBoardCtrl::EnableWhiteBoard(bool enable) {
  m_bEnabled = enable;
  emit Signal_OnWBoardOpenOrEnableChagne(!m_bClosed, enable);
}

// The close button depends on m_bClosed, so a caller that also opens or closes the board must do
// that first.
void CZuzWBoardCtrl::ChangeTool(unsigned id) {
  if (id == TEID_Eraser && m_dwCurElementId != TEID_Eraser) m_ptLastMove = QPointF(0, 0);
  if (m_pCloseBtn) m_pCloseBtn->setVisible(id != TEID_Nothing && !m_bClosed);
  m_dwLastElementId = m_dwCurElementId;
  m_dwCurElementId = id;
  SetCustomCursor();
}

// Unlike SelectToolToNothing, this also closes the board, after the host has been told about the
// tool.
void CZuzWBoardCtrl::LeaveDrawing() {
  if (m_pCloseBtn) m_pCloseBtn->hide();
  m_dwLastElementId = m_dwCurElementId;
  m_dwCurElementId = TEID_Nothing;
  SetCustomCursor();
  if (IZuzWboardCallback* host = Host()) host->SwitchTool(TEID_Nothing);
  OpenWBoard(false);
}

// The tool is set to elementId after any op, also after a clear or undo, so callers must pass the
// tool that should stay selected. An op other than 0, 2 or 3 does nothing else.
void CZuzWBoardCtrl::DoOperator(unsigned op, unsigned elementId, unsigned subId) {
  ZUZ_LOG(kTag, "DoOperator {}-{}-{}", op, elementId, subId);
  switch (op) {
    case 0:
      m_dwCurElementSubId = subId;
      OpenWBoard(elementId != TEID_Nothing);
      break;
    case 2: {
      if (m_dwCurElementId == TEID_Text) {
        QPointF origin(0, 0);
        OnWBoardPaintOver(m_dwBoardId, origin, m_pWboardFrm, nullptr);
      }
      OnWBoardOperation(m_dwBoardId, WBoard::EOperationType_Clear);
      emit Signal_WBoardPaintContent({{"PaintData", QVariantMap{{"RemoveId", "0"}, {"Type", "3"}}}});
      break;
    }
    case 3:
      DoRevocation();
      break;
    default:
      break;
  }
  ChangeTool(elementId);
}

bool CZuzWBoardCtrl::SetCurElementID(ToolElementID id) {
  ChangeTool(id);
  return true;
}

void CZuzWBoardCtrl::SelectToolToNothing() {
  if (m_pCloseBtn) m_pCloseBtn->hide();
  m_dwLastElementId = m_dwCurElementId;
  m_dwCurElementId = TEID_Nothing;
  SetCustomCursor();
  if (IZuzWboardCallback* host = Host()) host->SwitchTool(TEID_Nothing);
}

// The repaint is only queued by InvalidateWB, so it runs after m_dwCurPage has its new value.
void CZuzWBoardCtrl::SetCurrentPPTPage(unsigned page) {
  if (page != m_dwCurPage) {
    InvalidateWB();
    m_bCacheValid = false;
  }
  m_dwCurPage = page;
}

// Leaves m_bModified alone, so LoadWboardContent, which starts with this call, does not mark a
// freshly loaded drawing as unsaved.
void CZuzWBoardCtrl::ClearWhiteBoard() {
  ZUZ_LOG(kTag, "ClearWhiteBoard");
  if (m_pWBoardOperationStorage) m_pWBoardOperationStorage->Clear();
  m_setDrawedPages.clear();
  m_bCacheValid = false;
  InvalidateWB();
}

// Does the work of op 2 in DoOperator, but keeps the tool and does not emit
// Signal_WBoardPaintContent.
void CZuzWBoardCtrl::DoClear(unsigned) {
  if (m_dwCurElementId == TEID_Text) {
    QPointF origin(0, 0);
    OnWBoardPaintOver(m_dwBoardId, origin, m_pWboardFrm, nullptr);
  }
  OnWBoardOperation(m_dwBoardId, WBoard::EOperationType_Clear);
}

void CZuzWBoardCtrl::DoRevocation() {
  if (m_dwCurElementId == TEID_Text) {
    QPointF origin(0, 0);
    OnWBoardPaintOver(m_dwBoardId, origin, m_pWboardFrm, nullptr);
  }
  const WBoardListPtr list = CurrentList();
  if (list && !list->CanRevocation())
    Zuz::UIUtil::ShowToast(QCoreApplication::translate("CZuzWBoardCtrl", "已无可撤销白板(042-112.5)"), 0);
  OnWBoardOperation(m_dwBoardId, WBoard::EOperationType_Revocation);
}

// Null unhooks the old frame and makes the board draw on itself again. The old frame loses the
// filter first, otherwise its events would still arrive here.
void CZuzWBoardCtrl::StayPenContentOnFrameWhenClose(QWidget* frame) {
  if (frame == m_HookContentFrame.data()) return;
  if (m_HookContentFrame) m_HookContentFrame->removeEventFilter(this);
  m_HookContentFrame = frame;
  if (!m_HookContentFrame) return;
  QWidget* root = Zuz::UIUtil::GetWidgetRootWin(frame);
  m_HookContentFrameRootWndHwnd = root ? static_cast<quint32>(root->winId()) : 0;
  m_drawSize = frame->size();
  frame->installEventFilter(this);
}

// The parent is chosen once: a frame hooked later does not take the button over. If the parent is
// destroyed, the QPointer becomes null and the next call makes a new button.
void CZuzWBoardCtrl::ShowCloseBtn() {
  if (m_pCloseBtn) return;
  m_pCloseBtn = new QPushButton(m_HookContentFrame ? m_HookContentFrame.data() : this);
  m_pCloseBtn->setObjectName("WboardCloseBtn");
  m_pCloseBtn->setToolTip(QCoreApplication::translate("CZuzWBoardCtrl", "关闭画板"));
  m_pCloseBtn->setCursor(Qt::PointingHandCursor);
  m_pCloseBtn->move(kCloseButtonOffset, kCloseButtonOffset);
  m_pCloseBtn->setVisible(!m_bClosed);
  ZUZ_CHECK_AS(AssertCheck, connect(m_pCloseBtn, &QPushButton::clicked, this, &CZuzWBoardCtrl::LeaveDrawing),
               "connection");
}

// Only queues a repaint. After a change to the drawing, m_bCacheValid must be cleared as well.
void CZuzWBoardCtrl::InvalidateWB() {
  if (m_HookContentFrame)
    m_HookContentFrame->update();
  else if (m_pWboardFrm)
    m_pWboardFrm->update();
}

// IsDrawed only asks whether a page is recorded. This looks into the lists, so a recorded page
// without drawn element ids does not count.
bool CZuzWBoardCtrl::IsDrawedContent() {
  if (!m_pWBoardOperationStorage) return false;
  for (quint32 page : m_setDrawedPages) {
    WBoardListPtr list;
    QVector<unsigned> ids;
    if (m_pWBoardOperationStorage->GetOperationList(m_dwBoardId, page, list) && list &&
        list->GetPureDrawElemIdList(ids) && !ids.isEmpty())
      return true;
  }
  return false;
}

bool CZuzWBoardCtrl::IsTexting() {
  auto* text = qobject_cast<IWBoardText*>(m_pWBoardGraphicElement.data());
  if (!text) return false;
  QRect box;
  if (!ZUZ_CHECK_AS(AssertCheck, text->GetTextEditRect(box), "pWBoardText->GetTextEditRect(rcTextRichEdit) == true"))
    return false;
  // An empty edit box means no typing is going on; a QRect left as constructed has width 0.
  return box.width() >= 1;
}

void CZuzWBoardCtrl::FinishTextingIfTexting() {
  if (IsTexting()) OnWBoardPaintOver(m_dwBoardId, m_ptLastPaint, m_pWboardFrm, nullptr);
}

// With a hooked frame, the whole root window counts as under the mouse, and an unknown root (0)
// answers true. Without one, rootWndId is ignored.
bool CZuzWBoardCtrl::IsUnderMouse(unsigned rootWndId) {
  if (m_HookContentFrame) {
    if (!ZUZ_CHECK_AS(AssertCheck, m_HookContentFrameRootWndHwnd, "m_HookContentFrameRootWndHwnd")) return true;
    return rootWndId == m_HookContentFrameRootWndHwnd;
  }
  return testAttribute(Qt::WA_UnderMouse);
}

// True only means that a storage exists. Whether the list took the operation shows in m_bModified,
// which a refusal leaves unchanged.
bool CZuzWBoardCtrl::OnWBoardOperation(unsigned boardId, WBoard::_EOperationType type, QWidget*) {
  if (!m_pWBoardOperationStorage) return false;
  WBoardListPtr list;
  m_pWBoardOperationStorage->GetOperationList(boardId, m_dwCurPage, list);
  WBoardOperationPtr operation;
  if (list && m_pOperationFactory && m_pOperationFactory->Create(type, operation) &&
      list->AddOperation(operation, 0) != CWBoardOperationList::kRefused)
    m_bModified = true;
  m_bCacheValid = false;
  InvalidateWB();
  RefreshClear(boardId);
  return true;
}

bool CZuzWBoardCtrl::RemoveOperation(unsigned id) {
  const WBoardListPtr list = CurrentList();
  const bool removed = list && list->RemoveOperation(id);
  if (removed) m_bModified = true;
  m_bCacheValid = false;
  InvalidateWB();
  RefreshClear(m_dwBoardId);
  return removed;
}

// Clears nothing: it looks up the current page's list on the given board and answers whether there
// is one.
bool CZuzWBoardCtrl::RefreshClear(unsigned boardId) {
  WBoardListPtr list;
  return m_pWBoardOperationStorage && m_pWBoardOperationStorage->GetOperationList(boardId, m_dwCurPage, list) && list;
}
