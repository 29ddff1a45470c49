/*
 * Passes the switches for the key display and the click effect on to the CToolBarWndTools object
 * and keeps the teacher's choices in the settings. The Enable methods both apply and store a
 * choice, while DisableTools applies without storing, which is what lets RestoreTools read the
 * choices back later. Area changes reach the tools through the listener set up in
 * OnInitController, so no area is passed on before that has run.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/sharing_tools_controller.h"

#include <QVariant>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/toolbar_wnd_tools.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr char kTrackKeyboard[] = "ZuzShareScreenTools_TrackKeyboard";
constexpr char kTrackMouse[] = "ZuzShareScreenTools_TrackMouse";

// A value still invalid after GetConfig converts to false, so the tool then counts as off.
bool ReadChoice(const char* key) {
  QVariant value;
  BaseLib::Base::GetConfig(key, value, true);
  return value.toBool();
}

}  // namespace

// The teacher's choice of the key display and the click dot: switched from the toolbar and remembered, off while no
// share runs and back as chosen when one starts. The key display follows the shared area.
class CUIScreenSharingToolsController : public IUIScreenSharingToolsController, public CCoreClassControllerBase {
 public:
  void ShowToolsMenu(QRect) override {}
  // Must not go through the Enable methods: they would store false, and RestoreTools would find
  // both tools off.
  void DisableTools() override {
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_tools, "m_tools")) return;
    m_tools->OpenTrackMouseClickEffect(false);
    m_tools->OpenShowKeyboardOperator(false);
  }
  void RestoreTools() override {
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_tools, "m_tools")) return;
    m_tools->OpenShowKeyboardOperator(IsLastTimeShowKeyboardOpen());
    m_tools->OpenTrackMouseClickEffect(IsLastTimeShowMouseOpen());
  }
  void EnableKeyboardShow(bool on) override {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_tools, "m_tools")) m_tools->OpenShowKeyboardOperator(on);
    // Stored even when m_tools is missing, so the choice still holds for a later RestoreTools.
    BaseLib::Base::SetConfig(kTrackKeyboard, QVariant(on), true);
  }
  void EnableMouseClickShow(bool on) override {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_tools, "m_tools")) m_tools->OpenTrackMouseClickEffect(on);
    BaseLib::Base::SetConfig(kTrackMouse, QVariant(on), true);
  }
  bool IsLastTimeShowKeyboardOpen() override { return ReadChoice(kTrackKeyboard); }
  bool IsLastTimeShowMouseOpen() override { return ReadChoice(kTrackMouse); }

  void OnInitController() override {
    // Also the virtual desktop's areas move the key display.
    Listen<IUIScreenShareingRectController::Evt_OnScreenShareRectChange>(
        [this](const IUIScreenShareingRectController::Evt_OnScreenShareRectChange& event) {
          if (!ZUZ_CHECK_AS(RequireCheck, m_tools, "m_tools && evt")) return;
          m_tools->OnShareScreenRectChange(event.rcShareRect);
        });
  }

 private:
  // Fetched once, as the controller is constructed, and not deleted here.
  CToolBarWndTools* const m_tools = CToolBarWndTools::GetToolbarWndTools();
};

void CreateSharingToolsController(unsigned contextId) {
  // The pointer is not kept, so after InitController this function has no further hold on the
  // controller.
  auto* tools = new CUIScreenSharingToolsController;
  tools->InitController(contextId, BaseLib::InterfaceName<IUIScreenSharingToolsController>());
}
