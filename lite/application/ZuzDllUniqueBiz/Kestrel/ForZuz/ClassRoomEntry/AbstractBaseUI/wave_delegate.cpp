#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr double kFullLevel = 100.0;

// Low levels are drawn larger, so that a quiet voice still shows.
double ShownFraction(unsigned progress) {
  const double fraction = progress / kFullLevel;
  if (fraction < 0.2) return fraction * 1.5;
  if (fraction < 0.5) return fraction * 1.2;
  return fraction;
}

}  // namespace

CWaveDelegate::CWaveDelegate(QWidget* widget, Images normal, Images dark, AnimationType type)
    : m_widget(widget), normalImages(std::move(normal)), darkImages(std::move(dark)), animationType(type) {
  if (ZUZ_CHECK_AS(SafePointerCheck, widget, "m_widget")) widget->installEventFilter(this);
}

void CWaveDelegate::SetCurrentProgress(unsigned level) {
  progress = level;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_widget, "m_widget")) m_widget->update();
}

bool CWaveDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (!event || !openState || event->type() != QEvent::Paint || !m_widget || watched != m_widget)
    return QObject::eventFilter(watched, event);
  const Images& images = darkStyle ? darkImages : normalImages;
  if (animationType != AnimationType_VerticalFill) {
    PaintStrip();
    return QObject::eventFilter(watched, event);
  }

  // The widget's own look first, then the level through a clip over its bottom part.
  m_widget->removeEventFilter(this);
  QCoreApplication::sendEvent(m_widget, event);
  m_widget->installEventFilter(this);
  const int width = m_widget->width();
  const int height = m_widget->height();
  const int top = static_cast<int>(height - ShownFraction(progress) * height);
  QPainter painter(m_widget);
  painter.setClipRect(QRect(QPoint(0, top), QPoint(width - 1, height - 1)));
  painter.drawPixmap(QRect(0, 0, width, height), QPixmap(images.second));
  return true;
}

// Not used by this client: the right part of the empty picture, as wide as the level leaves, at the left.
void CWaveDelegate::PaintStrip() {
  const Images& images = darkStyle ? darkImages : normalImages;
  const QPixmap empty(images.first);
  const QPixmap filled(images.second);
  const int width = static_cast<int>(filled.width() * (kFullLevel - std::min(progress, 100u)) / kFullLevel);
  if (width <= 0 || empty.isNull()) return;
  QPainter painter(m_widget);
  painter.drawPixmap(QRect(0, m_widget->y(), width, m_widget->height()),
                     empty.copy(empty.width() - width, 0, width, empty.height()));
}
