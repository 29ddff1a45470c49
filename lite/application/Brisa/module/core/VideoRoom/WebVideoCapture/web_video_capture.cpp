/*
 * Shows a web page in a share window and feeds its painted picture and its sound to a video room.
 * A start call resets the state and builds or reuses the window, but sharing begins only when the
 * user presses the start button or the page asks for it by a script call. Reports from the page
 * set the play state, the view size and the audio tracks, and control requests go back to it as
 * short scripts. Frame pulls and audio blocks may come from other threads, so the view pointer and
 * the audio record each have their own lock. Stopping turns publishing off before it closes the
 * window, and closing passes the last error text to the caller.
 */
#include "lite/application/Brisa/module/core/VideoRoom/WebVideoCapture/web_video_capture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVariant>
#include <charconv>
#include <chrono>
#include <optional>
#include <thread>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr char kPageSizeKey[] = "webVideoSharePageSize";
// Page sizes here and in the settings are physical pixels, so they go through PhysicalToLogical
// before they reach a widget.
constexpr QSize kDefaultPageSize(1280, 720);
constexpr QSize kLargestLogicalPage(1920, 1080);
// With a pause between tries but none after the last, a pull that finds no frame waits about 19 x
// 100 ms, or 1.9 seconds.
constexpr int kFramePullTries = 20;
constexpr auto kFramePullPause = std::chrono::milliseconds(100);
constexpr int kDirectStartDelayMs = 200;
constexpr int kRaiseDelayMs = 1000;
constexpr int kRotateHideDelayMs = 1000;
constexpr unsigned kBoxTimeoutMs = 1800000;
constexpr int kControlTrace = 4;

