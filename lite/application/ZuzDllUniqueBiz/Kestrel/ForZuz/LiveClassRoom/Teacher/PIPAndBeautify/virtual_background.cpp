// The camera's virtual background in the settings panel: off, blurred, the built-in picture or one from disk, with
// the check that the person-segmentation components are installed and start.

#include <QFileDialog>
#include <QImage>

#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"
#include "lite/application/Brisa/util/Render/render_util.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/pip_and_beautify_controller.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Controller = CUIPIPAndBeautifyBtnController;

// The ":/" prefix makes this a Qt resource path, yet it goes the same way as a picture from disk:
// the existence check first, then the decode in LoadImgFileAndSetBkg.
constexpr char kDefaultBackground[] = ":/res/pic/ClassRoom/defaultBkgForZuz.png";
// Keys are matched by their exact spelling, so correcting one would lose the value saved under it.
// The mode and image keys are read and written with true as the last argument, the separation and
// level keys with false.
constexpr char kModeKey[] = "CameraVirtaulBkgMode";
constexpr char kImageKey[] = "CameraVirtaulBkgImage";
constexpr char kSeparateKey[] = "gloabl_int_meiYanHumanBkgSeperateOpenFlag";
constexpr char kSharpenKey[] = "gloabl_int_meiYanBkgSharpenLevel";
constexpr char kGammaKey[] = "gloabl_int_meiYanBkgGammaLevel";
constexpr char kSaturationKey[] = "gloabl_int_meiYanBkgSaturationLevel";
constexpr char kDisableKey[] = "DisableVirtaulBkgForTea";
constexpr const char* kModelFiles[] = {"config.json", "model.bin", "model.json.en"};
constexpr char kTag[] = "meiyan";
// The user's picture goes after off, blur and default at 0 to 2, and pushes the pick-a-file entry
// from 3 to 4.
constexpr int kCustomizeIndex = 3;
constexpr int kSwitchLockMs = 1500;
constexpr int kOkButton = 0x100000;
constexpr unsigned kBoxCountDownMs = 1800000;

// The results of the filter that tell the user to install again, and the one of hardware that cannot run it.
bool FilesMissing(int code) { return code == 1 || code == 2; }
constexpr int kUnsupportedHardware = 100;

}  // namespace

// True also comes back when the row is hidden or the combo is not found. False means that there
// was no operator to ask about the camera preview, and by then the combo is already filled and
// connected.
bool Controller::BuildVirtualBackgroundRow() {
  unsigned disabled = 0;
  Zuz::CSC::GetCommonPairValue(kDisableKey, disabled);
  const bool mac = BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC;
  // A CPU without SSE2 or AVX2 hides the row except on a Mac, while a non-zero kDisableKey hides
  // it on every platform.
  if (disabled != 0 || (!RenderUtil::SSE2OrAVX2::isSupportSSE2OrAVX2() && !mac)) {
    QPointer<QWidget> row;
    if (GetElementByNameFromHost("VirtaulBkgBtnContainer", row)) row->hide();
    return true;
  }
  GetElementByNameFromHost("VirtualBkg_comboBox", m_SelVirtaulBkgCombo);
  GetElementByNameFromHost("VirtaulBkgBtnContainer", m_pVirtaulBkgContainer);
  if (!m_SelVirtaulBkgCombo) return true;
  connect(m_SelVirtaulBkgCombo, &QComboBox::currentTextChanged, this, &Controller::OnVirtaulBkgComboIndexChanged);
  // The first item added to an empty combo becomes current, which would run the handler and save
  // VBM_Close over the stored mode.
  m_SelVirtaulBkgCombo->blockSignals(true);
  m_SelVirtaulBkgCombo->addItem("关闭", VBM_Close);
  m_SelVirtaulBkgCombo->addItem("背景虚化", VBM_Blur);
  m_SelVirtaulBkgCombo->addItem("默认背景", VBM_Default);
  m_SelVirtaulBkgCombo->addItem("自定义", VBM_SelectLocalPic);
  m_SelVirtaulBkgCombo->setCurrentIndex(0);
  m_SelVirtaulBkgCombo->blockSignals(false);
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return false;
  m_SelVirtaulBkgCombo->setEnabled(!avOperator->IsScreenPipCameraPreviewing());
  return true;
}

