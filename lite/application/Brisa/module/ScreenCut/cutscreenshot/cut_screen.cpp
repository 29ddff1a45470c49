/*
 * Lets the user adjust, draw on and save a selected part of a frozen screen image. The widget
 * itself is the selection: its geometry, in the overlay's coordinates, is copied to selection_ as
 * it changes, and DeviceSelection turns that into image pixels for painting and saving.
 * onMouseChange drags out the first frame from anchor_; later mouse events move or resize it.
 * Pressing hides the drawing window and toolbar, and releasing puts them in their new place
 * through ShowWhiteBoard. Saving merges image and strokes in ComposedPicture, and CloseTool is the
 * common end of saving and leaving.
 */
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_screen.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopWidget>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <cmath>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/desktop/displays.h"

namespace {

enum Region { kTop, kBottom, kLeft, kRight, kTopLeft, kBottomLeft, kBottomRight, kTopRight, kInside };

constexpr char kToolbarDescription[] = ":res/ui/screenshot/ScreenshotToobar.ui";
constexpr char kToolbarStyle[] = ":res/qss/screenshot/toolbar.qss";
const QColor kBoardFrameColour(255, 255, 255, 10);
const QColor kOutline(0, 174, 255);

int Ceil(float value) { return int(std::ceil(value)); }

Qt::CursorShape CursorOf(int region) {
  switch (region) {
    case kTop:
    case kBottom:
      return Qt::SizeVerCursor;
    case kLeft:
    case kRight:
      return Qt::SizeHorCursor;
    case kTopLeft:
    case kBottomRight:
      return Qt::SizeFDiagCursor;
    case kBottomLeft:
    case kTopRight:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::SizeAllCursor;
  }
}

bool MovesLeft(int region) { return region == kLeft || region == kTopLeft || region == kBottomLeft; }
bool MovesRight(int region) { return region == kRight || region == kTopRight || region == kBottomRight; }
bool MovesTop(int region) { return region == kTop || region == kTopLeft || region == kTopRight; }
bool MovesBottom(int region) { return region == kBottom || region == kBottomLeft || region == kBottomRight; }

// The rectangle between two grid lines per axis, whichever order they come in.
QRect Spanning(int x1, int y1, int x2, int y2) {
  // Coordinates are lines between pixels, so the larger one lies just outside: 150 and 80 give a
  // left of 80 and a width of 70, whichever comes first.
  return QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

QString ReadUtf8(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Shared by all instances. It is true between showEvent and the next hide, close or destruction;
// while it is false, getRegion answers kInside and leaves the cursor alone.
bool CutScreen::isInit_ = false;

CutScreen::CutScreen(QSharedPointer<QPixmap> screenImage, QPoint anchor, QWidget* parent, Callback callback)
    : QWidget(parent), anchor_(anchor), screenImage_(std::move(screenImage)), callback_(std::move(callback)) {
  setObjectName("CutScreen");
  scale_ = Zuz::UIUtil::GetDPIScaleValue(this);

  menu_ = new QMenu(this);
  menu_->addAction(tr("完成截图"), this, &CutScreen::onSaveScreen);
  menu_->addAction(tr("保存"), this, &CutScreen::onSaveScreenOther);
  menu_->addSeparator();
  menu_->addAction(tr("退出截图"), this, &CutScreen::quitScreenshot);

  connect(this, &CutScreen::doubleClick, this, &CutScreen::onSaveScreen);
  setMouseTracking(true);
  hide();

  const QDesktopWidget* desktop = QApplication::desktop();
  screenOrigin_ = desktop->pos();
  screenSize_ = QSize(desktop->width(), desktop->height());

  // The order matters: BuildToolbar attaches its controls to the whiteboard that
  // BuildDrawingWindow creates.
  BuildDrawingWindow();
  BuildToolbar();
}

CutScreen::~CutScreen() {
  isInit_ = false;
  // The drawing window has no parent, so deleting this widget does not take it along. deleteLater
  // waits for the event loop, which lets a handler of that window that is still running return
  // first.
  if (m_pWoboardTopMostWin) m_pWoboardTopMostWin->deleteLater();
  if (whiteboardToolbar_) whiteboardToolbar_->deleteLater();
  if (m_pScreenShotToolbar) m_pScreenShotToolbar->deleteLater();
}

void CutScreen::BuildDrawingWindow() {
  m_pWoboardTopMostWin = new QStackedWidget(nullptr);
  m_pWoboardTopMostWin->setObjectName("ScreenShotDrawingWindow");
  m_pWoboardTopMostWin->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  // Without a compositor a translucent window would show black: it paints the frozen screen beneath itself instead.
  paintsBeneath_ = !platform::desktop::IsCompositing();
  // Qt settles a window's pixel format when the native window is created, so translucency has to
  // be set before the native call below and before the first show.
  if (!paintsBeneath_) m_pWoboardTopMostWin->setAttribute(Qt::WA_TranslucentBackground);
  m_pWoboardTopMostWin->installEventFilter(this);
  new QShortcut(QKeySequence(Qt::Key_Escape), m_pWoboardTopMostWin, this, &CutScreen::quitScreenshot);
  Zuz::UIUtil::SetNativeWindowTopMost(m_pWoboardTopMostWin, true);

  m_whiteboard = new CZuzWBoardCtrl(m_pWoboardTopMostWin);
  m_whiteboard->hide();
  m_whiteboard->setObjectName("ZuzWboardCtrl_ScreenShot");
  m_whiteboard->SetWboardFrmBkgClr(kBoardFrameColour);
  // A selection may be small; its strokes are as wide as on a board over the whole screen.
  m_whiteboard->SetPenWidthReference(unsigned(screenSize_.width()));
  m_pWoboardTopMostWin->addWidget(m_whiteboard);
  m_pWoboardTopMostWin->hide();

  ZUZ_CHECK_AS(FaultCheck,
               connect(m_whiteboard, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this,
                       &CutScreen::OnWhiteboardOpenOrEnable),
               "connection");
  m_whiteboard->installEventFilter(this);
}

void CutScreen::BuildToolbar() {
  QWidget* toolbar = nullptr;
  Zuz::Core::CreateGFObjectInContext(Zuz::Core::GetGolobalContextID(), kToolbarDescription, &toolbar);
  m_pScreenShotToolbar = toolbar;
  if (!ZUZ_CHECK_AS(RequireCheck, m_pScreenShotToolbar, "m_pScreenShotToolbar")) return;
  m_pScreenShotToolbar->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  m_pScreenShotToolbar->setAttribute(Qt::WA_StyledBackground);
  // It takes the keyboard from the overlay when it shows; Escape still ends the tool.
  new QShortcut(QKeySequence(Qt::Key_Escape), m_pScreenShotToolbar, this, &CutScreen::quitScreenshot);
  m_pScreenShotToolbar->setStyleSheet(ReadUtf8(kToolbarStyle));
  m_pScreenShotToolbar->hide();

  auto* ptrWhiteboardBkg = m_pScreenShotToolbar->findChild<QWidget*>("whiteboardBkg");
  if (!ZUZ_CHECK_AS(RequireCheck, ptrWhiteboardBkg, "ptrWhiteboardBkg")) return;
  whiteboardToolbar_ = new CZuzWboardCtrlToolBarCtrlFlatVersion(ptrWhiteboardBkg, Zuz::Core::GetGolobalContextID());
  whiteboardToolbar_->setObjectName("ZuzWboardCtrlToolBar_ScreenShot");
  if (ptrWhiteboardBkg->layout()) ptrWhiteboardBkg->layout()->addWidget(whiteboardToolbar_);
  whiteboardToolbar_->AttachWhiteBoard(m_whiteboard);
  whiteboardToolbar_->ShowTextModeBtn(true);
  whiteboardToolbar_->SetHotKeyEnable(true);
  whiteboardToolbar_->setWindowFlags(whiteboardToolbar_->windowFlags() | Qt::WindowStaysOnTopHint |
                                     Qt::FramelessWindowHint);
  // Changing window flags hides a widget in Qt, so it has to be shown again.
  whiteboardToolbar_->show();

  struct Button {
    const char* name;
    const char* member;
    void (CutScreen::*slot)();
  };
  const Button buttons[] = {{"save", "ptrBtnSave", &CutScreen::onSaveScreenOther},
                            {"finish", "ptrBtnFinish", &CutScreen::onSaveScreen},
                            {"close", "ptrBtnClose", &CutScreen::quitScreenshot}};
  QToolButton* found[std::size(buttons)] = {};
  // All three buttons are looked up before one is connected, so a missing button leaves all of
  // them unconnected rather than some.
  for (size_t i = 0; i < std::size(buttons); ++i) {
    found[i] = m_pScreenShotToolbar->findChild<QToolButton*>(buttons[i].name);
    if (!ZUZ_CHECK_AS(RequireCheck, found[i], buttons[i].member)) return;
  }
  for (size_t i = 0; i < std::size(buttons); ++i)
    ZUZ_CHECK_AS(FaultCheck, connect(found[i], &QToolButton::clicked, this, buttons[i].slot), "connection");
}

void CutScreen::OnWhiteboardOpenOrEnable(bool isOpen, bool isEnable) {
  if (isOpen && !isEnable) {
    // Closing the board is posted rather than done at once, so that it happens after the board has
    // finished sending this signal and not in the middle of it.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
      if (!ZUZ_CHECK_AS(SafePointerCheck, m_whiteboard, "m_whiteboard")) return;
      m_whiteboard->OpenWBoard(false);
      m_whiteboard->SelectToolToNothing();
    });
  }
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin")) return;
  // The drawing window shows only while the board is both open and enabled; ShowWhiteBoard(true)
  // sets its place but leaves its visibility to this handler.
  m_pWoboardTopMostWin->setVisible(isOpen && isEnable);
  if (isOpen && isEnable) m_pWoboardTopMostWin->raise();
}

// Takes a point in the overlay's coordinates and also sets the cursor to match. An edge band
// includes both its ends: if handleWidth_ were 5 and the frame started at 100, x from 100 to 105
// would count as left.
int CutScreen::getRegion(const QPoint& point) {
  if (!isInit_) return kInside;
  const QRect frame = geometry();
  const int w = handleWidth_;
  const auto within = [](int value, int low, int high) { return low <= value && value <= high; };
  const bool left = within(point.x(), frame.left(), frame.left() + w);
  const bool right = within(point.x(), frame.right() - w, frame.right());
  const bool top = within(point.y(), frame.top(), frame.top() + w);
  const bool bottom = within(point.y(), frame.bottom() - w, frame.bottom());
  int region = kInside;
  // Corners come first because a corner point also passes the tests for its two sides and would
  // otherwise resize one axis alone.
  if (left && top) {
    region = kTopLeft;
  } else if (right && bottom) {
    region = kBottomRight;
  } else if (left && bottom) {
    region = kBottomLeft;
  } else if (right && top) {
    region = kTopRight;
  } else if (left) {
    region = kLeft;
  } else if (right) {
    region = kRight;
  } else if (top) {
    region = kTop;
  } else if (bottom) {
    region = kBottom;
  }
  setCursor(CursorOf(region));
  return region;
}

void CutScreen::ShowWhiteBoard(bool show) {
  if (!show) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin")) m_pWoboardTopMostWin->hide();
    if (ZUZ_CHECK_AS(SafePointerCheck, m_pScreenShotToolbar, "m_pScreenShotToolbar")) m_pScreenShotToolbar->hide();
    return;
  }
  if (!selection_.isValid()) selection_ = geometry();
  // The overlay covers the desktop from its origin, so its coordinates are the screen's.
  const QPoint overlay = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint();
  const QRect onScreen = selection_.translated(overlay);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin"))
    m_pWoboardTopMostWin->setGeometry(onScreen);
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pScreenShotToolbar, "m_pScreenShotToolbar")) return;
  const QSize bar = m_pScreenShotToolbar->size();
  // The toolbar goes just below the selection, or above it when there is no room, and is kept
  // within the screen's width. On a 1920 × 1080 screen at the origin with a 400 × 40 bar, a
  // selection starting at x = 1700 and covering y = 600 to 1069 puts it at 1520, 560.
  int x = onScreen.left();
  int y = onScreen.bottom() + 1;
  if (x < screenOrigin_.x()) {
    x = screenOrigin_.x();
  } else if (x > screenOrigin_.x() + screenSize_.width() - bar.width()) {
    x = screenOrigin_.x() + screenSize_.width() - bar.width();
  }
  if (y < screenOrigin_.y()) {
    y = screenOrigin_.y();
  } else if (y > screenOrigin_.y() + screenSize_.height() - bar.height()) {
    y = onScreen.top() - bar.height();
  }
  m_pScreenShotToolbar->move(x, y);
  m_pScreenShotToolbar->show();
  m_pScreenShotToolbar->raise();
}

