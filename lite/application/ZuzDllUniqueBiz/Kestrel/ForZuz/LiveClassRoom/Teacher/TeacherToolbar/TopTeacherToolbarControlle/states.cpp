/*
 * Wires the toolbar up at its first show and then keeps its buttons in step with the class, the
 * camera and the shared picture. OnHostFrameWillFirstShow registers the listeners, finds the
 * widgets, builds the folder popups and finally picks the show mode, in that order because each
 * step uses the earlier ones. Entering the video room creates the tools, after which class events
 * only refresh which are enabled. A long pause of the shared picture runs through two delayed
 * steps, a reminder and then the end of the class, tied to one pause by a token stored on the
 * button.
 */
#include <QAbstractButton>
#include <QCoreApplication>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/TeacherToolbar/TopTeacherToolbarControlle/top_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/marketing_tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/window_title.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

namespace {

using namespace std::chrono_literals;
using Room = IVideoRoomCoreController;

constexpr auto kFirstShowLock = 3000ms;
constexpr auto kPauseReminder = 10min;
// Counted from the reminder, so an untouched pause ends the class about 20 minutes after it began.
constexpr auto kPauseClassEnd = 10min;
constexpr int kBoxLifeMs = 1800000;
// Inclusive: 199 members are within the limit, 200 are not.
constexpr int kRollCallMemberLimit = 199;
// This and kCameraPip are compared with the previewBizType of the camera event, cast to int, and
// must match that enum.
constexpr int kScreenHeadPicture = 2;
constexpr int kCameraPip = 3;
constexpr char kPauseToken[] = "currentPostSesiton";

// Free functions have no tr(), so the class name is given as the context. It has to equal the
// context in the translation files or the text stays untranslated.
QString Tr(const char* text) { return QCoreApplication::translate("CUITopTeacherToolbarControlle", text); }

// A server switch is off when its text holds a "1" anywhere.
bool SwitchedOff(const char* pair) {
  // Starts empty, so a pair without a value counts as not switched off.
  QString value;
  Zuz::CSC::GetCommonPairValue(pair, value);
  return value.contains('1');
}

}  // namespace