// The text is ignored and the mode is read from the combo, so OnSelectLocalPicItemClick can call
// this by hand with an empty string.
void Controller::OnVirtaulBkgComboIndexChanged(const QString&) {
  int mode = VBM_Close;
  if (!ZUZ_CHECK_AS(AssertCheck, m_SelVirtaulBkgCombo, "m_SelVirtaulBkgCombo")) {
    SetVirtualBkgBySelectedIndex(false);
  } else {
    mode = GetVirtaulBkgModeFromCombox();
    switch (mode) {
      case VBM_Default:
      case VBM_Blur:
      case VBM_Customize:
        CheckVQNFileListAndSetVirtualBkg(false, false);
        break;
      // Picking a file is an action and not a mode, so it leaves before the save and the report
      // below. The dialog method then moves on to a real mode, which comes through here again.
      case VBM_SelectLocalPic:
        return OnSelectLocalPicItemClick();
      case VBM_Close:
        SetVirtualBkgBySelectedIndex(false);
        break;
      default:
        ZUZ_FAULT();
    }
  }
  BaseLib::Base::SetIntConfig(kModeKey, mode, true);
  Zuz::DataReport::CReport("VitaulBackgroud_Click").Val(1, mode).Submit(this);
}

// Applies the selected mode only after the model files are found and the filter has started, and
// sends the separation settings after that. A failed check leaves the combo at VBM_Close.
bool Controller::CheckVQNFileListAndSetVirtualBkg(bool, bool silent) {
  CZuzContext* global = Zuz::Core::GetGolobalContext();
  if (!ZUZ_CHECK_AS(AssertCheck, global && global->TryFindController<IPluginManageCoreController>(), "ptrPluginMgr"))
    return false;
  if (IsVqnVirtualBackgrounPluginReady(silent)) {
    SetVirtualBkgBySelectedIndex(silent);
    SyncHumanBkgSeperateConfigToVideoWhenVQNReady();
    return true;
  }
  // The chosen picture will not be set now, and a toast left pending would show up at some later
  // picture instead.
  m_bToastWhenBkgSet = false;
  if (m_SelVirtaulBkgCombo) {
    // With signals on, the step back to VBM_Close would run the handler inside this check, call
    // the camera and save VBM_Close as the mode.
    m_SelVirtaulBkgCombo->blockSignals(true);
    SetVirtaulBkgComboxMode(VBM_Close);
    m_SelVirtaulBkgCombo->blockSignals(false);
  }
  return false;
}

// Looks for the files first and then starts the filter, which happens at every check and not just
// the first. With silent set the user sees nothing, but a failed start is still logged.
bool Controller::IsVqnVirtualBackgrounPluginReady(bool silent) {
  const QString folder = CZuzVirtualBKVqnFilters::InstallFolders().models + "/";
  for (const char* file : kModelFiles) {
    if (Zuz::Misc::IsFileExist(folder + file)) continue;
    if (!silent) Zuz::UIUtil::ShowToast("[虚拟背景/大头贴]资源文件缺失，如需使用该功能，请重新安装客户端");
    return false;
  }
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return false;
  const int code = avOperator->MeiYan_InitVirtualBkg();
  if (code == 0) return true;
  OnVirtaulBkgError(code, "虚拟背景/大头贴使用检查", silent);
  return false;
}

// More than a load: when the check passes, the combo's mode and the saved separation settings go
// to the camera as well.
void Controller::PreLoadVqnPlugin() { CheckVQNFileListAndSetVirtualBkg(false, true); }

