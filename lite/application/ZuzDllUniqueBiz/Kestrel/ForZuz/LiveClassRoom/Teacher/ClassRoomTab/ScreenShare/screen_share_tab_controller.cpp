#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/screen_share_tab_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QScreen>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/permissions.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/sharing_tools_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/sticker.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Tabs = IUIClassRoomTabControllerForTeacher;
using Room = IVideoRoomCoreController;

constexpr char kLogTag[] = "CUIClassRoomScreenShareTabPageController";
constexpr int kClickLockMs = 2000;
constexpr int kResumeDelayMs = 50;
constexpr int kPipDelayMs = 1200;
constexpr int kHeadPictureDelayMs = 1000;
constexpr int kPlaceAfterChooseMs = 200;
constexpr int kPlaceAfterLastRectMs = 1000;
constexpr int kStickerSide = 200;
constexpr int kCameraOperationPip = 1;
constexpr int kCameraOperationHeadPicture = 2;
// Wider or taller than this, text in the share is too small for the students.
constexpr int kClearWidth = 2560;
constexpr int kClearHeight = 1440;
// The full-screen area keeps clear of the screen's left, top and right edge.
constexpr QMargins kFullScreenInset{2, 2, 2, 0};
constexpr auto kAreaFlag = static_cast<IZuzVideoRoom::ScreenShareFlag>(3);
constexpr auto kWindowOnlyFlag = static_cast<IZuzVideoRoom::ScreenShareFlag>(6);

QString LastRectKey(QSize desktop) {
  return QString("ShareScreenLastRect%1%2").arg(desktop.width()).arg(desktop.height());
}

// Packs two 16-bit halves as the settings keep them: the second in the high half.
int Pack(int low, int high) { return static_cast<int>((static_cast<unsigned>(high) << 16) | (low & 0xFFFF)); }
int LowHalf(int packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int HighHalf(int packed) { return packed >> 16; }

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassRoomScreenShareTabPageController, IUIClassRoomScreenShareTabPageController);

CUIClassRoomScreenShareTabPageController::~CUIClassRoomScreenShareTabPageController() {
  for (const QPointer<QWidget>& window : m_madeWindows) delete window.data();
}

template <class Interface>
Interface* CUIClassRoomScreenShareTabPageController::FindOrCreate(QWidget* parent) {
  if (auto* found = TryFindController<Interface>()) return found;
  QWidget* window = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), Interface::xtml, &window, parent);
  if (window && !parent) m_madeWindows.emplace_back(window);
  return TryFindController<Interface>();
}

std::optional<QRect> CUIClassRoomScreenShareTabPageController::ReadLastRect(QSize desktop) {
  const QString key = LastRectKey(desktop);
  const int position = BaseLib::Base::IntConfigOr(key, 0, true);
  const int size = BaseLib::Base::IntConfigOr(key + "_size", 0, true);
  // A packed 0 is no area, so an area at (0, 0) is never offered again.
  if (position == 0 || size == 0) return std::nullopt;
  const int left = LowHalf(position);
  const int top = HighHalf(position);
  return QRect(QPoint(left, top), QPoint(left + LowHalf(size) - 1, top + HighHalf(size) - 1));
}

void CUIClassRoomScreenShareTabPageController::WriteLastRect(QSize desktop, const QRect& area) {
  const QString key = LastRectKey(desktop);
  BaseLib::Base::SetIntConfig(key, Pack(area.left(), area.top()), true);
  BaseLib::Base::SetIntConfig(key + "_size", Pack(area.width(), area.height()), true);
}

QSize CUIClassRoomScreenShareTabPageController::DesktopSize() {
  QDesktopWidget* desktop = QApplication::desktop();
  return desktop ? desktop->geometry().size() : QSize(0, 0);
}