void CUITopTeacherToolbarControlle::OnHostFrameWillFirstShow(QWidget*) {
  // The container is found further down, so a non-null pointer means this has run and stops the
  // listeners from being registered twice.
  if (m_ptrToolBarContainer) return;
  Listen<Room::Evt_AVStateChange>([this] {
    // Posted rather than called, so the buttons are refreshed after the current event has been
    // handled.
    Zuz::PostOnMainRunner(this, 0ms, [this] {
      UpdateButtonsShowState();
      UpdateToolsLayout();
    });
  });
  Listen<Room::Evt_ClassVideoRoomEnterResult>([this](const Room::Evt_ClassVideoRoomEnterResult& result) {
    if (result.code != 0) return;
    // The tools must exist before the three updates, since the enabling step skips names that have
    // no tool yet.
    ToolsNeedPrepare();
    InitTools();
    UpdateButtonsShowState();
    UpdateToolsLayout();
    UpdateBtnsEnableState();
    // The balloon about the marketing tools points at the first of them, the shopping cart.
    QWidget* marketing = nullptr;
    // Checked first because the cart is not in every toolbar; the pointer then stays null.
    if (GetToolItemByNameQuietly("shoppingcart")) GetButtonByName("shoppingcart", &marketing);
    Zuz::MarketingTips::ShowAt(*this, marketing);
  });
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this] { UpdateBtnsEnableState(); });
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { UpdateBtnsEnableState(); });
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { UpdateBtnsEnableState(); });
  Listen<IUIClassRoomWindowController::Evt_SwithMiniWnd>(
      [this](const IUIClassRoomWindowController::Evt_SwithMiniWnd& e) {
        if (e.bMini) return SetToolBarShowMode(TS_FloatingWndForScreenShare);
        // Leaving the mini window goes back to the stored choice, not to whatever mode was active
        // before it.
        SetToolBarShowModeToConfig();
      });
  Listen<IUIWindowTitleController::Evt_RequestTeacherTopToolBarDropDown>(
      [this](const IUIWindowTitleController::Evt_RequestTeacherTopToolBarDropDown& e) {
        // Changes the mode only; the stored choice is not written here.
        SetToolBarShowMode(e.bDropDown ? TS_DockedInTopArea : TS_ShowWhenHoverInTitleArea_HideWhenLeave);
      });
  Listen<Room::Evt_CameraOrPIPOpenStateChange>([this](const Room::Evt_CameraOrPIPOpenStateChange& e) {
    OnCameraOrPipStateChange(e.open, e.pip, e.preview, static_cast<int>(e.previewBizType));
  });

  GetElementByNameFromHost("ClassRoomToolsMiddleAreaParent", m_ptrToolBarContainer);
  GetElementByNameFromHost("ClassRoomToolsRightAreaParent", m_ptrRightExtraToolsContainer);
  GetElementByNameFromHost("ClassRoomTabButtons", m_ptrClassRoomTabButtons);
  GetElementByNameFromHost("ExitScreenShareBtn", m_ptrExitScreenShareBtn);
  GetElementByNameFromHost("PauseAllShareBtn", m_ptrPauseAllShareBtn);
  // The pause button is left out on purpose of this condition: it is checked separately below, and
  // the toolbar works without it.
  if (!ZUZ_CHECK_AS(
          RequireCheck,
          m_ptrToolBarContainer && m_ptrRightExtraToolsContainer && m_ptrClassRoomTabButtons && m_ptrExitScreenShareBtn,
          "m_ptrToolBarContainer && m_ptrRightExtraToolsContainer && m_ptrClassRoomTabButtons && "
          "m_ptrExitScreenShareBtn"))
    return;

  m_ptrExitScreenShareBtn->hide();
  ZUZ_CHECK_AS(
      FaultCheck,
      QObject::connect(m_ptrExitScreenShareBtn, &QAbstractButton::clicked, this, [this] { ExitCurrentShare(); }),
      "connection");
  if (ZUZ_CHECK_POINTER(m_ptrPauseAllShareBtn)) {
    // A fixed size of zero keeps the button out of sight even if it is shown later; hiding alone
    // would not.
    if (SwitchedOff("DisablePauseAllShareBtn")) m_ptrPauseAllShareBtn->setFixedSize(0, 0);
    m_ptrPauseAllShareBtn->hide();
    QObject::connect(m_ptrPauseAllShareBtn, &QAbstractButton::toggled, this,
                     [this](bool paused) { OnPauseAllShareToggled(paused); });
  }
  Listen<Room::Evt_HoldAllShareVideoFrameStateChange>([this](const Room::Evt_HoldAllShareVideoFrameStateChange& e) {
    if (!ZUZ_CHECK_AS(RequireCheck, m_ptrPauseAllShareBtn, "m_ptrPauseAllShareBtn")) return;
    const bool held = e.cameraHeld || e.shareHeld;
    // The event reports a state that already holds. Without the blocker, setChecked would emit
    // toggled and OnPauseAllShareToggled would send the hold request again; for the same reason
    // the text has to be set here.
    const QSignalBlocker quiet(m_ptrPauseAllShareBtn);
    if (m_ptrPauseAllShareBtn->isChecked() == held) return;
    m_ptrPauseAllShareBtn->setChecked(held);
    m_ptrPauseAllShareBtn->setText(held ? Tr("恢复画面") : Tr("暂停画面"));
  });

  BuildFolderWindows();
  if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) {
    // The toolbar ignores clicks for the first three seconds. The delayed step asks for the host
    // again, as it may be gone by then.
    host->setEnabled(false);
    Zuz::PostOnMainRunner(this, kFirstShowLock, [this] {
      if (QWidget* bar = GetHostControl()) bar->setEnabled(true);
    });
  }
  // Comes last because the mode change uses the buttons found above.
  SetToolBarShowModeToConfig();
}

