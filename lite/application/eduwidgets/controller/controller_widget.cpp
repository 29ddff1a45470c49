#include "lite/application/eduwidgets/controller/controller_widget.h"

#include <QTimer>
#include <utility>

void ZuzControllerWidget::onLoaded(const QMap<QString, QVariant>&) {
  if (m_controllerFactory) m_controllerFactory->create(property("uiClass").toString(), this, this);
}

void ZuzControllerWidget::showEvent(QShowEvent* event) {
  if (!std::exchange(m_firstShown, true)) {
    emit firstShow();
    QTimer::singleShot(0, this, &ZuzControllerWidget::afterShow);
  }
  ZuzCustomWidgetBase::showEvent(event);
}