// Our own pages stay off screen unless a developer holds Control.
bool DeveloperWantsToSee() {
  return BaseLib::Debug::IsDebugKeyExist_WithCache() && QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// std::to_chars writes the fewest digits that read back as the same float, with a point whatever
// the locale, so 0.1f gives "0.1". The text is pasted into scripts, where a decimal comma would
// change the meaning.
QString Shortest(float value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? QString::fromLatin1(text, static_cast<int>(end - text)) : QString::number(value);
}

// Null when the text is not a JSON object or array.
QJsonValue ParsePageJson(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (document.isObject()) return document.object();
  if (document.isArray()) return document.array();
  return QJsonValue::Null;
}

// Stays at 1.0 or more, even for a null widget, so the conversions below can divide by it.
double Ratio(const QWidget* widget) { return widget ? std::max(1.0, widget->devicePixelRatioF()) : 1.0; }

// At a ratio of 1.5, 1280x720 physical becomes 853x480 logical.
QSize PhysicalToLogical(QSize physical, const QWidget* widget) {
  const double ratio = Ratio(widget);
  return {qRound(physical.width() / ratio), qRound(physical.height() / ratio)};
}

// Rounding can lose a pixel on the way back: at a ratio of 1.75 a height of 720 becomes 411
// logical and then 719 physical. Compare the result with a margin, not for equality.
QSize LogicalToPhysical(QSize logical, const QWidget* widget) {
  const double ratio = Ratio(widget);
  return {qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

// A decimal id written as a string, or as a number by a lenient page.
std::optional<int> TrackId(const QJsonValue& id) {
  // A string must be a whole decimal number: "12" gives 12, while "a1", an empty string or a
  // missing id gives no value.
  if (id.isDouble()) return id.toInt();
  bool ok = false;
  const int value = id.toString().toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

CWebVideoCapture::~CWebVideoCapture() {
  {
    // The audio callback holds this lock while it pushes a block, so a push already running ends
    // before the room is cleared, and a later one finds null and does nothing.
    std::lock_guard lock(m_pageAudio->lock);
    m_pageAudio->room = nullptr;
  }
  SetFrameSource(nullptr);
  if (m_ptrWin) m_ptrWin->deleteLater();
}

CZuzCefWidget* CWebVideoCapture::WebView() const { return m_pWebCtrl; }

CZuzRootWindowWidget* CWebVideoCapture::ShareWindow() const { return m_ptrWin; }

// Waits for a frame copy in progress, because RequestVideoFrame holds the same lock while it reads
// the view. Once this returns, no pull uses the previous view, so call it before the view can be
// deleted.
void CWebVideoCapture::SetFrameSource(CZuzCefWidget* view) {
  std::lock_guard lock(m_sourceLock);
  m_frameSource = view;
}

// Prepares a share without starting it; DoStartShare does that later. The old state, error and
// callback are replaced before the arguments are checked, so a refused call clears them too.
void CWebVideoCapture::StartWebConternShare(IZuzVideoRoom* pVideoCoreForPushAudio, QString url, bool pushWebAudio,
                                            bool extraFlag, CZuzFunction<void(bool, QString)> callback) {
  m_playState = QJsonValue::Null;
  m_audioTrackList.clear();
  m_shareResultCallback = std::move(callback);
  m_isShareStart = false;
  m_lastErrorText.clear();
  {
    // Until DoStartShare sets this flag, page audio is still pushed to the room, but with false as
    // its first argument.
    std::lock_guard lock(m_pageAudio->lock);
    m_pageAudio->publish = false;
  }
  if (!ZUZ_CHECK_AS(RequireCheck, pVideoCoreForPushAudio && (!url.isEmpty()),
                    "pVideoCoreForPushAudio && (!url.isEmpty())"))
    return;
  m_pVideoCoreForPushAudio = pVideoCoreForPushAudio;
  {
    std::lock_guard lock(m_pageAudio->lock);
    m_pageAudio->room = pVideoCoreForPushAudio;
  }
  ZUZ_CHECK(m_pVideoCoreForPushAudio->IsWavoSDK());
  if (!m_pWebCtrl || !m_ptrWin) BuildShareWindow(url);
  if (ZUZ_CHECK_POINTER(m_pControlPanel)) m_pControlPanel->show();
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->put_url(url);
  m_bPushWebAudio = pushWebAudio;
  m_bExtraFlag = extraFlag;
  // The audio route belongs to one view. It is set up once and kept when the view is reused;
  // BuildShareWindow clears the flag because a new view has no route yet.
  if (pushWebAudio && m_pWebCtrl && !m_audioRouted) {
    m_audioRouted = true;
    // The callback holds only a weak reference and not this object, so a block that arrives after
    // the record is gone is dropped.
    std::weak_ptr<PageAudio> audio = m_pageAudio;
    m_pWebCtrl->EnableWebAudioOutputToBuffer([audio](const IZuzCefWebView::AudioBuffer& block) {
      const std::shared_ptr<PageAudio> target = audio.lock();
      if (!target || !block.data || block.size <= 0) return;
      IZuzVideoRoom::CPCMAudioFrameBuffer frame;
      // The frame points straight at the block's memory without a copy. The cast is needed only
      // because the frame takes a non-const pointer.
      frame.data = const_cast<char*>(block.data);
      frame.length = static_cast<unsigned>(block.size);
      frame.sampleRate = static_cast<unsigned>(block.sampleRate);
      frame.channels = static_cast<unsigned>(block.channels);
      std::lock_guard lock(target->lock);
      if (target->room) target->room->PushMixExternalAudioFrame(target->publish, true, &frame);
    });
  }
}

void CWebVideoCapture::BuildShareWindow(const QString& url) {
  if (m_ptrWin) m_ptrWin->deleteLater();
  // deleteLater destroys the old window once control is back in the event loop, so the frame
  // source is detached here while the old view still exists.
  SetFrameSource(nullptr);
  m_audioRouted = false;

  auto* window = new CZuzRootWindowWidget();
  m_ptrWin = window;
  window->setObjectName("WebVideoCaptureWnd");
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_SmallTitle);
  window->HideMaxButton(true, false);
  // Every close tells the caller, with the last error if there was one.
  connect(window, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this, [this](bool*) {
    if (m_shareResultCallback.IsCallable()) m_shareResultCallback(false, m_lastErrorText);
  });

  auto* menuButton = new QToolButton();
  menuButton->setObjectName("MenuBtn ZuzMoreToolBtn");
  menuButton->setFixedSize(20, 20);
  if (ZUZ_CHECK_POINTER(window->titleRightLayout())) window->titleRightLayout()->addWidget(menuButton);
  connect(menuButton, &QToolButton::clicked, this, &CWebVideoCapture::ShowPageSizeMenu);

  auto* panel = new QWidget();
  m_pControlPanel = panel;
  panel->setObjectName("ControlPanel");
  panel->setFixedHeight(36);
  panel->setStyleSheet("QWidget#ControlPanel{border-bottom: 1px solid #CCC;}");
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(10, 2, 5, 2);
  row->setSpacing(8);
  row->addWidget(new QLabel("准备好内容后(视频可用全屏铺满页面)，点击开始分享即可。"));
  row->addStretch();
  auto* cancel = new QPushButton("取消");
  cancel->setObjectName("cancel ZuzSmallBtn");
  cancel->setFlat(true);
  connect(cancel, &QPushButton::clicked, this, &CWebVideoCapture::StopShare);
  row->addWidget(cancel);
  auto* start = new QPushButton("开始分享");
  start->setObjectName("start ZuzSmallBtn");
  connect(start, &QPushButton::clicked, this, &CWebVideoCapture::DoStartShare);
  row->addWidget(start);

  auto* view = new CZuzCefWidget();
  m_pWebCtrl = view;
  // A direct connection runs the handler before the emit returns, while the reference to the
  // result string is still valid; a queued call could not carry that reference.
  connect(view, &CZuzCefWidget::Signal_OnWebJSCall, this, &CWebVideoCapture::Signal_OnWebJSCall, Qt::DirectConnection);
  connect(view, &CZuzCefWidget::Signal_NavigateComplete, this, &CWebVideoCapture::Signal_NavigateComplete);
  view->SetRUZWindowMode(CZuzCefWidget::WMT_OSRMODE, false);
  if (ZUZ_CHECK_AS(SafePointerCheck, window->mainLayout(), "m_ptrWin->m_mainLayout")) {
    window->mainLayout()->addWidget(panel);
    window->mainLayout()->addWidget(view);
  }
  SetFrameSource(view);

  QVariant stored;
  QRect page(QPoint(0, 0), kDefaultPageSize);
  // A missing or unreadable setting gives an invalid rectangle, which leaves the default size in
  // place. Only the size of the stored rectangle is used.
  if (BaseLib::Base::GetConfig(kPageSizeKey, stored, true) && stored.toRect().isValid()) page = stored.toRect();
  view->setFixedSize(PhysicalToLogical(page.size(), view));
  window->SetRootWinSizeFitMainLayout();
  window->adjustSize();

  // Pages whose address contains this text are moved off screen rather than hidden, as show()
  // below runs for both branches.
  if (url.indexOf("UIWebUIControllerRes") > 0) {
    if (!DeveloperWantsToSee()) window->move(-10000, -10000);
    window->setWindowTitle("请稍候...");
  } else {
    window->setWindowTitle("准备分享页面");
    // The window may be closed and deleted within the delay; the guarded pointer is then null and
    // the raise is skipped.
    QPointer<CZuzRootWindowWidget> raised = window;
    BaseLib::Base::PostDelayInMainThread(window, kRaiseDelayMs, [raised] {
      if (raised) raised->raise();
    });
  }
  window->show();
}

// Reached from the start button and from the delayed direct start. The check lets only the first
// of them through, so the caller is not told twice that one share has started.
void CWebVideoCapture::DoStartShare() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_isShareStart == false, "m_isShareStart == false")) return;
  if (ZUZ_CHECK_POINTER(m_pControlPanel)) m_pControlPanel->hide();
  if (ZUZ_CHECK_POINTER(m_ptrWin)) m_ptrWin->setWindowTitle("正在分享");
  m_isShareStart = true;
  {
    std::lock_guard lock(m_pageAudio->lock);
    m_pageAudio->publish = true;
  }
  if (m_shareResultCallback.IsCallable()) m_shareResultCallback(true, "");
}

