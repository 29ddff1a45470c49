/*
 * Gets a user back into a classroom after a fatal entry failure. Each failure event hides the
 * classroom, shows this window and starts a delayed retry, whose outcome comes back as another
 * event, so the events and the retry counter drive the loop. When the automatic retries are used
 * up, the buttons let the user begin a new round or end the class. A DNS lookup and the recent
 * failure counts supply the advice shown then. A successful entry resets the counter, stops the
 * timers and brings the classroom back.
 */
#include <QDnsLookup>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <deque>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/retry_enter_classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "platform/system/machine.h"
#include "platform/task/clock.h"

namespace {

using namespace std::chrono_literals;
using Room = IVideoRoomCoreController;

constexpr int kMostAutomaticRetries = 4;  // Counted from 0: five in all.
constexpr auto kRetryDelay = 2000ms;
constexpr auto kEnterTimeoutCheck = 55000ms;
// The check fires 55000 ms after a retry and asks for 53001 ms of silence, so an event that
// renewed the stamp more than 1999 ms after the retry prevents the restart.
constexpr int64_t kEnterTimeoutMs = 53001;
constexpr auto kPruneEvery = 10000ms;
constexpr int64_t kCgiMemoryMs = 120000;
constexpr int64_t kSettledUptimeMs = 180000;
constexpr quint64 kNotReadySeconds = 60;
// Beyond 60 seconds the network is no longer listed as not ready, but up to this limit the advice
// still calls it unstable: 90 seconds gives the second text without the first.
constexpr quint64 kNotStableSeconds = 20000;
constexpr quint64 kReconnectHelperSeconds = 120;
constexpr int kRetriesLeftForTheSdk = 5;

constexpr char kDefaultAdvice[] = "当前网络请求超时, 请稍后重试。";

int64_t NowMs() { return platform::task::NowMs(); }

struct CgiResult {
  int64_t tickMs = 0;
  bool failed = false;
};

struct TwoMinuteFailures {
  int protocol = 0;
  int messagingSdk = 0;
};

// A missing messenger controller yields zeros, which the network check reads as no failures.
TwoMinuteFailures FailuresOfTheMessenger() {
  auto* jorum = Zuz::Core::FindGlobalController<IJorumCoreController>();
  if (!jorum) return {};
  return {jorum->GetProtoSuccessStateNumInTwoMinutes().errorCount,
          jorum->GetPARLOSuccessStateNumInTwoMinutes().errorCount};
}

}  // namespace

// Hides the classroom while it retries a failed room entry five times, then lets the user retry or give up. Main
// thread; its delays keep the time of platform::task.
class CUIRetryEnterClassRoomWndController : public CUIClassControllerBase, public IUIRetryEnterClassRoomWndController {
 public:
  enum RetryEnterClassRoomDataReport : int { Report_EnterOk = 1, Report_ClickRetry = 2, Report_ClickCancel = 3 };

  explicit CUIRetryEnterClassRoomWndController(QWidget* host, QObject* parent = nullptr);

  void OnInitController() override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

 private:
  void OnEnterRoomError_ShowRetryWnd(unsigned termId, bool signOk, const QString& text);
  void ChangeUILockState(bool lock);
  void TryResloveDNS();
  void StartNetworkStateCheck();
  void RetryEnterRoomAndUpdateUI();
  void RetryEnterRoom();
  void CheckEnterTimeout();
  void RoomConnectOrReConnected(Room::Evt_VideoRoomEnteredOrReEntered* event);
  void OnEnterResult(Room::Evt_ClassVideoRoomEnterResult* event);
  void OnCancelRetryBtnClicked();
  void OnDoRetryBtnClicked();
  void ReportState(RetryEnterClassRoomDataReport state);
  int GetCallWebCGIResultErrorNumInTwoMinutes() const;
  void FollowTheNetwork();
  quint64 NetworkAvailableSeconds() const;

