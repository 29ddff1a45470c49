/*
 * Drives the play controls of a shared media file: button, slider, clocks and the menus for speed,
 * audio track and rotation. Commands go to the video tab, which is looked up at each use, while
 * the room reports state and ends the share. The room's media events start and stop a one-second
 * timer that copies the player's position to the slider and clocks. Slider changes run the other
 * way and seek, so code that sets the slider or the play button to show a state blocks their
 * signals first. The end of a file is found either by the timer or by a stop in the last seconds,
 * and leads to a replay or to the end of the share.
 */
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Room = IVideoRoomCoreController;
using Tab = IUIClassRoomVideoFileShareTabPageController;

constexpr int kProgressMs = 1000;
constexpr int kEndAfterStopMs = 1000;
constexpr long long kNearEndSeconds = 5;
constexpr int kKeypadEnter = 0x1000005;

// The action belongs to the menu and is destroyed with it. A group makes checkable items exclude
// one another; without one they are independent.
QAction* AddMenuAction(QMenu* menu, QActionGroup* group, const QString& text, const QVariant& data, bool checkable) {
  if (!ZUZ_CHECK_AS(RequireCheck, menu, "menu")) return nullptr;
  auto* action = new QAction(text, menu);
  action->setData(data);
  action->setCheckable(checkable);
  if (group) group->addAction(action);
  menu->addAction(action);
  return action;
}

// With hours, 3725 seconds give 01:02:05; without, 125 seconds give 02:05. The caller must ask for
// hours from 3600 seconds on, or they are dropped from the text.
QString Clock(long long seconds, bool hours) {
  return QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(hours ? "hh:mm:ss" : "mm:ss");
}

}  // namespace

class CUIMediaFilePlayCtrlController : public IUIMediaFilePlayCtrlController, public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  // Returns 1 while playing, 2 while paused and 3 when no media is shared or there is no room.
  // With 3 the three output arguments are left untouched.
  int GetPlayingState(QString& file, int& pos, int& duration) override;
  void PauseOrPlayMeida(bool pause) override;
  bool IsPause() override;
  void ShowOperatePanel(bool show, bool showRotate) override;
  void RestoreUI() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnAVStateChange(const Room::Evt_AVStateChange& event);
  void UpdatePlayBtn();
  void UpdatePlayProgress();
  void OnPlayMediaFileEnd();
  void OnPlayOrPauseClick() { PauseOrPlayMeida(!IsPause()); }
  Tab* VideoTab() { return TryFindController<Tab>(); }
  template <class Number>
  void SetMenu(const char* buttonName, QMenu* menu, bool (Tab::*apply)(Number), bool updatesText);

  // Runs from the start of the media's video to its stop.
  QTimer* m_pProgressTimer = nullptr;
  QPointer<QToolButton> m_pPlayOrPauseBtn;
  QPointer<QSlider> m_pProgressSlider;
  QPointer<QLabel> m_spVideoPlayingTime;
  QPointer<QLabel> m_spVideoTotalTime;
  QPointer<QWidget> m_spMediaOperateWidget;
  // Set by the timer in the last seconds. It lets a stop at that point count as the end of the
  // file, where an earlier stop is just a stop.
  bool m_bNearEnd = false;
};

ZUZ_REGISTER_CONTROLLER(CUIMediaFilePlayCtrlController, IUIMediaFilePlayCtrlController);

void CUIMediaFilePlayCtrlController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  Listen(&CUIMediaFilePlayCtrlController::OnAVStateChange);
  GetElementByNameFromHost("PlayOrPauseBtn", m_pPlayOrPauseBtn);
  GetElementByNameFromHost("ProgressSlider", m_pProgressSlider);
  GetElementByNameFromHost("VideoTimePanel", m_spVideoPlayingTime);
  GetElementByNameFromHost("staticTotalTime", m_spVideoTotalTime);
  GetElementByNameFromHost("MediaOperateWidget", m_spMediaOperateWidget);
  if (!ZUZ_CHECK_AS(RequireCheck, m_pProgressSlider, "m_pProgressSlider")) return;
  // The handler asks the player for its state and reverses it; the button's own checked state
  // isn't used. As setChecked also emits toggled, code that only shows the state has to block the
  // signal.
  if (m_pPlayOrPauseBtn) connect(m_pPlayOrPauseBtn, &QToolButton::toggled, this, [this] { OnPlayOrPauseClick(); });
  Listen<Room::Evt_PlayMediaFilePauseStateChange>([this] { UpdatePlayBtn(); });
  // Each change that isn't blocked is a seek, be it a drag, a key or the click handled in
  // eventFilter.
  connect(m_pProgressSlider, &QSlider::valueChanged, this, [this](int value) {
    Tab* tab = VideoTab();
    if (!ZUZ_CHECK_AS(RequireCheck, m_pProgressSlider && tab, "m_pProgressSlider && pVideoTab")) return;
    // The slider counts milliseconds and the tab takes seconds: 12500 becomes 12.5.
    const float seconds = static_cast<float>(value) / 1000;
    // A seek back out of the last seconds is no longer near the end.
    if (seconds + kNearEndSeconds <= tab->GetVideoDurationSecond()) m_bNearEnd = false;
    tab->SetVideoPosSecond(seconds);
  });
  // The slider is watched for clicks on its groove, the host for double clicks and keys.
  m_pProgressSlider->installEventFilter(this);
  if (QWidget* host = GetHostControl()) host->installEventFilter(this);
}

