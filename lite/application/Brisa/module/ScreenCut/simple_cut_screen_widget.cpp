/*
 * Lets the user mark a rectangle on a shaded window and delivers that part of a desktop picture
 * taken beforehand. CaptureScreen() grabs and shows; the widget then filters its own events, which
 * move pressPoint_ and currentPoint_, and Paint() draws the shades from these two points.
 * Released() checks the size, cuts, calls back and closes.
 */
#include "lite/application/Brisa/module/ScreenCut/simple_cut_screen_widget.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/desktop/displays.h"

namespace {

// A rectangle needs this many pixels in at least one direction.
constexpr int kLargestRefused = 49;
// Of 255, alpha 100 leaves a screen value of 200 at about 122, and alpha 10 leaves it at about
// 192.
const QColor kOutside(0, 0, 0, 100);
const QColor kInside(0, 0, 0, 10);
const QColor kOutline(255, 204, 81);

QString Described(const QRect& rect) {
  return zuzSprintfSafeFmt("pos:{},{} size:{},{}", rect.x(), rect.y(), rect.width(), rect.height());
}

}  // namespace

CSimpleCutScreenWidget::CSimpleCutScreenWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("CSimpleCutScreenWidget");
  setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  // The widget is its own filter, so mouse and paint events pass through eventFilter() before
  // QWidget's handlers see them.
  installEventFilter(this);
}

void CSimpleCutScreenWidget::CaptureScreen(Callback callback) {
  callback_ = std::move(callback);
  const QDesktopWidget* desktop = QApplication::desktop();
  const QRect area(desktop->pos(), QSize(desktop->width(), desktop->height()));
  // Taken before show(), so the picker's own shades are not in the picture.
  QPixmap grab = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  grab.setDevicePixelRatio(1);
  screenImage_ = QSharedPointer<QPixmap>::create(grab);
  setMouseTracking(true);
  setGeometry(area);
  show();
  activateWindow();
}

// Both corner pixels belong to the rectangle: from (150,120) to (350,270) it is 201x151. A drag up
// or to the left is turned round by normalized().
QRect CSimpleCutScreenWidget::GetChooseRect() const { return QRect(pressPoint_, currentPoint_).normalized(); }

// Takes a rectangle in the widget's units and cuts in device pixels: at scale 2, 201x151 at
// (150,120) becomes 402x302 at (300,240). Before CaptureScreen() there is no picture, and the
// result is empty.
QString CSimpleCutScreenWidget::GetJPGBase64PixmapFromScreen(const QRect& rect) {
  if (!screenImage_) {
    ZUZ_REPORT(FaultCheck, "screenImage_");
    return {};
  }
  const QRect device = Zuz::UIUtil::GetDPIScaleRect(rect, this).normalized();
  ZUZ_INFO("cut screen choose:{}  dpied:{}", Described(rect), Described(device));
  QApplication::processEvents();
  const QPixmap part = screenImage_->copy(device);
  QApplication::processEvents();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  part.save(&buffer, "JPG");
  QApplication::processEvents();
  return QString::fromLatin1(jpeg.toBase64());
}

void CSimpleCutScreenWidget::CancelAndClose() { close(); }

bool CSimpleCutScreenWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && !pressed_) {
        pressed_ = true;
        // Equal points mean that nothing is marked yet, which Paint() shows as an even shade.
        pressPoint_ = currentPoint_ = mouse->localPos().toPoint();
        update();
      }
      break;
    }
    case QEvent::MouseMove:
      if (pressed_) {
        currentPoint_ = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        update();
      }
      break;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Releasing another button cancels, even in the middle of a left drag; so does a left
      // release whose press was not seen here.
      if (mouse->button() != Qt::LeftButton || !pressed_) {
        close();
      } else {
        Released(mouse->localPos().toPoint());
      }
      break;
    }
    case QEvent::Paint:
      Paint();
      break;
    default:
      break;
  }
  // Nothing is swallowed, so QWidget still handles each event afterwards.
  return false;
}

void CSimpleCutScreenWidget::Released(const QPoint& at) {
  currentPoint_ = at;
  // Cleared before the cut, because that runs pending events and this widget's handlers may be
  // called in between.
  pressed_ = false;
  // Without a usable callback the picker stays open and keeps the marked rectangle on show.
  if (!callback_.IsCallable()) {
    update();
    return;
  }
  const QRect chosen = GetChooseRect();
  // One long side is enough: 50x10 passes. A drag of 48 pixels both ways makes 49x49 and is
  // refused.
  if (chosen.width() > kLargestRefused || chosen.height() > kLargestRefused) {
    QString picture = GetJPGBase64PixmapFromScreen(chosen);
    QString format = "JPG";
    callback_(picture, format);
  } else {
    Zuz::UIUtil::ShowToast("所选区域太小，请重新选择", 0);
  }
  close();
}

void CSimpleCutScreenWidget::Paint() {
  QPainter painter(this);
  // Without a compositor nothing shows through, so the picker lays the picture of the screen under its shades.
  if (screenImage_ && !platform::desktop::IsCompositing()) {
    // A copy, so the ratio set for drawing leaves screenImage_ as it is.
    QPixmap beneath = *screenImage_;
    beneath.setDevicePixelRatio(Zuz::UIUtil::GetDPIScaleValue(this));
    painter.drawPixmap(0, 0, beneath);
  }
  const int W = width(), H = height();
  if (pressPoint_ == currentPoint_) {
    painter.fillRect(rect(), kOutside);
    return;
  }
  const QRect chosen = GetChooseRect();
  const int L = chosen.left(), T = chosen.top(), R = chosen.right(), B = chosen.bottom();
  painter.fillRect(rect(), kInside);
  // Four strips that do not overlap, so no spot is shaded twice. With columns 100 to 299 and rows
  // 50 to 149 chosen, the top strip covers rows 0 to 49, the bottom one starts at row 150, and the
  // side strips fill only rows 50 to 149. At a window edge a strip is empty and paints nothing.
  painter.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, T - 1)), kOutside);
  painter.fillRect(QRect(QPoint(0, B + 1), QPoint(W - 1, H - 1)), kOutside);
  painter.fillRect(QRect(QPoint(0, T), QPoint(L - 1, B)), kOutside);
  painter.fillRect(QRect(QPoint(R + 1, T), QPoint(W - 1, B)), kOutside);
  painter.setPen(QPen(kOutline, 2, Qt::SolidLine));
  painter.drawRect(chosen);
}
