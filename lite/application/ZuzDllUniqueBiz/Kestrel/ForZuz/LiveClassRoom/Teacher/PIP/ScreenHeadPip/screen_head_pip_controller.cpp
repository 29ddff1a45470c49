/*
 * Shows the teacher's camera picture in a small frameless window and keeps it in a chosen corner
 * of the shared screen. A click or another controller starts the preview, which passes refusal
 * checks and a rate limit shared by all instances before the SDK draws into the window. Room
 * events then run one refresh that sets the tips, layer, size and position. The right-click menu
 * writes corner and size to the settings, and the refresh reads the size back from there. The
 * window is created before the listeners are registered, because their handlers need it.
 */
#include <QAbstractButton>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <array>
#include <cmath>

#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"
#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIP/ScreenHeadPip/head_pip_layout.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip_and_beautify.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_head_pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_area_pages.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using VideoRoom = IVideoRoomCoreController;
using namespace HeadPip;

constexpr char kTipsKey[] = "pipHeadTips";
constexpr quint64 kRateLimitMs = 1999;  // A request at most this long after the last accepted one is refused.
constexpr int kFollowMs = 1500;
constexpr QSize kInitialSize(320, 240);
constexpr QSize kMaximumSize(1280, 720);
constexpr QSize kCameraLimit(640, 480);
constexpr unsigned kComposedCornerRadius = 8;
constexpr int kNotDraggableBox = 0x100000;
constexpr int kNoticeBox = 0x40;
constexpr int kNeverAgainButton = 1001;

// Shared by every instance: one camera, one limit.
quint64 s_FreaqenceLimit = 0;

// The result of GetStringConfig is not looked at: value starts as the fallback and is returned as
// the call leaves it.
QString StringConfigOr(const QString& key, const QString& fallback) {
  QString value = fallback;
  BaseLib::Base::GetStringConfig(key, value, true);
  return value;
}

QString ModeName(bool headSticker) { return headSticker ? "大头贴" : "画中画"; }

QString HeadStickerNotice() {
  return QObject::tr(
      "\"大头贴\"是通过摄像头画面抠去人像背景进行展示的功能。右击头像可以调整大小。\n"
      "\n"
      "为了保证大头贴抠图效果，建议老师：\n"
      "    1. 避免有物品遮挡人脸，如避免佩戴口罩；\n"
      "    2. 保持人像在画面内并避免人像在画面中过小；\n"
      "    3. 保持良好采光以使摄像头画面清晰，避免逆光。");
}

}  // namespace

// Owns the head window; the video room decides whether it floats over the shared screen or is drawn into the
// outgoing video. Main thread, the placement callback included.
class CUIScreenHeadPipButtonController : public CUIClassControllerBase, public IUIScreenHeadPipButtonController {
 public:
  explicit CUIScreenHeadPipButtonController(QWidget* host, QObject* parent = nullptr)
      : CUIClassControllerBase(host, parent) {}
  // The timer callback captures this, so the timer has to go before the object does. The window
  // has no parent widget that would delete it.
  ~CUIScreenHeadPipButtonController() override {
    BaseLib::Base::EraseTimer(m_pFollowShareRectTimer);
    if (m_ScreenPIPRenderFloatWnd) m_ScreenPIPRenderFloatWnd->deleteLater();
  }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;
  bool StartOrStopHeadPic(bool start, bool headStickerMode) override;
  void OnContextWillDestory() override;

 private:
  void CreateHeadWindow();
  void UpdateScreenHeadPipWinAllStates();
  void SetScreenPipWndSizeToConfigAndUpdatePos();
  void SetScreenPipWinSizeAndPosByKey(const QString& key);
  void MovePipHeadFloatWndPosToShareingRect();
  void OnPipHeadWinRButtonDown();
  void OnScreenPipMenuClick(QAction* action);
  void OnPreviewClosed();
  bool RefusedStart(CAVSdkOperator* avOperator, bool headSticker);
  void ShowHeadStickerNotice();
  static void Report(bool carriedOut, bool start, bool headSticker, const QString& reason = {});

