/*
 * Runs the teacher's break timer: a settings window, a floating clock and the clock's copy in the
 * outgoing video. The toolbar button opens the settings, OnStartClicked turns them into start and
 * end times, and StartClock builds the window, starts a one-second tick and listens for class,
 * video and device changes. The tick compares the system time with m_nEndSecs instead of counting,
 * so a late tick loses no time. StopClock is the common way out: it undoes the listeners, the
 * video layer, the window and the timer, and sets the times to zero, which means that no clock
 * runs.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassBreakClock/class_break_clock_controller.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <cmath>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_area_pages.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"

namespace {

constexpr int kTickMs = 1000;
constexpr int kTimeUpCloseMs = 5000;
constexpr int kExtraTopHeight = 91;
constexpr int kTitleLength = 20;
// The index is the ID of the time button: 0 gives 30 seconds, 1 gives 300 and 2 gives 600. Button
// 3 stands for the time editor, so a new preset also needs kCustomButton and the button names to
// move.
constexpr unsigned kPresetSeconds[] = {30, 300, 600};
constexpr int kCustomButton = 3;
constexpr int kYes = 0x800000;
// The visible clock sits this far inside its transparent host window.
constexpr QMargins kmgClockWndPosOffset{100, 100, 5, 5};
constexpr QSize kMacClockMinimum{225, 100};
constexpr char kTimeUpSound[] = "LocalWeb/UIWebUIControllerRes/BizForZuz/SoundEffectRes/clock_timeup.mp3";
// A camera-sized frame of at most 320 × 240 leaves the scale alone.
constexpr QSize kSmallCameraFrame{320, 240};
constexpr int kCameraStream = 1;
constexpr double kReferenceWidth = 1280.0;

quint32 NowSeconds() { return static_cast<quint32>(QDateTime::currentSecsSinceEpoch()); }

// 3661 gives "01:01:01". QTime wraps at midnight, so this holds for spans of less than a day.
QString HoursMinutesSeconds(qint64 seconds) {
  return QTime(0, 0).addSecs(static_cast<int>(seconds)).toString("hh:mm:ss");
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassBreakClockBtnController, IUIClassBreakClockBtnController);

// The clock's host window has no parent widget that would delete it, so it is released here.
CUIClassBreakClockBtnController::~CUIClassBreakClockBtnController() {
  BaseLib::Base::EraseTimer(m_pTimer);
  if (m_wndClock) m_wndClock->deleteLater();
}

// Gives the factor for the clock's image in a video of the given width. With a display scale of 1,
// a width of 640 gives 1 - (1 - 0.5) / 1.5, about 0.67, and 1920 gives about 1.33, which is cut to
// 1.0. A display scale of 2 doubles the reference width, so 1280 then also gives about 0.67. A
// small camera frame returns the current factor, and this is tested before the zero size.
double CUIClassBreakClockBtnController::ExpectedScaleFor(int width, int height, int streamType, double displayScale,
                                                         double current) {
  if (width <= kSmallCameraFrame.width() && height <= kSmallCameraFrame.height() && streamType == kCameraStream)
    return current;
  if (width == 0 || height == 0) return 1.0;
  // A display scale below 1 counts as 1.
  const double s = std::max(1.0, displayScale);
  const double scale = 1 - (1 - width / (kReferenceWidth * s)) / 1.5;
  if (scale < 0.3) return 0.3;
  // Values near 1 become exactly 1.0, which ScaleClockImage recognises and skips the resampling. A
  // width of 1152 gives about 0.93 and so ends as 1.0.
  if ((scale > 0.9 && scale < 1.1) || scale > 1.0) return 1.0;
  return scale;
}

void CUIClassBreakClockBtnController::ScaleClockImage(QImage& image, double scale) {
  if (image.isNull() || scale == 1.0) return;
  // Rounds to the nearest whole number and then clears the lowest bit, so both sides come out
  // even: 101 × 0.7 = 70.7 becomes 71 and then 70.
  const auto even = [](double length) { return static_cast<int>(std::lround(length)) & ~1; };
  image = image.scaled(even(image.width() * scale), even(image.height() * scale), Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

// The host control is itself the toolbar button, so its click is connected here.
void CUIClassBreakClockBtnController::OnHostFrameWillFirstShow() {
  auto* button = qobject_cast<QAbstractButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, button, "host button")) return;
  ZUZ_CHECK_AS(FaultCheck, connect(button, &QAbstractButton::clicked, this, [this] { OnClassBreakClockBtnClicked(); }),
               "connection");
}

void CUIClassBreakClockBtnController::OnContextWillDestory() {
  if (m_wndClock) m_wndClock->deleteLater();
}

// With no clock this opens the settings; with one it asks first, and any answer but yes leaves the
// clock running. The answer comes later, when the clock may already have run out, which StopClock
// tolerates.
void CUIClassBreakClockBtnController::OnClassBreakClockBtnClicked() {
  if (!m_wndClock) return ShowClockSettingWnd();
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "计时器正在使用中，是否提前结束？", "提示",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
                               {this, [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                  if (answer != kYes) return;
                                  StopClock();
                                  ShowClockSettingWnd();
                                }});
}

// Builds the settings window if there is none and otherwise brings the open one to the front.
// Closing deletes the window, so the next one starts again with its defaults.
void CUIClassBreakClockBtnController::ShowClockSettingWnd() {
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideo")) return;
  if (!m_wndSetting) {
    QWidget* window = nullptr;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), kSettingXtml, &window,
                                       qobject_cast<QWidget*>(GetContextMainWndObj()));
    m_wndSetting = qobject_cast<CZuzRootWindowWidget*>(window);
    if (!ZUZ_CHECK_AS(RequireCheck, m_wndSetting, "m_wndSetting")) return;
    m_wndSetting->setAttribute(Qt::WA_DeleteOnClose);
    m_wndSetting->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_CornerClose);
    m_wndSetting->SetRootWinExtraTopAreaBackgroundHeight(kExtraTopHeight);
    Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_wndSetting, false);
    auto* group = new QButtonGroup(m_wndSetting);
    group->setObjectName("btnTimeGroup");
    group->setExclusive(true);
    // The number in the button's name becomes its group ID, which OnStartClicked later uses as the
    // index into kPresetSeconds.
    for (int i = 0; i <= kCustomButton; ++i) {
      if (auto* button = m_wndSetting->findChild<QAbstractButton*>(QString("as_btn_time_%1").arg(i)))
        group->addButton(button, i);
    }
    if (QAbstractButton* first = group->button(0)) first->setChecked(true);
    QPointer<QTimeEdit> editor = m_wndSetting->findChild<QTimeEdit*>("timeEdit");
    // The first button was checked before the handler below is connected, so the editor has to be
    // hidden explicitly.
    if (ZUZ_CHECK_AS(FaultCheck, editor, "timeEdit")) editor->hide();
    // In an exclusive group both buttons signal, first the one switched off and then the one
    // switched on, so the newly chosen ID decides. Going from 3 to 1 shows the editor and then
    // hides it.
    connect(group, &QButtonGroup::idToggled, this, [editor](int id, bool) {
      if (ZUZ_CHECK_AS(SafePointerCheck, editor, "timeEdit")) editor->setVisible(id == kCustomButton);
    });
    auto* title = m_wndSetting->findChild<QComboBox*>("titleComboBox");
    if (title) title->setEditable(true);
    if (ZUZ_CHECK_AS(FaultCheck, title && title->lineEdit(), "titleComboBox->lineEdit()"))
      title->lineEdit()->setMaxLength(kTitleLength);
    auto* voice = m_wndSetting->findChild<QCheckBox*>("voiceHintCheckBox");
    // The box is hidden and not removed, because OnStartClicked refuses to start without it.
    if (ZUZ_CHECK_AS(FaultCheck, voice, "voiceHintCheckBox") && !room->IsUseingWavoSDK()) voice->hide();
    if (auto* start = m_wndSetting->findChild<QPushButton*>("btn_clockStart ZuzSmallBtn")) {
      ZUZ_CHECK_AS(FaultCheck, connect(start, &QPushButton::clicked, this, [this] { OnStartClicked(); }), "connection");
    }
  }
  m_wndSetting->showNormal();
  m_wndSetting->MoveRootWinToScreenCenter();
  m_wndSetting->raise();
}

// Reads the settings window, stores the times and options in the members and starts the clock. The
// controls are found again by name, and if one is missing nothing is changed.
void CUIClassBreakClockBtnController::OnStartClicked() {
  auto* title = m_wndSetting ? m_wndSetting->findChild<QComboBox*>("titleComboBox") : nullptr;
  auto* group = m_wndSetting ? m_wndSetting->findChild<QButtonGroup*>("btnTimeGroup") : nullptr;
  auto* editor = m_wndSetting ? m_wndSetting->findChild<QTimeEdit*>("timeEdit") : nullptr;
  auto* voice = m_wndSetting ? m_wndSetting->findChild<QCheckBox*>("voiceHintCheckBox") : nullptr;
  if (!ZUZ_CHECK_AS(RequireCheck, m_wndSetting && title && group && editor && voice,
                    "m_wndSetting && titleComboBox && btnTimeGroup && timeEdit && voiceHintCheckBox"))
    return;
  auto* countDown = m_wndSetting->findChild<QAbstractButton*>("btn_countdown ZuzOnOffCheckBtn");
  if (!ZUZ_CHECK_AS(RequireCheck, countDown, "btn_countdown")) return;
  // An ID from 0 to 2 takes a preset. Anything else, including -1 for no checked button, takes the
  // editor's time since midnight: 00:02:30 gives 150 seconds.
  const int chosen = group->checkedId();
  const unsigned seconds = chosen >= 0 && chosen < kCustomButton
                               ? kPresetSeconds[chosen]
                               : static_cast<unsigned>(QTime(0, 0).secsTo(editor->time()));
  // Returns with the window still open, so another time can be chosen.
  if (seconds == 0) return Zuz::UIUtil::ShowToast("计时器时长需要大于0", 0);
  // The times and flags must be set before StartClock, which shows the first value from them.
  m_nStartSecs = NowSeconds();
  m_nEndSecs = m_nStartSecs + seconds;
  m_bCountDown = countDown->isChecked();
  m_bVoiceHint = voice->isChecked();
  StartClock(title->currentText());
  m_wndSetting->close();
}

// Expects the start and end times and both flags to be set. The window comes first, because the
// placing and the video layer below work on m_wndClock.
void CUIClassBreakClockBtnController::StartClock(const QString& title) {
  ZUZ_LOG("ClassBreakClock", "StartClock:{},{},{},{},{}", m_nStartSecs, m_nEndSecs, m_bCountDown, m_bVoiceHint, title);
  initClockWnd(title);
  SetRedPointToBtn(true);
  BaseLib::Base::SetTimer(this, m_pTimer, kTickMs, [this] { onTimeout(); });
  MoveClockWndPosToShareingRect();
  UpdateClockWinAddtoVideoState();
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] {
    // An end time of zero means that the clock has already been stopped.
    if (m_nEndSecs != 0) StopClock();
  });
  Listen(&CUIClassBreakClockBtnController::OnVideoFrameSizeChange);
  if (auto* room = TryFindController<IVideoRoomCoreController>()) {
    // Streams that are already running are passed through the same handler as later changes, so
    // the scale fits them without waiting for their next size change.
    for (const auto& [type, size] : room->GetCurrentShareAllVideoFrameSize()) {
      IVideoRoomCoreController::Evt_VideoFrameSizeChange event;
      event.width = size.width();
      event.height = size.height();
      event.streamType = type;
      OnVideoFrameSizeChange(event);
    }
  }
  Listen<IVideoRoomCoreController::Evt_AVStateChange>([this](const IVideoRoomCoreController::Evt_AVStateChange& event) {
    // Changes of other members' devices do not concern the teacher's own picture.
    if (event.uin != Zuz::Core::GetSelfTinyID()) return;
    MoveClockWndPosToShareingRect();
    UpdateClockWinAddtoVideoState();
  });
  Listen<IVideoRoomCoreController::Evt_PushVideoWhenNoAudioStateChange>([this] {
    MoveClockWndPosToShareingRect();
    UpdateClockWinAddtoVideoState();
  });
}

// Builds the clock inside a transparent, frameless host window and replaces any earlier one. If
// the clock cannot be created, the host is deleted and m_wndClock is not set to it.
void CUIClassBreakClockBtnController::initClockWnd(const QString& title) {
  if (m_wndClock) m_wndClock->deleteLater();
  auto* host = new QWidget;
  QWidget* clock = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), kClockXtml, &clock, host);
  if (!ZUZ_CHECK_AS(RequireCheck, clock, "widTimer")) {
    delete host;
    return;
  }
  if (BaseLib::Base::IsCurPlatformType_Mac() || BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_DEFAULT) {
    host->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    clock->setMinimumSize(kMacClockMinimum);
  } else {
    host->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }
  host->setObjectName("ClassBreakClockHost");
  host->setAttribute(Qt::WA_TranslucentBackground);
  host->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QHBoxLayout(host);
  // The left and top margins put the visible clock 100 pixels right of and below the host's
  // corner, so moving the host to a corner leaves that gap.
  layout->setContentsMargins(kmgClockWndPosOffset);
  layout->addWidget(clock);
  // The stretch takes up spare width, which keeps the clock at the left.
  layout->addStretch();
  m_wndClock = host;
  if (auto* label = clock->findChild<QLabel*>("leftTimeTipsLabel"); ZUZ_CHECK_AS(FaultCheck, label, "pTitle"))
    label->setText(title);
  m_pClockLabel = clock->findChild<QLabel*>("sta_time ZuzHightlightText");
  // Fills in the first value before the window shows, since the first tick is a second away. It
  // needs m_pClockLabel from the line above.
  UpdateClockTime();
  clock->show();
  host->showNormal();
  Zuz::UIUtil::Drag::EnableDragMove(host, {});
}

// The toolbar finds the button by the object name of this controller's host.
void CUIClassBreakClockBtnController::SetRedPointToBtn(bool show) {
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, toolbar, "pTool")) return;
  if (QWidget* host = GetHostControl()) toolbar->SetRedPointStateAtButton(host->objectName(), show, true);
}

// Before the end time a tick refreshes the text and perhaps the place. At or after it, the tick
// plays the sound if wanted, shows the notice, ends the timer and leaves the clock visible for
// another five seconds.
void CUIClassBreakClockBtnController::onTimeout() {
  if (NowSeconds() < m_nEndSecs) {
    UpdateClockTime();
    auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
    // On the screen-share tab the tick leaves the window where it was dragged; on other tabs it is
    // put back to its corner every second.
    if (!tabs || tabs->GetCurrentTab() != IUIClassRoomTabControllerForTeacher::TabScreenShare)
      MoveClockWndPosToShareingRect();
    return;
  }
  if (m_bVoiceHint) {
    if (auto* room = TryFindController<IVideoRoomCoreController>()) {
      room->GetSDKOperatorNN()->Audio_StartPlayMusic(QDir(BaseLib::PlatformUtil::GetResPath()).filePath(kTimeUpSound));
    } else {
      ZUZ_FAULT();
    }
  }
  Zuz::UIUtil::ShowToast("时间到", 0);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pClockLabel, "m_pClockLabel")) m_pClockLabel->setText("时间到");
  // Ending the timer here makes the sound and the notice happen once and not on each further
  // second.
  BaseLib::Base::EraseTimer(m_pTimer);
  const quint32 start = m_nStartSecs;
  BaseLib::Base::PostDelayInMainThread(this, kTimeUpCloseMs, [this, start] {
    // The clock may have been stopped, or a new one started, during the five seconds. A clock from
    // 1000 that was replaced by one from 1032 no longer matches, so the new one is left alone.
    if (m_nStartSecs == start) StopClock();
  });
}

// For a clock from 1000 to 1300, at 1010 counting down shows 00:04:50 and counting up shows
// 00:00:10.
void CUIClassBreakClockBtnController::UpdateClockTime() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pClockLabel, "m_pClockLabel")) return;
  const quint32 now = NowSeconds();
  if (m_bCountDown) {
    m_pClockLabel->setText(now >= m_nEndSecs ? "00:00:00" : HoursMinutesSeconds(m_nEndSecs - now));
  } else {
    // The comparison comes before the unsigned subtraction: if the system time was set back behind
    // the start, the difference would wrap to a huge number.
    m_pClockLabel->setText(m_nStartSecs >= now ? "00:00:00" : HoursMinutesSeconds(now - m_nStartSecs));
  }
}

// On the corner of the shared area, or of the video area while nothing is shared.
void CUIClassBreakClockBtnController::MoveClockWndPosToShareingRect() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_wndClock, "m_wndClock") || m_wndClock->isHidden()) return;
  // The container is looked up once and then kept for the following ticks.
  if (!m_pClassRoomMainAreaWidget) {
    if (auto* pages = TryFindController<IUIVideoAreaStackedPageSwitherController>())
      m_pClassRoomMainAreaWidget = pages->GetStackedContainer();
  }
  if (!ZUZ_CHECK_AS(RequireCheck, m_pClassRoomMainAreaWidget, "m_pClassRoomMainAreaWidget")) return;
  QRect shared;
  if (auto* room = TryFindController<IVideoRoomCoreController>()) {
    QRect rect;
    // The rectangle counts only if the call reports success; otherwise shared stays null and the
    // video area's corner is used.
    if (room->GetSDKOperatorNN()->GetCurrentScreenOrWndShareingRect(&rect, nullptr)) shared = rect;
  }
  const QPoint corner = shared.isNull() ? m_pClassRoomMainAreaWidget->mapToGlobal(QPoint(0, 0)) : shared.topLeft();
  ZUZ_INFO("-------------------  {}x{}", m_wndClock->width(), m_wndClock->height());
  m_wndClock->move(corner);
}

// Hands the clock window to the video room together with a callback that shrinks its image. The
// callback reads m_ExpectedScale when it runs, so it uses the latest factor.
void CUIClassBreakClockBtnController::UpdateClockWinAddtoVideoState() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_wndClock, "m_wndClock")) return;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoRoom")) return;
  room->ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(m_bAddedToVideoLayer, m_wndClock,
                                                                  {this, [this](QImage* image, QSize, QPoint*) {
                                                                     if (image)
                                                                       ScaleClockImage(*image, m_ExpectedScale);
                                                                   }});
}

void CUIClassBreakClockBtnController::OnVideoFrameSizeChange(
    const IVideoRoomCoreController::Evt_VideoFrameSizeChange& event) {
  // Small camera frames leave early, so they neither change the scale nor refresh the video layer.
  if (event.width <= kSmallCameraFrame.width() && event.height <= kSmallCameraFrame.height() &&
      event.streamType == kCameraStream)
    return;
  m_ExpectedScale = ExpectedScaleFor(event.width, event.height, event.streamType,
                                     Zuz::UIUtil::GetDPIScaleValue(GetHostControl()), m_ExpectedScale);
  ZUZ_INFO("VideoFrameSizeChange:curSize=({},{}),curType={},m_ExpectedScale:{}", event.width, event.height,
           event.streamType, m_ExpectedScale);
  UpdateClockWinAddtoVideoState();
}

// Can be called with no clock present: the window part is then skipped, and the timer and the
// values are still reset.
void CUIClassBreakClockBtnController::StopClock() {
  if (m_wndClock) {
    // The handlers work on m_wndClock, so they are removed before it goes; the next StartClock
    // registers them again.
    UnListen<IUIClassRoomController::Evt_RequestClassOverOK>();
    UnListen<IVideoRoomCoreController::Evt_VideoFrameSizeChange>();
    UnListen<IVideoRoomCoreController::Evt_AVStateChange>();
    UnListen<IVideoRoomCoreController::Evt_PushVideoWhenNoAudioStateChange>();
    if (auto* room = TryFindController<IVideoRoomCoreController>();
        ZUZ_CHECK_AS(SafePointerCheck, room, "pVideoRoom")) {
      // The layer is identified by the widget, so it must be removed before close, which deletes
      // the window.
      room->GetVideoLayerNN()->RemoveVideoLayer(m_wndClock, false);
    }
    m_wndClock->close();
    m_wndClock = nullptr;
    m_pClockLabel = nullptr;
    SetRedPointToBtn(false);
  }
  BaseLib::Base::EraseTimer(m_pTimer);
  m_bCountDown = m_bVoiceHint = false;
  // Zero also makes a pending delayed close from onTimeout fail its comparison.
  m_nStartSecs = m_nEndSecs = 0;
  // The next clock begins unscaled until a frame size says otherwise.
  m_ExpectedScale = 1.0;
}