// Common end for the cancel button, the page's stop call, play errors and failed loads. A caller
// with an error to report must set m_lastErrorText first, because closing the window hands that
// text to the callback.
void CWebVideoCapture::StopShare() {
  m_isShareStart = false;
  {
    std::lock_guard lock(m_pageAudio->lock);
    m_pageAudio->publish = false;
  }
  if (m_pVideoCoreForPushAudio) m_pVideoCoreForPushAudio->PushMixExternalAudioFrame(false, false, nullptr);
  CloseShareWindow();
}

void CWebVideoCapture::CloseShareWindow() {
  if (!m_ptrWin) return;
  // close() runs the caller's callback, which may lead to the window being deleted, so the pointer
  // is tested again before it is used.
  QPointer<CZuzRootWindowWidget> window = m_ptrWin;
  window->close();
  if (!window) return;
  // The page goes with the window: the capture thread must not reach it any more.
  SetFrameSource(nullptr);
  window->deleteLater();
}

// Dispatches calls from the page by name. Unknown names are ignored and the result string is left
// as it came.
void CWebVideoCapture::Signal_OnWebJSCall(const QString& method, const QString& parameter, QString& /*result*/) {
  if (method == "OnPlayState") return OnPlayState(parameter);
  if (method == "DirectStartShareAndHidCtrlWnd") {
    if (!DeveloperWantsToSee() && ZUZ_CHECK_POINTER(m_ptrWin)) m_ptrWin->hide();
    // The start comes 200 ms later, so the guarded pointer covers the case where this object is
    // destroyed in between.
    QPointer<CWebVideoCapture> self = this;
    BaseLib::Base::PostDelayInMainThread(this, kDirectStartDelayMs, [self] {
      if (self) self->DoStartShare();
    });
    return;
  }
  if (method == "OnGetAudioTrackList") return OnAudioTrackList(parameter);
  if (method == "StopWebVideoShare") {
    // An end asked for by the page is not a failure, so an earlier error text must not reach the
    // callback.
    m_lastErrorText.clear();
    return StopShare();
  }
  if (method == "OnPlayVideoError") {
    const QJsonValue error = ParsePageJson(parameter);
    const QJsonValue message = error.toObject().value("msg");
    // A missing or non-text message becomes an empty string, and OnPlayError then reports its
    // general text.
    return OnPlayError(message.isString() ? message.toString().toUtf8() : QByteArray());
  }
}

