/*
 * Static helpers that need no instance. The scale factors sit in two static fields that are filled
 * together on first demand, while style and translation act on the whole application. The two
 * window lookups share one template and differ in the platform call they hand to it.
 */
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_common_helper.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFile>
#include <QTranslator>
#include <QWidget>

#include "platform/desktop/screen_grabber.h"
#include "platform/desktop/window_at_point.h"

namespace {

constexpr float kDesignWidth = 1920;
constexpr float kDesignHeight = 1080;

// Writes the rectangle only after both the pointer and a window have been found, so a caller's
// value survives failure. internalWinId is used because winId would create a native window for a
// widget that has none yet.
template <class Lookup>
bool WindowUnderPointer(QRect& rect, const QWidget* lookThrough, Lookup lookup) {
  const std::optional<platform::desktop::Point> pointer = platform::desktop::PointerPosition();
  if (!pointer) return false;
  std::vector<platform::desktop::WindowId> excluded;
  if (lookThrough && lookThrough->window()->internalWinId())
    excluded.push_back(platform::desktop::WindowId(lookThrough->window()->internalWinId()));
  const std::optional<platform::desktop::FoundWindow> found = lookup(*pointer, excluded);
  if (!found) return false;
  rect = QRect(found->bounds.x, found->bounds.y, found->bounds.width, found->bounds.height);
  return true;
}

}  // namespace

// Zero means not yet worked out. A later change of desktop size goes unnoticed until
// upWindowSizeMultiplyingPower is called again.
float CutCommonHelper::widthMultiplyingPower_ = 0;
float CutCommonHelper::heightMultiplyingPower_ = 0;

float CutCommonHelper::getWindowWidthMultiplyingPower() {
  if (widthMultiplyingPower_ == 0) upWindowSizeMultiplyingPower();
  return widthMultiplyingPower_;
}

float CutCommonHelper::getWindowHeightMultiplyingPower() {
  if (heightMultiplyingPower_ == 0) upWindowSizeMultiplyingPower();
  return heightMultiplyingPower_;
}

void CutCommonHelper::upWindowSizeMultiplyingPower() {
  const QRect desktop = QApplication::desktop()->geometry();
  widthMultiplyingPower_ = float(desktop.width()) / kDesignWidth;
  heightMultiplyingPower_ = float(desktop.height()) / kDesignHeight;
}

bool CutCommonHelper::getSmallestWindowFromCursor(QRect& rect, const QWidget* lookThrough) {
  return WindowUnderPointer(rect, lookThrough, [](auto point, const auto& excluded) {
    return platform::desktop::SmallestWindowAt(point, excluded);
  });
}

bool CutCommonHelper::getCurrentWindowFromCursor(QRect& rect, const QWidget* lookThrough) {
  return WindowUnderPointer(rect, lookThrough, [](auto point, const auto& excluded) {
    return platform::desktop::TopLevelWindowAt(point, excluded);
  });
}

void CutCommonHelper::setStyle(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

void CutCommonHelper::setLanguagePack(const QString& path) {
  auto* translator = new QTranslator(qApp);
  if (translator->load(path)) {
    QApplication::installTranslator(translator);
  } else {
    // qApp would otherwise keep the unused translator until the program ends.
    delete translator;
  }
}

void CutCommonHelper::moveCenter(QWidget* widget, QRect rect) {
  if (!widget) return;
  if (!rect.isValid()) rect = QRect(QPoint(0, 0), QApplication::desktop()->size());
  // Rounds down for negative values too, where plain division would round towards zero: a widget
  // 103 wide in a rectangle 100 wide gives -3, which becomes -2, not -1.
  const auto half = [](int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); };
  widget->move(half(rect.width() - widget->width()), half(rect.height() - widget->height()));
}