// Adds a jump to the clicked place on the slider, and play or pause by double click, space or
// enter on the host. The host's part works only while the operate panel isn't hidden.
bool CUIMediaFilePlayCtrlController::eventFilter(QObject* watched, QEvent* event) {
  // The type first: the slider's own destruction comes here too, when it is no longer a slider to compare.
  if (event->type() == QEvent::MouseButtonPress && watched == m_pProgressSlider) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const int width = m_pProgressSlider->width();
    if (press->button() == Qt::LeftButton && width >= 2) {
      const double x = qRound(press->localPos().x());
      const int range = m_pProgressSlider->maximum() - m_pProgressSlider->minimum();
      // A click at x = 150 on a slider 300 wide with a range of 0 to 120000 gives 0.5 * 120000 =
      // 60000, one minute. Setting the value emits valueChanged, and that does the seek.
      m_pProgressSlider->setValue(static_cast<int>(x / width * range + m_pProgressSlider->minimum()));
    }
    // The slider still gets the press, so a drag can begin from the new place.
    return false;
  }
  if (watched == GetHostControl() && m_spMediaOperateWidget && !m_spMediaOperateWidget->isHidden()) {
    if (event->type() == QEvent::MouseButtonDblClick) {
      OnPlayOrPauseClick();
      // The double click is used up here, while a key press goes on to the host after it has
      // acted.
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == kKeypadEnter) OnPlayOrPauseClick();
    }
  }
  return false;
}

int CUIMediaFilePlayCtrlController::GetPlayingState(QString& file, int& pos, int& duration) {
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideo") || !(room->GetAllShareType() & Room::ST_MEDIA)) return 3;
  CAVSdkOperator* op = room->GetSDKOperatorNN();
  long long position = 0, length = 0;
  op->MediaFile_GetPos(position, length);
  pos = static_cast<int>(position);
  duration = static_cast<int>(length);
  file = op->GetMediaShareFile();
  return op->MediaFile_IsPaused() ? 2 : 1;
}

// Sends the state to the tab and then shows it on the button, whoever asked for it.
void CUIMediaFilePlayCtrlController::PauseOrPlayMeida(bool pause) {
  if (Tab* tab = VideoTab()) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_spMediaOperateWidget, "m_spMediaOperateWidget"))
      m_spMediaOperateWidget->setVisible(tab->CanControlVideo(false));
    tab->SetVideoPausedOrPlay(pause);
  } else {
    ZUZ_CHECK_AS(FaultCheck, false, "pVideoTab");
  }
  if (!ZUZ_CHECK_AS(RequireCheck, m_pPlayOrPauseBtn, "m_pPlayOrPauseBtn")) return;
  // Without the blocker setChecked would emit toggled, and OnPlayOrPauseClick would reverse the
  // state just set.
  const QSignalBlocker blocker(m_pPlayOrPauseBtn);
  m_pPlayOrPauseBtn->setChecked(pause);
}

// Without a tab the answer is false, the same as for a playing file.
bool CUIMediaFilePlayCtrlController::IsPause() {
  Tab* tab = VideoTab();
  return ZUZ_CHECK_AS(RequireCheck, tab, "pVideoTab") && tab->IsVideoPaused();
}

void CUIMediaFilePlayCtrlController::UpdatePlayBtn() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pPlayOrPauseBtn, "m_pPlayOrPauseBtn")) return;
  const QSignalBlocker blocker(m_pPlayOrPauseBtn);
  m_pPlayOrPauseBtn->setChecked(IsPause());
}

