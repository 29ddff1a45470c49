/*
 * Keeps one bubble at a classroom button in step with the current lottery's start and end times.
 * Once the host frame exists, the click is connected, a search for one lottery is sent and a push
 * handler is registered. The search reply and the pushes fill the same two time fields, cancel the
 * old state's timers and pick the next bubble. From there timers carry it from count-down to
 * running, to result, to closed. A result also sets a red dot, which stays until the details page
 * is opened.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/lottery.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x103.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace lottery = quillon::im::s2c::msgtype0x210::submsgtype0x103;

// These values are matched against the status field of a push. Of a search reply only kClosed is
// tested, since the times decide the rest.
enum LotteryStatus : int { kPublished = 1, kDrawing = 2, kDrawn = 3, kClosed = 4 };

constexpr int kTickMs = 1000;
constexpr int kResultShownMs = 30000;
constexpr int kIntroductionShownMs = 6000;
// Thirty minutes in milliseconds, for the box that says a lottery is still under way.
constexpr int kBusyBoxShownMs = 1800000;
constexpr int kBubbleAbove = 1;
// The count-down text has room for minutes and seconds only, so 3599 s, shown as 59:59, is the
// longest wait it can express.
constexpr qint64 kLongestCountDownSeconds = 60 * 60;
// Where the red dot lies on the details entry, from the entry's top left.
constexpr QPoint kEntryDotOffset{105, 10};

constexpr char kIntroductionShownKey[] = "teaMarketingTipsShowTimes";
constexpr char kCountDownImage[] = ":/res/pic/ClassRoom/Marketing/lotteryCuttingDown.png";
constexpr char kRunningImage[] = ":/res/pic/ClassRoom/Marketing/lotterying.png";
constexpr char kResultImage[] = ":/res/pic/ClassRoom/Marketing/lotteryedGif.gif";

// The context string has to match the one in the translation files. Where no translation is found,
// Qt returns the source text itself.
QString Tr(const char* text) { return QCoreApplication::translate("CUILotteryBtnController", text); }
// The result is rich text, so the content is escaped before it goes between the tags.
// ShowLotteryDetail later searches for a phrase inside this markup, which works because escaping
// leaves that phrase unchanged.
QString Dark(const QString& text) { return QString("<font color = #10171D >%1 </font>").arg(text.toHtmlEscaped()); }
QString Red(const QString& text) { return QString("<font color = #FF0042 >%1 </font>").arg(text.toHtmlEscaped()); }

// Server time is used because the start and end times come from the service too; a wrong clock on
// the teacher's machine then does not shift the states.
qint64 Now() { return static_cast<qint64>(Zuz::Core::GetServerTimeInSecond()); }

// Decimal seconds as the service writes them.
std::optional<qint64> SecondsOf(const std::string& text) {
  bool ok = false;
  const qint64 seconds = QString::fromStdString(text).toLongLong(&ok);
  // Empty or non-numeric text gives no value instead of 0, which would otherwise pass for a time
  // long gone.
  return ok ? std::optional(seconds) : std::nullopt;
}
std::optional<qint64> SecondsOf(const Json::Value& value) {
  // The search reply may carry a time as a string or as a whole number, and both are taken. A
  // missing field is a JSON null and ends in nullopt.
  if (value.isString()) return SecondsOf(value.asString());
  if (value.isIntegral()) return value.asInt64();
  return std::nullopt;
}

}  // namespace

// The teacher's lottery button: a menu to publish a lottery or see its results, and a bubble beside the button that
// counts down to the current lottery, says that it runs and that a result has come. The state comes from a search
// when the class opens and from the server's pushes after; each new state ends the timers of the one before.
class CUILotteryBtnController : public CUIClassControllerBase, public IUILotteryBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDidShowed() override;

  void OnSearchLotteryRsp(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  void OnLotteryPush(const std::string& body, uint64_t sequence);
  void OnDropMenuItemClicked(QAction* action);
  void ShowLotteryDetail();

  // The bubble's states.
  void ShowPublishedLottery(qint64 now);
  void ShowLotteryingBubble();
  void ShowDrawBubble();
  void CloseLotteryBubble();

  void CountDown();
  QString GetCountdownString(qint64 now) const;
  void InintOrUpdateBubbleUI(const QString& text, const QString& image, const QString& format);
  void UpdateLotteryPos();
  void ShowRedPoint(bool on);

 private:
  void ShowMenu();
  // Ends the count-down and the pending change of the bubble, which belong to the state before.
  void CancelTimers();
  // The state of a lottery between its times, as the search and the pushes share it.
  void ShowByTime(qint64 now);
  void OpenPage(const char* id, const QString& title, QSize size, const char* path);
  void MarkDetailEntry();

  // Null when no bubble exists, which makes InintOrUpdateBubbleUI create one instead of updating
  // it.
  QPointer<CShowBubbleTips> m_pBubbleTip;
  QPointer<QMenu> m_pLotteryMenu;
  // Belongs to the menu and dies with it, hence the QPointer.
  QPointer<QAction> m_pDetailAction;
  QTimer* m_pCountDownTimer = nullptr;
  // Holds at most one single-shot timer: in the running state it leads to the result, in the
  // result state it closes the bubble.
  QPointer<QTimer> m_pendingChange;
  // Start and end in server seconds. Both are 0 when no lottery is known, and then the check for
  // publishing a new one passes.
  qint64 m_llStartTime = 0;
  qint64 m_llEndTime = 0;
  // Remembered here because the menu is built anew at each click and has to get its dot again.
  bool m_bShowRedPoint = false;
};

ZUZ_REGISTER_CONTROLLER(CUILotteryBtnController, IUILotteryBtnController);

void CUILotteryBtnController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  auto* button = qobject_cast<QAbstractButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, button, "GetHostControl()")) return;
  // In the Lite app type the button is hidden and the method ends before the click, the search and
  // the push are set up, so no lottery state ever arises there.
  if (Zuz::Core::IsAppSubTypeForLite()) {
    button->hide();
    return;
  }
  connect(button, &QAbstractButton::clicked, this, [this] { ShowMenu(); });
  Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl("/cgi-proxy/live_lottery/search"),
      QString("termid=%1&page=0&size=1").arg(GetContextID()),
      [guard = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
        // The reply can arrive after the controller is gone; the QPointer is null by then and the
        // reply is dropped.
        if (guard) guard->OnSearchLotteryRsp(error, reply);
      },
      true, true, true);
  Zuz::Net::RegeditSCPushWithStoreSeq(
      this, "0x210_0x103", [this](const std::string& body, uint64_t number) { OnLotteryPush(body, number); });
}

// Shows the introduction once, by a counter kept in the settings: the first run stores 1, and
// later runs find a value above 0 and return. This tip is not kept in m_pBubbleTip, so the lottery
// states neither update nor close it.
void CUILotteryBtnController::OnHostFrameDidShowed() {
  if (Zuz::Core::IsAppSubTypeForLite()) return;
  int shown = 0;
  if (BaseLib::Base::GetIntConfig(kIntroductionShownKey, shown, true) && shown > 0) {
    ZUZ_LOG("Lottery", "营销tips只显示头一次");
    return;
  }
  BaseLib::Base::SetIntConfig(kIntroductionShownKey, shown + 1, true);
  Zuz::UIUtil::ShowBubbleTips(GetHostControl(), Tr("直播间支持发起抽奖啦"), QColor(Qt::white), kIntroductionShownMs,
                              kBubbleAbove, true, true);
}

// Works through the reply in steps and returns at the first one that fails. The time fields and
// timers are touched only after all the checks, so an unusable reply leaves the current state as
// it was.
void CUILotteryBtnController::OnSearchLotteryRsp(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  if (error.errorCode != 0) {
    ZUZ_LOG("Lottery", "[直播间抽奖] 查询抽奖信息失败:{}", error.errorString + QString::number(error.errorCode));
    return;
  }
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Looking up a key in a JSON array or string throws in JsonCpp. An unreadable reply is therefore
  // replaced by an empty object, whose lookups give null and lead to the return at the total
  // check.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject())
    root = Json::objectValue;
  const bool succeeded = root["retcode"].isIntegral() && root["retcode"].asInt64() == 0;
  ZUZ_CHECK_AS(AssertCheck, succeeded, "retcode == 0");
  const Json::Value& result = root["result"];
  const Json::Value total = result.isObject() ? result["total"] : Json::Value();
  // The order matters: total stays null unless result is an object, so the list is looked up only
  // where a key lookup is allowed.
  if (!total.isIntegral() || total.asInt64() <= 0 || !result["list"].isArray()) {
    ZUZ_LOG("Lottery", "[直播间抽奖] 未查询到抽奖信息(code:{})",
            root["retcode"].isIntegral() ? root["retcode"].asInt64() : -1);
    return;
  }
  const Json::Value& list = result["list"];
  if (list.empty()) return;
  const Json::Value& first = list[0];
  const auto start = first.isObject() ? SecondsOf(first["start_time"]) : std::nullopt;
  const auto end = first.isObject() ? SecondsOf(first["end_time"]) : std::nullopt;
  if (!start || !end) {
    ZUZ_LOG("Lottery", "[直播间抽奖] 抽奖信息错误:{}", reply);
    return;
  }
  // A missing status becomes 0, which is none of the known values and so does not count as closed.
  const int status = first["status"].isIntegral() ? first["status"].asInt() : 0;
  const bool ours = first["term_id"].isIntegral() && first["term_id"].asUInt64() == GetContextID();
  const qint64 now = Now();
  // A lottery that has already ended is ignored here, so opening the class late brings up no
  // result bubble. With start 1000 and end 1060, time 999 gives the count-down, 1059 the running
  // bubble and 1060 nothing.
  if (now >= *end || status == kClosed || !ours) return;
  m_llStartTime = *start;
  m_llEndTime = *end;
  CancelTimers();
  if (now < m_llStartTime) {
    ShowPublishedLottery(now);
  } else {
    ShowLotteryingBubble();
  }
}

void CUILotteryBtnController::OnLotteryPush(const std::string& body, uint64_t /*sequence*/) {
  if (!ZUZ_CHECK_AS(AssertCheck, Zuz::Core::IsAppForZuz(), "Zuz::Core::IsAppForZuz()")) return;
  lottery::MsgBodyForTarnLottery push;
  if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "pushBody.ParseFromString(push)")) return;
  if (!push.has_lottery_data()) {
    ZUZ_LOG("Lottery", "为啥没有抽奖信息？！！");
    return;
  }
  const lottery::LotteryData& data = push.lottery_data();
  const auto start = data.has_start_time() ? SecondsOf(data.start_time()) : std::nullopt;
  const auto end = data.has_end_time() ? SecondsOf(data.end_time()) : std::nullopt;
  if (!start || !end || !data.has_status()) {
    ZUZ_LOG("Lottery", "抽奖信息不带时间状态？！！");
    return;
  }
  // Stored before the switch, because the bubble methods called from it read the times from these
  // fields and not from the push.
  m_llStartTime = *start;
  m_llEndTime = *end;
  const qint64 now = Now();
  switch (data.status()) {
    case kPublished:
      CancelTimers();
      // The push may arrive after the start or even after the end, so the clock and not the status
      // chooses the bubble.
      ShowByTime(now);
      break;
    case kDrawing:
      CancelTimers();
      // The start is not compared here: the status already says that the lottery runs, even if the
      // clock is still short of the start time.
      if (now < m_llEndTime) {
        ShowLotteryingBubble();
      } else {
        ShowDrawBubble();
      }
      break;
    case kDrawn:
      CancelTimers();
      ShowDrawBubble();
      // Clearing the times lets the teacher publish the next lottery at once, even if this one was
      // drawn before its planned end.
      m_llStartTime = m_llEndTime = 0;
      break;
    case kClosed:
      // The timers go first; otherwise a pending change could bring a bubble back after it was
      // closed.
      CancelTimers();
      CloseLotteryBubble();
      m_llStartTime = m_llEndTime = 0;
      break;
    default:
      ZUZ_REPORT(AssertCheck, "lottery status");
  }
}