void CUIClassRoomScreenShareTabPageController::OnHostFrameWillFirstShow(QWidget* host) {
  if (!TryFindController<IUIScreenSharingToolsController>()) CreateSharingToolsController(GetContextID());
  listenSignal(host, "CT_IUIClassShareBigBtnControllerForTeacher_PartialScreenShareButton", &QAbstractButton::clicked,
               [this] { OnRectModeBtnClick(); });
  QWidget* toolPanel = nullptr;
  GetElementByNameFromWnd("ZuzShareScreenToolPanel", &toolPanel);
  GetElementByNameFromHost("ShareScreenLastRectGuidBtn ZuzTextOnlyButton", m_pShareScreenLastRectGuidBtn);
  GetElementByNameFromHost("ShareScreenUseLastRect ZuzTextOnlyButton", m_pShareScreenUseLastRectBtn);
  GetElementByNameFromHost("LastRectOperationParent", m_pShareScreenLastRectParentWidget);
  GetElementByNameFromHost("ScreenShareMoreClearTips", m_pScreenShareMoreClearTips);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pShareScreenUseLastRectBtn, "m_pShareScreenUseLastRectBtn")) {
    m_pShareScreenUseLastRectBtn->setStyleSheet("text-align:left;");
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_pShareScreenUseLastRectBtn, &QAbstractButton::clicked, this,
                         [this] { OnShareScreenUseLastRectBtnClick(); }),
                 "connection");
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pShareScreenLastRectParentWidget, "m_pShareScreenLastRectParentWidget"))
    m_pShareScreenLastRectParentWidget->hide();
  UpdateLastShareRectButtonState();
  if (!ZUZ_CHECK_AS(RequireCheck, m_pShareScreenLastRectGuidBtn, "m_pShareScreenLastRectGuidBtn")) return;
  m_pShareScreenLastRectGuidBtn->setStyleSheet("QToolButton {background: transparent;}");
  m_pShareScreenLastRectGuidBtn->setAttribute(Qt::WA_Hover);
  m_eventFilter.InstallEventFilter(m_pShareScreenLastRectGuidBtn,
                                   [this](QObject*, QEvent* event) { return OnGuideButtonEvent(event); });
  if (IsForD12Class() && ZUZ_CHECK_AS(SafePointerCheck, toolPanel, "pToolPanel")) toolPanel->hide();
  listenSignal(host, "CT_IUIClassShareBigBtnControllerForTeacher_FullScreenShareButton", &QAbstractButton::clicked,
               [this] { OnFullScreen(); });
  listenSignal(host, "CT_IUIClassShareBigBtnControllerForTeacher_WindowShareButton", &QAbstractButton::clicked,
               [this] { OnWindowFollow(); });
  listenSignal(host, "VirtualDesktopButton ZuzSmallBtn", &QAbstractButton::clicked, [this] { OnVirtualDesktopBtn(); });
  QPointer<QWidget> virtualDesktopRow;
  if (GetElementByNameFromHost("VirtualDesktopParent", virtualDesktopRow) &&
      ZUZ_CHECK_AS(SafePointerCheck, virtualDesktopRow, "ptrVirtualDesktopParent")) {
    unsigned disabled = 0;
    Zuz::CSC::GetCommonPairValue("DisableVirtualDesktopQT", disabled);
    if (disabled != 0 || BaseLib::Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS) virtualDesktopRow->hide();
  }
  Listen(&CUIClassRoomScreenShareTabPageController::OnClassRoomTabSwitch);
  Listen(&CUIClassRoomScreenShareTabPageController::OnUserChooseShareRectFinished);
  Listen(&CUIClassRoomScreenShareTabPageController::OnUserChooseShareingRectChange);
  Listen(&CUIClassRoomScreenShareTabPageController::OnAVStateChange);
  Listen(&CUIClassRoomScreenShareTabPageController::OnExitCurrentShareClicked);
  Listen(&CUIClassRoomScreenShareTabPageController::OnToolBarItemClicked);
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { OnClassOver(); });
  SetUpOptions();
  ShowVirtualDesktopShareArea(false);
}

void CUIClassRoomScreenShareTabPageController::ShowVirtualDesktopShareArea(bool show) {
  QPointer<QStackedWidget> stack;
  QPointer<QWidget> desktopPage;
  QPointer<QWidget> choicePage;
  GetElementByNameFromHost("stackedWidgetVirtualDesktopArea", stack);
  GetElementByNameFromHost("pageVirtualDesktopArea", desktopPage);
  GetElementByNameFromHost("pageScreenShareTypeSelect", choicePage);
  if (!stack || !desktopPage || !choicePage)
    return ZUZ_REPORT(RequireCheck,
                      "stackedWidgetVirtualDesktopArea && pageVirtualDesktopArea && pageScreenShareTypeSelect");
  stack->setCurrentWidget(show ? desktopPage : choicePage);
}

