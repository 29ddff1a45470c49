// The page's capture-mode and camera options, and the mini classroom window's place beside the shared area.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QScreen>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/screen_share_tab_controller.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Capture = Zuz::Core::ZuzScreenCapture;

constexpr char kCameraOperationKey[] = "CameraOperationComboBoxLastSel";
constexpr char kCapModeInitedKey[] = "setting_WinScreenCapMode_inited";
constexpr int kExcludeMode = Capture::kExcludeWindows;
constexpr int kCompatibleMode = Capture::kWindowsOnlyMode;
// Beside the shared area, and clear of the screen's top where the toolbars float.
constexpr int kGapToArea = 5;
constexpr int kTopClearance = 65;
constexpr int kBelowToolbarGap = 12;
constexpr int kClearOfBottom = 64;

}  // namespace

void CUIClassRoomScreenShareTabPageController::SetUpOptions() {
  QPointer<QWidget> cameraRow;
  GetElementByNameFromHost("WithCameraOperationParent", cameraRow);
  if (auto* room = TryFindController<Room>(); room && cameraRow) {
    CAVSdkOperator::DeviceList cameras;
    room->GetSDKOperatorNN()->GetCameraList(cameras);
    cameraRow->setVisible(!cameras.empty());
  }
  if (GetElementByNameFromHost("CameraOperationComboBox", m_pCameraOperationComboBox) &&
      ZUZ_CHECK_AS(FaultCheck, m_pCameraOperationComboBox, "ptrCameraOperationComboBox")) {
    connect(m_pCameraOperationComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { OnCameraOperationChanged(index); });
    m_pCameraOperationComboBox->setCurrentIndex(BaseLib::Base::IntConfigOr(kCameraOperationKey, 0, true));
  }
  Listen<Room::Evt_CameraOrPIPOpenStateChange>([this] { OnCameraStateChange(); });

  GetElementByNameFromHost("ScreenCapModeComboBox", m_pScreenCapModeComboBox);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pScreenCapModeComboBox, "pScreenCapModeComboBox"))
    m_pScreenCapModeComboBox->setCurrentIndex(Capture::GetScreenCapMode(this));
  if (!Zuz::FunctionSwitch::IsEnablemScreenCapExcludeModeSelect()) {
    if (BaseLib::Base::IntConfigOr(kCapModeInitedKey, 0, true) == 0) {
      BaseLib::Base::SetIntConfig(kCapModeInitedKey, 1, true);
      Capture::SetScreenCapMode(Capture::kWindowsOnlyMode);
      if (ZUZ_CHECK_AS(SafePointerCheck, m_pScreenCapModeComboBox, "pScreenCapModeComboBox"))
        m_pScreenCapModeComboBox->setCurrentIndex(kCompatibleMode);
    }
  } else if (BaseLib::Base::IsCurPlatformType_Mac() && m_pScreenCapModeComboBox) {
    auto* list = qobject_cast<QListView*>(m_pScreenCapModeComboBox->view());
    if (ZUZ_CHECK_AS(SafePointerCheck, list, "listView")) list->setRowHidden(kCompatibleMode, true);
  }
  QPointer<QWidget> helpWindows;
  QPointer<QWidget> helpMac;
  GetElementByNameFromHost("helperInfoIcon_win", helpWindows);
  GetElementByNameFromHost("helperInfoIcon_mac", helpMac);
  QWidget* hidden = BaseLib::Base::IsCurPlatformType_Windows() ? helpMac.data() : helpWindows.data();
  if (ZUZ_CHECK_AS(SafePointerCheck, hidden, "pHelperInfo")) hidden->hide();
  if (m_pScreenCapModeComboBox) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_pScreenCapModeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this](int index) { OnScreenCapModeChanged(index); }),
                 "connection");
  }
}

void CUIClassRoomScreenShareTabPageController::OnCameraOperationChanged(int index) {
  // Only a choice made with Ctrl held becomes the default of later classes.
  if (!(QApplication::keyboardModifiers() & Qt::ControlModifier)) return;
  BaseLib::Base::SetIntConfig(kCameraOperationKey, index, true);
  Zuz::UIUtil::ShowToast("摄像头操作设置已经保存", 0);
}

