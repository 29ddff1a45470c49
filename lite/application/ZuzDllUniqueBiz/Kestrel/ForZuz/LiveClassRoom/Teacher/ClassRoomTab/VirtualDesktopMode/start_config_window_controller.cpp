/*
 * Shows the start dialog of the virtual desktop and hands control back through one callback.
 * ShowWnd clears the screen, stores the callback and opens the window; OnHostFrameWillFirstShow
 * wires the picture link and the start button, whose click runs the callback and closes the
 * window. The chosen picture goes no further than the settings, where the share looks it up when
 * it starts.
 */
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// The share controller reads the picture's path under this same key, so the spelling must stay
// identical in both places.
constexpr char kBackgroundSetting[] = "VirturalDsktopShareBKImage";
// The task bar's command that minimises every window, where the system has one.
constexpr unsigned kCommandMessage = 0x111;
constexpr unsigned kMinimizeAllCommand = 0x1A3;
constexpr int kMaximizeDelayMs = 200;

}  // namespace

// The window before the virtual desktop starts: what it does, a link to choose its picture, and the start button.
class CUIVirtualDesktopStartConfigWndController : public IUIVirtualDesktopStartConfigWndController,
                                                  public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void ShowWnd(CZuzFunction<void()> onStart) override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
    if (const CZuzHwnd taskBar = BaseLib::PlatformUtil::FindWindowW({}, "Shell_TrayWnd"); taskBar.handle != 0)
      BaseLib::PlatformUtil::SendMessageW(taskBar, kCommandMessage, kMinimizeAllCommand, 0);
    // The minimise-all command takes the classroom window down with the rest, so it is maximised
    // again after 200 ms.
    BaseLib::Base::PostDelayInMainThread(this, kMaximizeDelayMs, [this] {
      auto* window = TryFindController<IUIClassRoomWindowController>();
      if (ZUZ_CHECK_AS(SafePointerCheck, window, "pWin")) window->MaxWindow();
    });
    m_fnStartCallback = std::move(onStart);
    // Qt applies a change of modality only when a window is next shown, so this has to come before
    // show().
    root->setWindowModality(Qt::ApplicationModal);
    root->show();
    root->MoveRootWinToScreenCenter();
    root->SetDragByTitle(false);
    root->SetDragAnywhere(false);
  }

  void OnHostFrameWillFirstShow() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
    root->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QLabel> tips;
    if (GetElementByNameFromHost("labelTips", tips)) {
      connect(tips, &QLabel::linkActivated, this, [this] { ChooseBackground(); });
    }
    QPointer<QPushButton> start;
    if (GetElementByNameFromHost("buttonStartShare ZuzBigButton", start)) {
      // The callback runs while the window still exists; the window is then looked up again, since
      // the callback may have closed it.
      connect(start, &QPushButton::clicked, this, [this] {
        if (m_fnStartCallback.IsCallable()) m_fnStartCallback();
        if (CZuzRootWindowWidget* root = GetZuzRootWindow()) root->close();
      });
    }
  }

  void OnHostFrameDestory() override {}

 private:
  // Cancelling the dialog returns an empty path and keeps the old picture. A share that is already
  // running does not pick up the new one.
  void ChooseBackground() {
    QString current;
    BaseLib::Base::GetStringConfig(kBackgroundSetting, current, true);
    const QString chosen =
        QFileDialog::getOpenFileName(GetZuzRootWindow(), "选择文件", current, "图像文件(*.bmp;*.jpg;*.jpeg;*.png)");
    if (chosen.isEmpty()) return;
    BaseLib::Base::SetStringConfig(kBackgroundSetting, chosen, true);
    Zuz::UIUtil::ShowToast("设置背景成功");
  }

  CZuzFunction<void()> m_fnStartCallback;
};

ZUZ_REGISTER_CONTROLLER(CUIVirtualDesktopStartConfigWndController, IUIVirtualDesktopStartConfigWndController);