// Off and blur take effect within the call, while a picture may still have to be decoded on
// another thread. The silent flag covers only the error codes of the direct calls; a missing or
// unreadable picture shows its toast either way.
void Controller::SetVirtualBkgBySelectedIndex(bool silent) {
  if (!m_SelVirtaulBkgCombo) return;
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  const auto useFile = [this](const QString& path, const char* logText, const char* missingToast) {
    ZUZ_LOG(kTag, "{}{}", logText, path);
    if (!path.isEmpty() && Zuz::Misc::IsFileExist(path)) return LoadImgFileAndSetBkg(path);
    Zuz::UIUtil::ShowToast(missingToast);
    // Leaving a picture entry for VBM_Close emits the change signal, so the handler runs again and
    // switches the background off at the camera.
    SetVirtaulBkgComboxMode(VBM_Close);
  };
  switch (const int mode = GetVirtaulBkgModeFromCombox()) {
    case VBM_Close:
      if (const int code = avOperator->MeiYan_SetVirtualBkg(false, nullptr, 0, 0); code != 0) {
        OnVirtaulBkgError(code, "虚拟背景关闭", silent);
        // The combo shows VBM_Close already, so this emits nothing and cannot loop back into the
        // handler.
        SetVirtaulBkgComboxMode(VBM_Close);
      }
      break;
    case VBM_Default:
      useFile(kDefaultBackground,
              "On Open DefaultVirtaulBkg, bkg path:", "[虚拟背景]找不到本地资源文件,请重新安装客户端");
      break;
    case VBM_Blur:
      // Blur is asked for as "on" without a picture and with a size of 0 by 0; a real picture
      // passes its buffer and size in SetBkgBufferToCamera.
      if (const int code = avOperator->MeiYan_SetVirtualBkg(true, nullptr, 0, 0); code != 0) {
        OnVirtaulBkgError(code, "虚拟背景开启", silent);
        SetVirtaulBkgComboxMode(VBM_Close);
      }
      break;
    case VBM_Customize: {
      QString path;
      // The combo entry holds only the file name, so the full path has to come from the settings.
      BaseLib::Base::GetStringConfig(kImageKey, path, true);
      useFile(path, "On Open CustomizeVirtaulBkg, bkg path:", "[虚拟背景]本地文件不存在,请重新设置");
      break;
    }
    default:
      ZUZ_REPORT(FaultCheck, "0");
      ZUZ_LOG(kTag, "unknown virtual background mode {}", mode);
  }
}

int Controller::GetVirtaulBkgModeFromCombox() const {
  if (!ZUZ_CHECK_AS(AssertCheck, m_SelVirtaulBkgCombo, "m_SelVirtaulBkgCombo")) return VBM_Close;
  return m_SelVirtaulBkgCombo->currentData(Qt::UserRole).toInt();
}

// Looks the entry up by its mode, since positions shift. A changed selection runs the handler
// unless the caller blocks signals. A mode without an entry, such as VBM_Customize before
// SetCustomizsPathText has added it, leaves the selection alone.
void Controller::SetVirtaulBkgComboxMode(VitraulBkgMode mode) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_SelVirtaulBkgCombo, "m_SelVirtaulBkgCombo")) return;
  const int index = m_SelVirtaulBkgCombo->findData(static_cast<int>(mode), Qt::UserRole, Qt::MatchExactly);
  if (!ZUZ_CHECK_AS(AssertCheck, index >= 0, "index >= 0")) return;
  m_SelVirtaulBkgCombo->setCurrentIndex(index);
}

// Keeps at most one VBM_Customize entry: an empty name removes it, the first name inserts it and a
// later one renames it.
void Controller::SetCustomizsPathText(const QString& path) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_SelVirtaulBkgCombo, "m_SelVirtaulBkgCombo")) return;
  const QString name = Util::FS::GetFileName(path);
  const int index = m_SelVirtaulBkgCombo->findData(static_cast<int>(VBM_Customize));
  if (name.isEmpty()) {
    if (index >= 0) m_SelVirtaulBkgCombo->removeItem(index);
  } else if (index < 0) {
    // If the pick-a-file entry is current, the insertion moves it from 3 to 4, which the combo can
    // report as a change; unblocked, that would open the dialog again. The earlier block state is
    // put back, so a caller's own block survives.
    const bool blocked = m_SelVirtaulBkgCombo->blockSignals(true);
    m_SelVirtaulBkgCombo->insertItem(kCustomizeIndex, name, static_cast<int>(VBM_Customize));
    m_SelVirtaulBkgCombo->blockSignals(blocked);
  } else {
    m_SelVirtaulBkgCombo->setItemText(index, name);
  }
}