  QPointer<QAbstractButton> m_ScreenPIPBtn;
  QPointer<QWidget> m_ScreenPIPRenderFloatWnd;
  QPointer<QWidget> m_pClassRoomMainAreaWidget;
  QPointer<QLabel> m_pTipsUserLabel;
  bool m_bAddedToVideoLayer = false;
  QTimer* m_pFollowShareRectTimer = nullptr;
  QSize m_videoCanvasSize{-1, -1};
  QPoint m_headPicPosInCanvas{0, 0};
  // Keeps its value after a stop, so that stopping, the tips text and the menu's close entry refer
  // to the mode last started.
  bool m_bHeadPicMode = true;
  // Holds an index into kPositionMenu, whose order matches the Corner enum: "left_buttom" is entry
  // 2 and kBottomLeft is 2. Reordering the menu without the enum would send the window to the
  // wrong corner.
  int m_ePipPosCorner = kBottomRight;
  bool m_bHeadPicStarted = false;
  CZuzEventFilterDelegate m_eventFilter;
};

ZUZ_REGISTER_CONTROLLER(CUIScreenHeadPipButtonController, IUIScreenHeadPipButtonController);

void CUIScreenHeadPipButtonController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_ScreenPIPBtn = qobject_cast<QAbstractButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, m_ScreenPIPBtn, "m_ScreenPIPBtn")) return;
  unsigned disabled = 0;
  Zuz::CSC::GetCommonPairValue("disabelScreenPipHead", disabled);
  // A zero size only takes the button out of sight. The window and listeners are still set up, so
  // StartOrStopHeadPic keeps working for other callers.
  if (disabled != 0) m_ScreenPIPBtn->setFixedSize(0, 0);
  m_ScreenPIPBtn->setCheckable(true);
  connect(m_ScreenPIPBtn, &QAbstractButton::clicked, this, [this] {
    if (!m_ScreenPIPBtn) return;
    // Qt has already flipped a checkable button when clicked arrives, so isChecked() is the state
    // the teacher wants. On a refusal the flip is undone, and since setChecked does not emit
    // clicked, this handler does not run again.
    if (!StartOrStopHeadPic(m_ScreenPIPBtn->isChecked(), true))
      m_ScreenPIPBtn->setChecked(!m_ScreenPIPBtn->isChecked());
  });
  // The corner chosen last time holds from the start.
  m_ePipPosCorner = CornerOfKey(StringConfigOr(kPositionKey, kDefaultPosition));
  // The refresh and move handlers registered below assert that the window exists, so it is built
  // first.
  CreateHeadWindow();

  Listen<VideoRoom::Evt_VideoFrameSizeChange>([this] { UpdateScreenHeadPipWinAllStates(); });
  Listen<VideoRoom::Evt_AVStateChange>([this](const VideoRoom::Evt_AVStateChange& event) {
    if (event.uin == Zuz::Core::GetSelfTinyID()) UpdateScreenHeadPipWinAllStates();
  });
  Listen<VideoRoom::Evt_PushVideoWhenNoAudioStateChange>([this] { UpdateScreenHeadPipWinAllStates(); });
  Listen<IUIScreenShareingRectController::Evt_OnScreenShareRectChange>(
      [this] { MovePipHeadFloatWndPosToShareingRect(); });
  Listen<VideoRoom::Evt_CameraOrPIPOpenStateChange>([this](const VideoRoom::Evt_CameraOrPIPOpenStateChange& event) {
    if (event.preview && !event.open) OnPreviewClosed();
  });
}

