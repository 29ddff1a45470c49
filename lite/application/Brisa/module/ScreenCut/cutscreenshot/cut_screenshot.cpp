/*
 * Shows a full-screen overlay built around one grab of the desktop, kept in a bright and a dimmed
 * copy. Pointer moves leave through cursorPosChange, which drives the magnifier and, during a
 * drag, the selection frame; until there is a frame, updateMouse() also looks up the window to
 * outline. A left press creates the frame, its release hands over to the whiteboard, and a right
 * release goes back one step. Closing or hiding only clears isActivity_; the object itself lives
 * until the next Instance() or destroy().
 */
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_screenshot.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_amplifier.h"
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_common_helper.h"
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_rect.h"
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_screen.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"

namespace {

// Black at alpha 160 keeps 95/255 of each channel, so a value of 200 drops to about 75.
const QColor kDimLayer(0, 0, 0, 160);
const QColor kWindowOutline(0, 175, 255);
constexpr QPoint kCursorHotSpot(15, 23);
constexpr char kBuiltInCursor[] = ":/res/pic/screenshot/uc_mouse_image.png";

// From device pixels to the widget's units, rounded up: 301 at scale 1.5 is 200.67 and becomes
// 201.
int CeilDivided(int value, float scale) { return int(std::ceil(value / scale)); }

}  // namespace

CutScreenshot* CutScreenshot::self_ = nullptr;
// True from just before construction until the overlay is closed or hidden. It is separate from
// self_ because a closed overlay stays allocated for a while.
bool CutScreenshot::isActivity_ = false;

CutScreenshot* GetCutScreenshot() { return CutScreenshot::Instance(); }

// A closed overlay is deleted here and not in closeEvent(), so a pointer kept from an earlier call
// can dangle after this one.
CutScreenshot* CutScreenshot::Instance() {
  if (self_ && !isActivity_) {
    delete self_;
    self_ = nullptr;
  }
  if (self_) return self_;
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  if (!self_) {
    // Set before the constructor runs, because that already shows the window, and a later close or
    // hide must find the flag set to clear it.
    isActivity_ = true;
    self_ = new CutScreenshot;
  }
  return self_;
}

void CutScreenshot::destroy() {
  if (isActivity_) return;
  delete self_;
  self_ = nullptr;
}

// The order matters. The grab comes before show(), or the overlay would be in its own picture; it
// also sets screenImage_ and scale_, which the magnifier and updateMouse() need. updateMouse()
// uses magnifier_ without a check, so initAmplifier() must come first.
CutScreenshot::CutScreenshot() : QWidget(nullptr) {
  setObjectName("CutScreenshot");
  initCursor({});
  initGlobalScreen();
  initAmplifier();
  initMeasureWidget();
  setGeometry(getScreenRect());
  setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  setMouseTracking(true);
  emit cursorPosChange(QCursor::pos().x(), QCursor::pos().y());
  updateMouse();
  show();
  activateWindow();
}

CutScreenshot::~CutScreenshot() {
  // The frame's own windows go with it, before the widgets it is connected to.
  selectionFrame_.reset();
}

// Only stores the callback, since the overlay is already on screen. createScreen() passes it on at
// the left press, so it has to be set by then.
void CutScreenshot::CaptureScreen(Callback callback) { callback_ = std::move(callback); }

void CutScreenshot::initCursor(const QString& path) {
  const QPixmap image(path.isEmpty() ? QString(kBuiltInCursor) : path);
  setCursor(QCursor(image, kCursorHotSpot.x(), kCursorHotSpot.y()));
}

// The first call builds the dimmed copy from the bright grab and sets scale_; later calls return
// the same picture.
QSharedPointer<QPixmap> CutScreenshot::initGlobalScreen() {
  if (dimmedScreen_) return dimmedScreen_;
  const QSharedPointer<QPixmap> grab = getGlobalScreen();
  QPixmap dark(grab->size());
  dark.fill(kDimLayer);
  // The copy shares its pixels with the grab until the painter starts and detaches it, so
  // screenImage_ stays bright.
  dimmedScreen_ = QSharedPointer<QPixmap>::create(*grab);
  QPainter painter(dimmedScreen_.data());
  painter.drawPixmap(0, 0, dark);
  painter.end();
  scale_ = Zuz::UIUtil::GetDPIScaleValue(this);
  return dimmedScreen_;
}

