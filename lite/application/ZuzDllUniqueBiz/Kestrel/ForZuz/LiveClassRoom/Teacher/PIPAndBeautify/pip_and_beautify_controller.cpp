// The camera settings panel: its construction, the basic beauty levels, colour enhancement, contrast, the picture
// style and the advanced beauty button.

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/pip_and_beautify_controller.h"

#include <QEvent>
#include <map>

#include "lite/application/Brisa/module/core/VideoRoom/AVI420LUT/i420_lut.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/Render/render_util.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

ZUZ_REGISTER_CONTROLLER(CUIPIPAndBeautifyBtnController, IUIPIPAndBeautifyBtnController);

namespace {

using Controller = CUIPIPAndBeautifyBtnController;
using VideoRoom = IVideoRoomCoreController;

// Width and height of the whole panel, in spite of the names. The panel's lower edge stays on the
// button, so going from 290 to 385 in height moves its top up by 95 pixels.
constexpr QSize knSimpleMenuWidth(164, 290);
constexpr QSize knExpandMenuWidth(310, 385);
constexpr QSize knExpandAdvBeautiWidth(404, 385);
constexpr int kSyncDelayMs = 1000;
constexpr int kAdvancedAnimationMs = 100;
constexpr int kLevelMaximum = 10;
constexpr int kLutWeightMaximum = 100;
constexpr int kLutWeightMiddle = 50;
constexpr int kNoTitleStyle = 5;

// Stored in the common file; the stored keys are not always the constants' names.
namespace Key {
// The misspelt parts belong to the stored names. Changing them here would make the saved settings
// unreachable.
constexpr char kOpenFlag[] = "gloabl_int_meiYanOpenFlag";
constexpr char kSkinWhite[] = "gloabl_int_meiYanSkinWhiteLeve";
constexpr char kSkinSmooth[] = "gloabl_int_meiYanSkinSmoothLeve";
constexpr char kLessYellow[] = "gloabl_int_meiYanLessYellowLeve";
constexpr char kBodySlim[] = "gloabl_int_meiYanBodySlimLevel";
constexpr char kColorEnhance[] = "gloabl_int_isEnableCameraColorEnhanceVideoFliter";
constexpr char kPrimaryTeaching[] = "int_isPrimaryTecheMode";
// Both background keys are read with `true` as the last argument, while `CommonInt` passes
// `false`; code that reads or writes them has to use the same flag.
constexpr char kVirtualBkgImage[] = "CameraVirtaulBkgImage";
constexpr char kVirtualBkgMode[] = "CameraVirtaulBkgMode";
}  // namespace Key

// Picture styles by name, with the colour table of each. None is configured, so the style controls stay hidden.
const std::map<QString, QString> gLutConfig;

// The `false` matches the one in the `SetIntConfig` calls of this file, so a value written there
// is found again here. The fallback stands in for a setting that was not stored yet.
int CommonInt(const char* key, int fallback) { return BaseLib::Base::IntConfigOr(key, fallback, false); }

bool IsMac() { return BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC; }
bool IsWindows() { return BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_WINDOWS; }

// A control missing from the layout is reported under its name and skipped, so the others are
// still updated.
template <class Widget>
void SetEnabled(const QPointer<Widget>& widget, bool enable, const char* name) {
  if (ZUZ_CHECK_AS(AssertCheck, widget, name)) widget->setEnabled(enable);
}

}  // namespace

// Looked up anew on each call instead of being kept in a member. Callers have to check for null
// and then leave out their work.
CAVSdkOperator* Controller::Operator() const {
  auto* room = TryFindController<VideoRoom>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideo")) return nullptr;
  return room->GetSDKOperatorNN();
}