// Builds the window once, hidden and without a parent; later starts and stops only show and hide
// it. The tips label sits alone in a layout without margins, so it covers the whole window when
// shown.
void CUIScreenHeadPipButtonController::CreateHeadWindow() {
  auto* window = new QWidget;
  window->setObjectName("ScreenPIPRenderFloatWnd");
  window->resize(kInitialSize);
  window->setMaximumSize(kMaximumSize);
  // Lets the screen show through wherever the picture is transparent. On Windows, Qt needs the
  // frameless flag set below for this to work.
  window->setAttribute(Qt::WA_TranslucentBackground);
  if (BaseLib::Base::IsCurPlatformType_Mac()) {
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    // macOS hides tool windows when their application loses focus. This attribute keeps the head
    // visible while the teacher works in another program.
    window->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
  } else {
    window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  }
  m_eventFilter.InstallEventFilter(window, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) OnPipHeadWinRButtonDown();
      event->accept();
    }
    return false;
  });
  Zuz::UIUtil::Drag::EnableDragMove(window, {});
  m_pTipsUserLabel = new QLabel(window);
  m_pTipsUserLabel->setObjectName("ScreenPipTipsLabel");
  m_pTipsUserLabel->setStyleSheet("border: 1px solid #999; background-color:rgb(230, 230, 230);");
  m_pTipsUserLabel->hide();
  auto* layout = new QHBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_pTipsUserLabel);
  m_ScreenPIPRenderFloatWnd = window;
}

// Returns true when the start must not go on, having already told the user or sent a report. It
// runs before the rate limit, so a start refused here does not delay the next try. Without a
// camera panel the cut-out check is skipped.
bool CUIScreenHeadPipButtonController::RefusedStart(CAVSdkOperator* avOperator, bool headSticker) {
  const auto box = [](const char* text) {
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr, text, "提示", kNotDraggableBox, {}, true);
  };
  if (avOperator->IsPIPStarted_NotCompositedMode()) {
    box("请先关闭画中画再重试");
    return true;
  }
  if (avOperator->IsCameraShareing()) {
    box("请先关闭摄像头分享再重试");
    return true;
  }
  // The camera panel tells the user itself why the person cannot be cut out.
  auto* panel = TryFindController<IUIPIPAndBeautifyBtnController>();
  if (headSticker && panel && !panel->IsVqnVirtualBackgrounPluginReady(false)) {
    Report(false, true, true, "vqnNotInited");
    return true;
  }
  return false;
}

// Returns true only if the request was carried out, which the click handler uses to put the button
// back. A stop ignores headStickerMode and takes the mode of the last start, so callers that stop
// need not know it.
bool CUIScreenHeadPipButtonController::StartOrStopHeadPic(bool start, bool headStickerMode) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ScreenPIPBtn, "m_ScreenPIPBtn")) return false;
  const bool mode = start ? headStickerMode : m_bHeadPicMode;
  auto* room = FindController<VideoRoom>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return false;
  CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
  if (start && RefusedStart(avOperator, mode)) return false;

  const quint64 now = Util::Time::GetTickCount64();
  // Stops count as well as starts. After a request accepted at tick 10000, one at 11999 is
  // refused, since 1999 <= 1999, and one at 12000 goes through.
  if (now - s_FreaqenceLimit <= kRateLimitMs) {
    Zuz::UIUtil::ShowToast("摄像头操作太快，请稍后操作");
    return false;
  }
  // Time and mode are stored before the outcome is known, so a preview that fails to start also
  // blocks a retry for the same interval.
  s_FreaqenceLimit = now;
  m_bHeadPicMode = mode;

  if (!start) {
    avOperator->StopPreviewCamera();
    m_bHeadPicStarted = false;
    Report(true, false, mode);
    return true;
  }
  // The notice comes up on each sticker start until the stored flag is nonzero, and the start does
  // not depend on the answer.
  if (mode && BaseLib::Base::IntConfigOr(kTipsKey, 0, true) == 0) ShowHeadStickerNotice();
  const auto kind = static_cast<Zuz::CameraPreviewBizType>(mode ? 2 : 3);
  if (!avOperator->StartPreviewCamera(m_ScreenPIPRenderFloatWnd, kind, mode ? 0 : kComposedCornerRadius,
                                      Zuz::RenderMode_Fit)) {
    // The button goes back and the caller learns that nothing runs.
    ZUZ_REPORT(AssertCheck, "StartPreviewCamera");
    Zuz::UIUtil::ShowToast(mode ? "开启大头贴失败" : "开启画中画失败");
    Report(false, true, mode, "previewFailed");
    return false;
  }
  if (!room->IsUseingWavoSDK())
    room->GetQosFilterNN()->UpdateCameraResolution(kCameraLimit.width(), kCameraLimit.height());
  if (m_ScreenPIPRenderFloatWnd) m_ScreenPIPRenderFloatWnd->show();
  if (!m_pFollowShareRectTimer) {
    // The timer moves the window only while the drag-disabling property is true. Otherwise a tick
    // leaves it alone, so a window the teacher has dragged is not pulled back every 1.5 seconds.
    BaseLib::Base::SetTimer(this, m_pFollowShareRectTimer, kFollowMs, [this] {
      if (m_ScreenPIPRenderFloatWnd && m_ScreenPIPRenderFloatWnd->property("__UIUtil_DisableDragMove").toBool())
        MovePipHeadFloatWndPosToShareingRect();
    });
  }
  // Size and corner are applied here, after the preview has started, because the refresh places
  // the window only when IsPreviewCamera() is true.
  UpdateScreenHeadPipWinAllStates();
  m_bHeadPicStarted = true;
  Report(true, true, mode);
  return true;
}

