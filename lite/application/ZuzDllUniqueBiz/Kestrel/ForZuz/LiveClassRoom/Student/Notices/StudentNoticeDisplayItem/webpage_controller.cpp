#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_notices.h"

// Shows one address in a view on a widget of its creator's, which has no description of its own.
class CUIWebpageController : public CUIZuzWebKitControllerBase, public IUIWebpageController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OpenUrl(const QString& address) override { PutUrl(address, false, false, true, false, false); }
};

ZUZ_REGISTER_CONTROLLER(CUIWebpageController, IUIWebpageController);