void CUIClassRoomScreenShareTabPageController::OnVirtualDesktopBtn() {
  QWidget* main = GetContextMainWnd();
  if (!ZUZ_CHECK_AS(RequireCheck, main, "GetContextMainWnd()")) return;
  if (auto* start = FindOrCreate<IUIVirtualDesktopStartConfigWndController>(GetHostControl())) {
    main->showMaximized();
    start->ShowWnd({this, [this] {
                      auto* desktop = TryFindController<IUIVirtualDesktopShareController>();
                      if (!ZUZ_CHECK_AS(RequireCheck, desktop, "virtualDesktopShareController")) return;
                      ShowVirtualDesktopShareArea(true);
                      if (!desktop->StartShare()) {
                        ZUZ_FAULT();
                        ShowVirtualDesktopShareArea(false);
                        return;
                      }
                      m_isShareing = true;
                      m_isVirtualDesktopShare = true;
                      if (auto* tools = TryFindController<IUIScreenSharingToolsController>();
                          ZUZ_CHECK_AS(SafePointerCheck, tools, "sharingTools")) {
                        tools->RestoreTools();
                      }
                    }});
  }
  QPointer<QAbstractButton> button;
  if (GetElementByNameFromHost("VirtualDesktopButton ZuzSmallBtn", button))
    Zuz::UIUtil::DisableAndEnableFrame(this, button, kClickLockMs, false);
}

bool CUIClassRoomScreenShareTabPageController::HasScreenCaptureAccess() {
  auto* room = TryFindController<Room>();
  if (!room) return false;
  CSystemPermissionsAuther* permissions = room->GetSDKOperatorNN()->GetPermissionsAuther();
  if (!permissions || permissions->IsHavePermissions(CSystemPermissionsAuther::kScreenRecording)) return true;
  permissions->RequestPermissions(CSystemPermissionsAuther::kScreenRecording);
  return false;
}

void CUIClassRoomScreenShareTabPageController::OnRectModeBtnClick() {
  if (!HasScreenCaptureAccess()) return;
  auto* chooser = FindOrCreate<IUIScreenShareChooseWndController>();
  if (ZUZ_CHECK_AS(FaultCheck, chooser, "choseArea")) chooser->ShowWnd();
  if (auto* frame = TryFindController<IUIScreenShareingRectController>()) frame->ExitInWhiteBoard();
  if (auto* window = TryFindController<IUIClassRoomWindowController>();
      ZUZ_CHECK_AS(SafePointerCheck, window, "pWndCT")) {
    window->SwithToNewUIScreenShareMode(true, nullptr, 0);
  }
}

void CUIClassRoomScreenShareTabPageController::OnUserChooseShareRectFinished(
    const IUIScreenShareChooseWndController::Evt_OnUserChooseFinished& event) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, classroom, "pClass")) return;
  m_hShareWnd = {};
  if (classroom->IsClassBegin()) {
    if (event.bConfirmed) {
      m_rcShare = event.rcChoose;
      QRect area = event.rcChoose;
      AVStartShareScreenRect(&area, {});
      SaveShareRectToLastSelectRectConfig();
      MoveMainWinToBestPos(kPlaceAfterChooseMs);
      return;
    }
  } else {
    ZUZ_INFO("不是上课时间，屏幕分享不应该打开");
  }
  if (auto* window = TryFindController<IUIClassRoomWindowController>())
    window->SwithToNewUIScreenShareMode(false, nullptr, 0);
}

void CUIClassRoomScreenShareTabPageController::UpdateLastShareRectButtonState() {
  if (!m_pShareScreenUseLastRectBtn || !m_pShareScreenLastRectGuidBtn)
    return ZUZ_REPORT(RequireCheck, "m_pShareScreenUseLastRectBtn && m_pShareScreenLastRectGuidBtn");
  const std::optional<QRect> last = ReadLastRect(DesktopSize());
  if (last) {
    m_pShareScreenUseLastRectBtn->setToolTip(QString("上次选择的区域 (位置%1,%2 大小:%3,%4)")
                                                 .arg(last->left())
                                                 .arg(last->top())
                                                 .arg(last->width())
                                                 .arg(last->height()));
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pShareScreenLastRectParentWidget, "m_pShareScreenLastRectParentWidget"))
    m_pShareScreenLastRectParentWidget->setVisible(last.has_value());
}