void CUILotteryBtnController::ShowByTime(qint64 now) {
  // Start belongs to the running phase and end to the result phase. With start 1000 and end 1060,
  // 999 counts down, 1000 to 1059 runs, and 1060 shows the result.
  if (now < m_llStartTime) {
    ShowPublishedLottery(now);
  } else if (now < m_llEndTime) {
    ShowLotteryingBubble();
  } else {
    ShowDrawBubble();
  }
}

void CUILotteryBtnController::CancelTimers() {
  if (m_pCountDownTimer) {
    m_pCountDownTimer->stop();
    // CountDown calls this from within the timer's own callback, so the timer may not be deleted
    // on the spot. Setting the pointer to null makes a second call harmless.
    m_pCountDownTimer->deleteLater();
    m_pCountDownTimer = nullptr;
  }
  if (m_pendingChange) m_pendingChange->deleteLater();
  m_pendingChange = nullptr;
}

QString CUILotteryBtnController::GetCountdownString(qint64 now) const {
  const qint64 left = m_llStartTime - now;
  // Outside 0 to 3599 s the text is empty, and the bubble then shows its words without a time.
  // Inside, 125 s gives 125 / 60 = 2 and 125 % 60 = 5, hence 02:05.
  if (left < 0 || left >= kLongestCountDownSeconds) return {};
  return QString("%1:%2").arg(left / 60, 2, 10, QChar('0')).arg(left % 60, 2, 10, QChar('0'));
}