// Pulls the frame between anchor_ and the pointer, in either direction. The overlay is repainted
// too, since the frame may have uncovered part of it. A negative coordinate leaves the frame as it
// was, though shown.
void CutScreen::onMouseChange(int x, int y) {
  show();
  if (x < 0 || y < 0) return;
  setGeometry(Spanning(anchor_.x(), anchor_.y(), x, y));
  selection_ = geometry();
  if (parentWidget()) parentWidget()->update();
}

// Each value is rounded up on its own: at a scale of 1.5, a selection at 101, 51 of 201 × 101
// becomes one at 152, 77 of 302 × 152.
QRect CutScreen::DeviceSelection() const {
  return QRect(Ceil(selection_.x() * scale_), Ceil(selection_.y() * scale_), Ceil(selection_.width() * scale_),
               Ceil(selection_.height() * scale_));
}

QPixmap CutScreen::ComposedPicture() const {
  QPixmap picture = screenImage_ ? screenImage_->copy(DeviceSelection()) : QPixmap();
  if (picture.isNull() || !m_whiteboard || !m_whiteboard->IsDrawedContent()) return picture;
  const QPixmap drawing = m_whiteboard->GetWboardTexture();
  const QPixmap scaled = drawing.scaled(qRound(drawing.width() / scale_), qRound(drawing.height() / scale_),
                                        Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Painted in the frame's own pixels, which cover the cut-out whatever the screen's scale.
  picture.setDevicePixelRatio(scale_);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, scaled);
  // The painter has to finish before the picture is changed and returned. Setting the ratio back
  // to 1 hands out plain pixels, so the screen's scale does not travel with the picture.
  painter.end();
  picture.setDevicePixelRatio(1);
  return picture;
}