void CUITopTeacherToolbarControlle::OnPauseAllShareToggled(bool paused) {
  if (ZUZ_CHECK_POINTER(m_ptrPauseAllShareBtn))
    m_ptrPauseAllShareBtn->setText(paused ? Tr("恢复画面") : Tr("暂停画面"));
  auto* video = TryFindController<Room>();
  CAVSdkOperator* av = video ? video->GetSDKOperatorNN() : nullptr;
  if (ZUZ_CHECK_AS(SafePointerCheck, av, "pVideo")) av->HoldAllShareVideoFrame(paused, true);
  if (!m_ptrPauseAllShareBtn) return;
  if (paused && !SwitchedOff("DisableTipsPaushShareTimeout")) {
    // The start time in seconds identifies this pause. If one begins at second 1000 and another at
    // 1300, the reminder due at 1600 finds 1300 on the button and does nothing, while the one due
    // at 1900 goes ahead.
    const auto token = static_cast<unsigned>(platform::task::WallNowMs() / 1000);
    m_ptrPauseAllShareBtn->setProperty(kPauseToken, token);
    Zuz::PostOnMainRunner(this, kPauseReminder, [this, token] { RemindOfLongPause(token); });
    return;
  }
  // Reached on resuming, or when the reminder is switched off. Zero matches no pause token, so
  // steps still pending lapse.
  m_ptrPauseAllShareBtn->setProperty(kPauseToken, 0u);
}

bool CUITopTeacherToolbarControlle::PauseStillRuns(unsigned token) const {
  // Resuming, hiding the button or starting a new pause each makes this false, which is how the
  // delayed steps are cancelled; they are not removed from the queue.
  return m_ptrPauseAllShareBtn && m_ptrPauseAllShareBtn->isChecked() && m_ptrPauseAllShareBtn->isVisible() &&
         m_ptrPauseAllShareBtn->property(kPauseToken).toUInt() == token;
}

void CUITopTeacherToolbarControlle::RemindOfLongPause(unsigned token) {
  if (!PauseStillRuns(token)) return;
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, Tr("画面暂停已经超过10分钟，稍后如果没有任何操作将自动退出分享并下课。"),
                               Tr("提示"), CZuzMsgBoxWidget::ZuzMsgBoxID(0x100000), {}, true, {}, {}, {}, 0,
                               kBoxLifeMs);
  // The countdown does not depend on the message box: closing it changes nothing, and only an end
  // to the pause stops the class from being ended.
  Zuz::PostOnMainRunner(this, kPauseClassEnd, [this, token] { EndClassAfterLongPause(token); });
}

void CUITopTeacherToolbarControlle::EndClassAfterLongPause(unsigned token) {
  if (!PauseStillRuns(token)) return;
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, classroom, "pClass")) classroom->ClassEnd();
}

