#pragma once

// The rectangle cut out of the frozen screen: undimmed inside, resized by eight handles, moved by a drag, drawn on with
// the whiteboard. Finishing puts the composed picture on the clipboard and hands it to the callback as Base64 JPEG
// text; saving writes it to a JPEG file; quitting just closes. Each ending closes the overlay too. Main thread.

#include <QMenu>
#include <QPointer>
#include <QSharedPointer>
#include <QStackedWidget>
#include <QWidget>

#include "lite/framework/edubase/base/function.h"

class CZuzWBoardCtrl;
class CZuzWboardCtrlToolBarCtrlFlatVersion;

class CutScreen : public QWidget {
  Q_OBJECT

 public:
  using Callback = CZuzFunction<void(QString&, QString&)>;

  // Hidden until the first rectangle is dragged out from `anchor`. The parent is the overlay.
  CutScreen(QSharedPointer<QPixmap> screenImage, QPoint anchor, QWidget* parent, Callback callback);
  ~CutScreen() override;

  // Region code under a point of the overlay: 0 to 3 the top, bottom, left and right edges, 4 to 7 the top-left,
  // bottom-left, bottom-right and top-right corners, 8 inside. Sets the cursor to match.
  int getRegion(const QPoint& point);
  // Places the drawing window over the selection and shows the toolbar beside it, or hides both.
  void ShowWhiteBoard(bool show);
  // The composed picture: the cut-out in device pixels with what was drawn on it.
  QPixmap ComposedPicture() const;

  // True while a frame is shown; the overlay stops tracking windows then.
  static bool isInit_;

 signals:
  void sizeChange(int w, int h);
  void postionChange(int x, int y);
  void doubleClick();

 public slots:
  void onMouseChange(int x, int y);
  void onSaveScreen();
  void onSaveScreenOther();
  void quitScreenshot();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The proposed name of a saved picture.
  virtual QString getFileName();

 private:
  void BuildDrawingWindow();
  void BuildToolbar();
  void OnWhiteboardOpenOrEnable(bool isOpen, bool isEnable);
  // The selection in device pixels of the frozen screen.
  QRect DeviceSelection() const;
  void CloseTool();

  int handleWidth_ = 6;
  int region_ = 8;
  QPoint anchor_;
  bool pressed_ = false;
  QPoint pressOffset_;
  QPolygon handles_;
  QSharedPointer<QPixmap> screenImage_;
  QRect selection_{0, 0, -1, -1};
  QMenu* menu_ = nullptr;
  Callback callback_;
  float scale_ = 1.0f;
  QPointer<QStackedWidget> m_pWoboardTopMostWin;
  QPointer<CZuzWBoardCtrl> m_whiteboard;
  QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> whiteboardToolbar_;
  QPointer<QWidget> m_pScreenShotToolbar;
  // Without a compositor the drawing window cannot be translucent and shows the frozen screen beneath itself.
  bool paintsBeneath_ = false;
  QPoint screenOrigin_;
  QSize screenSize_;
};