QSharedPointer<QPixmap> CutScreenshot::getGlobalScreen() {
  if (screenImage_) return screenImage_;
  const QRect area = getScreenRect();
  // The area is given in logical units but the grab comes back in device pixels: at scale 2 a
  // 1920x1080 area gives 3840x2160.
  QPixmap grab = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  // Kept in plain device pixels: every use converts its own coordinates.
  grab.setDevicePixelRatio(1);
  screenImage_ = QSharedPointer<QPixmap>::create(grab);
  return screenImage_;
}

// Without an image the magnifier gets the bright grab, so initGlobalScreen() or getGlobalScreen()
// must have run before.
void CutScreenshot::initAmplifier(QSharedPointer<QPixmap> image) {
  magnifier_ = QSharedPointer<CutAmplifier>::create(image ? image : screenImage_, this);
  connect(this, &CutScreenshot::cursorPosChange, magnifier_.data(), &CutAmplifier::onPostionChange);
  magnifier_->show();
  magnifier_->raise();
}

void CutScreenshot::initMeasureWidget() {
  sizeLabel_ = QSharedPointer<CutRect>::create(this);
  sizeLabel_->raise();
}

// Measured once, while the rectangle still has its invalid start value. The grab, the window
// geometry and the painting share the result and therefore agree.
QRect CutScreenshot::getScreenRect() {
  if (!desktopRect_.isValid()) {
    const QDesktopWidget* desktop = QApplication::desktop();
    desktopRect_ = QRect(desktop->pos(), QSize(desktop->width(), desktop->height()));
  }
  return desktopRect_;
}

// Resets windowRect_ to an invalid rectangle first, so that a stale outline does not survive when
// no window is found.
void CutScreenshot::updateMouse() {
  windowRect_ = QRect(0, 0, -1, -1);
  CutCommonHelper::getSmallestWindowFromCursor(windowRect_, this);
  if (windowRect_.isValid()) {
    // From the screen's device pixels to the overlay's.
    const QPoint origin(int(std::ceil(mapToGlobal(QPoint(0, 0)).x() * scale_)),
                        int(std::ceil(mapToGlobal(QPoint(0, 0)).y() * scale_)));
    // moveTopLeft() keeps the size. At scale 1.5 an overlay at x 100 has its origin at 150, so a
    // window at 450 moves to 300.
    windowRect_.moveTopLeft(windowRect_.topLeft() - origin);
  }
  magnifier_->onSizeChange(windowRect_.width(), windowRect_.height());
  emit findChildWind(windowRect_);
  update();
}

// While a frame exists it is returned unchanged: pressPoint_ and selecting_ keep their values, so
// another press starts no new selection.
QSharedPointer<CutScreen> CutScreenshot::createScreen(const QPoint& point) {
  if (selectionFrame_) return selectionFrame_;
  // The overlay is also the frame's Qt parent. The shared pointer lets go before QWidget deletes
  // its children, and a dying child leaves its parent's list, so the frame is deleted once.
  selectionFrame_ = QSharedPointer<CutScreen>(new CutScreen(screenImage_, point, this, callback_),
                                              [](CutScreen* frame) { delete frame; });
  connect(this, &CutScreenshot::cursorPosChange, selectionFrame_.data(), &CutScreen::onMouseChange);
  connect(this, &CutScreenshot::doubleClick, selectionFrame_.data(), &CutScreen::onSaveScreen);
  connect(selectionFrame_.data(), &CutScreen::sizeChange, sizeLabel_.data(), &CutRect::onSizeChange);
  connect(selectionFrame_.data(), &CutScreen::sizeChange, magnifier_.data(), &CutAmplifier::onSizeChange);
  connect(selectionFrame_.data(), &CutScreen::postionChange, sizeLabel_.data(), &CutRect::onPostionChange);
  pressPoint_ = point;
  selecting_ = true;
  selectionFrame_->ShowWhiteBoard(false);
  return selectionFrame_;
}

// Returns to the state before the press. Connections not cut here end with the frame, as Qt drops
// those of a deleted object.
void CutScreenshot::destroyScreen() {
  if (!selectionFrame_) return;
  disconnect(this, &CutScreenshot::doubleClick, selectionFrame_.data(), &CutScreen::onSaveScreen);
  disconnect(selectionFrame_.data(), &CutScreen::sizeChange, sizeLabel_.data(), &CutRect::onSizeChange);
  disconnect(selectionFrame_.data(), &CutScreen::postionChange, sizeLabel_.data(), &CutRect::onPostionChange);
  selectionFrame_->ShowWhiteBoard(false);
  selectionFrame_.reset();
  selecting_ = false;
  update();
}

