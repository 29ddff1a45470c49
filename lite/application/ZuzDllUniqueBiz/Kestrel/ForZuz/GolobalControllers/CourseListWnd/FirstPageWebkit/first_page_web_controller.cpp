#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"

// The service's home page, in the first tab of the first page window.
class CUIFirstPageWebkitController : public CMainPageControllerBase, public IUIFirstPageWebkitController {
 public:
  CUIFirstPageWebkitController(QWidget* host, QObject* parent)
      : CMainPageControllerBase(host, parent, IUIFirstPageWndController::kFirstPage) {}

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CMainPageControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
    Listen<ILoginCoreController::Evt_OnLogIn>([this](const ILoginCoreController::Evt_OnLogIn& login) {
      if (login.nErrCode == 0) ReloadPage(true);
    });
    m_url = Zuz::CourseSiteUrl("/k/client?visitor_id=" + Zuz::Core::GetVisitorID());
    // The window's first show has usually loaded it by then.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
      if (!GetWebKitCtrl()) Load(m_url);
    });
  }

  void RefreshWeb(bool ignoreCache) override { Reload(ignoreCache); }
  int Goback() override { return StepBack(); }

  void LoadFirstPage() override {
    ClearHistory();
    Load(m_url);
  }

 private:
  QString m_url;
};

ZUZ_REGISTER_CONTROLLER(CUIFirstPageWebkitController, IUIFirstPageWebkitController);