void Controller::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_pHostBtn = qobject_cast<QAbstractButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, m_pHostBtn, "m_pHostBtn")) return;
  // Other roles get the button back from `OnCameraOrPIPOpenStateChangeEvt`, for as long as the
  // camera is open.
  if (!IsForTeacherOrMgr()) m_pHostBtn->hide();
  Listen(&Controller::OnCameraOrPIPOpenStateChangeEvt);
  Listen(&Controller::OnClassStatePush);
  ZUZ_CHECK_AS(AssertCheck, connect(m_pHostBtn, &QAbstractButton::clicked, this, &Controller::OnPIPButtonClick),
               "connect clicked");
  // Built now and not at the first click, because the delayed sync below needs the controls and
  // the check for the advanced plug-in starts in here.
  CreatePIPAndBeautifyWin();
  if (m_preViewWin) m_preViewWin->hide();
  // Shows the stored background without applying it: the camera is not open yet.
  BaseLib::Base::PostDelayInMainThread(this, kSyncDelayMs, [this] {
    // The sync sets the combo box near its end, so the block spans the whole call. It has to be
    // lifted right after, or later choices by the user would reach no slot.
    if (m_SelVirtaulBkgCombo) m_SelVirtaulBkgCombo->blockSignals(true);
    SyncConfigToUIAndVideo(true);
    if (m_SelVirtaulBkgCombo) m_SelVirtaulBkgCombo->blockSignals(false);
  });
}

