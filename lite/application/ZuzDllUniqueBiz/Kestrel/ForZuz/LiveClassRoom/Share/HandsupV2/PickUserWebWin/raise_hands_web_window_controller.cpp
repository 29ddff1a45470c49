#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/roll_call_page.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/roll_call_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr char kTitle[] = "提示";
constexpr unsigned kBoxCountDownMs = 1800000;

}  // namespace

// The raise-hands window holds the room in hands-up mode: showing it switches the mode on, and closing it, once the
// teacher confirms, switches the mode off and destroys the window. Each opening after that makes a new window.
class CUIHandsupV2RaiseHandsWebWinController : public IUIHandsupV2RaiseHandsWebWinController,
                                               public CHandsupV2RollCallPage {
 public:
  using CHandsupV2RollCallPage::CHandsupV2RollCallPage;

  void ShowWnd() override {
    auto* core = TryFindController<IHandsUpV2CoreController>();
    if (!ZUZ_CHECK_AS(FaultCheck, core, "pCore")) return;
    core->TeacherSetRoomHandsUpState(true, {this, [this](int result) {
                                              if (result == 0) return ShowCentred();
                                              // The box outlives the window, which goes unshown.
                                              Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "设置举手模式失败，请稍后重试。",
                                                                           kTitle, CZuzMsgBoxWidget::ZuzMsgBox_MB_OK,
                                                                           {}, true, {}, {}, {}, 0, kBoxCountDownMs);
                                              DestroyWindow();
                                            }});
  }

 protected:
  const char* PagePathFormat() const override {
    return "/teacher-client/rollCall.html?term_id={}&isHandsup=1&appid={}";
  }
  QWidget* Frame() const override { return GetHostControlRootWnd(); }

  void SetUpClosing(CZuzRootWindowWidget& root) override {
    root.setAttribute(Qt::WA_DeleteOnClose);
    const bool connected = connect(&root, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this,
                                   [this](bool* cancelClose) { OnCloseRequest(cancelClose); });
    ZUZ_CHECK_AS(FaultCheck, connected, "connection");
  }

 private:
  // The window stays until the service has switched the mode off. A close request while the question is open is
  // not a second answer to it: the box's duplicate refusal would confirm it at once.
  void OnCloseRequest(bool* cancelClose) {
    *cancelClose = true;
    if (m_pConfirmBox) return;
    m_pConfirmBox = Zuz::UIUtil::ShowMsgBoxAsync(GetZuzRootWindow(), "关闭举手窗口将取消房间的举手模式，是否确定?",
                                                 kTitle, CZuzMsgBoxWidget::ZuzMsgBox_MB_OKCANCEL,
                                                 {this,
                                                  [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                                    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDOK) SwitchModeOff();
                                                  }},
                                                 true, {}, {}, {}, 0, kBoxCountDownMs);
  }

  void SwitchModeOff() {
    auto* core = TryFindController<IHandsUpV2CoreController>();
    if (!ZUZ_CHECK_AS(SafePointerCheck, core, "pCore")) return;
    core->TeacherSetRoomHandsUpState(false, {this, [this](int result) {
                                               if (result == 0) DestroyWindow();
                                             }});
  }

  void DestroyWindow() {
    if (QWidget* root = GetHostControlRootWnd(); ZUZ_CHECK_AS(SafePointerCheck, root, "GetHostControlRootWnd()"))
      root->deleteLater();
  }

  QPointer<CZuzMsgBoxWidget> m_pConfirmBox;
};

ZUZ_REGISTER_CONTROLLER(CUIHandsupV2RaiseHandsWebWinController, IUIHandsupV2RaiseHandsWebWinController);
