/*
 * Turns two service replies into the state of one title bar button. A conditions reply fills
 * m_ConditonsArray, from which both the bubble's text and m_bAllReach are worked out; once that
 * flag is true, the address is requested and stored in m_strCommentUrl. The button is enabled when
 * the flag is set and the address is not empty, so it can be visible but disabled in between.
 * Replies may come before the bubble exists, so the bubble's text is also built when the host
 * frame is shown.
 */
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>
#include <utility>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/csc/error_tips.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_comment.h"
#include "lite/application/eduproto/proto/Cmd0x3d6.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/string_format.h"

namespace {

namespace comment = quillon::im::cs::cmd0x3d6;

// Limits the rows in the bubble. The heading there has the number 3 written into its text, so a
// change here needs a change there too.
constexpr size_t MAX_CONDITION_COUNT = 3;
constexpr int kFetchBaseMs = 30000;
constexpr int kFetchSpreadSteps = 10;  // The first fetch comes 30 to 39 seconds after the start.
constexpr int kFetchSpreadStepMs = 1000;
constexpr int kUrlRetryDelayMs = 30;
constexpr int kMostUrlRetries = 3;
constexpr unsigned kConditionsSubCmd = 1;
constexpr unsigned kUrlSubCmd = 2;
constexpr QColor kDisabledForeground{235, 235, 235, 120};
constexpr int kBubbleBelow = 16;

QString Tr(const char* text) { return QCoreApplication::translate("CUICommentCourseBtnController", text); }

}  // namespace