// Creates the window from the layout, binds the controls by name, hides what the platform or the
// switches rule out and connects the rest. Stored values are not read for the beauty controls
// here; `SyncConfigToUIAndVideo` fills them in later.
void Controller::CreatePIPAndBeautifyWin() {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_preViewWin, "m_preViewWin == nullptr")) return;
  QWidget* root = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), xtml, &root, GetHostControl(), {});
  if (!ZUZ_CHECK_AS(AssertCheck, root, "pRoot")) return;
  // A root of another type leaves the member null, and the next click on the button tries the
  // creation again.
  m_preViewWin = qobject_cast<CZuzRootWindowWidget*>(root);
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) return;
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_preViewWin, false);
  m_preViewWin->SetAutoHidePopup(true);
  m_preViewWin->SetDragAnywhere(true);
  // Turns the panel into a top-level window although it has the host button as its parent, which
  // is why `UpdateBeautifyWndPos` works in global coordinates.
  m_preViewWin->setWindowFlag(Qt::ToolTip);
  m_preViewWin->SetRootWinStyle(static_cast<CZuzRootWindowWidget::ZuzRootWinStyle>(kNoTitleStyle), 0);
  // The panel grows upwards from the button, so each change of size needs a new position.
  // Returning false lets the event go on to the window itself.
  m_eventFilter.InstallEventFilter(m_preViewWin, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) UpdateBeautifyWndPos();
    return false;
  });

  QPointer<QWidget> settings;
  GetElementByNameFromHost("PIP_Setting_Widget", settings);
  GetElementByNameFromHost("Beautify_Open_CheckBox ZuzOnOffCheckBtn", m_pBeautifyOpenCheckBox);
  GetElementByNameFromHost("Beautify_Withen_Slider", m_pSkinWhiteSlider);
  GetElementByNameFromHost("Beautify_LessYellow_Slider", m_pSkinLessYellowSlider);
  GetElementByNameFromHost("Beautify_Smooth_Slider", m_pSkinSmoothSlider);
  GetElementByNameFromHost("Beautify_Slimmer_Slider", m_pBodySlimmerSlider);
  GetElementByNameFromHost("ColorEnhance_Checkbox", m_pColorEnhanceCheckbox);
  GetElementByNameFromHost("AdvancedBeautifyBtn", m_pAdvancedBeautifyBtn);
  GetElementByNameFromHost("CT_IUIAdvancedBeautifyController", m_pAdvancedBeautifyPanel);

  if (ZUZ_CHECK_AS(AssertCheck, m_pAdvancedBeautifyBtn, "m_pAdvancedBeautifyBtn")) {
    // Starts out disabled with the tooltip for unsupported devices. `OnAdvancedBeautifyLoaded`
    // clears the tooltip, and the sync enables the button once beauty is on as well.
    m_pAdvancedBeautifyBtn->setEnabled(false);
    m_pAdvancedBeautifyBtn->setToolTip("设备不支持高级美颜");
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_pAdvancedBeautifyPanel, "m_pAdvancedBeautifyPanel")) m_pAdvancedBeautifyPanel->hide();
  SetPanelSize(knSimpleMenuWidth);

  // Three outcomes: without the switch or off Windows the button is hidden; with unfit hardware it
  // stays visible but disabled; otherwise the plug-in is checked and success leads to
  // `OnAdvancedBeautifyLoaded`. Despite "Disable" in the function's name, it is the result false
  // that hides the button.
  if (!Zuz::FunctionSwitch::IsEnableQuarnMeiyanDisableByConfig() || !IsWindows()) {
    if (m_pAdvancedBeautifyBtn) m_pAdvancedBeautifyBtn->hide();
    if (m_pAdvancedBeautifyPanel) m_pAdvancedBeautifyPanel->hide();
  } else if (Zuz::FunctionSwitch::IsEnableQuarnMeiyanByHardware()) {
    auto* advanced = TryFindController<IUIAdvancedBeautifyController>();
    if (ZUZ_CHECK_AS(AssertCheck, advanced, "pAdvBeatiController"))
      advanced->CheckPluginStateCallbackIfSuccess({this, [this] { OnAdvancedBeautifyLoaded(); }});
  }

  BuildPictureStyleControls();

  // The check boxes use `clicked`, which `setChecked` does not emit. So the sync can set them
  // without calling back into these slots, whereas the sliders below use `valueChanged` and do run
  // theirs when moved by code.
  if (ZUZ_CHECK_AS(AssertCheck, m_pBeautifyOpenCheckBox, "m_pBeautifyOpenCheckBox"))
    connect(m_pBeautifyOpenCheckBox, &QCheckBox::clicked, this, &Controller::OnMeiyanOpenOrCloseBtnClicked);
  for (auto [slider, slot, name] :
       {std::tuple{m_pSkinWhiteSlider, &Controller::OnSkinWhiteSliderChange, "m_pSkinWhiteSlider"},
        std::tuple{m_pSkinSmoothSlider, &Controller::OnSkinSmoothSliderChange, "m_pSkinSmoothSlider"},
        std::tuple{m_pSkinLessYellowSlider, &Controller::OnLessYelowSliderChange, "m_pSkinLessYellowSlider"},
        std::tuple{m_pBodySlimmerSlider, &Controller::OnBodySlimmerSliderChange, "m_pBodySlimmerSlider"}}) {
    if (!ZUZ_CHECK_AS(AssertCheck, slider, name)) continue;
    // Set before the connection: if the new range clamps the slider's value, the change must not
    // be stored as a level.
    slider->setRange(0, kLevelMaximum);
    connect(slider.data(), &QSlider::valueChanged, this, slot);
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_pColorEnhanceCheckbox, "m_pColorEnhanceCheckbox"))
    connect(m_pColorEnhanceCheckbox, &QCheckBox::clicked, this, &Controller::OnEnlargeColorComBtnChange);

  // Elsewhere the whole contrast area is hidden and `m_pContrastCheckbox` stays null.
  if (RenderUtil::SSE2OrAVX2::isSupportSSE2OrAVX2() && !IsMac()) {
    GetElementByNameFromHost("Contrast_Checkbox", m_pContrastCheckbox);
    if (ZUZ_CHECK_AS(AssertCheck, m_pContrastCheckbox, "m_pContrastCheckbox"))
      connect(m_pContrastCheckbox, &QCheckBox::clicked, this, &Controller::OnEnhanceContrastChange);
  } else {
    ZUZ_LOG("MeiYan", "isSupportSSE2OrAVX2 return false, hide some btns");
    QPointer<QWidget> contrast;
    if (GetElementByNameFromHost("ContrastBtnContainer", contrast)) contrast->hide();
  }
  if (IsMac() && m_pColorEnhanceCheckbox) m_pColorEnhanceCheckbox->hide();

  // When the row asks to stop, the advanced settings controls below are never looked up and their
  // pointers stay null.
  if (!BuildVirtualBackgroundRow()) return;

  GetElementByNameFromHost("PIP_AdvancedSetting_Widget", m_pAdvancedSettingsContainer);
  GetElementByNameFromHost("PIP_AdvancedSetting_Button", m_pAdvancedSettingsBtn);
  if (m_pAdvancedSettingsContainer) m_pAdvancedSettingsContainer->hide();
  if (m_pAdvancedSettingsBtn) m_pAdvancedSettingsBtn->hide();
  // They stay disabled until the camera reports that it is open.
  SetEnableBeautifySettingsWidgets(false);
}