// Callers cancel the old timers first. The lead-in words appear only in this first text, because
// the ticks of CountDown replace the whole text with the bare time.
void CUILotteryBtnController::ShowPublishedLottery(qint64 now) {
  InintOrUpdateBubbleUI(Dark(Tr("距最近一次抽奖还有")) + Red(GetCountdownString(now)), kCountDownImage, "png");
  BaseLib::Base::SetTimer(this, m_pCountDownTimer, kTickMs, [this] { CountDown(); });
  UpdateLotteryPos();
}

void CUILotteryBtnController::CountDown() {
  // The remaining time is worked out afresh from the clock at each tick and not counted down, so
  // late or lost ticks add no error.
  const qint64 now = Now();
  if (now < m_llStartTime) {
    InintOrUpdateBubbleUI(Red(GetCountdownString(now)), kCountDownImage, "png");
  } else {
    // This has to come before ShowLotteryingBubble, which creates the pending timer for the
    // result; cancelling afterwards would delete that timer.
    CancelTimers();
    ShowLotteryingBubble();
  }
  if (ZUZ_CHECK_AS(AssertCheck, m_pBubbleTip, "m_pBubbleTip")) m_pBubbleTip->raise();
}

// The result is due at the lottery's end, however late the running lottery was learnt of.
void CUILotteryBtnController::ShowLotteryingBubble() {
  InintOrUpdateBubbleUI(Dark(Tr("抽奖正在进行中..")), kRunningImage, "png");
  if (m_pBubbleTip) m_pBubbleTip->raise();
  if (m_pendingChange) m_pendingChange->deleteLater();
  // If the end has already passed, the wait is 0 and the result follows on the next turn of the
  // event loop.
  const qint64 left = std::max<qint64>(0, m_llEndTime - Now());
  m_pendingChange = new QTimer(this);
  m_pendingChange->setSingleShot(true);
  connect(m_pendingChange, &QTimer::timeout, this, [this] { ShowDrawBubble(); });
  // The product is formed in 64 bits and capped before the conversion, since QTimer takes an int:
  // 60 s gives 60000 ms, while anything beyond 2147483647 ms, nearly 25 days, is cut to that.
  m_pendingChange->start(static_cast<int>(std::min<qint64>(left * 1000, std::numeric_limits<int>::max())));
}

