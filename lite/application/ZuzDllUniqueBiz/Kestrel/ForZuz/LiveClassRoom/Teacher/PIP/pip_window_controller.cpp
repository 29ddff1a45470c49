/*
 * Runs a picture-in-picture window for the teacher's camera, placed beside or docked into the
 * classroom window. Setup on host creation subscribes to the events, sizes the window and creates
 * the child widget that the SDK operator draws into, so it has to come before a start. Start and
 * stop only ask the operator to run or pause the camera share; the window is shown later, in the
 * handler of the room's state event. One busy flag covers both start and stop, and the caller's
 * toggle button is kept in step with them. A repeating timer, started on some opened reports,
 * reads the shared screen rectangle until the share stops.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/Render/render_util.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace {

using VideoRoom = IVideoRoomCoreController;
// Used when the classroom window or its chat panel is not found; the height then comes to 320 * 3
// / 4 + 20 = 260.
constexpr int kDefaultWidth = 320;
// Serves both as the top margin of the render widget and as the extra window height. Both uses
// must agree, or the picture area loses its 4:3 shape.
constexpr int kTitleBand = 20;
constexpr QMargins kRenderMargins(0, kTitleBand, 0, 0);
constexpr int kAvoidanceMs = 800;
constexpr QSize kFunnyCameraButtonSize(60, 20);
constexpr char kDockedKey[] = "pipWndDockedToHost";
constexpr int kRootWinStyle = 1;

}  // namespace

// The separate picture-in-picture: the camera goes out as its own share and shows here once the room reports it
// open; the window closes with the room's closed report. Main thread.
class CUIPIPWndController : public CUIClassControllerBase, public IUIPIPWndController {
 public:
  explicit CUIPIPWndController(QWidget* host, QObject* parent = nullptr) : CUIClassControllerBase(host, parent) {
    // Closing the host also deletes it. That is why the widgets are held in QPointers, which turn
    // null by themselves, and are tested before use.
    if (host) host->setAttribute(Qt::WA_DeleteOnClose);
  }
  // The timer's callback captures this, so it must not outlive the controller.
  ~CUIPIPWndController() override { BaseLib::Base::EraseTimer(m_pAvoidShareRectTimer); }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;
  bool StartPIPShareByRealStream_DonotDiretCallme(QAbstractButton* button) override;
  bool StartPIPFileShare(QString path) override;
  void StopPIPShare() override;

 private:
  void OnPipStateChangeEvt(const VideoRoom::Evt_CameraOrPIPOpenStateChange& event);
  void OnMainWndMiniSwitched(const IUIClassRoomWindowController::Evt_SwithMiniWnd& event);
  void AdjustWndPosition();
  void SetPipWinPosToAvoidShareingRect();
  CAVSdkOperator* Operator() const;

  QTimer* m_pAvoidShareRectTimer = nullptr;
  bool m_bIsFileMode = false;
  // Guards against reentry rather than against threads: it is up while a start or stop runs, and a
  // nested call returns at once.
  bool m_bOperating = false;
  QPointer<CZuzRootWindowWidget> m_winPIP;
  QPointer<QLabel> m_pPipTipsLable;
  // Belongs to the caller. It is remembered from the last start that passed a button, so that a
  // stop from elsewhere can uncheck it.
  QPointer<QAbstractButton> m_pSyncBtn;
  QPointer<QWidget> m_frmMsgPanel;
  QPointer<QWidget> m_pClassRoomWnd;
  // A child of m_winPIP, so it goes when that window goes.
  QPointer<QWidget> m_pRenderPipWidget;
};

ZUZ_REGISTER_CONTROLLER(CUIPIPWndController, IUIPIPWndController);

// Looks the room up on each call instead of keeping a pointer, and gives null when there is no
// video room.
CAVSdkOperator* CUIPIPWndController::Operator() const {
  auto* videoRoom = TryFindController<VideoRoom>();
  return videoRoom ? videoRoom->GetSDKOperatorNN() : nullptr;
}

void CUIPIPWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  // Subscribed before the checks below, which may return early; the handlers therefore test the
  // window themselves.
  Listen<VideoRoom::Evt_CameraOrPIPOpenStateChange>(&CUIPIPWndController::OnPipStateChangeEvt);
  Listen<IUIClassRoomWindowController::Evt_SwithMiniWnd>(&CUIPIPWndController::OnMainWndMiniSwitched);
  Listen<IUIClassEndControllerForTeacher::Evt_PreClassEnd>([this] { StopPIPShare(); });
  m_winPIP = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, m_winPIP, "m_winPIP")) return;
  GetElementByNameFromHost("PipTipsLable", m_pPipTipsLable);
  QPointer<QPushButton> funnyCamera;
  if (GetElementByNameFromHost("OpenFunnyCameraBtn", funnyCamera)) {
    funnyCamera->hide();
    // No page serves the funny camera here, so the button stays hidden either way.
    if (RenderUtil::SSE2OrAVX2::isSupportSSE2OrAVX2()) {
      funnyCamera->setFixedSize(kFunnyCameraButtonSize);
    } else {
      ZUZ_TRACE(ZUZ_LOG_INFO, "[FunnyCamera]电脑配置过低,不支持使用趣味摄像头,隐藏按钮");
    }
  }
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) return;
  root->SetRootWinTitleElidedText("画中画");
  root->SetRootWinStyle(static_cast<CZuzRootWindowWidget::ZuzRootWinStyle>(kRootWinStyle), 0);
  if (ZUZ_CHECK_AS(AssertCheck, root->iconLabel(), "iconLabel")) root->iconLabel()->hide();
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);

  m_pRenderPipWidget = new QWidget(m_winPIP);
  m_pRenderPipWidget->setObjectName("renderPip");
  Zuz::UIUtil::Layout::SetDockToTarget(m_pRenderPipWidget, m_winPIP, Zuz::UIUtil::Layout::DockFill, kRenderMargins);

  int width = kDefaultWidth;
  auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>();
  if (ZUZ_CHECK_AS(AssertCheck, classRoomWindow, "IUIClassRoomWindowController")) {
    m_pClassRoomWnd = classRoomWindow->GetWindow();
    if (m_pClassRoomWnd) m_frmMsgPanel = m_pClassRoomWnd->findChild<QWidget*>("CT_IUIWebChatAreaController");
    if (ZUZ_CHECK_AS(AssertCheck, m_frmMsgPanel, "m_frmMsgPanel")) width = m_frmMsgPanel->frameGeometry().width();
  }
  // Keeps 4:3 for the picture under the title band: a chat panel 400 wide gives 400 * 3 / 4 + 20 =
  // 320 in height. Multiplying first keeps the integer division from dropping more than a fraction
  // of a pixel.
  m_winPIP->resize(width, width * 3 / 4 + kTitleBand);
  if (classRoomWindow) {
    m_winPIP->SetRootWinCanStickToWin(classRoomWindow->GetWindow(), CZuzRootWindowWidget::StickToWin_Snap);
    Zuz::UIUtil::SetWindowDockToTargetAndSetTopMost(m_winPIP, classRoomWindow->GetClassWndMainMsgPanelDockContainer(),
                                                    kDockedKey, false);
  }
  // Once undocked, the window is a free one and needs a place of its own; while docked, the
  // container decides it.
  connect(m_winPIP, &CZuzRootWindowWidget::Signal_OnWindowDockStateChange, this, [this](bool docked) {
    if (!docked) AdjustWndPosition();
  });
}

bool CUIPIPWndController::StartPIPShareByRealStream_DonotDiretCallme(QAbstractButton* button) {
  auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classRoomWindow, "IUIClassRoomWindowController")) return false;
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController")) return false;
  // Both refusals come before the busy flag is raised and the button is touched, so they leave no
  // state to undo.
  if (avOperator->IsScreenPipCameraPreviewing()) {
    Zuz::UIUtil::ShowToast("请先关闭屏幕大头贴再重试");
    return false;
  }
  if (avOperator->IsCameraShareing()) {
    Zuz::UIUtil::ShowToast("当前摄像头模式不需要开启画中画");
    return false;
  }
  // exchange returns the former value, so true means that a start or stop is already under way
  // further up the call stack.
  if (std::exchange(m_bOperating, true)) return false;
  if (button) m_pSyncBtn = button;
  // setChecked can emit toggled, whose handlers may call back into start or stop; the flag raised
  // above stops that loop.
  if (m_pSyncBtn) m_pSyncBtn->setChecked(true);
  m_bIsFileMode = false;
  if (!ZUZ_CHECK_AS(AssertCheck, m_pRenderPipWidget, "m_pRenderPipWidget")) m_pRenderPipWidget = GetHostControl();
  const bool started =
      avOperator->StartCameraShare(m_pRenderPipWidget, true, SharingCamera_Local,
                                   CAVSdkOperator::CameraBizScene_PipShareForTeahcer, 0, Zuz::RenderMode_Fit);
  m_bOperating = false;
  return started;
}

// The room of this platform plays no video file as a camera.
bool CUIPIPWndController::StartPIPFileShare(QString path) {
  ZUZ_CHECK_AS(AssertCheck, Operator(), "IVideoRoomCoreController");
  ZUZ_REPORT(AssertCheck, "Platform not support:");
  ZUZ_TRACE(ZUZ_LOG_WARNING, "picture-in-picture from a file is not supported here: {}", path);
  return false;
}

void CUIPIPWndController::StopPIPShare() {
  if (std::exchange(m_bOperating, true)) return;
  BaseLib::Base::EraseTimer(m_pAvoidShareRectTimer);
  CAVSdkOperator* avOperator = Operator();
  ZUZ_CHECK_AS(AssertCheck, avOperator, "IVideoRoomCoreController");
  if (m_bIsFileMode) {
    if (m_winPIP) m_winPIP->close();
  } else if (avOperator) {
    // Only asks for the pause. The window stays until the room reports the share closed and
    // OnPipStateChangeEvt closes it.
    avOperator->PauseCameraShare(true);
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_pSyncBtn, "m_pSyncBtn")) m_pSyncBtn->setChecked(false);
  m_bOperating = false;
}

void CUIPIPWndController::OnPipStateChangeEvt(const VideoRoom::Evt_CameraOrPIPOpenStateChange& event) {
  // The same event also reports the ordinary camera and previews; neither concerns this window.
  if (event.preview || !event.pip) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_winPIP && m_pPipTipsLable, "m_winPIP && m_pPipTipsLable")) return;
  if (!event.open) {
    BaseLib::Base::EraseTimer(m_pAvoidShareRectTimer);
    m_winPIP->close();
    return;
  }
  // Placed before it is shown, so that it does not appear at its old position and then jump.
  AdjustWndPosition();
  m_winPIP->show();
  // A repeated opened report keeps the running timer instead of starting another.
  if (m_pAvoidShareRectTimer) return;
  unsigned avoid = 0;
  Zuz::CSC::GetCommonPairValue("isPipAvoidShareingRect", avoid);
  // One of the three is enough: a nonzero configured value, a D12 class or the debug key. The
  // value starts at 0, which means off.
  if (avoid != 0 || IsForD12Class() || BaseLib::Debug::IsDebugKeyExist_WithCache()) {
    BaseLib::Base::SetTimer(this, m_pAvoidShareRectTimer, kAvoidanceMs, [this] { SetPipWinPosToAvoidShareingRect(); });
  }
}

void CUIPIPWndController::OnMainWndMiniSwitched(const IUIClassRoomWindowController::Evt_SwithMiniWnd& event) {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  // Only the switch into mini mode is acted on; leaving it does not undock the window.
  if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()") || !event.bMini) return;
  auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>();
  if (!classRoomWindow) return;
  QWidget* container = classRoomWindow->GetClassWndMainMsgPanelDockContainer();
  // A docked window has the container as its parent, so this skips docking it a second time.
  if (root->parentWidget() != container)
    Zuz::UIUtil::SetWindowDockToTargetAndSetTopMost(root, container, kDockedKey, true);
}

// Left of the classroom window where there is room, else at its right edge; a docked window stays where it is.
void CUIPIPWndController::AdjustWndPosition() {
  if (!m_winPIP || m_winPIP->parentWidget()) return;
  auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classRoomWindow, "IUIClassRoomWindowController")) return;
  QWidget* classroom = classRoomWindow->GetWindow();
  if (!classroom) return;
  const QRect area = classroom->geometry();
  // With the classroom at x = 500 and a width of 320 the window goes to 180. At x = 200 the result
  // is -120, so it goes to the right edge instead; exactly 0 also counts as no room.
  const int left = area.left() - m_winPIP->width();
  m_winPIP->move(left > 0 ? left : area.right(), area.top());
  m_winPIP->EnsureWinPosInScreenArea(true);
  BaseLib::PlatformUtil::SetWindowTopmost(m_winPIP, true);
}

// Reads the shared rectangle and leaves the window where it is, as placement by it is not decided.
void CUIPIPWndController::SetPipWinPosToAvoidShareingRect() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_winPIP, "m_winPIP")) return;
  CAVSdkOperator* avOperator = Operator();
  if (!avOperator) return;
  QRect shared;
  auto flag = static_cast<IZuzVideoRoom::ScreenShareFlag>(6);
  avOperator->GetCurrentScreenOrWndShareingRect(&shared, &flag);
}

void CUIPIPWndController::OnHostFrameDestory() {
  // Comes before the stop, so that the closed report it brings about no longer reaches the
  // handler, which would close a window already being destroyed.
  UnListen<VideoRoom::Evt_CameraOrPIPOpenStateChange>();
  StopPIPShare();
}
