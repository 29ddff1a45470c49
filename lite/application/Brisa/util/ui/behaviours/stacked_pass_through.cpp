#include "lite/application/Brisa/util/ui/behaviours/stacked_pass_through.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStackedLayout>

#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/eduwidgets/controller/delegate_widget.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

bool HasControlAt(const QWidget& page, QPoint pointer) {
  const QWidget* child = page.isHidden() ? nullptr : page.childAt(page.mapFromGlobal(pointer));
  if (!child || !child->isVisible()) return false;
  const bool mereContainer =
      child->metaObject() == &QWidget::staticMetaObject || child->metaObject() == &ZuzDelegateWidget::staticMetaObject;
  return !mereContainer && !child->property(Zuz::QTProperty::TransparentAtStackedWid).toBool();
}

}  // namespace

ZuzStackedWidgetHalvex::ZuzStackedWidgetHalvex(QStackedWidget* stackedWidget, QObject* parent)
    : QObject(parent), m_pStackedWidget(stackedWidget) {
  setObjectName("ZuzStackedWidgetHalvex");
  if (!stackedWidget) return;
  stackedWidget->installEventFilter(this);
  auto* stackedLayout = qobject_cast<QStackedLayout*>(stackedWidget->layout());
  if (ZUZ_CHECK_POINTER(stackedLayout)) stackedLayout->setStackingMode(QStackedLayout::StackAll);
}

// As the application's filter it sees a click at the native window, before the receiving widget is chosen.
void ZuzStackedWidgetHalvex::listenWindow() { qApp->installEventFilter(this); }

bool ZuzStackedWidgetHalvex::eventFilter(QObject* watched, QEvent* event) {
  QStackedWidget* stacked = StackedWidget();
  if (!stacked) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::Show && watched == stacked) {
    QMetaObject::invokeMethod(
        this, [this] { listenWindow(); }, Qt::QueuedConnection);
    stacked->removeEventFilter(this);
  } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick) {
    reviseEventHandler(static_cast<QMouseEvent*>(event));
  }
  return false;
}

void ZuzStackedWidgetHalvex::reviseEventHandler(QMouseEvent* event) {
  QStackedWidget* stacked = StackedWidget();
  if (!stacked || !stacked->rect().contains(stacked->mapFromGlobal(event->globalPos()))) return;
  for (int index = 0; index < stacked->count(); ++index) {
    QWidget* page = stacked->widget(index);
    if (HasControlAt(*page, event->globalPos())) return setTransparentForMouse(page);
  }
}

void ZuzStackedWidgetHalvex::setTransparentForMouse(QWidget* except) {
  QStackedWidget* stacked = StackedWidget();
  ZUZ_REQUIRE(stacked);
  for (int index = 0; index < stacked->count(); ++index) {
    QWidget* page = stacked->widget(index);
    page->setAttribute(Qt::WA_TransparentForMouseEvents, page != except);
  }
}