void CWebVideoCapture::OnPlayState(const QString& parameter) {
  const QJsonValue state = ParsePageJson(parameter);
  if (!ZUZ_CHECK_AS(RequireCheck, state.isObject(), "!state.isNull()")) return;
  const QJsonValue old = m_playState;
  // Stored before anything else is handled, since IsVideoPaused and the other getters read from it
  // when the signal below is emitted.
  m_playState = state;
  const QJsonObject fields = state.toObject();

  const QString error = fields.value("err").toString();
  if (!error.isEmpty() && error != "0") {
    OnPlayError(error.toUtf8());
    // The share is over; the rest of the report no longer matters.
    if (!m_ptrWin) return;
  }
  // Before the first report the old state reads as not paused, so a first report with paused set
  // emits the signal and one without it does not. The value sent is IsVideoPaused(), which stays
  // false until sharing has started.
  if (old.toObject().value("paused").toBool() != fields.value("paused").toBool())
    emit Signal_OnPauseStateChange(IsVideoPaused());

  const int width = fields.value("w").toInt();
  const int height = fields.value("h").toInt();
  if (width <= 0 || height <= 0 || !m_pWebCtrl) return;
  // The page reports physical pixels and the limit is logical: 3840x2160 passes at a ratio of 2,
  // where it becomes 1920x1080, but is refused at a ratio of 1.
  const QSize logical = PhysicalToLogical({width, height}, m_pWebCtrl);
  if (logical.width() > kLargestLogicalPage.width() || logical.height() > kLargestLogicalPage.height()) {
    // Reports may repeat often, so the check fires on the 1st, 101st, 201st oversize report and so
    // on.
    if (m_oversizeCount++ % 100 == 0) ZUZ_CHECK_AS(AssertCheck, false, "size <= 1920x1080");
    return;
  }
  m_pWebCtrl->setFixedSize(logical);
}

void CWebVideoCapture::OnAudioTrackList(const QString& parameter) {
  const QJsonValue list = ParsePageJson(parameter);
  if (!ZUZ_CHECK_AS(RequireCheck, list.isObject(), "!list.isNull()")) return;
  const QJsonObject members = list.toObject();
  // The list is an object with the keys "0", "1", "2" and so on, not a JSON array. Reading stops
  // at the first missing key, so with "0" and "2" only the first track is found.
  for (int index = 0;; ++index) {
    const QJsonValue member = members.value(QString::number(index));
    if (!member.isObject()) break;
    const QJsonObject track = member.toObject();
    // A track whose id is not a decimal number cannot be selected: it is left out.
    const std::optional<int> id = TrackId(track.value("id"));
    if (!id) continue;
    AudioTrackItem item;
    item.id = *id;
    item.language = track.value("language").toString();
    item.label = track.value("label").toString();
    item.kind = track.value("kind").toString();
    item.enabled = track.value("enabled").toBool();
    m_audioTrackList.append(item);
  }
}