// The drawing window is a window of its own and would stay on screen if the frame and the overlay
// alone were closed, so it is hidden first.
void CutScreen::CloseTool() {
  ShowWhiteBoard(false);
  close();
  if (parentWidget()) parentWidget()->close();
}

void CutScreen::onSaveScreen() {
  // The picture is made before CloseTool, because hiding the frame resets selection_ and with it
  // the area to cut out.
  const QPixmap picture = ComposedPicture();
  QApplication::clipboard()->setPixmap(picture);
  // The clipboard is filled in any case; with a callable callback the picture also goes out as
  // JPEG bytes in Base64 text, along with the format name.
  if (callback_.IsCallable()) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    QString text = QString::fromLatin1(jpeg.toBase64());
    QString format = "JPG";
    callback_(text, format);
  }
  CloseTool();
}

void CutScreen::onSaveScreenOther() {
  const QString path = QFileDialog::getSaveFileName(this, tr("保存图片"), getFileName(), "JPEG Files (*.jpg)");
  if (path.isEmpty()) return;
  // A picture that cannot be written would be lost with the tool, so the tool stays open for another try.
  if (!ComposedPicture().save(path, "jpg")) {
    Zuz::UIUtil::ShowToast(tr("图片保存失败，请换一个位置重试"));
    return;
  }
  CloseTool();
}

