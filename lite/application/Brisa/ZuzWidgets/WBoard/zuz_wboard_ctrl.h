#pragma once

// The whiteboard: a transparent drawing layer that a host lays over what the teacher shows. Mouse and tablet input
// become operations of the current page's list; finished elements are painted once into a cache canvas, which
// every repaint copies. Hosts read the drawing back as pictures or paint it into their own frames.
// Main thread only; the asynchronous save writes its file on the sub-thread pool from copies.
//
// The class is split by topic: ctrl (state and host commands), input, paint, cursor and document.

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <set>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_callback.h"
#include "lite/application/Brisa/ZuzWidgets/last_paint_result.h"

class CWBoardOperationFactory;
class CWBoardOperationStorage;
class QPushButton;
class QTabletEvent;

namespace Zuz::ZuzWboard {
QString GetWcomeInfo();
}

// A pixel with alpha 0.
bool isPixeTransparnet(QImage& image, int x, int y);
// Writes the text as UTF-8 in place of the file's content; false, with a toast, when it is not all written.
bool SaveStringToFileProc(const QString& path, const QString& text);

class CZuzWBoardCtrl : public QWidget, public IZuzSupportGetLastPaintResult {
  Q_OBJECT
  Q_INTERFACES(IZuzSupportGetLastPaintResult)

 public:
  explicit CZuzWBoardCtrl(QWidget* parent = nullptr);
  ~CZuzWBoardCtrl() override;

  // A host that is a Qt object is forgotten when it is destroyed.
  void SetHost(IZuzWboardCallback* host);
  void OpenWBoard(bool open);
  bool IsOpenWBoard() const { return !m_bClosed; }
  void EnableWhiteBoard(bool enable);
  bool IsOpenWBoardAndEnabled() const { return m_bEnabled && !m_bClosed; }
  // op 0 selects a tool (and opens the board unless it is tool 1), 2 clears the page, 3 undoes.
  void DoOperator(unsigned op, unsigned elementId, unsigned subId);
  bool SetCurElementID(Zuz::ZuzWboard::ToolElementID id);
  void SelectToolToNothing();
  unsigned GetCurSelElement() const { return m_dwCurElementId; }
  // Each page has its own list.
  void SetCurrentPPTPage(unsigned page);
  unsigned GetCurrentPPTPage() const { return m_dwCurPage; }
  // Drops every list of every page, without undo.
  void ClearWhiteBoard();
  // An undoable clear of the current page.
  void DoClear(unsigned unused);
  void DoRevocation();
  // The drawing shows on `frame`, which also gives its input.
  void StayPenContentOnFrameWhenClose(QWidget* frame);
  void DonotHiddenWhenClose(bool keep) { m_bDonotHiddenWhenClose = keep; }
  void ShowCloseBtn();
  void SetWboardPenFixedWidth(bool fixed) { m_bPenFixedWidth = fixed; }
  // Fixed-width strokes are as wide as on a board of this many pixels across, rather than of the board's own width;
  // 0 goes back to the board's width. For a small board whose strokes should look as on a large one.
  void SetPenWidthReference(unsigned pixels) { m_nPenWidthReference = pixels; }
  void SetIsUseCache(bool use) { m_bUseCache = use; }
  void InvalidCache() { m_bCacheValid = false; }
  void InvalidateWB();
  bool IsDrawing() const { return m_bDrawing; }
  bool IsDrawed() const { return !m_setDrawedPages.empty(); }
  bool IsDrawedContent();
  bool IsTexting();
  void FinishTextingIfTexting();
  bool IsUnderMouse(unsigned rootWndId);
  bool IsCanPostTrackMessage();
  bool OnWBoardOperation(unsigned boardId, WBoard::_EOperationType type, QWidget* unused = nullptr);
  bool RemoveOperation(unsigned id);
  bool RefreshClear(unsigned boardId);
  // The list of the current page, made on first use; null without a storage.
  WBoardListPtr CurrentList();

  // Painting and pictures.
  bool OnWBoardPaintContent(unsigned boardId, QPainter& painter, QSize& size, QRect* rect);
  bool DumpWBoardDraw(QPainter& painter, QRect* rect);
  bool CopyDrawCacheTo(QPainter& painter, const QSize& size, QRect* rect);
  void ScaleAndClearDrawCache(const QSize& size);
  void RePaintAllElementTo(QPainter& painter, QSize size, WBoardElements& elements);
  const QPixmap* GetLastPaintResult() override { return m_cacheCanvas; }
  QPixmap GetWboardTexture();
  QPixmap GetWboardBkgTexture();
  void SetWboardBkgTexture(bool paintBkg, QSharedPointer<QPixmap> picture);
  void SetWboardFrmBkgClr(QColor color);
  QColor GetWboardFrmBkgClr() const { return m_clrFrmBkg; }
  QRect GetDrawedRectBoundaryWithDpiScale();
  QRect GetDrawedRectBoundary();

  // Cursors.
  void SetCustomCursor();
  QCursor* CreateOrReuseCustomCursorByCurrentPen();