void CUIClassRoomScreenShareTabPageController::OnShareScreenUseLastRectBtnClick() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pShareScreenUseLastRectBtn, "m_pShareScreenUseLastRectBtn")) return;
  Zuz::UIUtil::DisableAndEnableFrame(this, m_pShareScreenUseLastRectBtn, kClickLockMs, false);
  std::optional<QRect> last = ReadLastRect(DesktopSize());
  if (!last) return;
  AVStartShareScreenRect(&*last, {});
  MoveMainWinToBestPos(kPlaceAfterLastRectMs);
}

bool CUIClassRoomScreenShareTabPageController::OnGuideButtonEvent(QEvent* event) {
  auto* guide = FindOrCreate<IUIScreenShareLastAreaGuideController>();
  if (!ZUZ_CHECK_AS(RequireCheck, guide, "guide")) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      guide->Hide(true);
      OnShareScreenUseLastRectBtnClick();
      break;
    case QEvent::HoverLeave:
      guide->Hide(true);
      break;
    case QEvent::HoverEnter:
      if (std::optional<QRect> last = ReadLastRect(DesktopSize())) guide->Show(&*last);
      break;
    default:
      return false;
  }
  event->accept();
  return true;
}

void CUIClassRoomScreenShareTabPageController::SaveShareRectToLastSelectRectConfig() {
  if (!QApplication::desktop()) return ZUZ_LOG(kLogTag, "SaveShareRectToLastSelectRectConfig: desktop is nullptr");
  const std::optional<QRect> full = FullScreenRect();
  if (!full) return;
  if (m_rcShare == *full) return ZUZ_WARN("上次分享区域是全屏，无需保存");
  WriteLastRect(DesktopSize(), m_rcShare);
  UpdateLastShareRectButtonState();
}

std::optional<QRect> CUIClassRoomScreenShareTabPageController::FullScreenRect() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!ZUZ_CHECK_AS(RequireCheck, screen, "screen")) return std::nullopt;
  return screen->availableGeometry() - kFullScreenInset;
}

void CUIClassRoomScreenShareTabPageController::OnFullScreen() {
  if (!HasScreenCaptureAccess()) return;
  if (auto* frame = TryFindController<IUIScreenShareingRectController>()) {
    frame->ExitInWhiteBoard();
  } else {
    ZUZ_REPORT(SafePointerCheck, "shareingWnd");
  }
  std::optional<QRect> full = FullScreenRect();
  if (!full) return;
  // The target changes before the share starts, so that nothing of an earlier window share is captured first.
  m_hShareWnd = {};
  AVStartShareScreenRect(&*full, {});
  ShowShareingWnd(&m_rcShare);
}

void CUIClassRoomScreenShareTabPageController::StartCameraOperation() {
  const int operation = m_pCameraOperationComboBox ? m_pCameraOperationComboBox->currentIndex() : 0;
  if (operation != kCameraOperationPip && operation != kCameraOperationHeadPicture) return;
  const bool pip = operation == kCameraOperationPip;
  BaseLib::Base::PostDelayInMainThread(this, pip ? kPipDelayMs : kHeadPictureDelayMs, [this, pip] {
    if (!m_isShareing) return;
    auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
    if (!toolbar) return;
    if (pip) {
      toolbar->StartPipShareFromUI(true);
    } else {
      toolbar->StartScreenHeadPipShareFromUI(true);
    }
  });
}

void CUIClassRoomScreenShareTabPageController::UpdateMoreClearTips(const QRect* rect) {
  if (!ZUZ_CHECK_AS(FaultCheck, m_pScreenShareMoreClearTips, "0")) return;
  m_pScreenShareMoreClearTips->hide();
  if (!rect || (rect->width() <= kClearWidth && rect->height() <= kClearHeight)) return;
  const QString advice =
      BaseLib::Base::IsCurPlatformType_Mac()
          ? "屏幕分享时文字过小不利于学员观看，建议在 '系统偏好设置 - 显示器 - 缩放' 调节为较大文字。"
          : "屏幕分享时文字过小不利于学员观看，建议调低分辨率或者提高缩放。";
  m_pScreenShareMoreClearTips->setText(
      QString("<p style=\"color:#666\"><span style=\"color:#f33\">当前系统文字较小：</span>%1</p>").arg(advice));
  m_pScreenShareMoreClearTips->show();
}

IUIScreenShareingRectController* CUIClassRoomScreenShareTabPageController::CreateScreenShareingWnd(QRect* rect) {
  auto* frame = FindOrCreate<IUIScreenShareingRectController>();
  if (!ZUZ_CHECK_AS(RequireCheck, frame, "pShareingWnd")) return nullptr;
  frame->SetShareType(rect, m_hShareWnd);
  return frame;
}