  QPointer<QPushButton> m_ptrCancelBtn;
  QPointer<QPushButton> m_ptrDoRetryBtn;
  QPointer<QLabel> m_pMainTipsLabel;
  QPointer<QLabel> m_pSubTipsLabel;
  QPointer<QProgressBar> m_ptrLoadingAni;
  QPointer<QDnsLookup> m_pDnsLookup;
  // Retries begun in the current round. It returns to 0 on success and when the user asks for a
  // new round.
  int m_nRetryTimes = 0;
  // Chooses where a retry starts: true repeats the whole entry from getting permission, false only
  // the entry into the video room.
  bool m_bIsSignedFaile = true;
  bool m_bDnsOk = false;
  // Nothing reports web CGI results here yet, so the list stays empty; it is pruned and read all the same.
  std::deque<CgiResult> m_cgiResults;
  int64_t m_networkUpSinceMs = 0;  // 0 while there is no default route.
  // The value from the last network check, not a live one; it is 0 until a check has run.
  quint64 m_nNetAvailableSecs = 0;
  int64_t m_lastRetryTick = 0;  // 0 when no entry result is awaited.
  QString m_strErrorText;
  QString m_strAdviceText = kDefaultAdvice;
  Zuz::MainRunnerTimer m_retryTimer;
  Zuz::MainRunnerTimer m_timeoutTimer;
  Zuz::MainRunnerTimer m_pruneTimer;
};

ZUZ_REGISTER_CONTROLLER(CUIRetryEnterClassRoomWndController, IUIRetryEnterClassRoomWndController);

CUIRetryEnterClassRoomWndController::CUIRetryEnterClassRoomWndController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  // Closing the host would destroy it, so the code below only hides it.
  if (ZUZ_CHECK_POINTER(host)) host->setAttribute(Qt::WA_DeleteOnClose);
  // The network has been up since the machine started, as far as anyone here can tell.
  if (platform::system::HasDefaultRoute())
    m_networkUpSinceMs = NowMs() - static_cast<int64_t>(platform::system::Uptime().count());
}

void CUIRetryEnterClassRoomWndController::OnInitController() {
  CUIClassControllerBase::OnInitController();
  FollowTheNetwork();
}

// Polls the default route and restarts its own timer at the end, so one call keeps it going. A
// loss that begins and ends between two polls goes unnoticed, and a returning network is dated
// from the poll that sees it, up to about ten seconds late.
void CUIRetryEnterClassRoomWndController::FollowTheNetwork() {
  const int64_t now = NowMs();
  std::erase_if(m_cgiResults, [now](const CgiResult& result) { return now - result.tickMs > kCgiMemoryMs; });
  if (!platform::system::HasDefaultRoute()) {
    // Forgets the old start, so that the available time counts from zero once a route is back.
    m_networkUpSinceMs = 0;
  } else if (m_networkUpSinceMs == 0) {
    m_networkUpSinceMs = now;
  }
  m_pruneTimer.Start(kPruneEvery, [this] { FollowTheNetwork(); });
}

// Whole seconds, rounded down: 3599 ms gives 3. During the first second the result is 0, the same
// as with no route, and a start that lies in the future is also taken as 0.
quint64 CUIRetryEnterClassRoomWndController::NetworkAvailableSeconds() const {
  return m_networkUpSinceMs == 0 ? 0 : static_cast<quint64>(std::max<int64_t>(NowMs() - m_networkUpSinceMs, 0) / 1000);
}

// The window is built hidden with the classroom, so it finds its parts and starts listening as soon as it exists.
void CUIRetryEnterClassRoomWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host);
  Zuz::UIUtil::SetNativeWindowTopMost(host, true);
  // The parts are found by object name. One that is missing leaves a null pointer, which each
  // later use checks for.
  m_ptrCancelBtn = host->findChild<QPushButton*>("CancelPushButton");
  m_ptrDoRetryBtn = host->findChild<QPushButton*>("RetryPushButton");
  m_pMainTipsLabel = host->findChild<QLabel*>("MainTipsLabel");
  m_pSubTipsLabel = host->findChild<QLabel*>("SubTipsLabel");
  m_ptrLoadingAni = host->findChild<QProgressBar*>("LoadingProgressBar");
  if (ZUZ_CHECK_POINTER(m_ptrCancelBtn))
    connect(m_ptrCancelBtn, &QPushButton::clicked, this, [this] { OnCancelRetryBtnClicked(); });
  if (ZUZ_CHECK_POINTER(m_ptrDoRetryBtn))
    connect(m_ptrDoRetryBtn, &QPushButton::clicked, this, [this] { OnDoRetryBtnClicked(); });
  Listen(&CUIRetryEnterClassRoomWndController::RoomConnectOrReConnected);
  Listen(&CUIRetryEnterClassRoomWndController::OnEnterResult);
}