// The combo box text doubles as the key into `gLutConfig`. With an empty table both controls are
// still bound and connected, but invisible.
void Controller::BuildPictureStyleControls() {
  const bool none = gLutConfig.empty();
  GetElementByNameFromHost("LutComboBox", m_pLutComboBox);
  if (ZUZ_CHECK_AS(AssertCheck, m_pLutComboBox, "m_pLutComboBox")) {
    m_pLutComboBox->setVisible(!none);
    // Not a key of the table, so choosing it takes the branch that resets the colour table. It is
    // added before the connection, because the first item becomes the current one and would run
    // the slot at once.
    m_pLutComboBox->addItem("画面风格: 无");
    for (const auto& [name, path] : gLutConfig) m_pLutComboBox->addItem(name);
    connect(m_pLutComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
      if (!m_pLutComboBox) return;
      const QString text = m_pLutComboBox->itemText(index);
      CAVSdkOperator* avOperator = Operator();
      if (!avOperator) return;
      if (const auto style = gLutConfig.find(text); style != gLutConfig.end()) {
        // The slider is bound only after this slot is connected; the slot reads the member when it
        // runs, so that order does no harm.
        if (m_pLutWeightSlider) {
          m_pLutWeightSlider->setValue(kLutWeightMiddle);
          m_pLutWeightSlider->setEnabled(true);
        }
        if (!avOperator->GetCameraLut()->LoadLUTFile(style->second)) Zuz::UIUtil::ShowToast("初始化特效模块失败");
      } else {
        if (m_pLutWeightSlider) m_pLutWeightSlider->setEnabled(false);
        avOperator->GetCameraLut()->ResetTable();
      }
    });
  }
  if (GetElementByNameFromHost("LutWeightSlider", m_pLutWeightSlider)) {
    m_pLutWeightSlider->setVisible(!none);
    m_pLutWeightSlider->setRange(0, kLutWeightMaximum);
    // Maps the slider to a weight around zero: 0 gives -0.5, 50 gives 0 and 100 gives 0.5.
    // Dividing by 100.0 matters, since an integer division would turn 0 to 99 into 0.
    connect(m_pLutWeightSlider, &QSlider::valueChanged, this, [this](int value) {
      if (CAVSdkOperator* avOperator = Operator())
        avOperator->GetCameraLut()->UpdateLUTWeight(static_cast<float>(value / 100.0 - 0.5));
    });
  }
}

// Puts the panel's lower left corner on the button's upper left one. With the button at y = 900, a
// height of 290 gives a top of 610 and a height of 385 gives 515.
void Controller::UpdateBeautifyWndPos() {
  if (!ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) return;
  const QPoint corner = GetHostControl()->mapToGlobal(QPoint(0, 0));
  m_preViewWin->move(corner.x(), corner.y() - m_preViewWin->height());
  Zuz::UIUtil::SetNativeWindowTopMost(m_preViewWin, true);
}

void Controller::OnPIPButtonClick(bool) {
  if (!m_preViewWin) CreatePIPAndBeautifyWin();
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) return;
  m_preViewWin->show();
  // Placed anew at each opening, as the button may have moved while the panel was hidden.
  UpdateBeautifyWndPos();
}

void Controller::OnShowBeautifyWnd(bool show) {
  // The argument has no effect, since `OnPIPButtonClick` ignores it and shows the panel in either
  // case.
  if (show) return OnPIPButtonClick(true);
  if (ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) m_preViewWin->hide();
}