void CUILotteryBtnController::ShowDrawBubble() {
  InintOrUpdateBubbleUI(Dark(Tr("有新的抽奖结果")), kResultImage, "gif");
  if (m_pBubbleTip) m_pBubbleTip->raise();
  // When the end timer led here, this is the very timer now firing, so it is released with
  // deleteLater before its successor takes the pointer.
  if (m_pendingChange) m_pendingChange->deleteLater();
  m_pendingChange = new QTimer(this);
  m_pendingChange->setSingleShot(true);
  connect(m_pendingChange, &QTimer::timeout, this, [this] { CloseLotteryBubble(); });
  m_pendingChange->start(kResultShownMs);
  // The dot outlasts the bubble: the timer above only closes the bubble, and ShowLotteryDetail
  // clears the dot.
  ShowRedPoint(true);
  UpdateLotteryPos();
}

void CUILotteryBtnController::CloseLotteryBubble() {
  if (ZUZ_CHECK_AS(AssertCheck, m_pBubbleTip, "m_pBubbleTip")) m_pBubbleTip->close();
  // Cleared at once, so that the next state creates a new bubble instead of writing into the one
  // being closed.
  m_pBubbleTip = nullptr;
}

void CUILotteryBtnController::InintOrUpdateBubbleUI(const QString& text, const QString& image, const QString& format) {
  // An existing bubble is changed in place and keeps its click connection. Connecting here again
  // would open the details once more per update.
  if (m_pBubbleTip) {
    m_pBubbleTip->SetText(text);
    m_pBubbleTip->SetImage(image, format, false);
    return;
  }
  m_pBubbleTip = Zuz::UIUtil::ShowBubbleTips(GetHostControl(), text, image, format, QColor(Qt::white), 0, kBubbleAbove,
                                             false, true);
  if (m_pBubbleTip) connect(m_pBubbleTip, &CShowBubbleTips::TipsClicked, this, [this] { ShowLotteryDetail(); });
}

void CUILotteryBtnController::UpdateLotteryPos() {
  ZUZ_CHECK_AS(AssertCheck, GetHostControl() && m_pBubbleTip, "GetHostControl() && m_pBubbleTip");
}

void CUILotteryBtnController::ShowRedPoint(bool on) {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  // Set before the toolbar is looked up, so a menu opened later gets its dot even when no toolbar
  // controller is found.
  m_bShowRedPoint = on;
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  if (ZUZ_CHECK_AS(AssertCheck, toolbar, "pTool")) toolbar->SetRedPointStateAtButton(host->objectName(), on, true);
  if (on) MarkDetailEntry();
}