void CutScreenshot::onEgoistic() { setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint); }

void CutScreenshot::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) createScreen(event->pos());
}

// A right release drops the frame if there is one and otherwise closes the overlay. A left release
// ends the sizing begun by createScreen().
void CutScreenshot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (!selectionFrame_) {
      close();
      return;
    }
    sizeLabel_->hide();
    magnifier_->onPostionChange(event->x(), event->y());
    magnifier_->show();
    updateMouse();
    destroyScreen();
    return;
  }
  if (event->button() == Qt::LeftButton && selecting_ && selectionFrame_) {
    // A click takes the outlined window whole. Any move since the press has invalidated
    // windowRect_, so dragging away and back to the same point does not count as a click.
    if (event->pos() == pressPoint_ && windowRect_.isValid()) {
      selectionFrame_->setGeometry(CeilDivided(windowRect_.left(), scale_), CeilDivided(windowRect_.top(), scale_),
                                   CeilDivided(windowRect_.width(), scale_), CeilDivided(windowRect_.height(), scale_));
      selectionFrame_->show();
      windowRect_ = QRect(0, 0, -1, -1);
    }
    // From here on the frame handles its own mouse events; pointer moves over the overlay must no
    // longer resize it.
    disconnect(this, &CutScreenshot::cursorPosChange, selectionFrame_.data(), &CutScreen::onMouseChange);
    magnifier_->hide();
    disconnect(selectionFrame_.data(), &CutScreen::sizeChange, magnifier_.data(), &CutAmplifier::onSizeChange);
    selecting_ = false;
    if (selectionFrame_->isVisible()) {
      selectionFrame_->ShowWhiteBoard(true);
    } else {
      // A click with nothing under it selects nothing: back to choosing.
      destroyScreen();
      magnifier_->show();
      updateMouse();
    }
  }
  QWidget::mouseReleaseEvent(event);
}

// Does not call the base class, which would treat the second press as another mousePressEvent().
void CutScreenshot::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClick(); }

// During a drag the window outline is dropped; before one the window under the pointer is looked
// up again; once a frame stands, only the signal goes out.
void CutScreenshot::mouseMoveEvent(QMouseEvent* event) {
  emit cursorPosChange(event->x(), event->y());
  if (selecting_) {
    magnifier_->raise();
    windowRect_ = QRect(0, 0, -1, -1);
    update();
  } else if (!CutScreen::isInit_) {
    updateMouse();
  }
  QWidget::mouseMoveEvent(event);
}

void CutScreenshot::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    event->ignore();
    return;
  }
  // The toolbar and the drawing window are top-level windows, so they are hidden before the
  // overlay closes.
  if (selectionFrame_) selectionFrame_->ShowWhiteBoard(false);
  close();
}

void CutScreenshot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QRect(0, 0, desktopRect_.width(), desktopRect_.height()), *dimmedScreen_);
  if (!windowRect_.isValid()) return;
  painter.setPen(QPen(kWindowOutline, 2));
  painter.drawRect(CeilDivided(windowRect_.left(), scale_), CeilDivided(windowRect_.top(), scale_),
                   CeilDivided(windowRect_.width(), scale_), CeilDivided(windowRect_.height(), scale_));
  // Cut from the bright grab in device pixels and laid over the dimmed one. The ratio makes 600
  // pixels at scale 1.5 cover 400 units, and the picture hides the inner half of the outline.
  QPixmap window = screenImage_->copy(windowRect_);
  window.setDevicePixelRatio(scale_);
  painter.drawPixmap(QPoint(int(windowRect_.left() / scale_), int(windowRect_.top() / scale_)), window);
}

void CutScreenshot::closeEvent(QCloseEvent* event) {
  isActivity_ = false;
  QWidget::closeEvent(event);
}

// Hiding counts as an ending too, so that Instance() makes a new overlay and does not return a
// hidden one.
void CutScreenshot::hideEvent(QHideEvent* event) {
  isActivity_ = false;
  QWidget::hideEvent(event);
}