// While set, mouse clicks pass the button by and no longer open the panel.
void Controller::TransparentForMouseEvents(bool transparent) {
  if (!ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) return;
  GetHostControl()->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

void Controller::SetPanelSize(QSize size) {
  if (ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) m_preViewWin->setFixedSize(size);
}

// Applies the level first and stores it second. Without a video room neither happens, so the
// stored level stays as it was. Setter and key have to be the pair that `SyncConfigToUIAndVideo`
// uses, or the level would come back under another effect.
void Controller::SetLevel(int value, void (CAVSdkOperator::*setter)(int), const char* key) {
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  (avOperator->*setter)(value);
  BaseLib::Base::SetIntConfig(key, value, false);
}

void Controller::OnMeiyanOpenOrCloseBtnClicked(bool on) {
  // Stored before the sync, which takes the state from the settings and not from its argument.
  BaseLib::Base::SetIntConfig(Key::kOpenFlag, on ? 1 : 0, false);
  // Switching on also moves the sliders to their stored levels; switching off leaves them where
  // they are.
  SyncConfigToUIAndVideo(on);
}

void Controller::OnSkinWhiteSliderChange(int value) {
  SetLevel(value, &CAVSdkOperator::MeiYan_SetSkinWhitenessGrade, Key::kSkinWhite);
}
void Controller::OnSkinSmoothSliderChange(int value) {
  SetLevel(value, &CAVSdkOperator::MeiYan_SetSkinSmoothGrade, Key::kSkinSmooth);
}
void Controller::OnLessYelowSliderChange(int value) {
  SetLevel(value, &CAVSdkOperator::MeiYan_SetSkinLessYellowGrade, Key::kLessYellow);
}
void Controller::OnBodySlimmerSliderChange(int value) {
  SetLevel(value, &CAVSdkOperator::MeiYan_SetBodySlimmerGrade, Key::kBodySlim);
}

void Controller::OnEnlargeColorComBtnChange(bool on) {
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  avOperator->MeiYan_CameraColorEnhanceVideoFliter(on);
  BaseLib::Base::SetIntConfig(Key::kColorEnhance, on ? 1 : 0, false);
}

// Applied only: the choice is not stored, and the sync does not touch it.
void Controller::OnEnhanceContrastChange(bool on) {
  if (CAVSdkOperator* avOperator = Operator()) avOperator->MeiYan_SetEnhanceContrast(on);
}

// Expected once per panel, since each call adds another connection to the button.
void Controller::OnAdvancedBeautifyLoaded() {
  // Has to precede the sync, which enables the button and the advanced effects only with this flag
  // set.
  m_bAdvancedBeautifyReady = true;
  if (m_pAdvancedBeautifyBtn) m_pAdvancedBeautifyBtn->setToolTip({});
  SyncConfigToUIAndVideo(false);
  if (m_pAdvancedBeautifyBtn)
    connect(m_pAdvancedBeautifyBtn, &QAbstractButton::clicked, this, &Controller::OnAdvancedBeautifyToggled);
}

void Controller::OnAdvancedBeautifyToggled(bool on) {
  if (m_pAdvancedBeautifyPanel) m_pAdvancedBeautifyPanel->setVisible(on);
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) return;
  // Taken before the resize. Setting the size of the visible panel also moves it through the event
  // filter, so the second `geometry()` is the final place: 240 pixels wider and 95 taller when
  // opening.
  const QRect from = m_preViewWin->geometry();
  SetPanelSize(on ? knExpandAdvBeautiWidth : knSimpleMenuWidth);
  Zuz::UIUtil::AnimateChangeWidgetGeometry(m_preViewWin, from, m_preViewWin->geometry(), kAdvancedAnimationMs);
}

void Controller::OnAdvancedSettingsBtnClick(bool on) {
  if (ZUZ_CHECK_AS(AssertCheck, m_pAdvancedSettingsContainer, "m_pAdvancedSettingsContainer"))
    m_pAdvancedSettingsContainer->setVisible(on);
  SetPanelSize(on ? knExpandMenuWidth : knSimpleMenuWidth);
}

