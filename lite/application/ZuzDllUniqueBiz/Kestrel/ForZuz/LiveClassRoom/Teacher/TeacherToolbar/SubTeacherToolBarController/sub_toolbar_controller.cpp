/*
 * Runs the teacher's sub toolbar: an exit button, a video quality list and the whiteboard tools.
 * Class, tab and video events lead to UpdateExitAndQualityButtonState, which has Decide turn the
 * current tab and shares into a Placement, applies it to the button and the bar, and passes it to
 * PlaceWhiteboardTools. The whiteboard control is one widget that moves between the bar and a
 * floating window, so it is in one place at a time. The quality list has its own path: options are
 * loaded on a mouse press, a choice goes to the quality controller, and that controller's event
 * updates the selection.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_quality.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace std::chrono_literals;
using Tabs = IUIClassRoomTabControllerForTeacher;
using Room = IVideoRoomCoreController;

constexpr int kExitLockMs = 2000;
constexpr int kKeepOnTopMs = 3000;
constexpr auto kDockDelay = 100ms;
constexpr auto kBackOnScreenDelay = 500ms;
constexpr auto kMinimiseDelay = 10ms;
// While this element is the current one, KeepFloatWindowOnTop leaves the floating window alone.
constexpr int kPointerTool = 1;
constexpr int kAboveMainWindow = 2;
constexpr int kLeftOfMainWindow = 5;

// What the bar shows for the current tab and shares.
struct Placement {
  QString exitText = "退出分享";
  // These defaults are what a user who is not the teacher gets, because Decide is not called then:
  // no bar and no tools.
  bool exitVisible = false;
  bool show = false;
  bool tools = false;
  // Takes precedence over tools: PlaceWhiteboardTools returns before it looks at that flag.
  bool floating = false;
};

// Takes the part after the last bar: "a|b|HD" gives "HD". An option without a bar is its own
// label.
QString QualityLabel(const QString& option) { return option.section('|', -1); }

}  // namespace

// A const at namespace scope is local to its file unless declared extern; with an initialiser the
// line is still a definition. Minimum and maximum share the height 65, so only the width can
// change, from 200 to 600.
extern const QSize g_FloatWboardBtnsToolWinSize{260, 65};
extern const QSize g_FloatWboardBtnsToolWinMinSize{200, 65};
extern const QSize g_FloatWboardBtnsToolWinMaxSize{600, 65};

// The bar above the share area while the teacher holds the class. Every change of class, tab or own video
// recomputes it from scratch. Main thread.
class CUISubTeacherToolBarController : public IUISubTeacherToolBarController, public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  CZuzWboardCtrlToolBarCtrlFlatVersion* GetWBoardToolbarCtrls() override { return m_ptrWBoardControls; }
  QHBoxLayout* GetLeftContainer() override { return m_leftExtLayout; }
  QHBoxLayout* GetRightContainer() override { return m_RightExtLayout; }
  // Null until tools first have to float, and again after the host frame is destroyed.
  CZuzRootWindowWidget* GetSubToolBarFlotWnd() override { return m_ptrWBoardControlsFloatWin; }
  void AddRightExtraTools(QWidget* widget, bool add) override;
  void ExitCurrentShare() override;

  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostFrameDestory() override;

 private:
  void UpdateExitAndQualityButtonState();
  std::optional<Placement> Decide(Tabs& tabs, Room& video);
  void PlaceWhiteboardTools(const Placement& placement);
  void CreateFloatWindow();
  void SyncFloatWinToMainWin();
  void KeepFloatWindowOnTop();
  void OnQualityBtnClicked();
  void OnQualityChosen(int index);
  void OnVideoQualityChange(const QString& option);

  QPointer<QAbstractButton> m_pExitBtn;
  QPointer<QHBoxLayout> m_leftExtLayout;
  QPointer<QHBoxLayout> m_RightExtLayout;
  QPointer<QComboBox> m_pSelVideoQuilityComboBox;
  QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> m_ptrWBoardControls;
  QPointer<CZuzRootWindowWidget> m_ptrWBoardControlsFloatWin;
};

ZUZ_REGISTER_CONTROLLER(CUISubTeacherToolBarController, IUISubTeacherToolBarController);

// Looks up the widgets before the first recompute at the end, which needs them.
void CUISubTeacherToolBarController::OnHostFrameWillFirstShow(QWidget* host) {
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this] { UpdateExitAndQualityButtonState(); });
  Listen<Room::Evt_StreamTimeStampChange>([this](const Room::Evt_StreamTimeStampChange& e) {
    if (e.uin == Zuz::Core::GetSelfTinyID()) UpdateExitAndQualityButtonState();
  });
  Listen<Room::Evt_AVStateChange>([this](const Room::Evt_AVStateChange& e) {
    if (e.uin != Zuz::Core::GetSelfTinyID()) return;
    // Sound going on or off changes nothing that Decide reads, and a recompute would lock the exit
    // button again.
    if (e.state == Zuz::EVENT_ID_HAS_AUDIO || e.state == Zuz::EVENT_ID_NO_AUDIO) return;
    UpdateExitAndQualityButtonState();
  });
  Listen<Room::Evt_ClassVideoRoomEnterResult>([this](const Room::Evt_ClassVideoRoomEnterResult& e) {
    // Entering with any other SDK kind hides the quality list at once; later recomputes decide
    // again through IsUseingWavoSDK.
    if (e.sdkKind == Room::kOlderSdk) return;
    if (ZUZ_CHECK_POINTER(m_pSelVideoQuilityComboBox)) m_pSelVideoQuilityComboBox->hide();
  });
  Listen<Tabs::Evt_OnTabSwitch>([this] { UpdateExitAndQualityButtonState(); });
  Listen<IVideoQualityCoreController::Evt_VideoQualityChange>(
      [this](const IVideoQualityCoreController::Evt_VideoQualityChange& e) { OnVideoQualityChange(e.role); });

  QWidget* root = host ? host->window() : nullptr;
  // The layouts are searched for from the top-level window, not just below the host. Without a
  // host both stay null, and AddRightExtraTools then adds nothing.
  if (root) {
    m_leftExtLayout = root->findChild<QHBoxLayout*>("LeftExtLayout");
    m_RightExtLayout = root->findChild<QHBoxLayout*>("RightExtLayout");
  }
  GetElementByNameFromHost("ExitCurrentShareBtn", m_pExitBtn);
  GetElementByNameFromHost("SelVideoQuilityComboBox", m_pSelVideoQuilityComboBox);
  m_ptrWBoardControls = new CZuzWboardCtrlToolBarCtrlFlatVersion(GetHostControl(), static_cast<int>(GetContextID()));
  m_ptrWBoardControls->hide();

  if (m_pSelVideoQuilityComboBox) {
    // Set before the signal is connected, so this initial index does not count as a choice of
    // quality.
    m_pSelVideoQuilityComboBox->setCurrentIndex(0);
    m_pSelVideoQuilityComboBox->hide();
    m_eventFilter.InstallEventFilter(m_pSelVideoQuilityComboBox, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OnQualityBtnClicked();
      // Returning false lets the press go on to the combo box, which then opens with the options
      // just loaded.
      return false;
    });
    // This signal also fires for changes made by code, which is why OnQualityBtnClicked blocks it
    // while refilling the list.
    QObject::connect(m_pSelVideoQuilityComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                     [this](int index) { OnQualityChosen(index); });
  }
  if (ZUZ_CHECK_POINTER(m_pExitBtn))
    QObject::connect(m_pExitBtn, &QAbstractButton::clicked, this, [this] { ExitCurrentShare(); });
  UpdateExitAndQualityButtonState();
  BaseLib::Base::SetTimerWithoutErase(this, kKeepOnTopMs, [this] { KeepFloatWindowOnTop(); });
}

void CUISubTeacherToolBarController::OnHostFrameDestory() {
  // The window has no parent, so no other widget deletes it. The pointer is cleared at once
  // because deleteLater acts only back in the event loop; the timer and the delayed tasks test
  // this pointer.
  if (m_ptrWBoardControlsFloatWin) m_ptrWBoardControlsFloatWin->deleteLater();
  m_ptrWBoardControlsFloatWin = nullptr;
}

void CUISubTeacherToolBarController::AddRightExtraTools(QWidget* widget, bool add) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_RightExtLayout, "m_RightExtLayout && m_RightExtLayout->layout()")) return;
  if (!widget) return;
  if (add) return m_RightExtLayout->addWidget(widget);
  // removeWidget ends only the layout's control of the widget, which would stay visible in the
  // bar. Dropping the parent takes it out, and from then on the caller must see to its deletion.
  m_RightExtLayout->removeWidget(widget);
  widget->setParent(nullptr);
}

// Only forwards: the top toolbar announces the exit with the current tab and stops the shares
// itself if no listener handles it.
void CUISubTeacherToolBarController::ExitCurrentShare() {
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  if (ZUZ_CHECK_AS(RequireCheck, toolbar, "pTool")) toolbar->ExitCurrentShare();
}

// Reads state and changes no widget. An empty result means the main window's state could not be
// read, and the caller then leaves the bar as it was.
std::optional<Placement> CUISubTeacherToolBarController::Decide(Tabs& tabs, Room& video) {
  Placement p;
  CAVSdkOperator* av = video.GetSDKOperatorNN();
  // Without an SDK operator all three flags are false, as if nothing were shared.
  const bool screen = av && av->IsWindowShareOrScreenShareing();
  const bool media = av && av->IsMediaFileShareing();
  const bool camera = av && av->IsCameraShareing();
  switch (tabs.GetCurrentTab()) {
    case Tabs::TabInvalid:
    case Tabs::TabScreenShare: {
      auto* window = TryFindController<IUIClassRoomWindowController>();
      if (!ZUZ_CHECK_AS(RequireCheck, window, "pWin")) return std::nullopt;
      // With a screen share running, a mini main window gives floating tools and no bar, and a
      // normal one gives the bar with its exit button. Without a share everything stays hidden.
      if (window->IsMiniWnd() || !screen) {
        p.floating = screen;
      } else {
        p.exitVisible = p.show = true;
      }
      break;
    }
    case Tabs::TabPPTShare:
      p.exitText = "退出放映";
      if (IsForD12Class()) {
        // In this kind of class the exit button and the bar stay hidden, and only the tools follow
        // the share.
        p.tools = screen;
      } else {
        p.exitVisible = p.show = screen;
      }
      break;
    case Tabs::TabMediaFileShare:
      p.exitText = "退出播放";
      p.exitVisible = p.show = media;
      // Set even when no file is playing. A child shown inside a hidden bar appears once the bar
      // does.
      p.tools = true;
      break;
    case Tabs::TabCameraShare:
      p.exitText = "关闭摄像头";
      p.exitVisible = p.show = camera;
      break;
    case Tabs::TabProgramIDE:
      // The exit button stays hidden on this tab, and the bar does not depend on any share.
      p.show = p.tools = true;
      break;
    default:
      ZUZ_CHECK_AS(AssertCheck, false, "0");
  }
  return p;
}

void CUISubTeacherToolBarController::UpdateExitAndQualityButtonState() {
  auto* tabs = TryFindController<Tabs>();
  auto* video = TryFindController<Room>();
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, tabs && video && classroom, "pTab && pVideo && pClass")) return;
  // Hidden first and shown again further down only if the tab and SDK allow it, so the early
  // return after Decide leaves it hidden.
  if (ZUZ_CHECK_POINTER(m_pSelVideoQuilityComboBox)) m_pSelVideoQuilityComboBox->hide();
  // Each recompute may change what the button ends, so a quick second click must not reach it
  // under its new meaning.
  if (m_pExitBtn) Zuz::UIUtil::DisableAndEnableFrame(this, m_pExitBtn, kExitLockMs, false);

  Placement placement;
  if (classroom->IsSelfTeacher()) {
    const std::optional<Placement> decided = Decide(*tabs, *video);
    if (!decided) return;
    placement = *decided;
    if (ZUZ_CHECK_POINTER(m_pExitBtn)) {
      m_pExitBtn->setText(placement.exitText);
      m_pExitBtn->setVisible(placement.exitVisible);
    }
    const Tabs::ClassRoomTabIndex tab = tabs->GetCurrentTab();
    // Of the tabs Decide knows, this leaves TabInvalid, media file and camera with a quality list.
    const bool qualityHidden = tab == Tabs::TabScreenShare || tab == Tabs::TabPPTShare || tab == Tabs::TabProgramIDE;
    if (!qualityHidden && video->IsUseingWavoSDK() && m_pSelVideoQuilityComboBox) m_pSelVideoQuilityComboBox->show();
  }

  if (QWidget* bar = GetHostControl()) {
    // Listeners hear only of changes, and before the bar itself changes. isVisibleTo the parent
    // gives the bar's own state; isVisible would also be false whenever an ancestor is hidden, and
    // the event would then repeat.
    if (bar->isVisibleTo(bar->parentWidget()) != placement.show) {
      Evt_OnSubTeaToolBarSwithShow shown;
      shown.show = placement.show;
      FireEvent(shown);
    }
    bar->setHidden(!placement.show);
  } else {
    // Without a bar there is no earlier state to compare with, so each recompute that wants it
    // shown fires the event, and hiding is not announced.
    if (placement.show) {
      Evt_OnSubTeaToolBarSwithShow shown;
      shown.show = true;
      FireEvent(shown);
    }
    ZUZ_CHECK_AS(RequireCheck, false, "GetHostControl()");
  }
  PlaceWhiteboardTools(placement);
}

void CUISubTeacherToolBarController::PlaceWhiteboardTools(const Placement& placement) {
  if (!ZUZ_CHECK_POINTER(m_ptrWBoardControls)) return;
  if (placement.floating) {
    // Created the first time it is needed, then only hidden and shown again.
    if (!m_ptrWBoardControlsFloatWin) CreateFloatWindow();
    if (!m_ptrWBoardControlsFloatWin) return;
    Zuz::UIUtil::MoveFrameTo(m_ptrWBoardControls, m_ptrWBoardControlsFloatWin, true);
    m_ptrWBoardControls->show();
    m_ptrWBoardControlsFloatWin->show();
    // At 500 ms this runs after the 100 ms docking step of a new window, so it works on the
    // position chosen there. The pointer is tested again because the host may be gone by then.
    Zuz::PostOnMainRunner(this, kBackOnScreenDelay, [this] {
      if (m_ptrWBoardControlsFloatWin) m_ptrWBoardControlsFloatWin->EnsureWinPosInScreenArea(false);
    });
    return;
  }
  // The control can have left the bar only if this window exists. It is moved back before the
  // window is hidden, or it would vanish with it.
  if (m_ptrWBoardControlsFloatWin) {
    Zuz::UIUtil::MoveFrameTo(m_ptrWBoardControls, GetHostControl(), false);
    m_ptrWBoardControlsFloatWin->hide();
  }
  if (placement.tools) {
    // Recomputes repeat this call for the same widget. Qt takes a widget out of its old layout
    // before adding it, so entries do not pile up.
    AddRightExtraTools(m_ptrWBoardControls, true);
    m_ptrWBoardControls->show();
  } else {
    // The control may stay in the layout, since a hidden widget takes up no room there.
    m_ptrWBoardControls->hide();
  }
}

void CUISubTeacherToolBarController::CreateFloatWindow() {
  auto* window = new CZuzRootWindowWidget;
  m_ptrWBoardControlsFloatWin = window;
  window->setObjectName("WBoardControlsFloatWinInScreenShare");
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_SmallTitle);
  window->setMinimumSize(g_FloatWboardBtnsToolWinMinSize);
  window->setMaximumSize(g_FloatWboardBtnsToolWinMaxSize);
  window->SetHideOnClose(true);
  window->SetRefuseClose(true);
  window->HideMaxButton(true);
  if (auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
      ZUZ_CHECK_AS(RequireCheck, toolbar, "pToolCt")) {
    QWidget* tools = nullptr;
    toolbar->GetButtonByName("screenWboardTools", &tools);
    // If the button was not found, tools is still null, the cast gives null and the window is
    // simply not synchronised with it.
    if (auto* box = qobject_cast<QAbstractButton*>(tools)) Zuz::UIUtil::AutoSync::SyncWith(box, window);
  }
  window->setWindowTitle("画板工具");
  // Keeps the window from taking the focus away from whatever the teacher is working in.
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  // Replaces all flags at once and would hide a window already on screen, so it has to come before
  // show().
  window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::Tool);
  // On macOS, tool windows otherwise disappear while the application is inactive.
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) window->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
  window->setGeometry(QRect(QPoint(0, 0), g_FloatWboardBtnsToolWinSize));
  if (QAbstractButton* minimise = window->minButton()) {
    QObject::connect(minimise, &QAbstractButton::clicked, this, [this] {
      Zuz::PostOnMainRunner(this, kMinimiseDelay, [this] {
        if (!m_ptrWBoardControlsFloatWin) return;
        // A tool window normally has no taskbar entry to restore it from, so it becomes an
        // ordinary window before being minimised. Changing the flag hides it, hence the showNormal
        // before showMinimized.
        m_ptrWBoardControlsFloatWin->setWindowFlag(Qt::Tool, false);
        m_ptrWBoardControlsFloatWin->hide();
        m_ptrWBoardControlsFloatWin->showNormal();
        m_ptrWBoardControlsFloatWin->showMinimized();
      });
    });
  }
  window->show();
  // Comes after show(), when the native window exists.
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, window);
  Zuz::PostOnMainRunner(this, kDockDelay, [this] {
    auto* classroomWindow = TryFindController<IUIClassRoomWindowController>();
    if (m_ptrWBoardControlsFloatWin && classroomWindow)
      m_ptrWBoardControlsFloatWin->SetRootWinCanStickToWin(classroomWindow->GetWindow(),
                                                           CZuzRootWindowWidget::StickToWin_Snap);
    // Runs even if snapping could not be set up, and does its own checks for both windows.
    SyncFloatWinToMainWin();
  });
}

void CUISubTeacherToolBarController::SyncFloatWinToMainWin() {
  if (!ZUZ_CHECK_POINTER(m_ptrWBoardControlsFloatWin)) return;
  Zuz::UIUtil::SetNativeWindowTopMost(m_ptrWBoardControlsFloatWin, true);
  auto* window = TryFindController<IUIClassRoomWindowController>();
  QWidget* main = window ? window->GetWindow() : nullptr;
  if (!main) return;
  // With the main window at (300, 200) and a height of 65, the tools go to x = 300 - 5 = 295 and y
  // = 200 - 65 - 2 = 133. For a main window at y = 10 the result is -57, above the screen's top
  // edge.
  m_ptrWBoardControlsFloatWin->move(main->x() - kLeftOfMainWindow,
                                    main->y() - m_ptrWBoardControlsFloatWin->height() - kAboveMainWindow);
}

void CUISubTeacherToolBarController::KeepFloatWindowOnTop() {
  // Without the visibility test, the show() below would reopen a window that had been hidden.
  if (!m_ptrWBoardControlsFloatWin || !m_ptrWBoardControlsFloatWin->isVisible() || !m_ptrWBoardControls) return;
  if (m_ptrWBoardControlsFloatWin->isActiveWindow() || m_ptrWBoardControls->GetCurElementID() == kPointerTool) return;
  m_ptrWBoardControlsFloatWin->show();
  m_ptrWBoardControlsFloatWin->raise();
}

void CUISubTeacherToolBarController::OnQualityBtnClicked() {
  if (!ZUZ_CHECK_POINTER(m_pSelVideoQuilityComboBox)) return;
  auto* quality = TryFindController<IVideoQualityCoreController>();
  if (!ZUZ_CHECK_POINTER(quality)) return;
  QStringList options;
  int current = 0;
  quality->GetCurrentTabQualityOption(options, current);
  // An empty answer leaves the previous list in place.
  if (!ZUZ_CHECK_AS(AssertCheck, !options.empty(), "!qualitys.empty()")) return;
  // clear, addItem and setCurrentIndex can each emit currentIndexChanged, which would reach
  // OnQualityChosen and switch the quality without a choice by the user.
  const QSignalBlocker quiet(m_pSelVideoQuilityComboBox);
  m_pSelVideoQuilityComboBox->clear();
  // The label is what the user sees; the whole option is stored as item data, and OnQualityChosen
  // reads it back from there.
  for (const QString& option : options) m_pSelVideoQuilityComboBox->addItem(QualityLabel(option), option);
  m_pSelVideoQuilityComboBox->setCurrentIndex(current);
}

void CUISubTeacherToolBarController::OnQualityChosen(int index) {
  if (!ZUZ_CHECK_POINTER(m_pSelVideoQuilityComboBox)) return;
  const QString option = m_pSelVideoQuilityComboBox->itemData(index, Qt::UserRole).toString();
  if (auto* quality = TryFindController<IVideoQualityCoreController>()) quality->SwitchQuality(option);
  Zuz::DataReport::CReport report("SetRole");
  report.Str(1, option);
  report.Submit(this);
}

void CUISubTeacherToolBarController::OnVideoQualityChange(const QString& option) {
  if (!ZUZ_CHECK_POINTER(m_pSelVideoQuilityComboBox)) return;
  // Matches by label. If the list holds no such label, the selection stays as it is.
  m_pSelVideoQuilityComboBox->setCurrentText(QualityLabel(option));
}
