#include <QPlainTextEdit>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_monitor.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The room's whole state text, replaced on every statistics event, with the class's teacher at the end. It stays on
// top and goes with its window.
class CUIStreamMonitorWndController : public CUIClassControllerBase, public IUIStreamMonitorWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* window = GetHostControl();
    if (!ZUZ_CHECK_AS(FaultCheck, window, "0")) return;
    window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  void OnHostFrameWillFirstShow() override {
    GetElementByNameFromHost("Zuz_StramMon_LogContent_PlainTextEdit", m_ptrLogEdit);
    Listen<IVideoRoomCoreController::Evt_RoomStateInfo>(
        [this](const IVideoRoomCoreController::Evt_RoomStateInfo& event) {
          if (m_ptrLogEdit)
            m_ptrLogEdit->setPlainText(event.text + QString("\nteacherUin:%1 ").arg(GetClassRoomCurrentTeacher()));
        });
  }
  void ShowWnd() override {
    QWidget* window = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, window, "GetHostControl()")) return;
    window->showNormal();
    window->raise();
  }

 private:
  QPointer<QPlainTextEdit> m_ptrLogEdit;
};

ZUZ_REGISTER_CONTROLLER(CUIStreamMonitorWndController, IUIStreamMonitorWndController);
