/*
 * Ties a document page in a web view to the native window around it. Before the host is first
 * shown, the controller finds the start button and subscribes to the web controller's event. After
 * that the page drives the button, and the button drives the page. ShowWnd passes the caller's
 * callback straight to the web controller and keeps no copy, so the chosen address reaches the
 * caller without coming through here.
 */
#include <QAbstractButton>

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/courseware_tab.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/check.h"

using Web = IUIOpenMyZoqDocToSelectPPTFileWebController;

// The picker's window: its start button follows whether the page shows a document, and a click hands the document to
// the courseware tab and closes the window, which is deleted with it. Main thread.
class CUIOpenMyZoqDocToSelectPPTFileWndController : public CUIZuzWebKitControllerBase,
                                                    public IUIOpenMyZoqDocToSelectPPTFileWndController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameWillFirstShow(QWidget* host) override;
  void ShowWnd(CZuzFunction<void(QString)> selected) override;

 private:
  QPointer<QAbstractButton> m_pStartZoqDocShareBtn;
};

ZUZ_REGISTER_CONTROLLER(CUIOpenMyZoqDocToSelectPPTFileWndController, IUIOpenMyZoqDocToSelectPPTFileWndController);

void CUIOpenMyZoqDocToSelectPPTFileWndController::ShowWnd(CZuzFunction<void(QString)> selected) {
  // Without the web controller the window still opens, but nobody then holds the callback.
  if (auto* web = TryFindController<Web>(); ZUZ_CHECK_AS(FaultCheck, web, "pWeb")) web->PutWebUrl(selected);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
  // The caller reuses an open picker, so the window may be minimised or behind others; showNormal
  // restores it before it is centred and raised.
  root->showNormal();
  root->MoveRootWinToScreenCenter();
  root->raise();
  root->activateWindow();
}

void CUIOpenMyZoqDocToSelectPPTFileWndController::OnHostFrameWillFirstShow(QWidget* host) {
  if (QWidget* own = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, own, "GetHostControl()"))
    own->setAttribute(Qt::WA_DeleteOnClose);
  GetElementByNameFromHost("StartZoqDocShareBtn ZuzStdBtn", m_pStartZoqDocShareBtn);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pStartZoqDocShareBtn, "m_pStartZoqDocShareBtn")) {
    // Stays disabled until the page's first event with bShow true, so a click cannot come before a
    // document is shown.
    m_pStartZoqDocShareBtn->setEnabled(false);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_pStartZoqDocShareBtn, &QAbstractButton::clicked, this,
                         [this] {
                           // StartShare must come before close, because closing destroys the host
                           // and the page with it.
                           if (auto* web = TryFindController<Web>(); ZUZ_CHECK_AS(FaultCheck, web, "pWeb"))
                             web->StartShare();
                           if (CZuzRootWindowWidget* root = GetZuzRootWindow();
                               ZUZ_CHECK_AS(SafePointerCheck, root, "GetZuzRootWindow()"))
                             root->close();
                         }),
                 "connection");
  }
  Listen<Web::Evt_RequestShowOrHideStartShareBtn>([this](const Web::Evt_RequestShowOrHideStartShareBtn& event) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_pStartZoqDocShareBtn, "m_pStartZoqDocShareBtn"))
      m_pStartZoqDocShareBtn->setEnabled(event.bShow);
  });
  CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow(host);
}