void Controller::OnSelectLocalPicItemClick() {
  // The popup must not hide itself while the file dialog is open; the last line turns that back
  // on.
  if (ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) m_preViewWin->SetAutoHidePopup(false);
  // Qt's own dialog matches nothing when the patterns are separated by ";".
  QString path =
      QFileDialog::getOpenFileName(GetHostControl(), "选择图片文件", {}, "图片文件(*.jpg *.jpeg *.png *.bmp)");
  // Cancelling the dialog falls back to the picture saved earlier. Only when there is none does
  // the combo return to the saved mode.
  if (path.isEmpty()) BaseLib::Base::GetStringConfig(kImageKey, path, true);
  if (path.isEmpty()) {
    SetVirtaulBkgComboxMode(static_cast<VitraulBkgMode>(BaseLib::Base::IntConfigOr(kModeKey, 0, true)));
  } else {
    // Both steps come before the switch to VBM_Customize: the handler reads the path from the
    // settings, and the entry must exist to be selected.
    BaseLib::Base::SetStringConfig(kImageKey, path, true);
    SetCustomizsPathText(path);
    // The toast waits until the picture is behind the camera.
    m_bToastWhenBkgSet = true;
    // Selecting the entry that is already current emits nothing, so the handler is called directly
    // in that case.
    if (GetVirtaulBkgModeFromCombox() == VBM_Customize) {
      OnVirtaulBkgComboIndexChanged({});
    } else {
      SetVirtaulBkgComboxMode(VBM_Customize);
    }
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) m_preViewWin->SetAutoHidePopup(true);
}

void Controller::LoadImgFileAndSetBkg(const QString& path) {
  // A picture already decoded is sent again without a load, so a file changed on disk under the
  // same path is not noticed here.
  if (path == m_strBkgImgPath && m_nBkgImgWidth > 0 && m_nBkgImgHeight > 0) return SetBkgBufferToCamera();
  // Every load decodes into a buffer of its own; of overlapping loads the last one asked for wins, and a path whose
  // load failed is tried again.
  m_strBkgImgPath = path;
  // The zero size marks the old pixels as not belonging to the new path. Otherwise a second
  // request for that path during the load would send the previous picture.
  m_nBkgImgWidth = m_nBkgImgHeight = 0;
  const unsigned serial = ++m_bkgLoadSerial;
  if (m_pVirtaulBkgContainer) {
    m_pVirtaulBkgContainer->setEnabled(false);
    m_pVirtaulBkgContainer->setToolTip("背景图片资源加载中");
  }
  BaseLib::Base::PostDelayInSubThread(this, 0, [this, path, serial] {
    // The worker fills only this picture, and the members change on the main thread. Shared
    // ownership keeps it alive between the two steps.
    auto picture = std::make_shared<BackgroundPicture>();
    const bool loaded = LoadBkgImgTom_sBkgImgBuffer_InSubThread(path, *picture);
    BaseLib::Base::PostDelayInMainThread(this, 0, [this, serial, loaded, picture] {
      // If picture A starts as load 1 and B as load 2 before A is done, A finds 1 != 2 and is
      // dropped without enabling the row; B does that when it arrives.
      if (serial != m_bkgLoadSerial) return;
      if (m_pVirtaulBkgContainer) {
        m_pVirtaulBkgContainer->setEnabled(true);
        m_pVirtaulBkgContainer->setToolTip({});
      }
      if (!loaded) {
        m_strBkgImgPath.clear();
        m_bToastWhenBkgSet = false;
        Zuz::UIUtil::ShowToast("虚拟背景背景图片读取失败");
        return;
      }
      m_sBkgImgBuffer = std::move(picture->rgb);
      m_nBkgImgWidth = picture->width;
      m_nBkgImgHeight = picture->height;
      SetBkgBufferToCamera();
    });
  });
}