void CutScreen::quitScreenshot() { CloseTool(); }

QString CutScreen::getFileName() { return "Tessel_" + QDateTime::currentDateTime().toString("yyyy-MM-dd-HH-mm-ss"); }

bool CutScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pWoboardTopMostWin && event->type() == QEvent::Paint && paintsBeneath_ && screenImage_) {
    // The frozen screen beneath the drawing window, in the window's own pixels.
    const QRect area = m_pWoboardTopMostWin->geometry();
    QPixmap beneath = screenImage_->copy(QRect(Ceil(area.x() * scale_), Ceil(area.y() * scale_),
                                               Ceil(area.width() * scale_), Ceil(area.height() * scale_)));
    // With the ratio set, the device-pixel copy is drawn at the window's size rather than enlarged
    // by the scale. Returning false afterwards lets the window's own painting go on.
    beneath.setDevicePixelRatio(scale_);
    QPainter(m_pWoboardTopMostWin).drawPixmap(0, 0, beneath);
    return false;
  }
  if (watched != m_whiteboard) return false;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    if (ZUZ_CHECK_AS(FaultCheck, menu_, "menu_")) menu_->popup(QCursor::pos());
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    onSaveScreen();
    return true;
  }
  return false;
}

void CutScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  ShowWhiteBoard(false);
  pressed_ = true;
  // The distance from the frame's corner to the pointer stays fixed during a move: pressed at 500
  // with the frame at 300 gives 200, so a pointer at 530 puts the frame at 330.
  pressOffset_ = event->globalPos() - pos();
}

void CutScreen::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (region_ != kInside) setCursor(Qt::SizeAllCursor);
  ShowWhiteBoard(true);
}

void CutScreen::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  emit doubleClick();
  event->accept();
}