void CUIMediaFilePlayCtrlController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  // Only the user's own media matters here; state changes of other members are ignored.
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  if (event.state == Zuz::EVENT_ID_HAS_MEDIA_VIDEO) {
    // A new media starts far from any end.
    m_bNearEnd = false;
    BaseLib::Base::SetTimer(this, m_pProgressTimer, kProgressMs, [this] { UpdatePlayProgress(); });
  } else if (event.state == Zuz::EVENT_ID_NO_MEDIA_VIDEO) {
    BaseLib::Base::EraseTimer(m_pProgressTimer);
    // The video may stop before the timer has seen the last second, so a stop near the end is
    // treated as the end. UpdatePlayProgress clears the flag when it finds the end itself, so that
    // this stop doesn't report it a second time.
    if (m_bNearEnd) BaseLib::Base::PostDelayInMainThread(this, kEndAfterStopMs, [this] { OnPlayMediaFileEnd(); });
  }
}

// The timer's step: refreshes the slider and the clocks and looks for the end of the file.
void CUIMediaFilePlayCtrlController::UpdatePlayProgress() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_spVideoTotalTime && m_spVideoPlayingTime,
                    "m_spVideoTotalTime && m_spVideoPlayingTime"))
    return;
  // While paused, the slider and the clocks keep their last values.
  if (IsPause()) return;
  Tab* tab = VideoTab();
  if (!ZUZ_CHECK_AS(RequireCheck, tab, "pVideoTab")) return;
  // Cut to whole seconds, so that the test for the end can use equality: 100.2 of 100.7 gives 100
  // and 100.
  const auto pos = static_cast<long long>(tab->GetVideoPosSecond());
  const auto dur = static_cast<long long>(tab->GetVideoDurationSecond());
  ZUZ_TRACE(static_cast<ZUZ_LOG_TYPE>(4), "curPos={}, maxPos={}", pos, dur);
  bool ended = false;
  if (m_pProgressSlider) {
    // Changing the range or the value could emit valueChanged, and each tick would then seek the
    // player.
    const QSignalBlocker blocker(m_pProgressSlider);
    m_pProgressSlider->setRange(0, static_cast<int>(dur * 1000));
    // With a length of 100 seconds, 95 isn't near the end (95 + 5 = 100) but 96 is (101 > 100).
    if (pos + kNearEndSeconds > dur) m_bNearEnd = true;
    // A length of 0 is left out, or position 0 of an unknown length would count as the end.
    if (pos == dur && dur != 0) {
      m_bNearEnd = false;
      ended = true;
    }
    m_pProgressSlider->setValue(static_cast<int>(pos * 1000));
  }
  // The total length picks the format for both clocks, so they look alike from the first second.
  const bool hours = QTime(0, 0).addSecs(static_cast<int>(dur)).hour() != 0;
  m_spVideoPlayingTime->setText(Clock(pos, hours));
  m_spVideoTotalTime->setText(Clock(dur, hours));
  // Left until the display is up to date, since this may rewind the player or stop the share.
  if (ended) OnPlayMediaFileEnd();
}

// With looping on, the file starts again from 0 and the share goes on. Otherwise the end is
// announced with the file's path and then the media share is stopped.
void CUIMediaFilePlayCtrlController::OnPlayMediaFileEnd() {
  auto* room = TryFindController<Room>();
  if (BaseLib::Base::IntConfigOr("EnableMediaFileLoop", 0, false) != 0) {
    ZUZ_TRACE(static_cast<ZUZ_LOG_TYPE>(4), "检测到播放到结尾, 自动重新播放音视频文件");
    // Through the tab, so that the player that plays, web or room, starts again.
    if (Tab* tab = VideoTab(); ZUZ_CHECK_AS(RequireCheck, tab, "pVideoTab")) {
      tab->SetVideoPosSecond(0);
      tab->SetVideoPausedOrPlay(false);
    }
    return;
  }
  ZUZ_TRACE(static_cast<ZUZ_LOG_TYPE>(4), "检测到播放到结尾, 自动关闭音视频文件分享");
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideo")) return;
  Evt_PlayMediaEnd end;
  end.filePath = room->GetSDKOperatorNN()->GetCurOrLatestMediaShareFile();
  FireEvent(end);
  room->StopShare(Room::ST_MEDIA);
}

// Puts the menu on the named button and passes the chosen action's data, converted to Number, to
// the tab's method. The tab is looked up at the click, not when the menu is made. If the button
// isn't found, the menu is deleted here, so the caller mustn't use it after the call.
template <class Number>
void CUIMediaFilePlayCtrlController::SetMenu(const char* buttonName, QMenu* menu, bool (Tab::*apply)(Number),
                                             bool updatesText) {
  QPointer<QToolButton> button;
  GetElementByNameFromHost(buttonName, button);
  if (!ZUZ_CHECK_AS(SafePointerCheck, button, "button")) return delete menu;
  button->setMenu(menu);
  connect(menu, &QMenu::triggered, this, [this, apply, updatesText, button](QAction* action) {
    if (!ZUZ_CHECK_AS(RequireCheck, action, "action")) return;
    Tab* tab = VideoTab();
    if (!ZUZ_CHECK_AS(RequireCheck, tab, "pVideoTab")) return;
    (tab->*apply)(action->data().value<Number>());
    if (updatesText && button) button->setText(action->text());
  });
}