bool Controller::LoadBkgImgTom_sBkgImgBuffer_InSubThread(const QString& path, BackgroundPicture& picture) {
  ZUZ_ASSERT_NOT_MAIN_THREAD();
  picture = {};
  QImage image;
  if (!ZUZ_CHECK_AS(AssertCheck, image.load(path), "true == img.load(strPath)")) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const int width = rgb.width();
  const int height = rgb.height();
  // Widening before the multiplication keeps a large picture from overflowing int.
  picture.rgb.resize(size_t(width) * height * 3);
  // QImage pads each line to a multiple of 4 bytes, and the buffer is packed. At a width of 5, 15
  // of the 16 bytes in a line are copied; one copy of the whole block would skew the picture.
  for (int y = 0; y < height; ++y)
    std::memcpy(picture.rgb.data() + size_t(y) * width * 3, rgb.constScanLine(y), size_t(width) * 3);
  picture.width = width;
  picture.height = height;
  return true;
}

void Controller::SetBkgBufferToCamera() {
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  const int code = avOperator->MeiYan_SetVirtualBkg(true, m_sBkgImgBuffer.data(), m_nBkgImgWidth, m_nBkgImgHeight);
  if (code != 0) {
    m_bToastWhenBkgSet = false;
    OnVirtaulBkgError(code, "虚拟背景开启", false);
    // This runs the handler for VBM_Close if a picture entry was selected, so the camera is told
    // to switch off too.
    SetVirtaulBkgComboxMode(VBM_Close);
    return;
  }
  // Reading and clearing in one step gives one toast for each pick; applying the same picture
  // again later stays quiet.
  if (std::exchange(m_bToastWhenBkgSet, false)) Zuz::UIUtil::ShowToast("设置背景成功");
}

// The log is written even when silent. Codes 1 and 2 ask for a new installation, 100 blames the
// hardware, and another code, say 7, gives a toast with the action and "(7)".
void Controller::OnVirtaulBkgError(int code, const QString& action, bool silent) {
  ZUZ_CHECK_AS(FaultCheck, code == 0, "code == 0");
  ZUZ_ERROR("[vqn]OnVirtaulBkgError: {}: {}", action, code);
  if (code == 0 || silent) return;
  const auto box = [this](const QString& text) {
    Zuz::UIUtil::ShowMsgBoxAsync(GetContextMainWnd(), text, QObject::tr("提示"), kOkButton, {}, true, {}, {}, {}, 0,
                                 kBoxCountDownMs, false);
  };
  if (FilesMissing(code)) {
    box(QString("虚拟背景/大头贴相关程序文件丢失(code:%1)，如需使用该功能，请重新安装客户端").arg(code));
  } else if (code == kUnsupportedHardware) {
    box(QObject::tr("系统硬件不支持开启虚拟背景/大头贴"));
  } else {
    Zuz::UIUtil::ShowToast(QString("%1失败(%2)，请稍后重试").arg(action).arg(code));
  }
}