// Turns the media error names in the text into a message for the user. The message is set before
// StopShare, which passes it on when the window closes.
void CWebVideoCapture::OnPlayError(const QByteArray& text) {
  if (text.contains("DEMUXER_ERROR_COULD_NOT_OPEN") || text.contains("DEMUXER_ERROR_NO_SUPPORTED_STREAMS"))
    m_lastErrorText = "当前视频文件格式不支持，请更换其他格式。";
  else if (text.contains("PIPELINE_ERROR_DECODE"))
    m_lastErrorText = "硬件解码加速异常";
  else
    m_lastErrorText = "视频播放异常 " + QString::fromUtf8(text);
  StopShare();
}

void CWebVideoCapture::Signal_NavigateComplete(bool ok, int code, const QString& url) {
  if (ok) return;
  // The address is filled in last on purpose: a percent sequence inside it, such as %20, would
  // otherwise be taken for a place marker by the next arg() call. The box is asynchronous, so
  // StopShare runs without waiting for it.
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, QString("播放文件失败: code:%1, 加载路径:%2").arg(code).arg(url),
                                       "提示", "确定", {}, {}, kBoxTimeoutMs);
  StopShare();
}

// Polls the view until a full frame is there, and blocks the calling thread meanwhile. If all
// tries fail, the buffer has null data and zero sizes; if there is no view, it returns at once and
// leaves the buffer untouched. The data points into m_frameBuffer, so it is good only until the
// next call.
void CWebVideoCapture::RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& buffer) {
  for (int attempt = 0; attempt < kFramePullTries; ++attempt) {
    {
      std::lock_guard lock(m_sourceLock);
      if (!m_frameSource) {
        if (m_missingViewCount++ % 100 == 0) ZUZ_CHECK_AS(SafePointerCheck, false, "m_pWebCtrl");
        return;
      }
      QSize size;
      m_frameSource->AssignLastPaintResultToBuffer(m_frameBuffer, size);
      // Four bytes per pixel: 1280x720 needs 3,686,400 bytes. A default QSize is -1x-1, so
      // negative sides are clamped to 0 before the unsigned multiplication, and a result of 0
      // counts as no frame.
      const size_t needed = static_cast<size_t>(std::max(0, size.width())) * std::max(0, size.height()) * 4;
      // A paint that does not fill its size is not handed out.
      const bool whole = !m_frameBuffer.empty() && m_frameBuffer.size() >= needed && needed > 0;
      buffer.data = whole ? reinterpret_cast<uint8_t*>(m_frameBuffer.data()) : nullptr;
      buffer.length = whole ? static_cast<unsigned>(needed) : 0;
      buffer.width = whole ? static_cast<unsigned>(size.width()) : 0;
      buffer.height = whole ? size.height() : 0;
      if (whole) return;
    }
    // The lock is released before the pause, so the main thread can detach the view while this one
    // sleeps.
    if (attempt + 1 < kFramePullTries) std::this_thread::sleep_for(kFramePullPause);
  }
}

// The play state is null until the page sends its first report, so a window alone is not enough
// for control.
bool CWebVideoCapture::CanControlVideo(bool) { return m_ptrWin && !m_playState.isNull(); }

float CWebVideoCapture::GetVideoDurationSecond() {
  return m_playState.isObject() ? static_cast<float>(m_playState.toObject().value("length").toDouble()) : 0;
}

float CWebVideoCapture::GetVideoPosSecond() {
  return m_playState.isObject() ? static_cast<float>(m_playState.toObject().value("pos").toDouble()) : 0;
}

bool CWebVideoCapture::IsVideoPaused() {
  if (!m_isShareStart || !m_playState.isObject()) return false;
  return m_playState.toObject().value("paused").toBool();
}

// Shared path of the control calls. True means that control was allowed; what the script did in
// the page is not reported back.
bool CWebVideoCapture::RunControlScript(const char* name, const QString& argument, const QString& script) {
  ZUZ_TRACE(static_cast<ZUZ_LOG_TYPE>(kControlTrace), "[webcap]{}:{}", name, argument);
  if (!ZUZ_CHECK_AS(RequireCheck, CanControlVideo(false), "CanControlVideo()")) return false;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pWebCtrl, "m_pWebCtrl")) m_pWebCtrl->RunJavaScriptCode(script);
  return true;
}

