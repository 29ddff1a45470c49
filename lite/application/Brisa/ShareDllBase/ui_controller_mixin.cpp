#include "lite/application/Brisa/ShareDllBase/ui_controller_mixin.h"

#include <QTimer>
#include <utility>

#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {
constexpr int kEndHostDelayMs = 500;
}

__CUIControllerBaseImpl__::__CUIControllerBaseImpl__(QWidget* host, CCoreControllerBase* core)
    : m_host(host), m_pCore(core) {
  ZUZ_CHECK(m_pCore);
  if (!ZUZ_CHECK_AS(FaultCheck, host, "0")) return;
  m_hostEventFilter.InstallEventFilter(host,
                                       [this](QObject* watched, QEvent* event) { return OnHostEvent(watched, event); });
}

QWidget* __CUIControllerBaseImpl__::GetHostControlRootWnd() const {
  return m_host ? Zuz::UIUtil::GetWidgetRootWin(m_host) : nullptr;
}

CZuzRootWindowWidget* __CUIControllerBaseImpl__::GetZuzRootWindow() const {
  return qobject_cast<CZuzRootWindowWidget*>(GetHostControlRootWnd());
}

QWidget* __CUIControllerBaseImpl__::GetContextMainWnd() const {
  ZUZ_REQUIRE(m_pCore, nullptr);
  auto* ret = qobject_cast<QWidget*>(m_pCore->GetContextMainWndObj());
  ZUZ_CHECK(ret);
  return ret;
}

void __CUIControllerBaseImpl__::MarkHost() {
  ZUZ_REQUIRE(m_host);
  m_host->setProperty("__uicontroller_class__", m_pCore->GetControllerClass());
  m_host->setProperty("__uicontroller_name__", m_pCore->GetControllerName());
  ZUZ_INFO("[CT] create:{} {}", m_pCore->GetControllerClass(), m_pCore->GetControllerName());
}

void __CUIControllerBaseImpl__::EndHostSoon(void (*end)(QWidget& host)) {
  BaseLib::Base::PostDelayInMainThread(m_host.data(), kEndHostDelayMs, [this, end, core = QPointer(m_pCore)] {
    if (!core) return;
    ZUZ_WARN("[CT] auto close when context destory:{} {}", core->GetControllerClass(), core->GetControllerName());
    if (ZUZ_CHECK_POINTER(GetHostControl())) end(*m_host);
  });
}

bool __CUIControllerBaseImpl__::OnHostEvent(QObject* watched, QEvent* event) {
  const QPointer core(m_pCore);  // A hook may destroy the host, and with it the controller.
  if (event->type() == QEvent::Destroy) {
    OnHostFrameDestory();
    if (core) core->UninitController();
    delete core.data();
    return true;
  }
  const bool appears = event->type() == QEvent::Show || event->type() == QEvent::Paint;
  if (appears && !std::exchange(m_bFirstShowHandled, true)) HandleFirstShow();
  return !core || core->eventFilter(watched, event);
}

void __CUIControllerBaseImpl__::HandleFirstShow() {
  const QPointer core(m_pCore);
  OnHostFrameWillFirstShow();
  if (core) OnHostFrameWillFirstShow(m_host);
  if (core) QTimer::singleShot(0, Qt::PreciseTimer, m_pCore, [this] { OnHostFrameDidShowed(); });
}

void __CUIControllerBaseImpl__::ReportMissInHost(const QString& name, bool bGetFailedNoError, bool bNoAssert) const {
  ZUZ_TRACE(bGetFailedNoError ? ZUZ_LOG_WARNING : ZUZ_LOG_ERROR, "GetElementByNameFromHost Find {} in {} failed!", name,
            m_host->objectName());
  if (!bNoAssert) ZUZ_CHECK(bGetFailedNoError);
}

void __CUIControllerBaseImpl__::ReportMissInWindow(const QString& name) const {
  ZUZ_WARN("GetElementByNameFromWnd Find {} in {} failed!", name, m_host->objectName());
}