// Brings video and panel in line with the settings: sends the levels to the operator, enables or
// disables the controls, sizes the panel and restores the background choice. Runs after start-up,
// when beauty is switched, when the advanced plug-in is ready and when the camera opens. With
// `updateControls` false the basic sliders and check boxes keep their positions.
void Controller::SyncConfigToUIAndVideo(bool updateControls) {
  if (Zuz::Core::IsAppForD12Student()) return;
  int white = CommonInt(Key::kSkinWhite, 5);
  int smooth = CommonInt(Key::kSkinSmooth, 5);
  int lessYellow = CommonInt(Key::kLessYellow, 2);
  int slim = CommonInt(Key::kBodySlim, 0);
  const int on = CommonInt(Key::kOpenFlag, 0);
  bool colorEnhance = CommonInt(Key::kColorEnhance, 0) != 0;
  // Kept apart because switched-off beauty zeroes the working values. With a stored whiteness of 7
  // the video gets 0 while off, the setting stays 7, and switching on brings 7 back to both video
  // and slider.
  const int storedWhite = white, storedSmooth = smooth, storedLessYellow = lessYellow, storedSlim = slim;
  const bool storedColorEnhance = colorEnhance;
  if (on == 0) {
    white = smooth = lessYellow = slim = 0;
    colorEnhance = false;
  }
  Zuz::DataReport::CReport("meiyanOperator").Val(1, on).Submit(this);

  CAVSdkOperator* avOperator = Operator();
  // Without a video room the controls keep their state too, as everything below is skipped.
  if (!avOperator) return;
  avOperator->MeiYan_SetSkinWhitenessGrade(white);
  avOperator->MeiYan_SetSkinSmoothGrade(smooth);
  avOperator->MeiYan_SetSkinLessYellowGrade(lessYellow);
  avOperator->MeiYan_SetBodySlimmerGrade(slim);
  avOperator->MeiYan_CameraColorEnhanceVideoFliter(colorEnhance);

  for (auto [slider, name] :
       {std::pair{m_pSkinWhiteSlider, "m_pSkinWhiteSlider"}, std::pair{m_pSkinSmoothSlider, "m_pSkinSmoothSlider"},
        std::pair{m_pSkinLessYellowSlider, "m_pSkinLessYellowSlider"},
        std::pair{m_pBodySlimmerSlider, "m_pBodySlimmerSlider"}})
    SetEnabled(slider, on != 0, name);
  SetEnabled(m_pColorEnhanceCheckbox, on != 0, "m_pColorEnhanceCheckbox");

  auto* advanced = TryFindController<IUIAdvancedBeautifyController>();
  // Needs both: beauty switched on and the plug-in loaded. The same condition goes to the advanced
  // controller, so switching beauty off also turns its effects off.
  if (m_pAdvancedBeautifyBtn) m_pAdvancedBeautifyBtn->setEnabled(on != 0 && m_bAdvancedBeautifyReady);
  if (ZUZ_CHECK_AS(AssertCheck, advanced, "pAdvBeatiController"))
    advanced->EnableAdvancedBeautify(on != 0 && m_bAdvancedBeautifyReady);
  if (m_bAdvancedBeautifyReady) {
    // The null test comes first, as a missing advanced controller is only reported above and does
    // not end the sync.
    const bool used = advanced && on != 0 && advanced->HasUsedBeauty();
    if (used && m_pAdvancedBeautifyBtn) m_pAdvancedBeautifyBtn->setChecked(true);
    if (!used && m_pAdvancedBeautifyPanel) m_pAdvancedBeautifyPanel->hide();
    SetPanelSize(used ? knExpandAdvBeautiWidth : knSimpleMenuWidth);
  } else {
    if (m_pAdvancedBeautifyPanel) m_pAdvancedBeautifyPanel->hide();
    SetPanelSize(knSimpleMenuWidth);
  }

  if (updateControls) {
    // With beauty off the sliders must not move: their slots would send the stored levels to the
    // video, which has just been set to 0.
    if (on != 0) {
      // Each move runs its slot, which applies and stores the same level again.
      for (auto [slider, level] :
           {std::pair{m_pSkinWhiteSlider, storedWhite}, std::pair{m_pSkinSmoothSlider, storedSmooth},
            std::pair{m_pSkinLessYellowSlider, storedLessYellow}, std::pair{m_pBodySlimmerSlider, storedSlim}}) {
        if (slider) slider->setValue(level);
      }
      if (m_pColorEnhanceCheckbox) m_pColorEnhanceCheckbox->setChecked(storedColorEnhance);
    }
    if (ZUZ_CHECK_AS(AssertCheck, m_pBeautifyOpenCheckBox, "m_pBeautifyOpenCheckBox"))
      m_pBeautifyOpenCheckBox->setChecked(on != 0);
  }

  if (m_SelVirtaulBkgCombo) {
    QString image;
    BaseLib::Base::GetStringConfig(Key::kVirtualBkgImage, image, true);
    SetCustomizsPathText(image);
    // Without a stored mode the fallback 0 is `VBM_Close`, no virtual background.
    SetVirtaulBkgComboxMode(static_cast<VitraulBkgMode>(BaseLib::Base::IntConfigOr(Key::kVirtualBkgMode, 0, true)));
  }
  if (m_pHumanBkgSperateOpenOrCloseBtn) {
    const bool separate = CommonInt("gloabl_int_meiYanHumanBkgSeperateOpenFlag", 0) != 0;
    m_pHumanBkgSperateOpenOrCloseBtn->setChecked(separate);
    OnHumanBkgSperateOpenOrCloseBtnClicked(separate);
  }
}

