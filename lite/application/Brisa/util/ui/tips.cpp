#include "lite/application/Brisa/util/ui/tips.h"

#include <algorithm>
#include <vector>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::UIUtil {
namespace {

using BaseLib::Base::PostDelayInMainThread;

struct WaitingToast {
  QString text;
  int type;
};

std::vector<WaitingToast> g_ToastQueue;
QPointer<CShowToast> g_pCurrentToast;

void doFireMessageBoxEvent(QObject* window, const QString& text) {
  const CCoreControllerBase* controller = Core::GetGoloableController();
  if (!controller) return;
  CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent event;
  event.bShow = true;
  event.pWidget = window;
  event.strText = text;
  controller->FireEvent(event);
}

void AnnounceSoon(QObject* window, const QString& text) {
  PostDelayInMainThread(nullptr, 0, [window = QPointer(window), text] { doFireMessageBoxEvent(window, text); });
}

void ShowNextToast();

class CAutoShowNextEvtFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == g_pCurrentToast) {
      g_pCurrentToast = nullptr;
      ShowNextToast();
    }
    return false;
  }
};

void ShowNextToast() {
  PostDelayInMainThread(nullptr, 0, [] {
    if (g_pCurrentToast || g_ToastQueue.empty()) return;
    const WaitingToast next = g_ToastQueue.back();
    g_ToastQueue.pop_back();
    auto* toast = new CShowToast;
    g_pCurrentToast = toast;
    toast->installEventFilter(new CAutoShowNextEvtFilter(toast));
    toast->ShowToast(next.text, next.type);
    toast->show();
    ZUZ_INFO("[Toast]{}", next.text);
    AnnounceSoon(toast, next.text);
  });
}

}  // namespace

void ShowToast(const QString& strText, int type) {
  if (!BaseLib::Debug::IsInMainThread())
    return PostDelayInMainThread(nullptr, 0, [strText, type] { ShowToast(strText, type); });
  ZUZ_REQUIRE(!strText.isEmpty());
  if (std::ranges::count(g_ToastQueue, strText, &WaitingToast::text) > 0)
    return ZUZ_LOG("ShowToast", "重复Toast, 忽略: {}", strText);
  g_ToastQueue.push_back({strText, type});
  ShowNextToast();
}

int GetToastQueCount() { return static_cast<int>(g_ToastQueue.size()); }

void ShowYellowTips(CCoreControllerBase* pCT, const QString& text, YellowTipsLevel level, int durationMs) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_REQUIRE(pCT);
  if (!pCT->TryFindController<IUIYellowTipsWinController>()) {
    Core::CreateGFObjectInContext(pCT->GetContextID(), IUIYellowTipsWinController::xtml);
  }
  auto* bar = pCT->FindController<IUIYellowTipsWinController>();
  if (!bar) return;
  bar->ShowTips(pCT, text, level, durationMs);
  AnnounceSoon(dynamic_cast<QObject*>(bar), text);
}

bool isYellowTipsShowing(CCoreControllerBase* pCT) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_REQUIRE(pCT, false);
  auto* bar = pCT->FindController<IUIYellowTipsWinController>();
  return bar && bar->IsTipsShowing(pCT);
}

void CloseYellowTips(CCoreControllerBase* pCT) {
  ZUZ_ASSERT_MAIN_THREAD();
  ZUZ_REQUIRE(pCT);
  auto* pSetting = pCT->FindController<IUIYellowTipsWinController>();
  if (ZUZ_CHECK_POINTER(pSetting)) pSetting->close(pCT);
}

}  // namespace Zuz::UIUtil
