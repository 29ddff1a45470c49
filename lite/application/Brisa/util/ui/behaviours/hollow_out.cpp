#include "lite/application/Brisa/util/ui/behaviours/hollow_out.h"

#include <QEvent>
#include <algorithm>
#include <vector>

#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr int kSettleMs = 100;

std::vector<QPointer<CHollowOutFilter>> g_filters;

CHollowOutFilter* FilterOf(const QWidget* target) {
  std::erase(g_filters, nullptr);
  const auto filter = std::ranges::find_if(g_filters, [&](const auto& known) { return known->Serves(target); });
  return filter == g_filters.end() ? nullptr : filter->data();
}

}  // namespace

CHollowOutFilter::CHollowOutFilter(QWidget* pTargetWidget, QWidget* pParentWidget)
    : QObject(pParentWidget), m_pRootWidget(pParentWidget), m_pHollowWidget(pTargetWidget) {
  if (ZUZ_CHECK(pTargetWidget)) pTargetWidget->installEventFilter(this);
  if (ZUZ_CHECK(pParentWidget)) pParentWidget->installEventFilter(this);
  m_settleTimer.setSingleShot(true);
  connect(&m_settleTimer, &QTimer::timeout, this, &CHollowOutFilter::HollowOutByRect);
}

void CHollowOutFilter::HollowOutByRect() {
  if (!m_pRootWidget || !m_pHollowWidget) return Recover();
  const QRect hole(m_pRootWidget->mapFromGlobal(m_pHollowWidget->mapToGlobal({0, 0})), m_pHollowWidget->size());
  m_pRootWidget->setMask(QRegion(m_pRootWidget->rect()) - hole);
  m_pRootWidget->update();
}

void CHollowOutFilter::Recover() {
  m_settleTimer.stop();
  if (m_pRootWidget) m_pRootWidget->clearMask();
}

void CHollowOutFilter::StopHollowOut() {
  if (ZUZ_CHECK_POINTER(m_pRootWidget)) m_pRootWidget->removeEventFilter(this);
  if (ZUZ_CHECK_POINTER(m_pHollowWidget)) m_pHollowWidget->removeEventFilter(this);
  Recover();
  m_pRootWidget.clear();
  m_pHollowWidget.clear();
}

bool CHollowOutFilter::eventFilter(QObject*, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) {
    if (m_pHollowWidget && m_pHollowWidget->isVisible()) {
      m_settleTimer.start(kSettleMs);
    } else {
      Recover();
    }
  } else if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) {
    if (ZUZ_CHECK(m_pRootWidget)) m_pRootWidget->update();
  }
  return false;
}

void Zuz::UIUtil::HollowOutByWidget(QWidget* pTargetWidget) {
  ZUZ_REQUIRE(pTargetWidget);
  CHollowOutFilter* filter = FilterOf(pTargetWidget);
  if (!filter) filter = g_filters.emplace_back(new CHollowOutFilter(pTargetWidget, GetWidgetRootWin(pTargetWidget)));
  filter->HollowOutByRect();
}

void Zuz::UIUtil::RecoverHollowOut(QWidget* pTargetWidget) {
  CHollowOutFilter* filter = pTargetWidget ? FilterOf(pTargetWidget) : nullptr;
  if (!filter) return;
  filter->StopHollowOut();
  filter->deleteLater();
}