// Reacts to events with code 0 only; others change nothing. Opening enables the controls and
// applies all stored settings, closing disables them and takes the background away.
void Controller::OnCameraOrPIPOpenStateChangeEvt(const VideoRoom::Evt_CameraOrPIPOpenStateChange& event) {
  if (!IsForTeacherOrMgr() && event.code == 0) {
    if (ZUZ_CHECK_AS(AssertCheck, m_pHostBtn, "m_pHostBtn")) m_pHostBtn->setVisible(event.open);
  }
  if (event.code != 0) return;
  SetEnableBeautifySettingsWidgets(event.open);
  if (event.open) {
    SyncConfigToUIAndVideo(true);
    // Called directly because the start-up sync has already put the combo box on the stored mode
    // with its signals blocked; selecting the same entry again would signal no change, and the
    // background would not be applied.
    if (m_SelVirtaulBkgCombo) OnVirtaulBkgComboIndexChanged(m_SelVirtaulBkgCombo->currentText());
    return;
  }
  SetEnableBeautifySettingsWidgets(false);
  // Only the video is changed. The stored mode and picture remain, so the next opening brings the
  // background back.
  if (CAVSdkOperator* avOperator = Operator()) avOperator->MeiYan_SetVirtualBkg(false, nullptr, 0, 0);
}

// Covers the advanced areas only. The basic sliders and the colour check box follow the beauty
// switch in `SyncConfigToUIAndVideo`, not the camera.
void Controller::SetEnableBeautifySettingsWidgets(bool enable) {
  SetEnabled(m_pAdvancedSettingsBtn, enable, "m_pAdvancedSettingsBtn");
  SetEnabled(m_pAdvancedSettingsContainer, enable, "m_pAdvancedSettingsContainer");
  SetEnabled(m_pAdvancedBeautifyPanel, enable, "m_pAdvancedBeautifyPanel");
}

void Controller::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event) {
  // Goes on only when a class begins with this user as its current teacher; the end of a class and
  // other teachers' classes are ignored.
  if (!event.bClassBegin || event.uCurrentTeacherUin != Zuz::Core::GetSelfTinyID()) return;
  // An unset mode counts as 0, so the preload is the normal case and a stored non-zero value
  // prevents it.
  if (CommonInt(Key::kPrimaryTeaching, 0) == 0) PreLoadVqnPlugin();
}