// Hides or shows the panel and, when the video can be controlled, fills its extra settings. The
// menus for speed and rotation are made once and kept; the one for audio tracks is built again at
// each call, as the tracks depend on the file.
void CUIMediaFilePlayCtrlController::ShowOperatePanel(bool show, bool showRotate) {
  QPointer<QWidget> more;
  GetElementByNameFromHost("MediaMoreSettingWidget", more);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_spMediaOperateWidget, "ptrOperatePanel"))
    m_spMediaOperateWidget->setVisible(show);
  if (!show) return;
  Tab* tab = VideoTab();
  if (!tab || !tab->CanControlVideo(true)) {
    if (ZUZ_CHECK_AS(SafePointerCheck, more, "pMediaMoreSettingWidget")) more->hide();
    return;
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, more, "pMediaMoreSettingWidget")) more->show();

  QPointer<QToolButton> rate, tracks, rotate;
  GetElementByNameFromHost("MediaPlaybackRateBtn", rate);
  GetElementByNameFromHost("MediaAudioTruckSelBtn", tracks);
  GetElementByNameFromHost("MediaRotateBtn", rotate);
  if (ZUZ_CHECK_AS(SafePointerCheck, rate, "pPlaybackRateBtn") && !rate->menu()) {
    QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(rate, false);
    auto* group = new QActionGroup(menu);
    for (const auto& [text, value] :
         {std::pair("0.5x", 0.5), {"1.0x", 1.0}, {"1.25x", 1.25}, {"1.5x", 1.5}, {"2.0x", 2.0}}) {
      QAction* action = AddMenuAction(menu, group, text, value, true);
      // Normal speed begins as the checked one and is also the menu's default action, by which
      // RestoreUI finds it again.
      if (action && value == 1.0) {
        action->setChecked(true);
        menu->setDefaultAction(action);
      }
    }
    SetMenu<float>("MediaPlaybackRateBtn", menu, &Tab::SetVideoPlaybackRate, true);
  }
  if (tracks) {
    if (tracks->menu()) tracks->menu()->deleteLater();
    tracks->setMenu(nullptr);
    const auto list = tab->GetAudioList();
    // With fewer than two tracks there is nothing to choose, so the button is hidden.
    tracks->setVisible(list.size() >= 2);
    if (list.size() >= 2) {
      QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(tracks, false);
      auto* group = new QActionGroup(menu);
      for (const auto& track : list) AddMenuAction(menu, group, track.label, static_cast<unsigned>(track.id), true);
      SetMenu<unsigned>("MediaAudioTruckSelBtn", menu, &Tab::SelectAudioTruckById, false);
    }
  }
  if (ZUZ_CHECK_AS(SafePointerCheck, rotate, "pMediaRotateBtn")) {
    rotate->setVisible(showRotate);
    if (!rotate->menu()) {
      QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(rotate, false);
      // No group and no check mark: each angle is a command, not a lasting choice.
      AddMenuAction(menu, nullptr, "90°", 90, false);
      AddMenuAction(menu, nullptr, "180°", 180, false);
      SetMenu<int>("MediaRotateBtn", menu, &Tab::SetVideoRotate, false);
    }
    // Comes after setVisible, so that outside Windows the button stays hidden whatever showRotate
    // says.
    if (BaseLib::Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS) rotate->hide();
  }
}

// Brings the controls back to their state before a file is played; ShowOperatePanel shows the
// extra settings again when they apply.
void CUIMediaFilePlayCtrlController::RestoreUI() {
  UpdatePlayBtn();
  QPointer<QToolButton> rate;
  if (GetElementByNameFromHost("MediaPlaybackRateBtn", rate, true)) {
    if (rate->menu() && rate->menu()->defaultAction()) {
      // Checking the default action unchecks the other speeds through their group. It doesn't emit
      // triggered, so no speed is sent to the player.
      rate->menu()->defaultAction()->setChecked(true);
    } else {
      ZUZ_REPORT(AssertCheck, "0");
    }
    rate->setText("倍速");
  }
  QPointer<QWidget> more;
  GetElementByNameFromHost("MediaMoreSettingWidget", more);
  if (ZUZ_CHECK_AS(SafePointerCheck, more, "pMediaMoreSettingWidget")) more->hide();
}
