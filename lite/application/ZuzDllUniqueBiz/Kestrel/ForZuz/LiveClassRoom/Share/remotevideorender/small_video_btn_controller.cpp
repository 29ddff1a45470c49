/*
 * Keeps a toggle button and the picture-in-picture window in step in both directions. A user's
 * toggle asks the drop host and then the window controller to show or hide the video, while the
 * window's own show event sets the button. m_syncing marks the second direction, so that it does
 * not turn into a new request.
 */
#include <QAbstractButton>
#include <QCoreApplication>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CUISmallVideoBtnController", text); }

}  // namespace

// Shown while the teacher has a picture-in-picture video; checked while its floating window is open, however it was
// opened.
class CUISmallVideoBtnController : public CUIClassControllerBase, public IUISmallVideoBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  // Qt's slot, by name.
  void OnClickBtn(bool checked);

 private:
  QPointer<QAbstractButton> m_pBtn;
  bool m_syncing = false;
};

ZUZ_REGISTER_CONTROLLER(CUISmallVideoBtnController, IUISmallVideoBtnController);

void CUISmallVideoBtnController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_pBtn = qobject_cast<QAbstractButton*>(GetHostControl());
  // toggled also fires on setChecked, unlike clicked, so the tooltip follows the window too.
  // Nothing here makes the button checkable, so it has to arrive that way.
  if (m_pBtn) connect(m_pBtn, &QAbstractButton::toggled, this, [this](bool checked) { OnClickBtn(checked); });
  if (GetHostControl()) GetHostControl()->hide();
  Listen<IUIRemoteVideoRenderController::Evt_TeachearPipStateChange>(
      [this](const IUIRemoteVideoRenderController::Evt_TeachearPipStateChange& event) {
        if (ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->setVisible(event.show);
      });
  Listen<IUIPIPRenderWndController::Evt_PipRenderWinShow>(
      [this](const IUIPIPRenderWndController::Evt_PipRenderWinShow& event) {
        // setChecked emits toggled at once and runs OnClickBtn between these lines, so the flag
        // must be set before it and cleared after it. If the button already has the state, nothing
        // is emitted.
        m_syncing = true;
        if (ZUZ_CHECK_AS(AssertCheck, m_pBtn, "m_pBtn")) m_pBtn->setChecked(event.show);
        m_syncing = false;
      });
}

void CUISmallVideoBtnController::OnClickBtn(bool checked) {
  // The tooltip names what the next click will do, so it has to change before the return for
  // syncing.
  if (ZUZ_CHECK_AS(AssertCheck, m_pBtn, "m_pBtn")) m_pBtn->setToolTip(checked ? Tr("关闭画中画") : Tr("开启画中画"));
  if (m_syncing) return;
  if (auto* host = TryFindController<IUIAcceptPIPWinDragDropHostController>()) host->ShowPip(checked);
  if (auto* window = TryFindController<IUIPIPRenderWndController>()) window->ShowPipWin(checked);
}