void CUIScreenHeadPipButtonController::ShowHeadStickerNotice() {
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, HeadStickerNotice(), "大头贴功能说明", kNoticeBox,
                               {this,
                                [](CZuzMsgBoxWidget::ZuzMsgBoxID id) {
                                  // Any other answer leaves the setting alone, so the notice
                                  // returns at the next start.
                                  if (id == kNeverAgainButton) BaseLib::Base::SetIntConfig(kTipsKey, 1, true);
                                }},
                               true, "不再提示", "知道了", "", 1);
}

// Sends three flags in fixed slots, plus a text only when there is a reason. A sticker start
// without a ready cut-out plugin sends 0, 1, 1 and "vqnNotInited"; requests stopped by the rate
// limit send nothing.
void CUIScreenHeadPipButtonController::Report(bool carriedOut, bool start, bool headSticker, const QString& reason) {
  Zuz::DataReport::CReport report("headPipOperator");
  report.Val(1, carriedOut ? 1 : 0).Val(2, start ? 1 : 0).Val(3, headSticker ? 1 : 0);
  if (!reason.isEmpty()) report.Str(1, reason);
  report.Submit(nullptr);
}

// Brings tips, video layer, size, position and button in line with the room's present state. It
// can be run again at any event, since it reads everything afresh instead of relying on what the
// event says.
void CUIScreenHeadPipButtonController::UpdateScreenHeadPipWinAllStates() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ScreenPIPRenderFloatWnd && m_ScreenPIPBtn, "m_ScreenPIPRenderFloatWnd")) return;
  // In sticker mode the button decides whether the window may show. Picture-in-picture mode does
  // not consult it here.
  if (m_bHeadPicMode && !m_ScreenPIPBtn->isChecked()) {
    m_ScreenPIPRenderFloatWnd->hide();
    return;
  }
  auto* room = FindController<VideoRoom>();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController")) return;
  CAVSdkOperator* avOperator = room->GetSDKOperatorNN();
  if (m_pTipsUserLabel) {
    if (avOperator->ExternalCapture_IsEnable()) {
      m_pTipsUserLabel->setText(QString("<html><body style=\"color:#555; font-size:14px; text-align:center;\">%1"
                                        "功能需要<br/>开启主画面后才能显示</body></html>")
                                    .arg(ModeName(m_bHeadPicMode)));
      m_pTipsUserLabel->show();
    } else {
      m_pTipsUserLabel->hide();
    }
  }
  if (avOperator->IsPreviewCamera()) {
    // The callback reads m_ePipPosCorner each time it is called, so a new corner needs no new
    // registration. On a 1280x720 canvas a 640x360 picture at the bottom right lands at (640,
    // 360).
    room->ShowWidgetToTeacherAndStudentMaybeAddToVideoLayeredIfNeed(
        m_bAddedToVideoLayer, m_ScreenPIPRenderFloatWnd, {this, [this](QImage* image, QSize canvas, QPoint* point) {
                                                            if (!point) return;
                                                            const QSize picture = image ? image->size() : QSize();
                                                            *point = PositionOnCanvas(m_ePipPosCorner, canvas, picture);
                                                            m_videoCanvasSize = canvas;
                                                            m_headPicPosInCanvas = *point;
                                                          }});
    // Comes after the layer call because the size calculation reads m_bAddedToVideoLayer, which
    // that call is given.
    SetScreenPipWndSizeToConfigAndUpdatePos();
  } else {
    // The preview is not running, so the button must not stay pressed. The blocker keeps this
    // reset from emitting toggled.
    const QSignalBlocker blocker(m_ScreenPIPBtn);
    m_ScreenPIPBtn->setChecked(false);
  }
}