void CutScreen::mouseMoveEvent(QMouseEvent* event) {
  const QPoint inOverlay = mapToParent(event->pos());
  // While the left button is up, each move picks the region and the corner that will stay fixed,
  // so both are ready when a press comes; a drag then keeps them to its end.
  if (!pressed_) {
    region_ = getRegion(inOverlay);
    const QRect frame = geometry();
    // bottomRight is the last pixel inside, so one is added to reach the far edge: a frame at 100
    // that is 50 wide has its last pixel at 149 and its edge at 150.
    const QPoint topLeft = frame.topLeft(), bottomRight = frame.bottomRight() + QPoint(1, 1);
    switch (region_) {
      case kTop:
      case kTopLeft:
        anchor_ = bottomRight;
        break;
      case kLeft:
      case kBottomLeft:
        anchor_ = QPoint(bottomRight.x(), topLeft.y());
        break;
      case kTopRight:
        anchor_ = QPoint(topLeft.x(), bottomRight.y());
        break;
      default:
        anchor_ = topLeft;
        break;
    }
    selection_ = geometry();
    return;
  }

  if (region_ != kInside) {
    if (inOverlay.x() < 0 || inOverlay.y() < 0) return;
    show();
    const QRect frame = geometry();
    // An axis that the region does not move keeps its two edges. On the other the pointer may pass
    // the anchor: with the left edge pulled and the anchor at 150, a pointer at 80 gives 80 to
    // 150, and one at 180 flips the frame to 150 to 180.
    int x1 = frame.left(), x2 = frame.right() + 1, y1 = frame.top(), y2 = frame.bottom() + 1;
    if (MovesLeft(region_) || MovesRight(region_)) x1 = anchor_.x(), x2 = inOverlay.x();
    if (MovesTop(region_) || MovesBottom(region_)) y1 = anchor_.y(), y2 = inOverlay.y();
    setGeometry(Spanning(x1, y1, x2, y2));
    selection_ = geometry();
    if (parentWidget()) parentWidget()->update();
    return;
  }

  QPoint place = pos();
  const int left = event->globalX() - pressOffset_.x();
  // Each axis is checked alone, so a frame stopped at one edge still slides along it. For a
  // 400-wide frame on a 1920-wide screen at 0, a left of 1530 is beyond 1520 and x stays where it
  // was.
  if (screenOrigin_.x() <= left && left <= screenOrigin_.x() + screenSize_.width() - width()) {
    place.setX(left);
    pressOffset_.setX(event->globalX() - left);
  }
  const int top = event->globalY() - pressOffset_.y();
  if (screenOrigin_.y() <= top && top <= screenOrigin_.y() + screenSize_.height() - height()) {
    place.setY(top);
    pressOffset_.setY(event->globalY() - top);
  }
  move(place);
  selection_ = geometry();
  if (parentWidget()) parentWidget()->update();
}

void CutScreen::enterEvent(QEvent*) { setCursor(Qt::SizeAllCursor); }

void CutScreen::leaveEvent(QEvent*) { setCursor(Qt::ArrowCursor); }

void CutScreen::paintEvent(QPaintEvent*) {
  if (!selection_.isValid()) selection_ = geometry();
  QPainter painter(this);
  if (screenImage_) {
    QPixmap inside = screenImage_->copy(DeviceSelection());
    inside.setDevicePixelRatio(scale_);
    painter.drawPixmap(0, 0, inside);
  }
  painter.setPen(QPen(kOutline, 2));
  painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
  painter.setPen(QPen(Qt::red, 4));
  painter.drawPoints(handles_);
}

void CutScreen::moveEvent(QMoveEvent*) { emit postionChange(x(), y()); }

void CutScreen::resizeEvent(QResizeEvent*) {
  const int w = width(), h = height();
  // Four corners and the middle of each side. Points at w or h lie one past the last pixel, and
  // the 4-wide pen still brings part of them into view.
  handles_ = QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h), QPoint(w / 2, 0), QPoint(w / 2, h),
                       QPoint(0, h / 2), QPoint(w, h / 2)});
  emit sizeChange(w, h);
}

void CutScreen::closeEvent(QCloseEvent* event) {
  isInit_ = false;
  QWidget::closeEvent(event);
}

void CutScreen::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

void CutScreen::showEvent(QShowEvent* event) {
  isInit_ = true;
  QWidget::showEvent(event);
}

void CutScreen::hideEvent(QHideEvent* event) {
  isInit_ = false;
  // An invalid rectangle tells ShowWhiteBoard and paintEvent to take the geometry afresh after the
  // next show.
  selection_ = QRect(0, 0, -1, -1);
  pressOffset_ = QPoint();
  anchor_ = QPoint();
  QWidget::hideEvent(event);
}
