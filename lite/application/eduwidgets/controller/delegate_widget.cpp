#include "lite/application/eduwidgets/controller/delegate_widget.h"

#include <QFile>
#include <QHBoxLayout>

ZuzDelegateWidget::ZuzDelegateWidget(QWidget* parent) : ZuzCustomWidgetBase(parent), m_layout(new QHBoxLayout(this)) {
  m_layout->setContentsMargins(0, 0, 0, 0);
}

void ZuzDelegateWidget::onLoaded(const QMap<QString, QVariant>&) {
  m_uri = property("uri").toString();
  const QVariant uiDelegate = property("uiDelegate");
  m_uiDelegate = !uiDelegate.isValid() || uiDelegate.toBool();
  createTargetWidget();
}

void ZuzDelegateWidget::createTargetWidget() {
  if (!m_delegateCreator || m_uri.isEmpty()) return;
  QWidget* target = m_uiDelegate ? CreateFromDescription() : m_delegateCreator->createByName(m_uri, this);
  if (target) m_layout->addWidget(target);
}

QWidget* ZuzDelegateWidget::CreateFromDescription() {
  QFile description(m_uri);
  if (!description.open(QIODevice::ReadOnly)) return nullptr;
  QWidget* target = m_delegateCreator->createByUi(&description, this);
  // A description's top widget may be a dialog; here it is embedded.
  if (target) target->setWindowFlag(Qt::Window, false);
  return target;
}
