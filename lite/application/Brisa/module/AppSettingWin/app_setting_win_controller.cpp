/*
 * Fills the settings window from stored values before it is first shown, then lets each widget's
 * own signal write the change, so there is nothing to apply and OK merely closes. Most widgets get
 * their value before their signal is connected, because filling them would otherwise count as a
 * change by the user. GPU, DPI and language changes go on to offer a restart, while the tablet
 * engine and the channel only show a toast. Closing destroys the window, so the next opening reads
 * the stored values afresh.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/interfaces/app_settings_window.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/setup/process_setup.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// Two stores are in use: the GPU, tablet and channel keys go through IntConfigOr and SetIntConfig,
// the language and DPI keys through Zuz::Setup. A key has to be read and written through the same
// one, and renaming it loses the user's choice.
constexpr char kGpuKey[] = "CEF_EnableGPU";
constexpr char kEnglishKey[] = "UseEnglish";
constexpr char kDpiKey[] = "AppDpiSelIndex";
constexpr char kTabletKey[] = "AppTabletEngineIndex";
constexpr char kChannelKey[] = "notUseTiny";
// These texts are also data: the channel handler compares the selected text with kDirectChannel to
// decide what to store.
constexpr char kTinyChannel[] = "Tiny模式(默认)";
constexpr char kDirectChannel[] = "直连模式";
// Qt::Checked is 2, so a partly ticked box, state 1, counts as off.
constexpr int kTicked = Qt::Checked;
// A position in the combo box of the .ui file, used while nothing is stored. Reordering the
// entries there changes what stored indexes mean.
constexpr int kSystemTabletDriver = 1;
// 30 × 60 × 1000, half an hour in milliseconds.
constexpr unsigned kRestartOfferMs = 1800000;

int CommonSetting(const char* key, int fallback) { return BaseLib::Base::IntConfigOr(key, fallback, false); }

}  // namespace

// The program's settings: each change is stored at once, and those that need a new process offer a restart.
class CUIAppSettingWinController : public CUIControllerBase, public IUIAppSettingWinController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  void OnHostFrameWillFirstShow() override;
  void ShowWnd() override;

 public slots:
  void OnEnableGpuCheckChange(int state);
  void OnAutoUpgradeCheckChange(int state);

 private:
  void SetUpLanguage();
  void SetUpChannel();
  void OfferRestart(const QString& text);

  // Returns null after a failed check if the host has no such element. Callers test the result, so
  // one missing widget costs its own row and the rest of the window is still set up.
  template <class Widget>
  Widget* Element(const char* name) {
    QPointer<Widget> element;
    GetElementByNameFromHost(name, element);
    ZUZ_CHECK_AS(SafePointerCheck, element, name);
    return element;
  }
};

void CUIAppSettingWinController::OnHostFrameWillFirstShow() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  // Without this, closing would only hide the window, and the controller would stay around for the
  // next opening to find.
  root->setAttribute(Qt::WA_DeleteOnClose);
  SetUpLanguage();
  if (auto* extra = Element<QLabel>("Zuz_ExtraInfoLabel")) extra->setText(Zuz::ZuzWboard::GetWcomeInfo());

  if (auto* tablet = Element<QComboBox>("AppTabletEngineSelComboBox")) {
    // Set before connecting, so that opening neither stores the index nor shows the toast. No
    // restart is offered, as the next drawing board picks up the change.
    tablet->setCurrentIndex(CommonSetting(kTabletKey, kSystemTabletDriver));
    ZUZ_CHECK(connect(tablet, qOverload<int>(&QComboBox::currentIndexChanged), this, [](int index) {
      BaseLib::Base::SetIntConfig(kTabletKey, index, false);
      Zuz::UIUtil::ShowToast("手写板引擎修改将在下次打开新的画板生效", 0);
    }));
  }
  if (auto* gpu = Element<QCheckBox>("Zuz_AppSetting_EnableGpu_CheckBox")) {
    // With the connection made first, a stored 1 would tick the box, send a report and offer a
    // restart on every opening.
    gpu->setChecked(CommonSetting(kGpuKey, 0) != 0);
    ZUZ_CHECK(connect(gpu, &QCheckBox::stateChanged, this, &CUIAppSettingWinController::OnEnableGpuCheckChange));
  }
  // Connected before it is set: an option that is on is set on again, and reported.
  if (auto* upgrade = Element<QCheckBox>("Zuz_AppSetting_AutoUpgrade_CheckBox")) {
    ZUZ_CHECK(connect(upgrade, &QCheckBox::stateChanged, this, &CUIAppSettingWinController::OnAutoUpgradeCheckChange));
    // When the option is off, an unticked box stays as it is and Qt emits nothing, so no report
    // goes out.
    upgrade->setChecked(Zuz::UpgradeUtil::IsAutoUpgradeOn());
  }
  if (auto* dpi = Element<QComboBox>("AppDpiSelComboBox")) {
    // The index is stored as it stands; 0, the first entry, also serves when nothing is stored.
    dpi->setCurrentIndex(Zuz::Setup::NativeSetting(kDpiKey, 0));
    ZUZ_CHECK(connect(dpi, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
      Zuz::Setup::SetNativeSetting(kDpiKey, index);
      OfferRestart(tr("DPI切换需重新登录生效，是否立刻重新登录？"));
    }));
  }
  SetUpChannel();
  // The space belongs to the object name, which is a single string.
  listenSignal(GetHostControl(), "Zuz_AppSetting_OK_Btn ZuzStdBtn", &QPushButton::clicked, [this] {
    if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->close();
  });
  // Done before the window is visible, since Qt hides a widget whose window flags change.
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) root->setWindowFlag(Qt::WindowStaysOnTopHint);
}

void CUIAppSettingWinController::SetUpLanguage() {
  auto* english = Element<QAbstractButton>("Zuz_AppSetting_EnglishLang");
  if (!english) return;
  // The stored language is left untouched when the option is hidden.
  if (!IsForD12Class()) return english->hide();
  english->setChecked(Zuz::Setup::NativeSetting(kEnglishKey, 0) != 0);
  ZUZ_CHECK(connect(english, &QAbstractButton::toggled, this, [this](bool ticked) {
    Zuz::Setup::SetNativeSetting(kEnglishKey, ticked ? 1 : 0);
    OfferRestart(tr("语言切换需重新登录生效，是否立刻重新登录？"));
  }));
}

void CUIAppSettingWinController::SetUpChannel() {
  auto* channel = Element<QComboBox>("comAppChannel");
  auto* label = Element<QLabel>("comAppChannelLabel");
  const auto hideRow = [&] {
    if (channel) channel->hide();
    if (label) label->hide();
  };
  if (Zuz::Core::IsAppForZuz()) return hideRow();
  // From here the combo box is required, while the label may be missing.
  if (!ZUZ_CHECK(channel)) return;
  const bool direct = CommonSetting(kChannelKey, 0) != 0;
  // Adding to an empty combo box selects the first item and emits currentTextChanged. Were the
  // handler connected already, it would write 0 over a stored 1, and setCurrentText would then
  // write 1 again, with a toast each time.
  channel->addItems({kTinyChannel, kDirectChannel});
  channel->setCurrentText(direct ? kDirectChannel : kTinyChannel);
  ZUZ_CHECK(connect(channel, &QComboBox::currentTextChanged, this, [](const QString& text) {
    BaseLib::Base::SetIntConfig(kChannelKey, text == kDirectChannel ? 1 : 0, false);
    BaseLib::UIUtil::BaseShowToast(tr("网络引擎切换需重新登录生效"));
  }));
  // Hides the row only; a direct connection chosen earlier stays stored.
  if (!Zuz::FunctionSwitch::IsConfigEnableTiny()) hideRow();
}

void CUIAppSettingWinController::OnEnableGpuCheckChange(int state) {
  const int on = state == kTicked ? 1 : 0;
  // Stored before the question is asked, so answering "否" keeps the new value for the next start.
  BaseLib::Base::SetIntConfig(kGpuKey, on, false);
  Zuz::DataReport::CReport("EnableGpuChange").Val(1, on).Submit(this);
  OfferRestart(tr("硬解开关切换需重新登录生效，是否立刻重新登录？"));
}

void CUIAppSettingWinController::OnAutoUpgradeCheckChange(int state) {
  const bool on = state == kTicked;
  Zuz::UpgradeUtil::ChangeAutoUpgradeMode(on);
  Zuz::DataReport::CReport("AutoUpgradeChange").Val(1, on ? 1 : 0).Submit(this);
}

// A box of the same text that is still open stands for this one; only "是" restarts.
void CUIAppSettingWinController::OfferRestart(const QString& text) {
  // Returns without waiting for the answer, so the settings window can be used while the box is
  // open.
  Zuz::UIUtil::ShowMsgBoxAsync(GetHostControlRootWnd(), text, tr("提示"), CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
                               {this,
                                [](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                  if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) Zuz::Core::RestartApp(0, {}, {});
                                }},
                               true, {}, {}, {}, 0, kRestartOfferMs, false);
}

// Also serves a window that is already open: raising it brings it back to the front.
void CUIAppSettingWinController::ShowWnd() {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_POINTER(root)) root->HideMinAndMaxButton(false);
  QWidget* window = GetHostControlRootWnd();
  if (!ZUZ_CHECK_POINTER(window)) return;
  window->setVisible(true);
  window->raise();
}

// The class is visible in this source alone; others create it by the interface's xtml and reach it
// through the interface.
ZUZ_REGISTER_CONTROLLER(CUIAppSettingWinController, IUIAppSettingWinController);

#include "app_setting_win_controller.moc"