// Safe to repeat: it works everything out from the current state, which is why each class event
// simply calls it again.
void CUITopTeacherToolbarControlle::UpdateBtnsEnableState() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, classroom, "pClass")) return;
  const auto enableIfThere = [this](const char* name, bool enable) {
    if (GetToolItemByNameQuietly(name)) SetButtonEnableStateByName(name, enable, {});
  };
  // These are enabled for everyone; handsUpv2 is looked at again below, so this loop has to run
  // first.
  for (const char* name : {"cameraPip", "screenHeadPic", "SoundEffect", "ClassBreakClock", "handsUpv2", "shoppingcart",
                           "activeatmosphere", "add_friend", "lottery", "enter_ticket"})
    enableIfThere(name, true);
  // Compares this user with the teacher of the class, so an assistant counts as not being the
  // teacher here.
  const bool teacher = classroom->GetTeacherUin() == Zuz::Core::GetSelfTinyID();
  for (const char* name : {"signIn", "handsUp", "answerSheet"}) enableIfThere(name, teacher);

  if (GetToolItemByNameQuietly("handsUpv2") && !Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    SetButtonEnableStateByName("handsUpv2", false, {});
    QWidget* button = nullptr;
    GetButtonByName("handsUpv2", &button);
    if (ZUZ_CHECK_AS(SafePointerCheck, button, "pHandsUpV2")) button->setToolTip(Tr("当前不支持点名"));
  } else if (GetToolItemByNameQuietly("handsUpv2")) {
    auto* handsUp = TryFindController<IHandsUpV2CoreController>();
    zuz_handup::RoomRollCallCfg rollCall;
    // With no status from the controller, or one without the roll call field, the member count
    // decides, just as it does for RollCall_SHOW.
    if (handsUp && handsUp->GetHandupV2ButtonStatus(rollCall) && rollCall.has_rollcall_show()) {
      QWidget* button = nullptr;
      if (rollCall.rollcall_show() == zuz_handup::RollCall_DISABLE) {
        GetButtonByName("handsUpv2", &button);
        if (button) button->setToolTip(QString::fromStdString(rollCall.rollcall_msg()));
      } else if (rollCall.rollcall_show() == zuz_handup::RollCall_SHOW) {
        SetHandsupV2ButtonStatusByMemberCount(teacher);
      }
    } else {
      SetHandsupV2ButtonStatusByMemberCount(teacher);
    }
  }
  enableIfThere("classing_tools", teacher);
}

void CUITopTeacherToolbarControlle::SetHandsupV2ButtonStatusByMemberCount(bool enable) {
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  // Within the limit the caller's wish is applied as it is, so a user who is not the teacher gets
  // the button disabled.
  if (members && members->GetTotalMemberCount() <= kRollCallMemberLimit)
    return SetButtonEnableStateByName("handsUpv2", enable, {});
  QWidget* button = nullptr;
  GetButtonByName("handsUpv2", &button);
  if (ZUZ_CHECK_AS(SafePointerCheck, button, "pHandsUpV2")) button->setToolTip(Tr("当前房间人数超过200人不允许举手"));
}

void CUITopTeacherToolbarControlle::OnCameraOrPipStateChange(bool open, bool pip, bool preview, int bizType) {
  if (!TryFindController<IUIClassRoomController>()) return;
  QWidget* pipButton = nullptr;
  // The pointers stay null for tools that are not in this toolbar, and qobject_cast of null gives
  // null, so the steps below skip them.
  if (GetToolItemByNameQuietly("cameraPip")) GetButtonByName("cameraPip", &pipButton);
  if (pip || (preview && bizType == kCameraPip)) {
    if (auto* button = qobject_cast<QAbstractButton*>(pipButton)) button->setChecked(open);
    SetRedPointStateAtButton("cameraPip", open, false);
  } else if (pipButton) {
    // Blocks the button while another kind of preview is open. Opening a screen head preview (type
    // 2) disables it, and closing that preview enables it again.
    pipButton->setEnabled(!(preview && open));
  }
  QWidget* headButton = nullptr;
  if (GetToolItemByNameQuietly("screenHeadPic")) GetButtonByName("screenHeadPic", &headButton);
  // The reverse lock: a camera or picture-in-picture that is really open, not just previewed,
  // disables the screen head button until it closes.
  if (!preview && bizType != kScreenHeadPicture && headButton) headButton->setEnabled(!open);
  if (bizType == kScreenHeadPicture) {
    if (auto* button = qobject_cast<QAbstractButton*>(headButton)) button->setChecked(open);
    SetRedPointStateAtButton("screenHeadPic", open, false);
    // The head picture and the camera picture do not carry the mark together, so it is cleared on
    // the other button whether this one opened or closed.
    SetRedPointStateAtButton("cameraPip", false, false);
  }
}