void CUIRetryEnterClassRoomWndController::OnEnterResult(Room::Evt_ClassVideoRoomEnterResult* event) {
  // Success and failures that are not fatal are left alone here; success is handled in
  // RoomConnectOrReConnected.
  if (!event || event->code == 0 || !event->bFatal) return;
  // This window deals with it, so the video room does not end the class.
  event->bHandled = true;
  OnEnterRoomError_ShowRetryWnd(static_cast<unsigned>(GetContextID()), !event->bAuthStep, event->msg);
}

// Runs once for each fatal failure. The counter tells which stage this is: at 0 the trouble has
// just begun, at 1 the first automatic retry has failed too and the network is examined, and above
// 4 the user has to decide.
void CUIRetryEnterClassRoomWndController::OnEnterRoomError_ShowRetryWnd(unsigned termId, bool signOk,
                                                                        const QString& text) {
  auto* window = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  ZUZ_REQUIRE(window);
  if (m_nRetryTimes == 0) window->show();
  m_strErrorText = text;
  m_bIsSignedFaile = !signOk;
  ChangeUILockState(true);
  // Renews the stamp, so the timeout is measured from this answer and not from the retry that led
  // to it.
  m_lastRetryTick = NowMs();
  // The network check reads the lookup's result, so it runs when the lookup has finished.
  if (m_nRetryTimes == 1) TryResloveDNS();
  ZUZ_INFO("[RetryEnterClassRoom] termid:{}, isSignedFaile:{}, retryTimes:{}", termId, m_bIsSignedFaile, m_nRetryTimes);
  RetryEnterRoomAndUpdateUI();
  // The title depends on how long the user had been in the room: 45 seconds gives the entry
  // helper, 600 seconds the reconnect helper.
  if (auto* room = TryFindController<Room>())
    window->setWindowTitle(room->GetTimeStayInRoom() < kReconnectHelperSeconds ? "进课堂小助手" : "网络掉线重连小助手");
}

void CUIRetryEnterClassRoomWndController::ChangeUILockState(bool lock) {
  if (lock) {
    ZUZ_INFO("[网络请求超时重进房]隐藏课室界面");
  } else {
    ZUZ_INFO("[6012重进房]恢复显示课室界面");
  }
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  QWidget* classroomWindow = ZUZ_CHECK_POINTER(classroom) ? classroom->GetWindow() : nullptr;
  if (ZUZ_CHECK_POINTER(classroomWindow)) classroomWindow->setVisible(!lock);
  // Unlocking only brings the classroom back; hiding this window is left to the caller.
  if (!lock) return;
  if (QWidget* own = GetHostControlRootWnd(); ZUZ_CHECK_POINTER(own)) {
    own->show();
    own->setEnabled(true);
  }
}

void CUIRetryEnterClassRoomWndController::RetryEnterRoomAndUpdateUI() {
  // With the counter at 0 to 4 a retry is scheduled. After the fifth retry it is 5, so the next
  // failure enables the retry button, shows the advice and schedules nothing.
  const bool automatic = m_nRetryTimes <= kMostAutomaticRetries;
  if (ZUZ_CHECK_POINTER(m_pSubTipsLabel)) m_pSubTipsLabel->setVisible(!automatic);
  if (ZUZ_CHECK_POINTER(m_ptrDoRetryBtn)) m_ptrDoRetryBtn->setEnabled(!automatic);
  if (ZUZ_CHECK_POINTER(m_ptrLoadingAni)) m_ptrLoadingAni->setVisible(automatic);
  if (!automatic) {
    if (ZUZ_CHECK_POINTER(m_pMainTipsLabel)) m_pMainTipsLabel->setText("进入课堂失败！" + m_strErrorText);
    return;
  }
  // Changes the stored text itself, so the message given when the user cancels has the new wording
  // too.
  m_strErrorText.replace("(网络超时,请检查网络)", "(请检查网络连接或30秒后重试)");
  if (ZUZ_CHECK_POINTER(m_pMainTipsLabel)) {
    m_pMainTipsLabel->setText(zuzSprintfSafeFmt(
        "{}超时！正在重试(第{}次)。\n{}", m_bIsSignedFaile ? "获取权限" : "进入课堂", m_nRetryTimes + 1,
        m_strErrorText.isEmpty() ? "请检查网络连接或30秒后重试。" : m_strErrorText));
  }
  m_retryTimer.Start(kRetryDelay, [this] { RetryEnterRoom(); });
}