  // Documents.
  void SaveWBoardToDoc(const QString& path, bool async);
  void SaveWBoardAndSizeToDoc(const QString& path, bool async, const QSize& size);
  void GetWboradContentString(QString& output);
  bool LoadWBoardFromDoc(const QString& path, QString* output = nullptr);
  void LoadWboardContent(const QString& text);
  void LoadWBoardAndSizeFromDoc(const QString& path, QSize& size);
  void TransformWboardData(const QSize& size, double offsetX, double offsetY);

 signals:
  void Signal_OnWBoardOpenOrEnableChagne(bool isOpen, bool isEnable);
  void Signal_WBoardPaintContent(QVariantMap evtData);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // Input; each answers whether the event is consumed.
  bool mousePressEvent(QObject* watched, QMouseEvent* event);
  bool mouseMoveEvent(QObject* watched, QMouseEvent* event);
  bool mouseReleaseEvent(QObject* watched, QMouseEvent* event);
  bool keyPressEvent(QObject* watched, QKeyEvent* event);
  bool enterEvent(QObject* watched, QEvent* event);
  bool leaveEvent(QObject* watched, QEvent* event);
  bool resizeEvent(QObject* watched, QResizeEvent* event);
  bool tabletEvent(QObject* watched, QTabletEvent* event);
  bool OnTabletPen(QObject* watched, QTabletEvent* event);
  bool OnTabletErase(QObject* watched, QTabletEvent* event);
  bool paintEvent(QObject* watched, QPaintEvent* event);
  bool OnWBoardPaintStart(unsigned boardId, QPointF& pt, QWidget* widget, PaintExtraInfo* info);
  bool OnWBoardPaintPath(unsigned boardId, QPointF& pt, QWidget* widget, PaintExtraInfo* info);
  bool OnWBoardPaintOver(unsigned boardId, QPointF& pt, QWidget* widget, PaintExtraInfo* info);
  void OnLBtnDownForText(QPointF& pt);
  void EraseWhenMouseOrTabletMove(QPointF& pt, QSize& size, bool pressed);
  void HighlightElementOnPoint(const QPoint& pt, const QSize& size);
  void ClearHighlight();
  void DoEraseHighLightElement();
  bool IsTabletPaintState() const;
  bool CheckIfIsNotDrawindState() const { return m_nPenPressure == 0; }
  bool isPointOutofMargin(const QPointF& pt) const;
  void EnsurePointInFrame(QPointF& pt) const;

 private:
  IZuzWboardCallback* Host() const;
  void ChangeTool(unsigned id);
  void LeaveDrawing();
  QWidget* DrawingTarget(QWidget* widget) const;
  QWidget* CursorTarget() const;
  void PaintBackground(QPainter& painter, const QSize& size);

  float m_fCacheDpiScale = 1.0f;
  QPointer<CWBoardOperationFactory> m_pOperationFactory;
  QPointer<CWBoardOperationStorage> m_pWBoardOperationStorage;
  WBoardElementPtr m_pWBoardGraphicElement;
  quint32 m_dwBoardId = 0;
  quint32 m_dwCurElementId = Zuz::ZuzWboard::TEID_Nothing;
  quint32 m_dwLastElementId = Zuz::ZuzWboard::TEID_Nothing;
  double m_dPenWeight = 0.0;
  QColor m_penColor = QColor(0, 0, 0, 0);
  QPointF m_ptLastPaint;
  qint32 m_nPenPressure = 0;
  quint32 m_dwCurPage = 0;
  QSize m_cacheSize{-1, -1};
  bool m_bClosed = true;
  QPointer<QWidget> m_HookContentFrame;
  quint32 m_HookContentFrameRootWndHwnd = 0;
  bool m_bEnabled = true;
  quint32 m_dwCurElementSubId = 0;
  bool m_bDonotHiddenWhenClose = false;
  QPointer<QWidget> m_pWboardFrm;
  QPointer<QPushButton> m_pCloseBtn;
  quint64 m_llLastCursorTick = 0;
  QPointF m_ptLastMove;
  QSize m_drawSize;
  bool m_bDrawing = false;
  QCursor* m_pArrowCursor = nullptr;
  QCursor* m_pTextCursor = nullptr;
  QCursor* m_pMoveCursor = nullptr;
  QCursor* m_pPenSmallCursor = nullptr;
  QCursor* m_pPenCursor = nullptr;
  QCursor* m_pCrossCursor = nullptr;
  QCursor* m_pEraserCursor = nullptr;
  QMap<quint64, QCursor*> m_mapPenCursors;
  QCursor* m_pCurCursor = nullptr;
  IZuzWboardCallback* m_pHostCallback = nullptr;
  QPointer<QObject> m_hostObject;
  bool m_bHostIsObject = false;
  bool m_bHasHighlight = false;
  bool m_bUseCache = true;
  bool m_bCacheValid = false;
  bool m_bPaintBkg = false;
  QColor m_clrFrmBkg = QColor(0xFFFFFF);
  QPixmap* m_cacheCanvas = nullptr;
  QSharedPointer<QPixmap> m_bkgTexture;
  QSharedPointer<QPixmap> m_scaledBkgTexture;
  bool m_bPenFixedWidth = true;
  unsigned m_nPenWidthReference = 0;
  std::set<quint32> m_setDrawedPages;
  bool m_bModified = false;
  quint64 m_llLastPaintTick = 0;
  qint32 m_nTabletState = 0;
};