// Size goes first, as the right and bottom corners are worked out from the window's current size.
void CUIScreenHeadPipButtonController::SetScreenPipWndSizeToConfigAndUpdatePos() {
  SetScreenPipWinSizeAndPosByKey(StringConfigOr(kSizeKey, kDefaultSize));
  MovePipHeadFloatWndPosToShareingRect();
}

// Takes either kind of menu key. A position key is only remembered and saved, so the caller must
// move the window afterwards; a size key resizes at once.
void CUIScreenHeadPipButtonController::SetScreenPipWinSizeAndPosByKey(const QString& key) {
  if (IsPositionKey(key)) {
    m_ePipPosCorner = CornerOfKey(key);
    BaseLib::Base::SetStringConfig(kPositionKey, key, true);
    return;
  }
  if (!ZUZ_CHECK_AS(AssertCheck, m_ScreenPIPRenderFloatWnd, "m_ScreenPIPRenderFloatWnd")) return;
  QSize size;
  // isVisibleTo tells whether the label would show along with its window, so the answer also holds
  // while the window is hidden.
  if (m_pTipsUserLabel && m_pTipsUserLabel->isVisibleTo(m_ScreenPIPRenderFloatWnd)) {
    size = kTipsSize;
  } else {
    const std::optional<QSize> known = SizeOfKey(key);
    ZUZ_CHECK_AS(AssertCheck, known.has_value(), "known size key");
    size = known.value_or(kUnknownKeySize);
  }
  // The key is saved even while the tips size is in force, so a size picked then takes effect at
  // the first refresh without the tips.
  BaseLib::Base::SetStringConfig(kSizeKey, key, true);
  const float scale = Zuz::UIUtil::GetDPIScaleValue(m_ScreenPIPRenderFloatWnd);
  // A window in the video layer gets its size divided by the screen scale: 640x360 at 1.5 becomes
  // 427x240. The test for zero prevents a division by zero.
  if (m_bAddedToVideoLayer && scale != 0) size = UnscaledSize(size, scale);
  // Sets minimum and maximum together, which replaces the maximum given in CreateHeadWindow.
  m_ScreenPIPRenderFloatWnd->setFixedSize(size);
}

void CUIScreenHeadPipButtonController::MovePipHeadFloatWndPosToShareingRect() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ScreenPIPRenderFloatWnd, "m_ScreenPIPRenderFloatWnd")) return;
  // Looked up on first use and again if the widget has been destroyed. Without it the method
  // returns before any move, even if a shared rectangle could be had.
  if (!m_pClassRoomMainAreaWidget) {
    if (auto* pages = FindController<IUIVideoAreaStackedPageSwitherController>()) {
      m_pClassRoomMainAreaWidget = pages->GetStackedContainer();
    }
    if (!ZUZ_CHECK_AS(AssertCheck, m_pClassRoomMainAreaWidget, "m_pClassRoomMainAreaWidget")) return;
  }
  QRect shared(0, 0, -1, -1);
  // On Windows the rectangle comes from the SDK and is converted for the screen scale; elsewhere
  // the geometry of the sharing frame's widget is used as it is.
  if (BaseLib::Base::IsCurPlatformType_Windows()) {
    auto* room = TryFindController<VideoRoom>();
    QRect rect;
    if (room && room->GetSDKOperatorNN()->GetCurrentScreenOrWndShareingRect(&rect, nullptr))
      shared = Zuz::UIUtil::GetDPIUnScaleRect(rect, m_ScreenPIPRenderFloatWnd);
  } else if (auto* rect = TryFindController<IUIScreenShareingRectController>()) {
    QWidget* frame = nullptr;
    rect->GetShareingRectWin(&frame, false);
    if (frame) shared = frame->geometry();
  }
  if (shared.isNull()) {
    shared = QRect(m_pClassRoomMainAreaWidget->mapToGlobal(QPoint(0, 0)), m_pClassRoomMainAreaWidget->size());
  }
  // For a shared rectangle at (0, 0) of 1920x1080, right is 1919 and bottom 1079, so a 640x360
  // window at the bottom right moves to (1279, 719).
  m_ScreenPIPRenderFloatWnd->move(PositionOnRect(m_ePipPosCorner, shared, m_ScreenPIPRenderFloatWnd->size()));
}

