#pragma once

#include <QPointer>
#include <QWidget>
#include <utility>

// A rectangle on the screen that the user drags in place of the helper's host. Corners are global and inclusive.
class ZuzMouseDragMoveWidgetInterface {
 public:
  // Of the size 0 x 0 while there is none.
  virtual QRect GetCurDragMoveArea() = 0;
  virtual void SetEndPoint(int x, int y) = 0;
  virtual void SetStartPoint(int x, int y) = 0;
  virtual void SetRect(QPoint topLeft, QPoint bottomRight) = 0;
  // Whether a drag that starts there moves the rectangle.
  virtual bool InDragMoveArea(QPoint position) = 0;

 protected:
  ~ZuzMouseDragMoveWidgetInterface() = default;
};

// Lets the user move and resize a frameless window, or a delegate's rectangle within it.
class CZuzWidgetSupportMouseDragMoveSizeHelper : public QObject {
 public:
  enum Region : int { kNone, kMove, kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };

  using QObject::QObject;

  // The top strip moves the window. It lies above the resize frame unless `topAreaInsideBorder`.
  void InitFeture(QWidget* pTarget, int borderWidth, int topStripHeight, bool topAreaInsideBorder);
  void SetEnableFeture(bool enable);
  void ChangeTopDragMoveHeight(int height) { m_nTopDragMoveHeight = height; }
  // Off, a side edge stops at the border of its screen.
  void SupportDragFromMultiScreen(bool support) { m_bSupportMultiScreen = support; }

  // These two need a delegate: whether the position is on the frame of its area, and on or inside that frame.
  bool InDragMoveArea(QPoint position) const;
  bool InsideContentWithMargins(QPoint position) const;

  // Sets the cursor for the region under the pointer. The flag is false outside all regions and during a drag.
  std::pair<bool, Region> UpdateCorsorShapeByMousePos(QMouseEvent* unused = nullptr);
  void mouseMoveEvent(QMouseEvent* event);
  bool eventFilter(QObject* watched, QEvent* event) override;

  ZuzMouseDragMoveWidgetInterface* m_hostDelegate = nullptr;  // Not owned.

 private:
  QRect Area() const;
  std::pair<bool, Region> PointAt(QPoint pointer);
  Region RegionAt(QPoint pointer) const;
  bool InMoveStrip(QPoint position, const QRect& area) const;
  Region DelegateZoneAt(QPoint position) const;
  void MoveTo(QPoint topLeft);
  QRect DraggedArea(QPoint pointer) const;
  void ResizeDelegate(const QRect& area);
  void ResizeHost(QRect area);

  QPointer<QWidget> m_ptrHost;
  Region m_nDragRegion = kNone;
  bool m_bTopAreaInsideBorder = true;
  QPoint m_ptPressOffset;  // From the area's top-left corner.
  QRect m_rcPressArea;
  int m_nBorderWidth = 0;
  int m_nTopDragMoveHeight = 0;
  bool m_bEnable = true;
  bool m_bSupportMultiScreen = true;
};
