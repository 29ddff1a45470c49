/*
 * Connects the host button's click, when the frame is about to be shown for the first time, to a
 * handler that leaves the work to the answer-sheet window's own toggle. The handler keeps no state
 * of its own: whether the window exists is asked of the controller lookup at each click.
 */
#include <QAbstractButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/answer_sheet.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The teacher's answer-sheet tool button: builds the answer-sheet window on first use and shows or hides it.
class CUIAnswerSheetBtnController : public CUIClassControllerBase, public IUIAnswerSheetBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameWillFirstShow() override {
    auto* button = qobject_cast<QAbstractButton*>(GetHostControl());
    if (!ZUZ_CHECK_AS(AssertCheck, button, "host button")) return;
    ZUZ_CHECK(connect(button, &QAbstractButton::clicked, this, [this] { OnAnswerSheetBtnClicked(); }));
  }

 private:
  void OnAnswerSheetBtnClicked() {
    if (!ZUZ_CHECK_AS(AssertCheck, FindController<IUIClassRoomWindowController>(), "pWndClassRoom")) return;
    if (auto* window = TryFindController<IUIAnswerSheetWndController>()) return window->OpenOrHideAnswerSheet();
    // Nothing returned by the creation is used here, so the new controller is looked up again; if
    // that fails, the click has no further effect.
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIAnswerSheetWndController::xtml);
    auto* window = FindController<IUIAnswerSheetWndController>();
    if (ZUZ_CHECK_AS(AssertCheck, window, "pAnswerSheetController")) window->OpenOrHideAnswerSheet();
  }
};

ZUZ_REGISTER_CONTROLLER(CUIAnswerSheetBtnController, IUIAnswerSheetBtnController);