void CUIClassRoomScreenShareTabPageController::AVStartShareScreenRect(QRect* rect, CZuzHwnd hwnd) {
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoRoomm")) return;
  m_isVirtualDesktopShare = false;
  if (!m_isShareing) StartCameraOperation();
  UpdateMoreClearTips(rect);
  // The frame's new target first: a share that follows a window share must not capture that window's place.
  if (rect) m_hShareWnd = {};
  CreateScreenShareingWnd(rect);
  auto* frame = TryFindController<IUIScreenShareingRectController>();
  m_isShareing = true;
  m_hShareWnd = hwnd;
  CAVSdkOperator* op = room->GetSDKOperatorNN();
  if (rect) {
    m_rcShare = *rect;
    m_nShareType = 1;
    QRect capture = *rect;
    QMargins margins;
    if (frame) {
      QWidget* window = nullptr;
      frame->GetShareingRectWin(&window, true);
      if (!window) {
        capture = Zuz::UIUtil::GetDPIScaleRect(*rect, nullptr);
      } else if (BaseLib::Base::IsCurPlatformType_Mac()) {
        capture = window->geometry();
      } else if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_WINDOWS) {
        capture = BaseLib::PlatformUtil::GetWindowRect(CZuzHwnd{window->winId(), false}, false);
      } else {
        ZUZ_FAULT();
      }
      // The frame's window less its border is the area.
      if (window) margins = frame->GetShareMargins();
    }
    op->StartWindowShareOrScreenShare({}, kAreaFlag, &capture, margins, nullptr);
  } else if (hwnd.handle != 0) {
    if (m_nWindowShareMode >= 2) {
      m_nWindowShareMode = 0;
      ZUZ_FAULT();
    }
    m_nShareType = 4;
    op->StartWindowShareOrScreenShare(hwnd, m_nWindowShareMode != 0 ? kWindowOnlyFlag : kAreaFlag, nullptr, {},
                                      nullptr);
  } else {
    ZUZ_REPORT(AssertCheck, "0");
  }
  if (frame) {
    frame->SetShareType(rect, hwnd);
  } else {
    ZUZ_REPORT(SafePointerCheck, "pShareingWnd");
  }
}

void CUIClassRoomScreenShareTabPageController::ShowShareingWnd(QRect* rect) {
  if (auto* window = TryFindController<IUIClassRoomWindowController>();
      ZUZ_CHECK_AS(SafePointerCheck, window, "pWndCT")) {
    window->SwithToNewUIScreenShareMode(true, rect, 0);
  }
  CreateScreenShareingWnd(rect);
  auto* frame = TryFindController<IUIScreenShareingRectController>();
  if (!ZUZ_CHECK_AS(RequireCheck, frame, "pShareingWnd")) return;
  frame->SetShareType(rect, m_hShareWnd);
  frame->StartOrStopShare(true);
  if (auto* tools = TryFindController<IUIScreenSharingToolsController>();
      ZUZ_CHECK_AS(SafePointerCheck, tools, "sharingTools")) {
    tools->RestoreTools();
  }
}

void CUIClassRoomScreenShareTabPageController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  if (event.state == Zuz::EVENT_ID_HAS_SCREEN_VIDEO && (event.shareTypes & (Room::ST_SCREEN | Room::ST_WINDOW))) {
    auto* tabs = TryFindController<Tabs>();
    if (!tabs || tabs->GetCurrentTab() != Tabs::TabScreenShare) return;
    if (m_isVirtualDesktopShare) {
      auto* desktop = TryFindController<IUIVirtualDesktopShareController>();
      if (!ZUZ_CHECK_AS(FaultCheck, desktop, "pDesktop")) return;
      if (!desktop->IsStartedState()) desktop->StartShare();
      desktop->OnStartSucceed();
      return;
    }
    ShowShareingWnd(&m_rcShare);
    ZUZ_LOG(kLogTag, "OnAVStateChange: HAS_SCREEN_VIDEO: start share{}", "");
    return;
  }
  if (event.state != Zuz::EVENT_ID_NO_SCREEN_VIDEO) return;
  auto* tabs = TryFindController<Tabs>();
  if (!ZUZ_CHECK_AS(RequireCheck, tabs, "pTab")) return;
  // A paused area share still lists the screen while another tab shows.
  const bool screenListed = event.shareTypes & Room::ST_SCREEN;
  if (tabs->IsTabJustSwitch() ? screenListed : screenListed && tabs->GetCurrentTab() != Tabs::TabScreenShare) return;
  ZUZ_LOG(kLogTag, "m_isShareing = false{}", "");
  m_isShareing = false;
  RestoreUI();
}