bool CWebVideoCapture::SetVideoPosSecond(float seconds) {
  const QString value = Shortest(seconds);
  // A position of 12.5 sends "currentTime = 12.5". The test in the script makes it do nothing on a
  // page without a videoPlayer object.
  return RunControlScript("SetVideoPosSecond", value,
                          QString("if (window.videoPlayer) { window.videoPlayer.currentTime = %1; }").arg(value));
}

bool CWebVideoCapture::SetVideoPausedOrPlay(bool paused) {
  return RunControlScript(
      "SetVideoPausedOrPlay", paused ? "1" : "0",
      QString("if (window.videoPlayer) { window.videoPlayer.%1(); }").arg(paused ? "pause" : "play"));
}

bool CWebVideoCapture::SetVideoPlaybackRate(float rate) {
  const QString value = Shortest(rate);
  return RunControlScript("SetVideoPlaybackRate", value, QString("SetPlaybackRate(%1);").arg(value));
}

bool CWebVideoCapture::SetVideoRotate(int degrees) {
  // A page hidden by a direct start must be shown once for the rotation to be painted.
  if (m_ptrWin && !m_ptrWin->isVisible()) {
    // Moved before it is shown, so the window does not flash up on the screen; it is hidden again
    // a second later.
    m_ptrWin->move(-100000, -100000);
    m_ptrWin->show();
    QPointer<CZuzRootWindowWidget> window = m_ptrWin;
    BaseLib::Base::PostDelayInMainThread(this, kRotateHideDelayMs, [window] {
      if (ZUZ_CHECK_POINTER(window)) window->hide();
    });
  }
  return RunControlScript("SetVideoRotate", QString::number(degrees), QString("RotateVideoTo(%1);").arg(degrees));
}

// The id is passed on as given and is not compared with the tracks collected by OnAudioTrackList.
bool CWebVideoCapture::SelectAudioTruckById(unsigned id) {
  return RunControlScript("SelectAudioTruckById", QString::number(id), QString("SlectAudioTrack(%1);").arg(id));
}

void CWebVideoCapture::ShowPageSizeMenu() {
  QMenu* menu = m_ptrWin ? Zuz::UIUtil::ZuzWidget::CreateZuzMenu(m_ptrWin, true) : nullptr;
  if (!ZUZ_CHECK_POINTER(menu) || !ZUZ_CHECK_POINTER(m_pWebCtrl)) {
    // Frees a menu that was created while the view is missing; deleting a null pointer does
    // nothing.
    delete menu;
    return;
  }
  menu->setAttribute(Qt::WA_TranslucentBackground);
  menu->setWindowFlag(Qt::FramelessWindowHint);
  const QSize physical = LogicalToPhysical(m_pWebCtrl->size(), m_pWebCtrl);
  QAction* p720 = menu->addAction("以720p分享");
  p720->setObjectName("720p");
  p720->setCheckable(true);
  // Heights are compared with a margin because of rounding: 719 still ticks 720p. From 731 to 799
  // neither entry is ticked.
  p720->setChecked(physical.height() < 731);
  QAction* p900 = menu->addAction("以900p分享");
  p900->setObjectName("900p");
  p900->setCheckable(true);
  p900->setChecked(physical.height() > 799);
  connect(menu, &QMenu::triggered, this, [this](QAction* action) {
    // The choice is recognised by the object name set above, so the visible text can change
    // freely.
    const bool tall = action->objectName() == "900p";
    const QSize size = tall ? QSize(1600, 900) : QSize(1280, 720);
    if (tall && m_pWebCtrl && m_pWebCtrl->screen() && m_pWebCtrl->screen()->size().height() < 900)
      return Zuz::UIUtil::ShowToast("屏幕区域不足900p 无法展开");
    SetPageSize(size);
  });
  // popup() returns at once, and the choice arrives later through the triggered signal.
  menu->popup(QCursor::pos());
}

void CWebVideoCapture::SetPageSize(QSize physical) {
  // Saved as a rectangle because BuildShareWindow reads it back with toRect(). The physical size
  // is kept, so 1600x900 becomes 1280x720 logical at a ratio of 1.25 and is worked out anew for
  // another screen.
  BaseLib::Base::SetConfig(kPageSizeKey, QVariant(QRect(QPoint(0, 0), physical)), true);
  if (m_pWebCtrl) m_pWebCtrl->setFixedSize(PhysicalToLogical(physical, m_pWebCtrl));
}
