/*
 * The target sits between two pads in the box layout of a container. When the container is
 * resized, a one-shot timer leads to UpdateAspectRatio(), which turns the layout and sizes the
 * pads so that the room left between them has the wanted ratio. The target must already be in its
 * parent's layout when the object is built.
 */
#include "lite/application/Brisa/ZuzWidgets/fixed_aspect_ratio.h"

#include <QBoxLayout>
#include <QEvent>

#include "lite/framework/edubase/edudebug/check.h"

namespace {
constexpr int kUpdateDelayMs = 110;
}

CZuzFixedAspectRatioWidget::CZuzFixedAspectRatioWidget(QWidget* targetWidget, double ratio, QObject* parent)
    : QObject(parent), m_ratio(ratio), m_targetWidget(targetWidget) {
  ZUZ_REQUIRE(targetWidget && targetWidget->parentWidget() && targetWidget->parentWidget()->layout());
  m_parent = new QWidget(targetWidget->parentWidget());
  m_parent->setObjectName("ZuzFixWidgetAspectRatioHelper");
  // replaceWidget() hands back the old layout item, which is the caller's to delete; the widget
  // itself survives. This must come before the target is moved into the container, while the old
  // layout still holds it.
  delete targetWidget->parentWidget()->layout()->replaceWidget(targetWidget, m_parent);

  m_layout = new QBoxLayout(QBoxLayout::LeftToRight, m_parent);
  m_layout->setContentsMargins({});
  m_layout->setSpacing(0);
  m_firstPad = AddPad("widget_helper_left");
  m_layout->addWidget(targetWidget);
  m_secondPad = AddPad("widget_helper_right");

  m_parent->installEventFilter(this);
  m_updateTimer.setSingleShot(true);
  connect(&m_updateTimer, &QTimer::timeout, this, &CZuzFixedAspectRatioWidget::UpdateAspectRatio);
  m_updateTimer.start(0);
}

QWidget* CZuzFixedAspectRatioWidget::AddPad(const QString& name) {
  auto* pad = new QWidget;
  pad->setObjectName(name);
  pad->setFixedSize(0, 0);
  m_layout->addWidget(pad);
  return pad;
}

bool CZuzFixedAspectRatioWidget::eventFilter(QObject*, QEvent* event) {
  // The update that is under way will see this size too.
  if (event->type() == QEvent::Resize && !m_updateTimer.isActive()) m_updateTimer.start(kUpdateDelayMs);
  return false;
}

void CZuzFixedAspectRatioWidget::UpdateAspectRatio() {
  ZUZ_REQUIRE(m_targetWidget && m_parent);
  const int width = m_parent->width();
  const int height = m_parent->height();
  // With a ratio of 1.5, 1000 by 500 gives 2 and a spare of 250: pads of 125 on either side of a
  // target 750 wide. 600 by 500 gives 1.2 and a spare of 100: pads of 50 above and below. An odd
  // pixel goes to one pad, so none is lost.
  if (static_cast<double>(width) / height > m_ratio) {
    const int spare = width - static_cast<int>(height * m_ratio);
    m_layout->setDirection(QBoxLayout::LeftToRight);
    m_firstPad->setFixedSize(spare / 2, 0);
    m_secondPad->setFixedSize(spare - spare / 2, 0);
  } else {
    const int spare = height - static_cast<int>(width / m_ratio);
    m_layout->setDirection(QBoxLayout::TopToBottom);
    m_firstPad->setFixedSize(0, spare - spare / 2);
    m_secondPad->setFixedSize(0, spare / 2);
  }
}