void Controller::OnHumanBkgSperateOpenOrCloseBtnClicked(bool on) {
  // Saved first, because the check below ends in SyncHumanBkgSeperateConfigToVideoWhenVQNReady,
  // which reads this setting back and sends it to the camera.
  BaseLib::Base::SetIntConfig(kSeparateKey, on ? 1 : 0, false);
  if (on) {
    CheckVQNFileListAndSetVirtualBkg(false, false);
  } else if (CAVSdkOperator* avOperator = Operator()) {
    avOperator->MeiYan_SetHumanBkgSperate(false);
  }
  for (auto [slider, name] : {std::pair{m_pBkgGammaCorrectionSlider, "m_pBkgGammaCorrectionSlider"},
                              std::pair{m_pBkgSharpenSlider, "m_pBkgSharpenSlider"},
                              std::pair{m_pBkgSaturationSlider, "m_pBkgSaturationSlider"}}) {
    if (ZUZ_CHECK_AS(AssertCheck, slider, name)) slider->setEnabled(on);
  }
  // Separation excludes the contrast option and the virtual background, so these two are enabled
  // exactly when the sliders are not.
  if (ZUZ_CHECK_AS(AssertCheck, m_pContrastCheckbox, "m_pContrastCheckbox")) m_pContrastCheckbox->setEnabled(!on);
  if (ZUZ_CHECK_AS(AssertCheck, m_pVirtaulBkgContainer, "m_pVirtaulBkgContainer"))
    m_pVirtaulBkgContainer->setEnabled(!on);
  if (on && m_SelVirtaulBkgCombo) SetVirtaulBkgComboxMode(VBM_Close);
  if (m_pHumanBkgSperateOpenOrCloseBtn)
    Zuz::UIUtil::DisableAndEnableFrame(this, m_pHumanBkgSperateOpenOrCloseBtn, kSwitchLockMs, false);
}

namespace {

// The level is saved even without an operator, and the next sync sends it.
void SetBackgroundLevel(CAVSdkOperator* avOperator, void (CAVSdkOperator::*setter)(int), int value, const char* key) {
  if (avOperator) (avOperator->*setter)(value);
  BaseLib::Base::SetIntConfig(key, value, false);
}

}  // namespace

void Controller::OnBkgSharpenSliderChange(int value) {
  SetBackgroundLevel(Operator(), &CAVSdkOperator::MeiYan_SetBkgSharpenGrade, value, kSharpenKey);
}
void Controller::OnBkgGammaCorrectionSliderChange(int value) {
  SetBackgroundLevel(Operator(), &CAVSdkOperator::MeiYan_SetBkgGammaCorrectionGrade, value, kGammaKey);
}
void Controller::OnBkgSaturationSliderChange(int value) {
  SetBackgroundLevel(Operator(), &CAVSdkOperator::MeiYan_SetBkgSaturationGrade, value, kSaturationKey);
}

void Controller::SyncHumanBkgSeperateConfigToVideoWhenVQNReady() {
  if (!m_pHumanBkgSperateOpenOrCloseBtn) return;
  const bool separate = BaseLib::Base::IntConfigOr(kSeparateKey, 0, false) != 0;
  // The order sharpen, gamma, saturation must match the sliders array below, which is paired with
  // it by index. Reading all levels before touching a slider keeps them independent of what
  // setValue may trigger.
  const int levels[] = {BaseLib::Base::IntConfigOr(kSharpenKey, 0, false),
                        BaseLib::Base::IntConfigOr(kGammaKey, 0, false),
                        BaseLib::Base::IntConfigOr(kSaturationKey, 0, false)};
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  avOperator->MeiYan_SetHumanBkgSperate(separate);
  avOperator->MeiYan_SetBkgSharpenGrade(levels[0]);
  avOperator->MeiYan_SetBkgGammaCorrectionGrade(levels[1]);
  avOperator->MeiYan_SetBkgSaturationGrade(levels[2]);
  const QPointer<QSlider> sliders[] = {m_pBkgSharpenSlider, m_pBkgGammaCorrectionSlider, m_pBkgSaturationSlider};
  for (int i = 0; i < 3; ++i) {
    if (!sliders[i]) continue;
    sliders[i]->setEnabled(separate);
    sliders[i]->setValue(levels[i]);
  }
  if (m_pContrastCheckbox) m_pContrastCheckbox->setEnabled(!separate);
  if (m_pVirtaulBkgContainer) m_pVirtaulBkgContainer->setEnabled(!separate);
  if (separate) m_pHumanBkgSperateOpenOrCloseBtn->setChecked(true);
}

// Switches the camera's background off before the context goes; without a video room there is
// nothing to switch.
void Controller::OnContextWillDestory() {
  if (auto* room = TryFindController<IVideoRoomCoreController>()) {
    room->GetSDKOperatorNN()->MeiYan_SetVirtualBkg(false, nullptr, 0, 0);
  }
}