void CUIClassRoomScreenShareTabPageController::OnExitCurrentShareClicked(
    IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event) {
  if (event.nCurrentTab != Tabs::TabScreenShare) return;
  m_isShareing = false;
  m_isVirtualDesktopShare = false;
  event.bHandled = true;
  PauseShare();
}

void CUIClassRoomScreenShareTabPageController::OnToolBarItemClicked(
    const IUITopTeacherToolbarControlle::Evt_ToolBarItemClicked& event) {
  if (!event.pItem || event.pItem->strName != "sticker") return;
  const QString picture =
      QFileDialog::getOpenFileName(GetHostControl(), "选择图片文件", {}, "图像文件(*.jpg;*.jpeg;*.png;*.bmp)");
  if (picture.isEmpty()) return;
  auto* sticker = FindOrCreate<IUIStickerForTeaController>();
  if (!ZUZ_CHECK_AS(RequireCheck, sticker, "pSticker")) return;
  sticker->SetImageFile(picture);
  // A square of 201 pixels whose right edge and top are the area's.
  sticker->ShowStickerWnd(QRect(QPoint(m_rcShare.right() - kStickerSide, m_rcShare.top()),
                                QPoint(m_rcShare.right(), m_rcShare.top() + kStickerSide)));
}

void CUIClassRoomScreenShareTabPageController::OnClassOver() {
  // A paused share would otherwise start by itself in the next class.
  m_isShareing = false;
  RestoreUI();
}

void CUIClassRoomScreenShareTabPageController::OnClassRoomTabSwitch(const Tabs::Evt_OnTabSwitch& event) {
  if (event.newTab != Tabs::TabScreenShare) {
    if (event.oldTab == Tabs::TabScreenShare && m_isShareing) PauseShare();
  } else if (m_isShareing) {
    BaseLib::Base::PostDelayInMainThread(this, kResumeDelayMs, [this] { PostStartShare(); });
  }
  if (m_pWindowChooseWnd) m_pWindowChooseWnd->close();
}

void CUIClassRoomScreenShareTabPageController::PostStartShare() {
  if (auto* room = TryFindController<Room>(); room && !(room->GetAllShareType() & Room::ST_SCREEN)) return;
  if (m_isVirtualDesktopShare) {
    auto* desktop = TryFindController<IUIVirtualDesktopShareController>();
    if (!ZUZ_CHECK_AS(SafePointerCheck, desktop, "pDesktop")) return;
    desktop->StartShare();
    m_isShareing = true;
  } else if (m_hShareWnd.handle == 0) {
    AVStartShareScreenRect(&m_rcShare, m_hShareWnd);
  } else {
    AVStartShareScreenRect(nullptr, m_hShareWnd);
  }
}

void CUIClassRoomScreenShareTabPageController::OnUserChooseShareingRectChange(
    const IUIScreenShareingRectController::Evt_OnScreenShareRectChange& event) {
  if (event.bFromVirtualDesktop || m_nShareType == 4) return;
  QRect area = event.rcShareRect;
  AVStartShareScreenRect(&area, {});
  SaveShareRectToLastSelectRectConfig();
}

void CUIClassRoomScreenShareTabPageController::RestoreUI() {
  ZUZ_LOG(kLogTag, "RestoreUI");
  auto* window = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(RequireCheck, window, "pWndCT")) return;
  window->SwithToNewUIScreenShareMode(false, nullptr, 0);
  if (QWidget* main = window->GetWindow()) main->raise();
  if (auto* frame = TryFindController<IUIScreenShareingRectController>()) frame->StartOrStopShare(false);
  if (auto* tools = TryFindController<IUIScreenSharingToolsController>()) tools->DisableTools();
  if (auto* desktop = TryFindController<IUIVirtualDesktopShareController>();
      ZUZ_CHECK_AS(SafePointerCheck, desktop, "pDesktop")) {
    desktop->StopShare();
  }
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoRoomm")) return;
  room->GetSDKOperatorNN()->PauseWindowShareOrScreenShare();
  ShowVirtualDesktopShareArea(false);
}
