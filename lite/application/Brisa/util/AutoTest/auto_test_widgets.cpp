/*
 * Finds a window by object name, then a widget inside it by name or by a path of names, and posts
 * mouse events that click the widget's centre.
 */
#include <QApplication>
#include <QMouseEvent>

#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::AutoTestUtil {

QWidget* CZuzAutoTestServer::FindWindowByName(const QString& name) {
  // Root windows come first, so one of them wins over another top-level widget of the same name.
  if (QWidget* root = CZuzRootWindowWidget::FindRootWinByObjName(name)) return root;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name) return window;
  }
  return nullptr;
}

QWidget* CZuzAutoTestServer::FindChildByName(QWidget* window, const QString& name) {
  ZUZ_REQUIRE(window, nullptr);
  if (!name.contains('>')) return window->findChild<QWidget*>(name);
  QWidget* found = window;
  for (const QString& part : name.split('>', Qt::SkipEmptyParts)) {
    // The search goes on inside the part found last, so "frame>okButton" cannot give an okButton
    // outside frame.
    found = found->findChild<QWidget*>(part);
    if (!ZUZ_CHECK_AS(FaultCheck, found, "child path part")) return nullptr;
  }
  return found;
}

void CZuzAutoTestServer::ClickWidgetBySendMouseEvent(QWidget* widget) {
  ZUZ_REQUIRE(widget);
  const QPoint centre(widget->width() / 2, widget->height() / 2);
  const QPoint screen = widget->mapToGlobal(centre);
  ZUZ_INFO("[AutoTest] click targeet: {} pos:pt:{},{}", widget->objectName(), screen.x(), screen.y());
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Posted events are handled when the event loop gets to them, after this method has returned,
    // and the queue deletes them, hence new.
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(type, centre, screen, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  }
}

}  // namespace Zuz::AutoTestUtil