// Each entry carries its settings key as object name, and OnScreenPipMenuClick reads the choice
// from there. A new entry therefore needs a key known to head_pip_layout.h, or a branch of its own
// like "close".
void CUIScreenHeadPipButtonController::OnPipHeadWinRButtonDown() {
  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetHostControl(), true);
  menu->setObjectName("Zuz_CourseList_MenuListForZuz_Menu");
  const auto submenu = [menu](const char* title, const auto& keys, const QString& stored) {
    QMenu* sub = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(menu, true);
    sub->setTitle(title);
    for (const auto& [key, text] : keys) {
      QAction* action = sub->addAction(text);
      action->setObjectName(key);
      action->setCheckable(true);
      action->setChecked(stored == key);
    }
    menu->addMenu(sub);
  };
  submenu("位置", kPositionMenu, StringConfigOr(kPositionKey, kDefaultPosition));
  submenu("大小", kSizeMenu, StringConfigOr(kSizeKey, kDefaultSize));
  QAction* close = menu->addAction(m_bHeadPicMode ? "关闭大头贴" : "关闭画中画");
  close->setObjectName("close");
  // Qt also emits the top menu's triggered signal for actions in its submenus, so this one
  // connection covers position, size and close.
  connect(menu, &QMenu::triggered, this, &CUIScreenHeadPipButtonController::OnScreenPipMenuClick);
  // popup() returns at once, so the menu has to outlive this method and the choice arrives later
  // through the signal.
  menu->popup(QCursor::pos());
}

void CUIScreenHeadPipButtonController::OnScreenPipMenuClick(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action, "action")) return;
  if (action->objectName() == "close") {
    // The second argument has no effect on a stop. The result is dropped, so a close within the
    // rate limit shows the toast and leaves the preview running.
    StartOrStopHeadPic(false, false);
    return;
  }
  SetScreenPipWinSizeAndPosByKey(action->objectName());
  // Needed for both kinds of key: a new corner has only been stored so far, and a new size shifts
  // the top left point that keeps the window in its corner.
  MovePipHeadFloatWndPosToShareingRect();
}

// Runs when the room reports the preview closed, whoever closed it. The window is taken out of the
// video layer and hidden but not deleted, so the next start can use it again.
void CUIScreenHeadPipButtonController::OnPreviewClosed() {
  m_bHeadPicStarted = false;
  auto* room = FindController<VideoRoom>();
  if (ZUZ_CHECK_AS(AssertCheck, room, "IVideoRoomCoreController"))
    room->GetVideoLayerNN()->RemoveVideoLayer(m_ScreenPIPRenderFloatWnd, false);
  BaseLib::Base::EraseTimer(m_pFollowShareRectTimer);
  if (m_ScreenPIPRenderFloatWnd) m_ScreenPIPRenderFloatWnd->hide();
}

void CUIScreenHeadPipButtonController::OnHostFrameDestory() {
  if (m_ScreenPIPRenderFloatWnd) m_ScreenPIPRenderFloatWnd->deleteLater();
  // deleteLater acts only when the event loop gets to it. Clearing the pointer now makes the null
  // checks in later handlers hold at once.
  m_ScreenPIPRenderFloatWnd = nullptr;
}

void CUIScreenHeadPipButtonController::OnContextWillDestory() {
  // The pointer stays set until the deletion happens, so the destructor may ask again; Qt accepts
  // repeated deleteLater calls on one object.
  if (m_ScreenPIPRenderFloatWnd) m_ScreenPIPRenderFloatWnd->deleteLater();
}