void CUIRetryEnterClassRoomWndController::RetryEnterRoom() {
  auto* room = TryFindController<Room>();
  if (m_bIsSignedFaile) {
    ZUZ_INFO("[RetryEnter]用户点击重试按钮,上次进房从获取权限失败, 重进调用EnterRoom");
    // The callback is empty because the outcome is taken from the video room's events.
    if (ZUZ_CHECK_POINTER(room)) room->EnterRoom(Room::kEnterNormally, [](int) {});
  } else {
    ZUZ_INFO("[RetryEnter]用户点击重试按钮,上次进房从进入videoroom失败, 重进调用doEnterRoom");
    if (ZUZ_CHECK_POINTER(room)) room->EnterAVSDKVideoRoom(kRetriesLeftForTheSdk);
  }
  // Counted even when no room controller was found. The timeout check is started as well, so the
  // wait does not go on without end.
  ++m_nRetryTimes;
  m_lastRetryTick = NowMs();
  m_timeoutTimer.Start(kEnterTimeoutCheck, [this] { CheckEnterTimeout(); });
}

// Covers a retry that gets no answer at all: the classroom is started anew instead of being
// entered again. A stamp of 0 means that the entry succeeded or the user cancelled.
void CUIRetryEnterClassRoomWndController::CheckEnterTimeout() {
  if (m_lastRetryTick == 0 || NowMs() - m_lastRetryTick < kEnterTimeoutMs) return;
  Zuz::UIUtil::ShowToast("等待进房回调超时，重新进房");
  Zuz::Core::ReStartClassRoom(GetContextID());
}

void CUIRetryEnterClassRoomWndController::RoomConnectOrReConnected(Room::Evt_VideoRoomEnteredOrReEntered* event) {
  ZUZ_REQUIRE(event);
  m_lastRetryTick = NowMs();
  // A failure only leaves its text and a fresh stamp here; hiding the classroom and retrying are
  // up to OnEnterResult.
  if (event->code != 0) {
    m_strErrorText = event->msg;
    return;
  }
  // Counter, stamp and both timers are cleared together, so no leftover retry or timeout can
  // disturb the class that is now running.
  m_nRetryTimes = 0;
  m_lastRetryTick = 0;
  m_retryTimer.Stop();
  m_timeoutTimer.Stop();
  ChangeUILockState(false);
  ZUZ_INFO("重新进房成功");
  m_bIsSignedFaile = false;
  ReportState(Report_EnterOk);
  // Hidden, not closed: the window waits for the next failure of this classroom.
  if (QWidget* own = GetHostControlRootWnd()) own->hide();
}

void CUIRetryEnterClassRoomWndController::OnDoRetryBtnClicked() {
  // Reported before the counter is cleared, so the report carries the number of retries made so
  // far.
  ReportState(Report_ClickRetry);
  // Opens a whole new round of five automatic retries, the first after the usual delay.
  m_nRetryTimes = 0;
  RetryEnterRoomAndUpdateUI();
}

void CUIRetryEnterClassRoomWndController::OnCancelRetryBtnClicked() {
  ReportState(Report_ClickCancel);
  // A retry still waiting for its delay must not enter the room after the class has been ended.
  m_retryTimer.Stop();
  m_timeoutTimer.Stop();
  m_lastRetryTick = 0;
  if (QWidget* own = GetHostControlRootWnd()) own->hide();
  // The last error goes into the closing message; the advice is used only when there is none.
  Zuz::Core::EndClassRoomWithMessage(GetContextID(), m_strErrorText.isEmpty() ? m_strAdviceText : m_strErrorText);
}

void CUIRetryEnterClassRoomWndController::TryResloveDNS() {
  // The previous round's lookup may still exist. It is released through the event loop, and the
  // QPointer in its handler guards against one that is already gone.
  if (m_pDnsLookup) m_pDnsLookup->deleteLater();
  m_bDnsOk = true;
  const QString host = IsForD12Class() ? Zuz::Hosts::TutoringSite() : Zuz::Hosts::CourseSite();
  m_pDnsLookup = new QDnsLookup(QDnsLookup::A, host, this);
  connect(m_pDnsLookup, &QDnsLookup::finished, this, [this, lookup = m_pDnsLookup] {
    if (!lookup) return;
    m_bDnsOk = lookup->error() == QDnsLookup::NoError;
    StartNetworkStateCheck();
  });
  m_pDnsLookup->lookup();
}

