/*
 * Runs the floating window that shows the users on stage in a live class, one item per user in
 * m_mapHandsListItems, keyed by decimal user ID on the teacher's side and by MD5 on the others'.
 * State pushes enter at OnHandsUpStateChange, which adds, refreshes or removes items; a picture or
 * sound that comes before its user is parked in a waiting map under the same key until
 * AddHandsupWhenHasVideoOrAudioOrInvite picks it up. Adding and removing both go through
 * UpdateSelfWinSizeAndShowState, which sizes, shows or hides the window. Teacher actions are
 * asynchronous requests to the core controller, and their callbacks finish or undo the change in
 * the window. Delayed watches on the teacher's side look for users whose stream never came.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/UI/video_list_window_controller.h"

#include <json/json.h>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/common_quality_report.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "platform/task/clock.h"

namespace {

using namespace std::chrono_literals;
using namespace zuz_handup;
using HandsUp = IHandsUpV2CoreController;
using Room = IVideoRoomCoreController;

// A shorter key counts as no key. The user ID 0 turns into "0", one character long, and is refused
// by this limit as well.
constexpr int kShortestKey = 2;
constexpr int kMd5KeyLength = 32;
constexpr QSize kTitleButton{30, 30};
constexpr int kSummaryRefreshMs = 1200;
constexpr int kRightsUpdateDelayMs = 100;
constexpr int kResizeDelayMs = 200;
constexpr int kCollapsedHeight = 75;
// Widths are rounded down to a multiple of this, so dragging the border changes the item size in
// steps rather than at each pixel.
constexpr int kWidthStep = 6;
constexpr int kWidestWindow = 645;
constexpr int kNarrowestWindow = 155;
constexpr int kItemInset = 5;
constexpr int kListFrame = 41;
constexpr int kScreenHeightWithoutScreen = 1080;
constexpr quint64 kRecentModeSwitchMs = 1500;
constexpr auto kSpeakingWatch = 15000ms;
// Lower than the 15000 ms watch, so a timer that fires a little early still passes. If the tick
// was restarted 3000 ms into the watch, only 12000 ms have gone by when it fires, and the check
// fails as it should.
constexpr quint64 kSpeakingWithoutStreamMs = 13001;
constexpr auto kInvitedWatch = 70000ms;
// Same scheme as above, with about two seconds of slack under the 70000 ms watch.
constexpr quint64 kInvitedWithoutStreamMs = 68001;
// Progress must be above this for a user to count as speaking. A silent microphone is shown as
// exactly 10 and stays out of the summary, while peek level 1 gives 12 and gets in.
constexpr int kQuietLevel = 10;
constexpr unsigned kFinishBoxCountDownMs = 1800000;

// Milliseconds on the time of platform::task, which a test clock moves.
quint64 Tick() { return static_cast<quint64>(platform::task::NowMs()); }

// An empty indentation makes the JSON writer put everything on one line.
QString CompactJson(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return QString::fromStdString(Json::writeString(writer, value));
}

void ReportLivePlay(const CCoreControllerBase* controller, const QString& key, int cost, bool success,
                    const QString& user) {
  Json::Value data;
  data["optusers"] = user.toStdString();
  Zuz::CommonQualityReport::EventDataItem item;
  item.stageName = key;
  item.stageCost = cost;
  item.success = success;
  item.cache = CompactJson(data);
  Zuz::CommonQualityReport::DoCommonReportLivePlay(controller, item, 1, Zuz::StreamType{});
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIHandsUpV2VideoListWinController, IUIHandsUpV2VideoListWinController);

void CUIHandsUpV2VideoListWinController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "root window")) return;
  root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle, 0);
  if (ZUZ_CHECK_AS(AssertCheck, root->iconLabel(), "m_iconLable")) root->iconLabel()->hide();
  if (ZUZ_CHECK_AS(AssertCheck, root->titleLabel(), "m_titleLabel")) root->titleLabel()->hide();
  root->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(root, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this,
                   [this](bool* cancel) { OnBeforeClose(cancel); });

  m_MuteAllMicBtn = new QToolButton(GetHostControl());
  m_MuteAllMicBtn->setObjectName("MicButton");
  m_MuteAllMicBtn->setFixedSize(kTitleButton);
  m_MuteAllMicBtn->setCheckable(true);
  // Set before toggled is connected, which is why the matching tooltip is set by hand on the next
  // line. Checked stands for "a click will mute everybody".
  m_MuteAllMicBtn->setChecked(true);
  m_MuteAllMicBtn->setToolTip("全体静音");
  if (ZUZ_CHECK_AS(AssertCheck, root->titleLeftLayout(), "left title buttons"))
    root->titleLeftLayout()->addWidget(m_MuteAllMicBtn);
  // toggled also fires when code calls setChecked, so the tooltip follows the state however it
  // changes.
  ZUZ_CHECK_AS(AssertCheck,
               QObject::connect(m_MuteAllMicBtn, &QToolButton::toggled, this,
                                [this](bool checked) {
                                  if (m_MuteAllMicBtn)
                                    m_MuteAllMicBtn->setToolTip(checked ? "全体静音" : "取消全体静音");
                                }),
               "mute-all toggled");
  // clicked fires for the user's click but not for setChecked. Sending the request from here lets
  // UpdateAllMuteBtnState and the failure paths set the button without starting another request.
  ZUZ_CHECK_AS(AssertCheck,
               QObject::connect(m_MuteAllMicBtn, &QToolButton::clicked, this, [this] { OnTeaClickMuteAllMicBtn(); }),
               "mute-all clicked");

  GetElementByNameFromHost("SpeakerSummaryText", m_SpeakerSummaryText);

  m_BigModeOrSmallModeBtn = new QToolButton(GetHostControl());
  m_BigModeOrSmallModeBtn->setObjectName("BigModeOrSmallModeBtn");
  m_BigModeOrSmallModeBtn->setFixedSize(kTitleButton);
  m_BigModeOrSmallModeBtn->setCheckable(true);
  m_BigModeOrSmallModeBtn->setProperty("NoPushBackgroundWhenHover", true);
  m_BigModeOrSmallModeBtn->setToolTip("隐藏视频区");
  if (ZUZ_CHECK_AS(AssertCheck, root->titleRightLayout(), "right title buttons"))
    root->titleRightLayout()->addWidget(m_BigModeOrSmallModeBtn);
  QObject::connect(m_BigModeOrSmallModeBtn, &QToolButton::clicked, this, [this] { OnModeSwitch(); });

  Listen(&CUIHandsUpV2VideoListWinController::OnHandsUpStateChange);
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& push) {
    // A class that has not begun, or has ended, has nobody on stage.
    if (!push.bClassBegin && ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "host")) GetHostControl()->hide();
    // Whoever holds the class may have changed.
    BaseLib::Base::PostDelayInMainThread(this, kRightsUpdateDelayMs,
                                         [this] { UpdateTeacherRightButtonsVisiability(); });
  });
  Listen(&CUIHandsUpV2VideoListWinController::OnAVStateChange);
  Listen(&CUIHandsUpV2VideoListWinController::OnStreamTimeStampChange);
  BaseLib::Base::SetTimerWithoutErase(this, kSummaryRefreshMs, [this] { UpdateSpeakingSummaryText(); });
  m_hostFilter.InstallEventFilter(GetHostControl(), [this](QObject*, QEvent* event) { return FilterHostEvent(event); });

  UpdateTeacherRightButtonsVisiability();
  Listen<Room::Evt_AudioRemortMicPeekLevel>([this](const Room::Evt_AudioRemortMicPeekLevel& event) {
    // Level 0 shows as 10, and every level from 45 up as full.
    UpdateRemortMicPeekLevel(event.uid, std::min(2 * event.level, 90) + 10);
  });
}

// Places the window each time it is shown and gathers bursts of resize events into one layout
// pass. Because an empty list hides the window, the next user on stage brings it back to this
// start position, even if it had been dragged elsewhere.
bool CUIHandsUpV2VideoListWinController::FilterHostEvent(QEvent* event) {
  QWidget* host = GetHostControl();
  if (!host) return false;
  if (event->type() == QEvent::Show) {
    QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    if (ZUZ_CHECK_AS(AssertCheck, screen, "screen")) host->move(screen->availableGeometry().topLeft() + QPoint(50, 80));
  } else if (event->type() == QEvent::Resize && !m_bResizeUpdatePending) {
    // Stays set until the delayed update has finished. Resize events that arrive in between, such
    // as those the update causes itself while it runs, do not queue another pass.
    m_bResizeUpdatePending = true;
    BaseLib::Base::PostDelayInMainThread(this, kResizeDelayMs, [this] {
      UpdateSelfWinSizeAndShowState();
      m_bResizeUpdatePending = false;
    });
  }
  return false;
}

// False as long as the classroom controller can't be found, so the user is then treated as one
// without teacher rights. GetSelfIsTeacher answers the same way, but compares IDs instead of
// asking the controller for the right.
bool CUIHandsUpV2VideoListWinController::IsSelfHaveTeacherRight() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  return classroom && classroom->IsSelfTeacher();
}

bool CUIHandsUpV2VideoListWinController::GetSelfIsTeacher() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  return classroom && classroom->GetTeacherUin() == Zuz::Core::GetSelfTinyID();
}

// Tries both key forms, since the list may be keyed by ID or by MD5.
bool CUIHandsUpV2VideoListWinController::IsOwnKey(const QString& key) {
  const quint64 self = Zuz::Core::GetSelfTinyID();
  return key == QString::number(self) || key == ZuzHandupV2::getUinMd5(self);
}

// Gives the form of key that the teacher's or another user's list is looked up with. The checks
// don't stop the method: an ID of 0 still returns "0" and a missing MD5 an empty string, so
// callers must cope with a key that matches nobody.
QString CUIHandsUpV2VideoListWinController::KeyOf(const CZuzUID& user) {
  if (GetSelfIsTeacher()) {
    const quint64 uin = user.GetUid(true);
    ZUZ_CHECK_AS(AssertCheck, uin != 0, "user id");
    return QString::number(uin);
  }
  const QString md5 = QString::fromStdString(user.GetUidMd5());
  ZUZ_CHECK_AS(AssertCheck, !md5.isEmpty(), "user MD5");
  return md5;
}

// Muting everybody and closing the window are offered to users with teacher rights, while the
// button that collapses the window stays visible for everyone.
void CUIHandsUpV2VideoListWinController::UpdateTeacherRightButtonsVisiability() {
  const bool right = IsSelfHaveTeacherRight();
  if (ZUZ_CHECK_AS(AssertCheck, m_MuteAllMicBtn, "m_MuteAllMicBtn")) m_MuteAllMicBtn->setVisible(right);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (ZUZ_CHECK_AS(AssertCheck, root && root->closeButton(), "m_closeButton")) root->closeButton()->setVisible(right);
  if (!ZUZ_CHECK_AS(AssertCheck, m_BigModeOrSmallModeBtn, "m_BigModeOrSmallModeBtn")) return;
  if (right) m_BigModeOrSmallModeBtn->setContentsMargins(0, 5, 40, 0);
  m_BigModeOrSmallModeBtn->show();
}

// Leaves details untouched when the user is not listed, so check the result before using it.
bool CUIHandsUpV2VideoListWinController::GetHandDetailInViewByUin(const QString& key, Details& details) {
  const auto item = m_mapHandsListItems.find(key);
  if (item == m_mapHandsListItems.end()) return false;
  details = item->second.m_details;
  return true;
}

// Adds to the set without clearing it first; what the caller had in it stays.
void CUIHandsUpV2VideoListWinController::GetUinSetInHandupViewList(std::set<QString>& keys) {
  for (const auto& [key, item] : m_mapHandsListItems) keys.insert(key);
}

// Creates or completes the item of one user. It is called for an invitation, for a user who starts
// speaking, and again when a picture or sound arrives, so each step must cope with an item that is
// already partly filled. videoOn and audioOn say which streams this call may touch; with a flag
// off, that stream's parked entry is not looked up.
void CUIHandsUpV2VideoListWinController::AddHandsupWhenHasVideoOrAudioOrInvite(const QString& given,
                                                                               const Details& details, QWidget* render,
                                                                               bool hasAudio, bool videoOn,
                                                                               bool audioOn) {
  if (!ZUZ_CHECK_AS(RequireCheck, TryFindController<IUIClassRoomController>(), "IUIClassRoomController")) return;
  const bool right = IsSelfHaveTeacherRight();
  const QString key = right ? given : QString::fromStdString(CZuzUID(given.toStdString()).GetUidMd5());
  // Must come before the map is indexed below, which would create an entry. A picture for somebody
  // unknown would otherwise leave a nameless item that counts as a user and keeps the window open.
  if (render && !m_mapHandsListItems.contains(key) && details.uin.size() < kShortestKey) {
    ZUZ_CHECK_AS(FaultCheck, false, "render for a user without details");
    return;
  }
  if (!ZUZ_CHECK_AS(FaultCheck, key.size() >= kShortestKey, "user key")) return;

  Item& item = m_mapHandsListItems[key];
  // Calls without a usable ID in details keep what the item already knows.
  if (details.uin.size() >= kShortestKey) {
    item.m_details = details;
    // A new item gets its button below, in the invitation's text form.
    if (right && item.m_ptrHandsDownBtn) SetHandsDownBtnUIWithPng(item);
  }
  if (!item.m_ptrRoot) InitHandupItemWin(item, key);
  if (!ZUZ_CHECK_AS(RequireCheck, item.m_ptrRoot, "VideoItemRoot")) return;

  bool heard = hasAudio;
  bool audioKnown = true;
  if (audioOn && !heard) {
    // No entry means that nothing has been heard of this user's sound yet, which differs from a
    // parked false. In both cases m_bHasAudio keeps its value; it is set here but not cleared.
    const auto waiting = m_mapWaitingAudio.find(key);
    if (waiting != m_mapWaitingAudio.end()) {
      ZUZ_INFO("[HandsUpV2List]  render from map uid:{}", key);
      heard = waiting->second;
    } else {
      audioKnown = false;
    }
  }
  if (audioOn && audioKnown && heard) {
    item.m_bHasAudio = true;
    ShowOperatorUIItems(item);
    ZUZ_INFO("[HandsUpV2List] 2 have audio Item uid:{}", key);
  }

  if (!render && videoOn) {
    // A picture that came before the user was listed waits here, put there by ShowCameraView. The
    // entry is not taken out, so a user who leaves the list and returns can find it again.
    if (const auto waiting = m_mapWaitingRenders.find(key); waiting != m_mapWaitingRenders.end()) {
      ZUZ_INFO("[HandsUpV2List]  render from map uid:{}", key);
      render = waiting->second;
    }
  }
  if (videoOn && render && ZUZ_CHECK_AS(SafePointerCheck, item.m_ptrVideoRenderParent, "VideoRenderParent")) {
    item.m_bHasRender = true;
    render->setMinimumSize(10, 10);
    Zuz::UIUtil::MoveFrameTo(render, item.m_ptrVideoRenderParent, true);
    render->show();
    ShowOperatorUIItems(item);
    ZUZ_INFO("[HandsUpV2List] 3 have render Item uid:{}", key);
  }

  // The camera must be open and a picture present for the video area to stay; if either is
  // missing, the head image takes its place.
  if (!item.m_details.cameraOpen || !item.m_bHasRender) {
    if (item.m_ptrVideoRenderParent) item.m_ptrVideoRenderParent->hide();
    if (!ZUZ_CHECK_AS(RequireCheck, item.m_ptrItemCtrlRoot, "ZuzVideoHandsupListViewItem")) return;
    if (ZUZ_CHECK_AS(SafePointerCheck, item.m_ptrHeadBackgroundImageCtrl_UrlRoundView, "head view"))
      item.m_ptrHeadBackgroundImageCtrl_UrlRoundView->PutUrl(this, item.m_details.headUrl);
  }
  item.UpdateShowCameraViewByHandupExtState(item.m_bHasRender);

  // Reached when neither picture nor sound is there, which is the normal case for a fresh
  // invitation. The test for an existing label stops a repeated push from stacking a second one on
  // top.
  if (!render && !heard && !item.m_ptrInviteText) {
    auto* invite = new QLabel(item.m_ptrRoot);
    invite->setObjectName("HandsupInviteText");
    invite->setTextFormat(Qt::PlainText);
    invite->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The user's own item says that video or voice is in progress, the others' that they are being
    // invited. Video or voice is chosen by whether the camera is open.
    if (IsOwnKey(key)) {
      invite->setText(details.cameraOpen ? "[我] 正在视频…" : "[我] 正在语音…");
    } else {
      invite->setText(details.cameraOpen ? "正在邀请视频…" : "正在邀请语音…");
    }
    Zuz::UIUtil::Layout::SetDockToTarget(invite, item.m_ptrRoot, Zuz::UIUtil::Layout::DockBottomCenter, {0, 0, 0, 20});
    invite->raise();
    invite->show();
    item.m_ptrInviteText = invite;
    if (item.m_ptrHeadBackgroundImageCtrl && item.m_ptrHeadBackgroundImageCtrl_UrlRoundView)
      item.m_ptrHeadBackgroundImageCtrl_UrlRoundView->PutUrl(this, details.headUrl);
    item.SetName(details.nickName);
    ZUZ_INFO("[HandsUpV2List] 1 invite Item uid:{}", key);
    if (GetSelfIsTeacher()) {
      item.m_nInviteTick = Tick();
      // The item is captured by value because its map entry may be erased within the 70 seconds,
      // and a reference would then dangle. The copy keeps the details as they were at the
      // invitation, but its label pointer still leads to the shared label, so hiding that label is
      // seen through the copy.
      Zuz::PostOnMainRunner(this, kInvitedWatch, [this, key, copy = item] { CheckInvitedWithoutStream(key, copy); });
    }
  }

  UpdateSelfWinSizeAndShowState();
  const auto listed = m_mapHandsListItems.find(key);
  if (!ZUZ_CHECK_AS(AssertCheck, listed != m_mapHandsListItems.end(), "listed user")) return;
  // The mute state is set before the button is refreshed, because UpdateAllMuteBtnState reads the
  // items to choose its own state.
  listed->second.SetMuteState(!details.micOpen);
  UpdateAllMuteBtnState();
}

// Brings a listed item up to date with a new state. It returns false if the user is not listed or
// the item's control is missing, and true otherwise, also when the state led to the item being
// removed.
bool CUIHandsUpV2VideoListWinController::OnUpdateUserViewWhenStateChange(const Details& details, const QString& key) {
  const auto found = m_mapHandsListItems.find(key);
  if (!ZUZ_CHECK_AS(AssertCheck, found != m_mapHandsListItems.end(), "listed user")) return false;
  Item& item = found->second;
  // A reference into the item, not a copy. Everything that compares old with new must therefore
  // run before m_details is overwritten below; afterwards both sides would be equal and no change
  // would be found.
  const Details& shown = item.m_details;
  // The refresh is skipped when nothing has changed, the head image and name are known, and the
  // camera is off with a picture already attached. With the camera open it runs even for an
  // identical push.
  if (details.state == shown.state && details.micOpen == shown.micOpen && details.cameraOpen == shown.cameraOpen &&
      !shown.headUrl.isEmpty() && !shown.nickName.isEmpty() && item.m_bMicMuted == !details.micOpen &&
      !details.cameraOpen && item.m_bHasRender)
    return true;
  // Accepting an invitation restarts the tick, which also disarms the older invitation watch. If
  // the user accepts after 10 s, that watch fires at 70 s with only 60000 ms counted, below its
  // 68001 ms limit, and takes nobody off the stage.
  if (IsSelfHaveTeacherRight() && shown.state == UHS_WAITING && details.state == UHS_SPEAKING) {
    item.m_nInviteTick = Tick();
    Zuz::PostOnMainRunner(this, kSpeakingWatch, [this, key] { CheckSpeakingWithoutStream(key); });
  }
  if (details.state == UHS_USER_STATE_UNKONW || details.state == UHS_UNOPT || details.state == UHS_REFUSED) {
    ZUZ_INFO("视频举手 收到音视频状态变化，将{}从举手列表移除", key);
    // Erases the map entry, so item and shown are dangling from here on and the method has to
    // return at once.
    RemoveUserFromUIList(key, {});
    return true;
  }
  // True only when the head image was missing and has now arrived. A push that replaces one known
  // URL with another stores it, but does not load it here.
  const bool newHead = !details.headUrl.isEmpty() && shown.headUrl.isEmpty();
  const bool newName = !details.nickName.isEmpty() && shown.nickName.isEmpty();
  item.m_details = details;
  item.m_bMicMuted = !details.micOpen;
  if (newHead && (!item.m_details.cameraOpen || !item.m_bHasRender)) {
    if (!ZUZ_CHECK_AS(AssertCheck, item.m_ptrItemCtrlRoot, "ZuzVideoHandsupListViewItem")) return false;
    if (item.m_ptrHeadBackgroundImageCtrl_UrlRoundView)
      item.m_ptrHeadBackgroundImageCtrl_UrlRoundView->PutUrl(this, details.headUrl);
  }
  if (newName) item.SetName(details.nickName);
  item.UpdateShowCameraViewByHandupExtState(item.m_bHasRender);
  ShowOperatorUIItems(item);
  item.SetMuteState(item.m_bMicMuted);
  UpdateAllMuteBtnState();
  return true;
}

// The picture and the user's state can arrive in either order. If the picture is first, it is
// parked and attached once the user gets listed. If the user is first, it is attached right away,
// with audioOn false so that the sound is left alone.
void CUIHandsUpV2VideoListWinController::ShowCameraView(const CZuzUID& user, QWidget* render) {
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<IUIClassRoomController>(), "IUIClassRoomController")) return;
  const QString key = KeyOf(user);
  const auto item = m_mapHandsListItems.find(key);
  if (item == m_mapHandsListItems.end()) {
    m_mapWaitingRenders[key] = render;
    return;
  }
  AddHandsupWhenHasVideoOrAudioOrInvite(key, item->second.m_details, render, false, true, false);
}

// Takes the whole item off the list, not just its picture. A muted user is kept unless force is
// set. The unnamed flag has no effect.
void CUIHandsUpV2VideoListWinController::RemoveHandsupVideoRender(const QString& key, bool force, bool,
                                                                  const QString& toast) {
  const auto item = m_mapHandsListItems.find(key);
  if (item == m_mapHandsListItems.end()) return;
  if (item->second.m_bMicMuted && !force) return;
  ZUZ_INFO("视频举手 RemoveHandsupVideoRender，将{}从举手列表移除", key);
  RemoveUserFromUIList(key, toast);
}

// The user must be listed, so callers that are not sure check first. References into the map
// entry, such as an Item& held by the caller, are invalid after this returns.
void CUIHandsUpV2VideoListWinController::RemoveUserFromUIList(const QString& key, const QString& toast) {
  const auto found = m_mapHandsListItems.find(key);
  if (!ZUZ_CHECK_AS(AssertCheck, found != m_mapHandsListItems.end(), "listed user")) return;
  Item& item = found->second;
  // Cut before the item is torn down, so that a late click can't reach a handler for a user who is
  // no longer listed. The null receiver and slot drop all connections of this signal.
  if (item.m_ptrHandsDownBtn) QObject::disconnect(item.m_ptrHandsDownBtn, &QToolButton::clicked, nullptr, nullptr);
  if (item.m_ptrMuteMicBtn) QObject::disconnect(item.m_ptrMuteMicBtn, &QToolButton::clicked, nullptr, nullptr);
  item.RemoveItem();
  m_mapHandsListItems.erase(found);
  // Has to follow the erase, because the window is sized by the number of entries and hidden when
  // the last one is gone.
  UpdateSelfWinSizeAndShowState();
  if (!toast.isEmpty()) Zuz::UIUtil::ShowToast(toast, 0);
}

void CUIHandsUpV2VideoListWinController::UpdateRemortMicPeekLevel(const CZuzUID& user, int level) {
  const auto item = m_mapHandsListItems.find(GetSelfIsTeacher() ? QString::number(user.GetUid(true))
                                                                : QString::fromStdString(user.GetUidMd5()));
  // Levels may come in for users who are not on stage, so a miss is normal here and is not
  // reported.
  if (item == m_mapHandsListItems.end()) return;
  if (ZUZ_CHECK_AS(AssertCheck, item->second.m_ptrUserMicStateCtrl_Delegate, "mic delegate"))
    item->second.m_ptrUserMicStateCtrl_Delegate->SetCurrentProgress(static_cast<unsigned>(level));
}

// Returns the user's position in the list counted from 1, so the first item gives 1, or -1 when
// there is none. The lookup uses the decimal ID and so finds users just in a list that is keyed
// that way.
int CUIHandsUpV2VideoListWinController::TeaGetVideoIndexForListWindow(quint64 uin) {
  QPointer<QWidget> list;
  GetElementByNameFromHost("VideoParent", list);
  if (!ZUZ_CHECK_AS(AssertCheck, list, "VideoParent") || !ZUZ_CHECK_AS(AssertCheck, list->layout(), "list layout"))
    return -1;
  const auto item = m_mapHandsListItems.find(QString::number(uin));
  if (item == m_mapHandsListItems.end() || !item->second.m_ptrRoot) return -1;
  const int index = list->layout()->indexOf(item->second.m_ptrRoot);
  return index < 0 ? -1 : index + 1;
}

void CUIHandsUpV2VideoListWinController::OnUserMuteStateChange(const QString& key, bool muted) {
  const auto item = m_mapHandsListItems.find(key);
  if (!ZUZ_CHECK_AS(AssertCheck, item != m_mapHandsListItems.end(), "listed user")) return;
  item->second.SetMuteState(muted);
  UpdateAllMuteBtnState();
}

// Checked means that the next click mutes everybody. That holds as soon as one microphone is open,
// and for an empty list; it turns unchecked when all listed users are muted.
void CUIHandsUpV2VideoListWinController::UpdateAllMuteBtnState() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_MuteAllMicBtn, "m_MuteAllMicBtn")) return;
  const bool anyOpen = std::any_of(m_mapHandsListItems.begin(), m_mapHandsListItems.end(),
                                   [](const auto& entry) { return !entry.second.m_bMicMuted; });
  m_MuteAllMicBtn->setChecked(m_mapHandsListItems.empty() || anyOpen);
}

void CUIHandsUpV2VideoListWinController::OnHandsUpStateChange(const HandsUp::Evt_ZuzUserHandsUpV2StateChange& event) {
  const bool right = IsSelfHaveTeacherRight();
  for (const HandsUp::ZuzUserStateChange& change : event.changes) {
    QString key = event.forTeacher ? change.uin : change.uinMd5;
    if (event.forTeacher && !right && change.uinMd5.isEmpty())
      key = QString::fromStdString(CZuzUID(change.uin.toStdString()).GetUidMd5());
    const Details details{.uin = key,
                          .nickName = QString::fromStdString(change.baseInfo.nick_name()),
                          .headUrl = QString::fromStdString(change.baseInfo.image_url()),
                          .cameraOpen = change.cameraOpen,
                          .micOpen = change.micOpen,
                          .state = change.state,
                          .updateTime = change.updateTime};
    const bool listed = m_mapHandsListItems.contains(key);
    switch (change.state) {
      case UHS_UNOPT:
        ZUZ_INFO("视频举手 Evt_ZuzUserHandsUpV2StateChange事件，状态为UHS_UNOPT，将{}从举手列表移除, 自己{}", key,
                 change.isSelf);
        // Most users in such a list were never on stage.
        if (listed) RemoveUserFromUIList(key, {});
        break;
      case UHS_WAITING:
        // An invitation that is still open is shown on the teacher's side only. Other users first
        // see the person in the UHS_SPEAKING branch.
        if (event.forTeacher && right) AddHandsupWhenHasVideoOrAudioOrInvite(key, details, nullptr, false, true, true);
        break;
      case UHS_SPEAKING:
        if (listed) {
          // The returned bool is not needed, since nothing else follows for a listed user.
          OnUpdateUserViewWhenStateChange(details, key);
        } else {
          const auto waiting = m_mapWaitingRenders.find(key);
          QWidget* render = waiting != m_mapWaitingRenders.end() ? waiting->second.data() : nullptr;
          // An open microphone counts as sound at once, without waiting for a stream event. A user
          // with a closed microphone and no picture still gets the text label.
          AddHandsupWhenHasVideoOrAudioOrInvite(key, details, render, change.micOpen, true, true);
        }
        break;
      case UHS_DOWNING:
        ZUZ_INFO("视频举手 Evt_ZuzUserHandsUpV2StateChange事件，老师让下台，将{}从举手列表移除,自己{}", key,
                 change.isSelf);
        // The reason goes along as a toast, which RemoveUserFromUIList leaves out if it is empty.
        // Removal through UHS_UNOPT is silent.
        if (listed) RemoveUserFromUIList(key, change.optReason);
        break;
      case UHS_REFUSED:
        ZUZ_INFO("视频举手 Evt_ZuzUserHandsUpV2StateChange事件，拒绝老师点名，将{}从举手列表移除，自己{}", key,
                 change.isSelf);
        if (listed) RemoveUserFromUIList(key, change.optReason);
        break;
      // Other states leave the list as it is.
      default:
        break;
    }
  }
}

// Handles the streams of other users, and only on the client of the class's own teacher: the
// teacher's stream, an unknown teacher ID and every other client drop out at the top.
void CUIHandsUpV2VideoListWinController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!classroom) return;
  const quint64 teacher = classroom->GetTeacherUin();
  if (event.uin == teacher && teacher != 0) return;
  if (teacher == 0) return (void)ZUZ_INFO("视频举手，老师Uin为0，需检查是否有上课push来");
  if (teacher != Zuz::Core::GetSelfTinyID()) return;
  const QString key = IsSelfHaveTeacherRight() ? QString::number(event.uin) : ZuzHandupV2::getUinMd5(event.uin);
  ZUZ_INFO("视频举手 学生收到流变化并且流不是老师，变化类型{}，uin{},当前房间老师是{}", static_cast<int>(event.state),
           event.uin, teacher);
  if (event.state == Zuz::EVENT_ID_HAS_AUDIO || event.state == Zuz::EVENT_ID_HAS_MEDIA_VIDEO) {
    const auto item = m_mapHandsListItems.find(key);
    if (item == m_mapHandsListItems.end()) {
      // The user's state has not arrived yet. The value is read when the user is added, and makes
      // the item start with sound instead of an invitation label.
      m_mapWaitingAudio[key] = true;
    } else {
      // videoOn is false, so this sound event does not pull in a parked picture.
      AddHandsupWhenHasVideoOrAudioOrInvite(key, item->second.m_details, nullptr, true, false, true);
    }
  } else if (event.state == Zuz::EVENT_ID_NO_AUDIO) {
    // Replaces a parked true, so a user who is added later does not start with sound that has
    // already ended.
    m_mapWaitingAudio[key] = false;
  }
}

// The first camera data of a user ends the invitation. Hiding the label has a second effect:
// CheckInvitedWithoutStream takes a hidden label as answered and leaves the user on stage.
void CUIHandsUpV2VideoListWinController::OnStreamTimeStampChange(const Room::Evt_StreamTimeStampChange& event) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!classroom || event.state != Zuz::EVENT_ID_HAS_CAMERA_VIDEO) return;
  const quint64 teacher = classroom->GetTeacherUin();
  if (teacher == 0 || event.uin == teacher) return;
  const QString key = GetSelfIsTeacher() ? QString::number(event.uin) : ZuzHandupV2::getUinMd5(event.uin);
  const auto item = m_mapHandsListItems.find(key);
  if (item == m_mapHandsListItems.end()) return;
  if (ZUZ_CHECK_AS(AssertCheck, item->second.m_ptrInviteText, "HandsupInviteText"))
    item->second.m_ptrInviteText->hide();
}

// Works out the window's size from the number of items, its present width and the collapse button.
// It resizes the host and is itself run after a resize, so its results must settle: a width of 396
// gets 5 added for a scrolling list, and 401 rounds back down to 396 on the next pass.
void CUIHandsUpV2VideoListWinController::UpdateSelfWinSizeAndShowState() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "host")) return;
  if (m_mapHandsListItems.empty() || !Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    ZUZ_INFO("视频举手 举手列表人数为0，隐藏举手列表窗口");
    host->hide();
    return;
  }
  QPointer<QScrollArea> views;
  QPointer<QWidget> summary;
  GetElementByNameFromHost("VideoViewsRoot", views);
  GetElementByNameFromHost("SpeakingSummary", summary);
  const int current = host->width();
  // A width of 400 gives 66 * 6 = 396. The limits are applied after rounding, so 700 ends at 645
  // and 100 at 155.
  const int width = std::max(std::min(current / kWidthStep * kWidthStep, kWidestWindow), kNarrowestWindow);

  // Collapsed, the window keeps its width, trades the videos for the line with the speakers' names
  // and needs none of the item sizes below.
  if (m_BigModeOrSmallModeBtn && m_BigModeOrSmallModeBtn->isChecked()) {
    if (ZUZ_CHECK_AS(AssertCheck, views, "VideoViewsRoot")) views->hide();
    if (ZUZ_CHECK_AS(AssertCheck, summary, "SpeakingSummary")) summary->show();
    host->resize(current, kCollapsedHeight);
    return;
  }
  host->show();
  if (ZUZ_CHECK_AS(AssertCheck, m_SpeakerSummaryText, "SpeakerSummaryText")) m_SpeakerSummaryText->clear();
  if (ZUZ_CHECK_AS(AssertCheck, views, "VideoViewsRoot")) views->show();
  if (ZUZ_CHECK_AS(AssertCheck, summary, "SpeakingSummary")) summary->hide();
  // Items keep a 4:3 shape in whole pixels: a width of 396 leaves 391 for the item, and 3 * 391 /
  // 4 gives a height of 293.
  const int itemWidth = width - kItemInset;
  const int itemHeight = 3 * itemWidth / 4;
  for (auto& [key, item] : m_mapHandsListItems) {
    if (!item.m_ptrRoot) continue;
    item.m_ptrRoot->setFixedSize(itemWidth, itemHeight);
    // The name is cut to the width that the item has now.
    if (item.m_ptrRoot->layout()) item.m_ptrRoot->layout()->activate();
    if (!item.m_details.nickName.isEmpty()) item.SetName(item.m_details.nickName);
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->availableGeometry().height() : kScreenHeightWithoutScreen;
  const int count = static_cast<int>(m_mapHandsListItems.size());
  // Up to four items are shown in full if the screen has room. With items 293 high and 1080
  // available, three need 919 and the window becomes 920 high; four would need 1212, so the list
  // scrolls instead.
  if (count <= 4 && count * itemHeight + 40 <= screenHeight) {
    host->resize(width, count * itemHeight + kListFrame);
    if (views) views->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }
  const bool justSwitched = Tick() - m_nLastModeSwitchTick < kRecentModeSwitchMs;
  // A scrolling list is at least two items high, 627 in the example above, so the user can drag it
  // taller but not lower. Just after a mode switch the window may still have its collapsed height
  // of 75, and the five-item minimum opens it up again, here 1506 cut to the screen's 1080.
  int height = (justSwitched ? 5 : 2) * itemHeight + kListFrame;
  height = std::min(std::max(height, host->height()), screenHeight);
  host->resize(width + kItemInset, height);
  if (views) views->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void CUIHandsUpV2VideoListWinController::OnModeSwitch() {
  if (!m_BigModeOrSmallModeBtn) return;
  const bool collapsed = m_BigModeOrSmallModeBtn->isChecked();
  m_BigModeOrSmallModeBtn->setToolTip(QObject::tr(collapsed ? "展开视频区" : "隐藏视频区"));
  // Must be set before the update below, which reads it to choose the height of a scrolling list.
  m_nLastModeSwitchTick = Tick();
  UpdateSelfWinSizeAndShowState();
  const bool right = IsSelfHaveTeacherRight();
  Zuz::DataReport::CReport(collapsed ? (right ? "click_tea_stage_minimize" : "click_stu_stage_minimize")
                                     : (right ? "click_tea_stage_oversize" : "click_stu_stage_oversize"))
      .Submit(this);
}

// Called by the repeating timer and does nothing while the videos are shown. The names are those
// whose microphone progress is above kQuietLevel at this moment, so a pause in speech can drop a
// name until a later tick.
void CUIHandsUpV2VideoListWinController::UpdateSpeakingSummaryText() {
  if (!m_BigModeOrSmallModeBtn || !m_BigModeOrSmallModeBtn->isChecked()) return;
  QString names;
  for (const auto& [key, item] : m_mapHandsListItems) {
    if (item.m_ptrUserMicStateCtrl && item.m_ptrUserMicStateCtrl_Delegate &&
        item.m_ptrUserMicStateCtrl_Delegate->GetCurrentProgress() > kQuietLevel)
      names += item.m_details.nickName + " ";
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_SpeakerSummaryText, "SpeakerSummaryText")) m_SpeakerSummaryText->setText(names);
}

void CUIHandsUpV2VideoListWinController::OnTeaClickMuteAllMicBtn() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_MuteAllMicBtn, "m_MuteAllMicBtn")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, IsSelfHaveTeacherRight(), "teacher right")) return;
  auto* core = TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
  // Qt has already flipped the button when clicked arrives, so this is the new state. A click on
  // "mute all" finds it unchecked and sends DEVOpt_CLOSE; the opposite click sends DEVOpt_OPEN.
  const bool checked = m_MuteAllMicBtn->isChecked();
  std::vector<QString> keys;
  QString listed;
  for (const auto& [key, item] : m_mapHandsListItems) {
    // Users whose sound has not arrived are left out of the request.
    if (!item.m_bHasAudio) continue;
    keys.push_back(key);
    listed += key + ",";
  }
  if (keys.empty()) {
    Zuz::UIUtil::ShowToast("当前无人开麦");
    // Nothing was sent, so the flip made by the click is taken back. setChecked emits no clicked
    // signal and does not lead back into this method.
    m_MuteAllMicBtn->setChecked(!checked);
    return;
  }
  ZUZ_INFO("视频举手 老师设置全体静音 {}", listed);
  core->TeacherSetUserHandsStateDetail(HO_TEA_MOD_DEVSTATE, keys, false, false, 0, checked ? DEVOpt_OPEN : DEVOpt_CLOSE,
                                       DEVOpt_UNKOWN,
                                       {this, [this, checked](int result) {
                                          // On failure the button returns to its state before the
                                          // click. The items are not touched here in either case.
                                          if (result == 0) return;
                                          if (ZUZ_CHECK_AS(AssertCheck, m_MuteAllMicBtn, "m_MuteAllMicBtn"))
                                            m_MuteAllMicBtn->setChecked(!checked);
                                        }});
  Zuz::DataReport::CReport("click_tea_stage_all-quiet").Val(1, checked).Submit(this);
}

// The close is refused in every case. With teacher rights a question follows, and the window is
// deleted only after the request to end has succeeded; without them nothing more happens.
void CUIHandsUpV2VideoListWinController::OnBeforeClose(bool* cancel) {
  *cancel = true;
  if (!IsSelfHaveTeacherRight()) return;
  Zuz::DataReport::CReport("click_tea_stage_all-finish")
      .Val(1, static_cast<qint64>(m_mapHandsListItems.size()))
      .Submit(this);
  Zuz::UIUtil::ShowMsgBoxAsync(GetZuzRootWindow(), "确认要结束上台吗，结束后当前所有上台学员都会下台", "提示",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE,
                               {this,
                                [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                  if (answer != CZuzMsgBoxWidget::ZuzMsgBox_IDBUTTON2) return;
                                  // Looked up when the answer comes, not when the box opens, since
                                  // the box can stay open for a long time and the controller may
                                  // be gone by then.
                                  auto* core = TryFindController<IHandsUpV2CoreController>();
                                  if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
                                  core->TeacherSetUserHandsStateDetail(
                                      HO_TEA_DOWN_HAND, {}, true, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE,
                                      {this, [this](int result) {
                                         // The window stays open, so the teacher can try again.
                                         if (result != 0) return Zuz::UIUtil::ShowToast("结束失败，请稍后重试");
                                         if (GetHostControl()) GetHostControl()->deleteLater();
                                       }});
                                }},
                               true, "取消", "结束", {}, 1, kFinishBoxCountDownMs);
}

// A user missing from the room's streams counts as having none, the same as one with both time
// stamps at 0. Without a room controller the answer is false, so that nobody is reported or taken
// down for lack of information.
bool CUIHandsUpV2VideoListWinController::UserNoVideoAndAudio(quint64 uin) {
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return false;
  const auto streams = room->GetCurrentRoomStreamTimeStamp();
  const auto user = streams.find(std::to_string(uin));
  return user == streams.end() || (user->second.audioTimeStamp == 0 && user->second.cameraTimeStamp == 0);
}

// Decides for both watches whether a user is still listed, silent and invisible after the given
// time. The open devices come from looked, which may be an old copy, but the tick comes from the
// live entry, so a restart since then counts.
bool CUIHandsUpV2VideoListWinController::StillWithoutStream(const QString& key, const Item& looked, quint64 since) {
  const auto listed = m_mapHandsListItems.find(key);
  if (listed == m_mapHandsListItems.end()) return false;
  if (!UserNoVideoAndAudio(key.toULongLong())) return false;
  // With camera and microphone both closed, no stream is expected and its absence means nothing.
  if (!looked.m_details.cameraOpen && !looked.m_details.micOpen) return false;
  return Tick() - listed->second.m_nInviteTick >= since;
}

// Only reports; the user stays on stage.
void CUIHandsUpV2VideoListWinController::CheckSpeakingWithoutStream(const QString& key) {
  // An MD5 key can't be turned back into the user ID that the stream lookup needs. A 64-bit ID has
  // at most 20 digits, so 32 characters can't be one.
  if (key.size() == kMd5KeyLength) return;
  const auto listed = m_mapHandsListItems.find(key);
  if (listed == m_mapHandsListItems.end() || !StillWithoutStream(key, listed->second, kSpeakingWithoutStreamMs)) return;
  ZUZ_WARN("用户{}上台后10秒没有流，告警上报", key);
  ReportLivePlay(this, "StuSpeakingButNoVideo1", 15000, false, key);
}

void CUIHandsUpV2VideoListWinController::CheckInvitedWithoutStream(const QString& key, const Item& copy) {
  // isHidden is true for a label that was hidden itself, not for one whose window is merely
  // hidden, so the watch keeps working when the window is out of sight.
  if (!copy.m_ptrInviteText || copy.m_ptrInviteText->isHidden()) return;
  if (!StillWithoutStream(key, copy, kInvitedWithoutStreamMs)) return;
  ZUZ_WARN("用户{}上台后70秒没有流，触发下台", key);
  SendLetStudentDownRequestAndRemoveStudentFormList(key.toULongLong(), true);
  ReportLivePlay(this, "teaInviteStuButNoVideo", 70000, true, key);
}

// The item goes away only once the request has succeeded. If it fails, the user stays listed and
// the teacher can still take them down by hand.
void CUIHandsUpV2VideoListWinController::SendLetStudentDownRequestAndRemoveStudentFormList(quint64 uin,
                                                                                           bool showToast) {
  auto* core = TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
  const QString key = QString::number(uin);
  core->TeacherSetUserHandsStateDetail(
      HO_TEA_DOWN_HAND, {key}, false, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE,
      {this, [this, key, showToast](int result) {
         if (result != 0)
           return (void)ZUZ_INFO(
               "视频举手 发送让学生下台的请求失败，但学生{}无流，先不做后续处理，让老师手动下台学生吧", key);
         // A state push may have removed the user while the request was under way, and
         // RemoveUserFromUIList expects a listed one.
         if (m_mapHandsListItems.contains(key)) RemoveUserFromUIList(key, {});
         if (showToast)
           Zuz::UIUtil::ShowToast(QString("视频举手 老师收不到学生举手音视频流，举手失败，%1学生下台").arg(key));
       }});
}
