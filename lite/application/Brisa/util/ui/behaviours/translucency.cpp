#include "lite/application/Brisa/util/ui/behaviours/translucency.h"

#include <QBitmap>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "platform/desktop/displays.h"

namespace Zuz::UIUtil {
namespace {

class ShapeCutter : public QObject {
 public:
  explicit ShapeCutter(QWidget* window) : QObject(window), m_window(window) {
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &ShapeCutter::Cut);
    window->installEventFilter(this);
  }

 private:
  // A move counts too, because a bubble's arrow changes sides with it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::Move)
      m_settle.start();
    return false;
  }

  void Cut() {
    if (!m_window->isVisible() || platform::desktop::IsCompositing()) return;
    m_window->setGraphicsEffect(nullptr);  // A shadow has no hard edge to cut along.
    QImage painted(m_window->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    m_window->render(&painted, {}, {}, QWidget::DrawChildren | QWidget::IgnoreMask);
    m_window->setMask(QBitmap::fromImage(painted.createAlphaMask(Qt::ThresholdAlphaDither)));
  }

  QWidget* const m_window;
  QTimer m_settle;
};

}  // namespace

void MakeWindowTranslucent(QWidget* window) {
  window->setAttribute(Qt::WA_TranslucentBackground);
  new ShapeCutter(window);
}

}  // namespace Zuz::UIUtil