int CUIRetryEnterClassRoomWndController::GetCallWebCGIResultErrorNumInTwoMinutes() const {
  const int64_t now = NowMs();
  return static_cast<int>(std::ranges::count_if(
      m_cgiResults, [now](const CgiResult& result) { return result.failed && now - result.tickMs <= kCgiMemoryMs; }));
}

// Only prepares the text of the lower label, which stays hidden while automatic retries run, so
// the user sees it once they are used up.
void CUIRetryEnterClassRoomWndController::StartNetworkStateCheck() {
  const TwoMinuteFailures failures = FailuresOfTheMessenger();
  const int cgiFailures = GetCallWebCGIResultErrorNumInTwoMinutes();
  const int64_t uptimeMs = platform::system::Uptime().count();
  m_nNetAvailableSecs = NetworkAvailableSeconds();

  // All the conditions must hold, including more than three minutes since the machine started,
  // because a young system may still be connecting.
  if (m_nNetAvailableSecs != 0 && failures.protocol == 0 && failures.messagingSdk == 0 && cgiFailures == 0 &&
      uptimeMs > kSettledUptimeMs && m_bDnsOk) {
    ZUZ_WARN("网络检测全通过, 自动为用户重试进房");
    if (ZUZ_CHECK_POINTER(m_pSubTipsLabel)) m_pSubTipsLabel->setText("请点击重试按钮，进行重试。");
    return;
  }
  QString problems;
  if (m_nNetAvailableSecs < kNotReadySeconds)
    problems += zuzSprintfSafeFmt("网络未就绪, 网络连接可用时长: {}秒\n", m_nNetAvailableSecs);
  if (cgiFailures != 0) {
    // The protocol failures are named to the user only when there are no CGI failures; the log
    // entry below has both numbers.
    problems += zuzSprintfSafeFmt("2分钟内CGI失败次数: {}\n", cgiFailures);
  } else if (failures.protocol != 0) {
    problems += zuzSprintfSafeFmt("2分钟内协议失败次数: {}\n", failures.protocol);
  }
  if (failures.messagingSdk != 0) problems += zuzSprintfSafeFmt("2分钟内连接重连次数: {}\n", failures.messagingSdk);
  if (!m_bDnsOk) problems += "DNS解析地址失败\n";
  ZUZ_ERROR(
      "[请求超时错误码:RetryEnter]\n2分钟内协议失败次数: {} \n2分钟内WebCGI失败次数: {} \n2分钟内PARLO失败次数: {} "
      "，dns:{}\n已开机时长(s):{}",
      failures.protocol, cgiFailures, failures.messagingSdk, m_bDnsOk ? 1 : 0, uptimeMs / 1000);

  if (m_nNetAvailableSecs == 0) {
    m_strAdviceText = "建议:网络不可用, 请检查网络后重试。\n";
  } else if (m_nNetAvailableSecs < kNotStableSeconds) {
    // One failure of each kind still gets the mild advice; two of either kind are called an
    // abnormal connection. Reconnects of the messenger are listed but do not affect this choice.
    m_strAdviceText = "建议:网络还未稳定, 请稍后重试。\n";
  } else if (failures.protocol < 2 && cgiFailures < 2) {
    m_strAdviceText = "建议:确认无误后请稍后重试。\n";
  } else {
    m_strAdviceText = "建议:网络连接异常，请确认网络就绪后重试。\n";
  }
  if (ZUZ_CHECK_POINTER(m_pSubTipsLabel)) m_pSubTipsLabel->setText(m_strAdviceText + problems);
}

void CUIRetryEnterClassRoomWndController::ReportState(RetryEnterClassRoomDataReport state) {
  // The failure counts are read anew for each report, while the network time comes from the last
  // check.
  const TwoMinuteFailures failures = FailuresOfTheMessenger();
  Zuz::DataReport::CReport("RetryEnterClass")
      .Val(1, state)
      .Val(2, m_nRetryTimes)
      .Val(3, failures.protocol)
      .Val(4, failures.messagingSdk)
      .Val(5, static_cast<qint64>(m_nNetAvailableSecs))
      .Submit(this);
}
