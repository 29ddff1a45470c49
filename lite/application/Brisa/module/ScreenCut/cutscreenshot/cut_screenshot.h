#pragma once

// The region screenshot tool: a full-screen, top-most window over a frozen, darkened picture of the desktop. While the
// user looks for a place to start, a magnifier follows the pointer and the window under it is outlined; a drag (or a
// click on an outlined window) makes the selection frame, which takes over. Main thread.

#include <QPixmap>
#include <QSharedPointer>
#include <QWidget>

#include "lite/framework/edubase/base/function.h"

class CutAmplifier;
class CutRect;
class CutScreen;
class QMutex;

class CutScreenshot : public QWidget {
  Q_OBJECT

 public:
  using Callback = CZuzFunction<void(QString&, QString&)>;

  // The one open overlay; one that was closed is deleted and a new one, with a new picture of the screen, is shown.
  static CutScreenshot* Instance();
  // Deletes a closed overlay; an open one stays.
  static void destroy();

  // A frame that already exists keeps the callback it was given.
  void CaptureScreen(Callback callback);

  void initCursor(const QString& path);
  QSharedPointer<QPixmap> initGlobalScreen();
  QSharedPointer<QPixmap> getGlobalScreen();
  void initAmplifier(QSharedPointer<QPixmap> image = {});
  void initMeasureWidget();
  QRect getScreenRect();
  void updateMouse();
  QSharedPointer<CutScreen> createScreen(const QPoint& point);
  void destroyScreen();

 signals:
  void cursorPosChange(int x, int y);
  void doubleClick();
  void findChildWind(QRect rect);

 public slots:
  void onEgoistic();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CutScreenshot();
  ~CutScreenshot() override;

  bool selecting_ = false;
  QPoint pressPoint_;
  QRect desktopRect_{0, 0, -1, -1};
  QSharedPointer<QPixmap> dimmedScreen_;
  QSharedPointer<QPixmap> screenImage_;
  QSharedPointer<CutScreen> selectionFrame_;
  QSharedPointer<CutRect> sizeLabel_;
  QSharedPointer<CutAmplifier> magnifier_;
  QRect windowRect_{0, 0, -1, -1};
  float scale_ = 1.0f;
  Callback callback_;

  static CutScreenshot* self_;
  static bool isActivity_;
};

// The overlay, for callers that look it up by name.
extern "C" __attribute__((visibility("default"))) CutScreenshot* GetCutScreenshot();
