/*
 * Runs the virtual desktop share from the main thread. The whiteboard window is built once,
 * hidden, when the host frame appears. StartShare prepares the classroom window and the picture,
 * sets m_bStarted, and then lets UpdateSharingRect place both windows, publish the snapshot and
 * start the capture; the frame hook is registered last. Later moves and resizes of the host go
 * through UpdateSharingRect again, and StopShare undoes the steps, leaving the hook's removal to a
 * posted task. The encoding thread learns of m_bStarted only through m_snapshot.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/virtual_desktop_share_controller.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/behaviours/hollow_out.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/desktop/window_control.h"

namespace {

using Room = IVideoRoomCoreController;

constexpr char kBackgroundSetting[] = "VirturalDsktopShareBKImage";
constexpr char kClearOnCloseSetting[] = "gloabl_int_ClearWboardWhenCloseInScreenShare";
constexpr char kDefaultBackground[] = ":/res/pic/virtualdesktop/default_virtual_dsk_image.png";
// The whiteboard's own veil over the area, barely visible: white at 10 of 255.
constexpr QColor kWhiteboardVeil{255, 255, 255, 10};
// The second look at the area, once the maximised classroom window has settled.
constexpr int kSettleMs = 300;

// The X window that shows the widget now. A widget's own id is kept from its first window, and the toolkit makes a
// new window when flags such as a tip's change.
uint64_t NativeWindow(QWidget* widget) {
  // Zero stands for no window. For a widget that has no native window yet, winId() makes Qt create
  // one.
  if (!widget) return 0;
  if (QWindow* window = widget->windowHandle()) return window->winId();
  return widget->winId();
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIVirtualDesktopShareController, IUIVirtualDesktopShareController);

CUIVirtualDesktopShareController::~CUIVirtualDesktopShareController() {
  // The encoding thread must be done with the hook before the controller goes.
  RemoveFrameHook();
  // Top-level windows have no parent to take them along, and a host can go without telling its controller.
  delete m_ptrVirtualDesktopBackgroundWin.data();
  // OnHostFrameDestory hands both windows to deleteLater and clears the pointers, so after it
  // these deletes get null and do nothing.
  delete m_pWoboardTopMostWin.data();
}

void CUIVirtualDesktopShareController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
  CreateWboardAndTools();
  m_eventFilter.InstallEventFilter(host, [this](QObject*, QEvent* event) {
    // UpdateSharingRect returns early while no share runs, so every move can go there. The false
    // below lets the host handle the event as usual.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) UpdateSharingRect();
    return false;
  });
}

// Builds the board once: a second call finds the window and leaves. The window gets no parent, so
// this class has to delete it, and the whiteboard inside goes with it.
void CUIVirtualDesktopShareController::CreateWboardAndTools() {
  if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()") || m_pWoboardTopMostWin) return;
  m_pWoboardTopMostWin = new QStackedWidget;
  m_pWoboardTopMostWin->setObjectName("VirtualDesktopWhiteboardWin");
  m_pWoboardTopMostWin->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  m_pWoboardTopMostWin->setAttribute(Qt::WA_TranslucentBackground);
  Zuz::UIUtil::SetNativeWindowTopMost(m_pWoboardTopMostWin, true);
  // The classroom window, which holds the tab; its minimised state freezes the picture.
  auto* root = qobject_cast<CZuzRootWindowWidget*>(GetContextMainWnd());
  if (!root) root = GetZuzRootWindow();
  if (ZUZ_CHECK_AS(FaultCheck, root, "GetZuzRootWindow()")) {
    connect(root, &CZuzRootWindowWidget::Signal_OnWindowShowOrStateChange, this, [this](bool, bool minimized, bool) {
      {
        // The lock spans this one write. The encoding thread takes the same mutex, and widget
        // calls made under it would hold up a frame.
        const std::lock_guard lock(m_snapshotMutex);
        m_snapshot.mainMinimized = minimized;
      }
      if (m_pWoboardTopMostWin)
        m_pWoboardTopMostWin->setVisible(!minimized && m_whiteboard && m_whiteboard->IsOpenWBoardAndEnabled());
    });
  }
  m_whiteboard = new CZuzWBoardCtrl(m_pWoboardTopMostWin);
  m_whiteboard->setVisible(true);
  m_whiteboard->setObjectName("ZuzWboardCtrl");
  m_whiteboard->SetWboardFrmBkgClr(kWhiteboardVeil);
  m_pWoboardTopMostWin->addWidget(m_whiteboard);
  m_pWoboardTopMostWin->hide();
  connect(m_whiteboard, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this, [this](bool open, bool enabled) {
    if (!open) {
      // Closing the board wipes its drawing unless the setting is 0; the fallback value is 1.
      if (BaseLib::Base::IntConfigOr(kClearOnCloseSetting, 1, false) != 0 && m_whiteboard)
        m_whiteboard->ClearWhiteBoard();
    } else if (!enabled) {
      // An open board that cannot be drawn on only hides what lies under it.
      BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
        // Runs after the signal handler has returned, so the board is not closed from inside its
        // own signal. It may be gone by then, hence the test.
        if (!m_whiteboard) return;
        m_whiteboard->OpenWBoard(false);
        m_whiteboard->SelectToolToNothing();
      });
    }
    if (m_pWoboardTopMostWin) m_pWoboardTopMostWin->setVisible(open && enabled);
  });
}

// Returns true at once when a share already runs. Success here does not yet cut the classroom
// window open over the area; that is left to OnStartSucceed.
bool CUIVirtualDesktopShareController::StartShare() {
  if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()")) return false;
  if (!ZUZ_CHECK_AS(RequireCheck, GetContextMainWnd(), "GetContextMainWnd()")) return false;
  if (m_bStarted) return true;
  m_nFrameIndex = 0;
  auto* window = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(RequireCheck, window, "pWin")) return false;
  window->MaxWindow();
  window->EnterVirtualScreenMode(true);
  // Taken after the mode switch, because a native id can change along with a window's flags.
  if (QWidget* main = window->GetWindow()) m_hSelfMainWnd = CZuzHwnd{NativeWindow(main), false};
  if (!ZUZ_CHECK_AS(RequireCheck, m_hSelfMainWnd.handle != 0, "m_hSelfMainWnd")) return false;

  if (ZUZ_CHECK_AS(FaultCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin")) m_pWoboardTopMostWin->hide();
  if (auto* toolbar = TryFindController<IUISubTeacherToolBarController>()) {
    CZuzWboardCtrlToolBarCtrlFlatVersion* tools = toolbar->GetWBoardToolbarCtrls();
    if (ZUZ_CHECK_AS(FaultCheck, tools, "pToolbar->GetWBoardToolbarCtrls()")) tools->AttachWhiteBoard(m_whiteboard);
  } else {
    ZUZ_FAULT();
  }

  // The picture window outlives a share: StopShare only hides it, and the next start loads the
  // picture into it afresh.
  if (!m_ptrVirtualDesktopBackgroundWin) {
    m_ptrVirtualDesktopBackgroundWin = new QLabel;
    m_ptrVirtualDesktopBackgroundWin->setObjectName("VirtualDesktopBackgroundWin");
    m_ptrVirtualDesktopBackgroundWin->setWindowFlags(m_ptrVirtualDesktopBackgroundWin->windowFlags() | Qt::ToolTip |
                                                     Qt::FramelessWindowHint);
  }
  QString picture;
  BaseLib::Base::GetStringConfig(kBackgroundSetting, picture, true);
  if (!Zuz::Misc::IsFileExist(picture)) {
    if (picture.size() > 1) Zuz::UIUtil::ShowToast("虚拟桌面背景文件不存在，使用默认背景", 0);
    picture = kDefaultBackground;
  }
  QPixmap background(picture);
  // The file can exist and still not decode as a picture; the built-in one then takes its place.
  if (background.isNull()) background.load(kDefaultBackground);
  m_ptrVirtualDesktopBackgroundWin->setPixmap(background);
  m_ptrVirtualDesktopBackgroundWin->setScaledContents(true);
  m_ptrVirtualDesktopBackgroundWin->show();
  m_bBackgroundWinShown = true;
  // Must be set before the calls below: UpdateSharingRect and StopShare both return without effect
  // while it is false.
  m_bStarted = true;

  UpdateSharingRect();
  BaseLib::Base::PostDelayInMainThread(this, kSettleMs, [this] { UpdateSharingRect(); });

  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoRoomm")) {
    // Nothing shares the area: the classroom, the picture and the state go back as they were.
    StopShare();
    return false;
  }
  // Registered under `this`, the key that RemoveFrameHook uses. By now UpdateSharingRect has
  // published a snapshot with started set, so the first frame finds the area and the window ids
  // filled in.
  room->GetVideoLayerNN()->SetVideoPretreatCallback_CallInSubThrad(
      this, false, {this, [this](void* i420, bool, int width, int height, int streamType) {
                      OnFrame(i420, width, height, streamType);
                    }});
  return true;
}

void CUIVirtualDesktopShareController::OnStartSucceed() { Zuz::UIUtil::HollowOutByWidget(GetHostControl()); }

void CUIVirtualDesktopShareController::UpdateSharingRect() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
  if (!m_bStarted) return;
  // For a host of 1280x720 at global (300, 120), the rectangle ends at right 1579 and bottom 839,
  // since QRect counts its last pixel.
  m_rcSharing = QRect(host->mapToGlobal(QPoint(0, 0)), host->size());
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin"))
    m_pWoboardTopMostWin->setGeometry(m_rcSharing);
  if (!m_ptrVirtualDesktopBackgroundWin) return ZUZ_FAULT();
  m_ptrVirtualDesktopBackgroundWin->setGeometry(m_rcSharing);
  const CZuzHwnd background{NativeWindow(m_ptrVirtualDesktopBackgroundWin), false};
  // The picture goes below the other windows, so that programs opened over the area stay visible
  // in the capture.
  platform::desktop::LowerWindow(static_cast<platform::desktop::WindowId>(background.handle));
  QRect captured = BaseLib::PlatformUtil::GetWindowRect(background, false);
  // The window manager may not have placed it yet; the area is where it goes.
  if (captured.isNull()) captured = Zuz::UIUtil::GetDPIScaleRect(m_rcSharing, host);
  // Published before the capture changes, so the hook already knows the new area when frames of it
  // arrive.
  PublishSnapshot();

  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "videoRoomCoreController")) return;
  IZuzVideoRoom::ScreenCaptureExtParam capture;
  capture.pCaptureOwner = this;
  // The picture and the whiteboard are the client's own windows, and they are what is shared.
  capture.bNoExcludeWindows = true;
  // The same call serves the first start and every later move or resize.
  room->GetSDKOperatorNN()->StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &captured,
                                                          QMargins(), &capture);
  IUIScreenShareingRectController::Evt_OnScreenShareRectChange event;
  event.rcShareRect = m_rcSharing;
  event.bFromVirtualDesktop = true;
  FireEvent(event);
}

void CUIVirtualDesktopShareController::StopShare() {
  if (!m_bStarted) return;
  Zuz::UIUtil::RecoverHollowOut(GetHostControl());
  // Cleared early, so that moves and resizes caused by the steps below do not start the capture
  // again through UpdateSharingRect.
  m_bStarted = false;
  if (auto* toolbar = TryFindController<IUISubTeacherToolBarController>()) {
    CZuzWboardCtrlToolBarCtrlFlatVersion* tools = toolbar->GetWBoardToolbarCtrls();
    if (ZUZ_CHECK_AS(SafePointerCheck, tools, "pToolbar->GetWBoardToolbarCtrls()"))
      tools->DetachWhiteBoard(m_whiteboard);
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, m_whiteboard, "m_whiteboard")) {
    m_whiteboard->SelectToolToNothing();
    m_whiteboard->OpenWBoard(false);
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pWoboardTopMostWin, "m_pWoboardTopMostWin")) m_pWoboardTopMostWin->hide();
  if (auto* window = TryFindController<IUIClassRoomWindowController>()) window->EnterVirtualScreenMode(false);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrVirtualDesktopBackgroundWin, "m_ptrVirtualDesktopBackgroundWin"))
    m_ptrVirtualDesktopBackgroundWin->hide();
  // The hook stays registered until the task below runs; from here on the snapshot tells it that
  // the share is over.
  PublishSnapshot();
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    // A new StartShare may come before this task. Its hook sits under the same key, so removing it
    // now would leave that share without one.
    if (m_bStarted) return;
    if (!ZUZ_CHECK_AS(SafePointerCheck, TryFindController<Room>(), "pVideoRoomm")) return;
    RemoveFrameHook();
  });
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(RequireCheck, root, "pZuzRootWnd")) return;
    // showMaximized() on a window that is already maximised changes nothing, so the window passes
    // through the normal state first.
    root->showNormal();
    root->showMaximized();
  });
}

void CUIVirtualDesktopShareController::RemoveFrameHook() {
  if (auto* room = TryFindController<Room>()) room->GetVideoLayerNN()->RemoveVideoPretreatCallback(this);
}

// Deletion is put off until control is back in the event loop. Clearing the pointers at once makes
// the other methods treat the windows as gone, and NativeWindow then reports 0.
void CUIVirtualDesktopShareController::OnHostFrameDestory() {
  if (m_ptrVirtualDesktopBackgroundWin) m_ptrVirtualDesktopBackgroundWin->deleteLater();
  if (m_pWoboardTopMostWin) m_pWoboardTopMostWin->deleteLater();
  m_ptrVirtualDesktopBackgroundWin = nullptr;
  m_pWoboardTopMostWin = nullptr;
}

void CUIVirtualDesktopShareController::PublishSnapshot() {
  QScreen* screen = QGuiApplication::screenAt(m_rcSharing.center());
  // The centre can lie off every screen when the window is dragged partly out; the primary screen
  // then stands in. With no screen at all the snapshot gets an empty rectangle and a ratio of 1.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const std::lock_guard lock(m_snapshotMutex);
  m_snapshot.started = m_bStarted;
  m_snapshot.sharing = m_rcSharing;
  m_snapshot.screen = screen ? screen->geometry() : QRect();
  m_snapshot.pixelRatio = screen ? screen->devicePixelRatio() : 1;
  m_snapshot.background = NativeWindow(m_ptrVirtualDesktopBackgroundWin);
  m_snapshot.mainWindow = m_hSelfMainWnd.handle;
  if (QWidget* main = GetContextMainWnd()) m_snapshot.mainMinimized = main->isMinimized();
}