void CUIClassRoomScreenShareTabPageController::OnCameraStateChange() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pCameraOperationComboBox, "ptrCameraOperationComboBox")) return;
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoCT")) return;
  const CAVSdkOperator* op = room->GetSDKOperatorNN();
  const bool on = op->IsPIPStarted_NotCompositedMode() || op->IsCameraShareing() || op->IsScreenPipCameraPreviewing();
  const bool enabled = m_pCameraOperationComboBox->isEnabled();
  // A camera that is already on is not opened again by a share.
  if (on && enabled) {
    m_pCameraOperationComboBox->setToolTip(
        QCoreApplication::translate("CUIClassRoomScreenShareTabPageController", "摄像头/大头贴 已开启"));
    m_nSavedCameraOperation = m_pCameraOperationComboBox->currentIndex();
    m_pCameraOperationComboBox->setCurrentIndex(0);
    m_pCameraOperationComboBox->setEnabled(false);
  } else if (!on && !enabled) {
    m_pCameraOperationComboBox->setToolTip({});
    m_pCameraOperationComboBox->setCurrentIndex(std::exchange(m_nSavedCameraOperation, 0));
    m_pCameraOperationComboBox->setEnabled(true);
  }
}

void CUIClassRoomScreenShareTabPageController::OnScreenCapModeChanged(int index) {
  if (index == kExcludeMode && !Zuz::FunctionSwitch::IsEnablemScreenCapExcludeModeSelect()) {
    Zuz::UIUtil::ShowToast("当前系统不支持排除窗口采集模式，改动未生效", 0);
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_pScreenCapModeComboBox, "pScreenCapModeComboBox")) return;
    const QSignalBlocker quiet(m_pScreenCapModeComboBox);
    m_pScreenCapModeComboBox->setCurrentIndex(Capture::GetScreenCapMode(this));
    return;
  }
  Capture::SetScreenCapMode(static_cast<Capture::ScreenCapMode>(index));
}

void CUIClassRoomScreenShareTabPageController::MoveMainWinToBestPos(int delayMs) {
  BaseLib::Base::PostDelayInMainThread(this, delayMs, [this] { PlaceMainWindow(); });
}

void CUIClassRoomScreenShareTabPageController::PlaceMainWindow() {
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  if (!classroom || !classroom->IsMiniWnd()) return;
  auto* frame = TryFindController<IUIScreenShareingRectController>();
  if (!ZUZ_CHECK_AS(RequireCheck, frame, "pShareingWnd")) return;
  QWidget* frameWindow = nullptr;
  frame->GetShareingRectWin(&frameWindow, false);
  if (!ZUZ_CHECK_AS(RequireCheck, frameWindow, "pShareingWidget")) return;
  const QRect s = frameWindow->geometry();
  QWidget* main = classroom->GetWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, main, "pMainWnd")) return;
  const int w = main->frameGeometry().width();
  const int h = main->frameGeometry().height();
  QScreen* screen = main->screen();
  if (!ZUZ_CHECK_AS(RequireCheck, screen, "pScree")) return;
  const QRect a = screen->availableGeometry();
  int x = a.right() - w;
  if (a.right() - w > s.right()) {
    x = s.right() + kGapToArea;
  } else if (a.left() + w < s.left()) {
    x = s.left() - w - kGapToArea;
  }
  int toolbar = 0;
  auto* subToolbar = TryFindController<IUISubTeacherToolBarController>();
  if (QWidget* floating = subToolbar ? static_cast<QWidget*>(subToolbar->GetSubToolBarFlotWnd()) : nullptr) {
    toolbar = floating->frameGeometry().height();
  } else {
    ZUZ_REPORT(AssertCheck, "0");
  }
  const int centred = s.top() + (s.height() - h) / 2;
  const int room = a.bottom() - a.top() - kClearOfBottom;
  int y = centred;
  if (centred + h > a.bottom() && h < room) {
    y = a.bottom() - h;
  } else if (centred - toolbar < a.top() + kTopClearance && toolbar + h + kBelowToolbarGap < room) {
    y = a.top() + kTopClearance + toolbar + kBelowToolbarGap;
  } else if (centred < a.top() + kTopClearance) {
    y = a.top() + kTopClearance;
  }
  main->move(x, y);
}