// Needed from two sides: ShowMenu calls it for a result that came earlier, ShowRedPoint for one
// that comes while the menu is open. Without a menu or entry it does nothing.
void CUILotteryBtnController::MarkDetailEntry() {
  if (!m_pLotteryMenu || !m_pDetailAction) return;
  const QRect entry = m_pLotteryMenu->actionGeometry(m_pDetailAction);
  Zuz::UIUtil::ZuzWidget::CreateRedPointToWidgetPos(m_pLotteryMenu, entry.topLeft() + kEntryDotOffset);
}

void CUILotteryBtnController::ShowMenu() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  m_pLotteryMenu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetZuzRootWindow(), true);
  if (!ZUZ_CHECK_AS(AssertCheck, m_pLotteryMenu, "menu")) return;
  m_pLotteryMenu->setObjectName("Zuz_Lottery_Menu");
  // OnDropMenuItemClicked tells the entries apart by object name, which stays the same whatever
  // the translated text is.
  m_pLotteryMenu->addAction(Tr("发布新抽奖"))->setObjectName("btnPublishNewLottery");
  m_pDetailAction = m_pLotteryMenu->addAction(Tr("查看抽奖详情"));
  m_pDetailAction->setObjectName("btnSeeLotteryDetai");
  m_pLotteryMenu->move(host->mapToGlobal(QPoint(0, host->height())));
  if (m_bShowRedPoint) MarkDetailEntry();
  // Connected before exec, which returns only once the menu has closed. Timers and pushes are
  // still handled meanwhile.
  connect(m_pLotteryMenu, &QMenu::triggered, this, &CUILotteryBtnController::OnDropMenuItemClicked);
  m_pLotteryMenu->exec(host->mapToGlobal(QPoint(0, host->height())));
}

void CUILotteryBtnController::OnDropMenuItemClicked(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action, "action")) return;
  const QString name = action->objectName();
  if (name == "btnPublishNewLottery") {
    // Publishing is possible from the end time on, or when no lottery is known and the end is 0. A
    // lottery that is announced but not yet started blocks it too.
    if (Now() >= m_llEndTime) return OpenPage("createLottery", Tr("发布新抽奖"), {620, 578}, "createLottery");
    Zuz::UIUtil::ShowMsgBoxWithLinkAsync(GetZuzRootWindow(),
                                         "<style> a {text-decoration: none} a:link {color:#2195F3} </style> <font>" +
                                             Tr("当前有抽奖任务进行中，请在") +
                                             "</font> <a href = ShowLotteryDetail> " + Tr("抽奖详情") + "</a><font>" +
                                             Tr("中查看。抽奖结束后，可发起下一轮抽奖。") + "</font>",
                                         {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE, {},
                                         {this,
                                          [this](const QString& link) {
                                            // The link target in the box text is a plain token and
                                            // no address; it has to match the string compared
                                            // here.
                                            if (ZUZ_CHECK_AS(AssertCheck, link == "ShowLotteryDetail", "link"))
                                              ShowLotteryDetail();
                                          }},
                                         true, Tr("知道了"), {}, {}, 0, kBusyBoxShownMs);
  } else if (name == "btnSeeLotteryDetai") {
    ShowLotteryDetail();
  } else {
    ZUZ_REPORT(AssertCheck, "lottery menu entry");
  }
}

// Reached from the menu, from a click on the bubble and from the link in the message box. Only a
// result bubble, recognised by its text, is closed; a count-down or running bubble stays, as its
// lottery is not over.
void CUILotteryBtnController::ShowLotteryDetail() {
  if (m_pBubbleTip && m_pBubbleTip->GetText().contains(Tr("有新的抽奖结果"))) {
    // Dropped together with the bubble, or the timer would later try to close a bubble that is
    // gone or one that belongs to a newer state.
    if (m_pendingChange) m_pendingChange->deleteLater();
    m_pendingChange = nullptr;
    CloseLotteryBubble();
  }
  ShowRedPoint(false);
  OpenPage("lotteryResult", Tr("抽奖详情"), {800, 600}, "lotteryResult");
}

void CUILotteryBtnController::OpenPage(const char* id, const QString& title, QSize size, const char* path) {
  Zuz::Misc::ShowWebPageInClientWithId(
      this, id, Zuz::CourseSiteUrl(QString("/teacher-client/%1.html?term_id=%2").arg(path).arg(GetContextID())), title,
      size.width(), size.height(), true, false, false, false, false, true);
}