// The title bar's comment button: it polls the service for the course's comment conditions until all are reached,
// lists them in a bubble, fetches the comment page's address and opens it in the comment window.
class CUICommentCourseBtnController : public CUIClassControllerBase, public IUICommentCourseBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUICommentCourseBtnController() override { BaseLib::Base::EraseTimer(m_pFetchTimer); }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    if (!ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("CommentCourseBtn", m_pCommentBtn), "m_pCommentBtn"))
      return;
    m_pCommentBtn->hide();
    m_pCommentBtn->setEnabled(false);
    m_pCommentBtn->setProperty(Zuz::QTProperty::Color_ForgroundColorWhenDisable, kDisabledForeground);
    Listen<IUIClassRoomController::Evt_OnSignUp>([this] { OnReFetchCommentConditions(); });
    if (IsMrlOrPhoneLogined()) return m_pCommentBtn->hide();
    if (!Zuz::Core::IsAppSubTypeForLite() && IsForStudent() && !IsForD12Class()) {
      // bounded excludes its upper limit, so the draw is 0 to 9: a 7 gives 7 * 1000 + 30000 =
      // 37000 ms. It is drawn once per timer, so clients that start together spread their requests
      // over ten different seconds and keep their own pace until the timer is erased.
      const int interval = QRandomGenerator::global()->bounded(kFetchSpreadSteps) * kFetchSpreadStepMs + kFetchBaseMs;
      BaseLib::Base::SetTimer(this, m_pFetchTimer, interval, [this] { BeginFetchCommentConditions(); });
    }
  }

  void OnHostFrameDidShowed() override {
    if (!ZUZ_CHECK_AS(AssertCheck, m_pCommentBtn, "m_pCommentBtn")) return;
    if (IsMrlOrPhoneLogined()) return;
    connect(m_pCommentBtn, &QToolButton::clicked, this, &CUICommentCourseBtnController::OnCourseCommentBtnClick);
    m_bubbleTips = Zuz::UIUtil::ShowBubbleTips(GetHostControl(), {}, Qt::white, 0, kBubbleBelow, false, true);
    if (m_bubbleTips) {
      m_bubbleTips->SetNotAutoShowByTarget();
      m_bubbleTips->hide();
    }
    // A conditions reply that came before this point found no bubble to write to, so its stored
    // result is put in here.
    UpdateCommentConditionBubbleTip();
    Zuz::UIUtil::AutoShow::ShowWhen(GetHostControl(), m_bubbleTips, Zuz::UIUtil::AutoShow::ShowOnHover);
  }

  void OnHostFrameDestory() override { BaseLib::Base::EraseTimer(m_pFetchTimer); }

 private:
  // Those who came in through the second messenger or by phone cannot comment.
  bool IsMrlOrPhoneLogined() const {
    auto* login = FindController<ILoginCoreController>();
    return login && login->IsMrlOrPhoneLogined();
  }

  void OnReFetchCommentConditions() { BeginFetchCommentConditions(); }

  void BeginFetchCommentConditions() {
    // The reply arrives later, when the controller may be gone. The QPointer is then null and the
    // reply is dropped.
    ZuzProto::CourseCommentProto::GetAuthResult(
        this, GetContextID(), [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnGetAuthResultRsp(code, cmd, body);
        });
  }

  void OnGetAuthResultRsp(int code, const std::string& cmd, const std::string& body) {
    comment::RspBody reply;
    if (!Zuz::Debug::CheckReply("获取课堂评论鉴权", reply, code, cmd, body, kConditionsSubCmd)) return;
    // The old list is dropped after the reply has passed its check, so a failed fetch leaves the
    // last known conditions on display.
    m_ConditonsArray.clear();
    for (const comment::AuthResult& result : reply.msg_subcmd0x1_rsp_auth().rpt_msg_auth_result())
      m_ConditonsArray.emplace_back(QString::fromStdString(result.str_title()), result.uint32_status() != 0);
    // The bubble works out its result from the list itself, while m_bAllReach is refreshed by the
    // next call; the test that follows would read a stale value if it stood before that call.
    UpdateCommentConditionBubbleTip();
    InternalSetCommentBtnState();
    if (!m_bAllReach) return;
    BeginFetchCommentUrl();
    BaseLib::Base::EraseTimer(m_pFetchTimer);
  }

  void BeginFetchCommentUrl() {
    ZuzProto::CourseCommentProto::GetURL(
        this, GetContextID(), [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnGetURLRsp(code, cmd, body);
        });
  }

  void OnGetURLRsp(int code, const std::string& cmd, const std::string& body) {
    comment::RspBody reply;
    const Zuz::Debug::ReplyCheck check = Zuz::Debug::CheckReply("获取课堂评论地址", reply, code, cmd, body, kUrlSubCmd);
    if (check) {
      m_strCommentUrl = QString::fromStdString(reply.msg_subcmd0x2_rsp_url().str_comment_url());
      ZUZ_INFO("[CommentCourse]comment url:{}", m_strCommentUrl);
      return InternalSetCommentBtnState();
    }
    // Just this one kind of failure is retried; other failed replies end the attempt and leave the
    // button as it was.
    if (check.result != Zuz::Debug::kProtoErrorCode) return;
    // At most three retries in the controller's life.
    if (m_nFetchUrlRetry++ < kMostUrlRetries)
      BaseLib::Base::PostDelayInMainThread(this, kUrlRetryDelayMs, [this] { BeginFetchCommentUrl(); });
  }

  bool GetIsAllReachCondition() const {
    // all_of is true for an empty range, so without this line a course whose conditions have not
    // arrived would count as fully reached.
    if (m_ConditonsArray.empty()) return false;
    return std::all_of(m_ConditonsArray.begin(), m_ConditonsArray.end(), [](const auto& c) { return c.second; });
  }

  void InternalSetCommentBtnState() {
    SetCommentBtnVisible();
    m_bAllReach = GetIsAllReachCondition();
    if (!ZUZ_CHECK_AS(AssertCheck, m_pCommentBtn, "m_pCommentBtn")) return;
    // When the last condition is reached the address is still missing, so the button is shown
    // disabled first; OnGetURLRsp calls this method again to enable it.
    m_pCommentBtn->setEnabled(m_bAllReach && !m_strCommentUrl.isEmpty());
  }

  void SetCommentBtnVisible() {
    if (m_pCommentBtn) m_pCommentBtn->setVisible(!IsForTeacherOrMgr());
  }

  // The titles come from the service and are shown as they were written.
  void UpdateCommentConditionBubbleTip() {
    if (!m_bubbleTips) return;
    if (GetIsAllReachCondition()) return m_bubbleTips->SetText(Tr(" 评论功能已开启! "));
    ZUZ_CHECK_AS(AssertCheck, !m_ConditonsArray.empty(), "m_ConditonsArray.size() > 0");
    ZUZ_CHECK_AS(AssertCheck, m_ConditonsArray.size() <= MAX_CONDITION_COUNT,
                 "m_ConditonsArray.size() <= MAX_CONDITION_COUNT");
    QString html = "<html><body><p>需满足以下3个条件, 才能评论课程:</p> <table border=\"0\" width=\"100%\">";
    // Five conditions give three rows, but GetIsAllReachCondition still looks at all five, so an
    // unlisted one can keep the button disabled.
    const size_t rows = std::min(m_ConditonsArray.size(), MAX_CONDITION_COUNT);
    for (size_t i = 0; i < rows; ++i) {
      const auto& [title, reached] = m_ConditonsArray[i];
      // The bubble's text is markup, so a title with an angle bracket or an ampersand has to be
      // escaped or it would break the table row.
      html += zuzSprintfSafeFmt("<tr><td>{}</td><td align=\"right\"><font color=\"{}\">{}</font></td></tr>",
                                title.toHtmlEscaped(), reached ? "#5fb41b" : "#999999",
                                reached ? Tr("已达成") : Tr("未达成"));
    }
    m_bubbleTips->SetText(html + "</table></body></html>");
  }

  void OnCourseCommentBtnClick() {
    if (GetIsAllReachCondition()) return InternalOpenCommentMsgbox();
    Zuz::UIUtil::ShowToast(Tr("评论条件未满足!(042-109.2)"), 0);
  }

  void InternalOpenCommentMsgbox() {
    if (m_strCommentUrl.isEmpty()) Zuz::UIUtil::ShowToast(Zuz::CSC::GetErrorTip("FetchingComment"));
    // The window deletes itself when closed, so a later click finds none and builds a new one;
    // while it is open, the existing one is reused.
    auto* window = TryFindController<IUICommentCourseWndController>();
    if (!window) {
      Zuz::Core::CreateGFObjectInContext(GetContextID(), IUICommentCourseWndController::xtml);
      window = FindController<IUICommentCourseWndController>();
    }
    if (!window) return;
    // The address must be set before OpenCommentBox, which loads whatever address the window holds
    // at that moment.
    window->SetCommentURL(m_strCommentUrl);
    window->OpenCommentBox();
  }

  QPointer<QToolButton> m_pCommentBtn;
  QTimer* m_pFetchTimer = nullptr;
  std::vector<std::pair<QString, bool>> m_ConditonsArray;
  QString m_strCommentUrl;
  // The starting value is not read: InternalSetCommentBtnState overwrites it before either place
  // that tests it.
  bool m_bAllReach = true;
  int m_nFetchUrlRetry = 0;
  QPointer<CShowBubbleTips> m_bubbleTips;
};

ZUZ_REGISTER_CONTROLLER(CUICommentCourseBtnController, IUICommentCourseBtnController);
