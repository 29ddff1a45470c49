#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/roll_call_page.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/roll_call_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

// The roll-call window lives as long as the classroom: closing it only hides it, with its page as it was.
class CUIHandsupV2PickUserWebWinController : public IUIHandsupV2PickUserWebWinController,
                                             public CHandsupV2RollCallPage {
 public:
  using CHandsupV2RollCallPage::CHandsupV2RollCallPage;

  void ShowWnd() override { ShowCentred(); }

 protected:
  const char* PagePathFormat() const override { return "/teacher-client/rollCall.html?term_id={}&appid={}"; }
  void SetUpClosing(CZuzRootWindowWidget& root) override { root.SetHideOnClose(true); }
  QWidget* Frame() const override { return GetHostControl(); }
};

ZUZ_REGISTER_CONTROLLER(CUIHandsupV2PickUserWebWinController, IUIHandsupV2PickUserWebWinController);
