#include "lite/application/Brisa/util/ui/client_info.h"

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/spy_tool.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::UIUtil {
namespace {

constexpr int kSpyStartDelayMs = 10;

const char* ProductPrefix() {
  if (Core::IsAppForD12Teacher()) return "QuillonDrumlinPlimsoll老师版客户端 V";
  if (Core::IsAppForD12()) return "QuillonDrumlinPlimsoll客户端 V";
  return Core::IsAppSubTypeForLite() ? "Tessel(Vantor) V" : "Tessel客户端 V";
}

}  // namespace

void CustomeBtnStateByTeaBusinessInfo(CUIClassControllerBase* pCT, const QString& function,
                                      QPointer<QAbstractButton> pBtn) {
  ZUZ_REQUIRE(pCT);
  ZUZ_REQUIRE(pBtn);
  auto* pclass = pCT->FindController<IUIClassRoomController>();
  ZUZ_REQUIRE(pclass);
  if (!pclass->GetTeacherBusinessInfo().isEmpty()) return pBtn->setEnabled(pclass->IsFuncEnabled(function));
  pCT->Listen<IUIClassRoomController::Evt_OnGetTeaBusinessInfoEnd>([pCT, function, pBtn] {
    auto* classroom = pCT->FindController<IUIClassRoomController>();
    if (classroom && pBtn) pBtn->setEnabled(classroom->IsFuncEnabled(function));
  });
}

QString GetProductInfoString() {
  return zuzSprintfSafeFmt("{}{} P({})", ProductPrefix(), Core::Ver_GetBuildVerString(), Core::Ver_GetProtoVer());
}

void ShowZuzSpyWnd() {
  static QPointer<QWidget> s_pSpyWnd;
  if (!s_pSpyWnd) {
    const QString& name = BaseLib::InterfaceName<IZuzSpytoolWindow>();
    s_pSpyWnd = qobject_cast<QWidget*>(BaseLib::DynamicCreateClass::NewInstance(name, nullptr, nullptr));
  }
  if (!ZUZ_CHECK_POINTER(s_pSpyWnd)) return;
  s_pSpyWnd->setAttribute(Qt::WA_ShowWithoutActivating);
  s_pSpyWnd->hide();
  BaseLib::Base::PostDelayInMainThread(s_pSpyWnd, kSpyStartDelayMs, [] {
    auto* spy = dynamic_cast<IZuzSpytoolWindow*>(s_pSpyWnd.data());
    if (spy && !spy->IsStarted()) spy->StartOrStopEventFilter();
  });
}

}  // namespace Zuz::UIUtil
