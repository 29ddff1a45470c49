/*
 * Shows the class's live introduction in a panel that is empty, folded or open, and opens the
 * teacher's web pages for coupons, courses and materials. The text comes by two ways: the web CGI,
 * read at first show and after a save, and the notice protocol, read after a push. Both end in
 * OnGetCourseNotice, which stores the text and picks the state; ReLayout then draws everything
 * from the stored members. The fold button and ShowOrHideNotices change only the state and call
 * ReLayout as well. Editing is left to the edit window's controller, which calls
 * UpdataLiveIntroduction once it has saved.
 */
#include <json/json.h>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrlQuery>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/Notices/live_introduction.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x62.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace notice = quillon::im::cs::cmd0x6ff::subcmd0x50e;
namespace notice_push = quillon::im::s2c::msgtype0x210::submsgtype0x62;

constexpr int kOpenHeight = 100;
constexpr int kFoldedHeight = 25;
constexpr int kBriefWidth = 180;
constexpr int kFoldButtonMargin = 10;
constexpr int kRelayoutSoonMs = 500;
constexpr int kRelayoutLaterMs = 1500;
constexpr unsigned kJoinGroupNotice = 1;
constexpr unsigned kFetchSubCommand = 2;
constexpr char kWebWindowId[] = "web_notice";

QString Tr(const char* text) { return QCoreApplication::translate("CUINoticesController", text); }

}  // namespace

class CUINoticesController : public CUIClassControllerBase, public IUINoticesController {
 public:
  // NONE shows the add button, OPEN the full notice and CLOSE a single shortened line.
  enum NoticeShowState : int { NOTICE_SHOW_STATE_NONE = 0, NOTICE_SHOW_STATE_OPEN = 1, NOTICE_SHOW_STATE_CLOSE = 2 };
  // The values index the titles in ShowWebWnd, so a new type needs its title at the same position
  // there.
  enum NoticeType : int {
    NOTICE_TYPE_COUPON = 0,
    NOTICE_TYPE_MARKET_LESSON = 1,
    NOTICE_TYPE_COURSE_SHELF = 2,
    NOTICE_TYPE_MATERIAL = 3,
  };

  using CUIClassControllerBase::CUIClassControllerBase;

  void OnInitController() override;
  void OnHostFrameWillFirstShow() override;

  void ShowOrHideNotices(bool show) override;
  void ShowCoupon() override;
  void ShowAddMarketLessonWnd() override;
  void setHidden(bool hide) override;
  void ShowPutMaterial() override;
  void Showshelf() override;
  void UpdataLiveIntroduction() override;

  // Qt's slots, by name.
  void OnBtnCloseNoticesClick();
  void OnBtnSendCouponClick();
  void OnBtnAddNoticeClick();

 private:
  // Where this holds the panel stays hidden; whatever shows the panel has to ask it first.
  bool IsTarnLiteAndNotMvpRoom() const {
    return Zuz::Core::IsAppSubTypeForLite() && !Zuz::Core::IsMvpStudyRoom(static_cast<int>(GetTermID()));
  }
  void OnNoticePush(const std::string& body);
  void GetCourseNotice();
  void OnGetCourseNoticeRsp(int code, const std::string& cmd, const std::string& body);
  void OnGetCourseNotice(const QString& text, unsigned type, const QString& addition);
  void ReLayout();
  void UpdateNotice(const QString& text, unsigned type, const QString& addition);
  void SetNoticeBrief(const QString& text);
  void ShowWebWnd(QSize size, const QString& url, NoticeType type);
  // The first number replaces %1 and the second %2: with 5 and 9, "term_id=%1&course_id=%2"
  // becomes "term_id=5&course_id=9".
  QString PageUrl(const char* path, unsigned first, unsigned second) const {
    return Zuz::CourseSiteUrl(QString::fromUtf8(path).arg(first).arg(second));
  }

  QPointer<QWidget> m_frmAnnoucement;
  QPointer<QStackedWidget> m_pan_notices;
  QPointer<QWidget> m_frmDisplayNotices;
  QPointer<QWidget> m_frmNoticeBrief;
  QPointer<QWidget> m_frmAddNoticeBtn;
  QPointer<QToolButton> m_btnCloseNotices;
  QPointer<QAbstractButton> m_btnAddNotice;
  QPointer<QLabel> m_richeditNotice;
  // Zero until the panel first shows, and afterwards too if no source knows the course. It goes
  // into the addresses of the web pages.
  unsigned m_dwCourseId = 0;
  QString m_strClassNotice;
  unsigned m_dwNoticeType = 0;
  QString m_strAdditionInfo;
  // NONE exactly while m_strClassNotice is empty. OnGetCourseNotice keeps the two in step, and the
  // other methods only switch between OPEN and CLOSE.
  NoticeShowState m_eNoticeState = NOTICE_SHOW_STATE_NONE;
};

ZUZ_REGISTER_CONTROLLER(CUINoticesController, IUINoticesController);

void CUINoticesController::OnInitController() {
  CUIClassControllerBase::OnInitController();
  // Registered before the panel has looked up its widgets. If an answer comes that early,
  // OnGetCourseNotice still stores it, and ReLayout stops at its check until the widgets are
  // there.
  Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0x62",
                                      [this](const std::string& body, uint64_t) { OnNoticePush(body); });
}

void CUINoticesController::OnHostFrameWillFirstShow() {
  m_frmAnnoucement = GetHostControl();
  if (!m_frmAnnoucement) return;
  // Nothing below runs for such a room: no widgets are looked up and no introduction is loaded.
  if (IsTarnLiteAndNotMvpRoom()) return m_frmAnnoucement->hide();
  GetElementByNameFromHost("pan_notices", m_pan_notices);
  GetElementByNameFromHost("frmDisplayNotices", m_frmDisplayNotices);
  GetElementByNameFromHost("frmNoticeBriefStaticContainer", m_frmNoticeBrief);
  GetElementByNameFromHost("frmAddNoticeBtnContainer", m_frmAddNoticeBtn);
  if (GetElementByNameFromHost("btn_addNotice", m_btnAddNotice)) {
    connect(m_btnAddNotice, &QAbstractButton::clicked, this, [this] { OnBtnAddNoticeClick(); });
    m_btnAddNotice->setProperty("NoPushBackgroundWhenHover", true);
  }

  // Created in code and owned by the panel. Checked means folded, and Qt flips the check before it
  // emits `clicked`, so the handler reads the state the user wants.
  m_btnCloseNotices = new QToolButton(m_frmAnnoucement);
  m_btnCloseNotices->setObjectName("NoticesBtn_closeNotices");
  m_btnCloseNotices->setCursor(Qt::PointingHandCursor);
  m_btnCloseNotices->setProperty("NoPushBackgroundWhenHover", true);
  m_btnCloseNotices->setCheckable(true);
  connect(m_btnCloseNotices, &QToolButton::clicked, this, [this] { OnBtnCloseNoticesClick(); });
  m_btnCloseNotices->move(0, 0);
  Zuz::UIUtil::Layout::SetDockToTarget(m_btnCloseNotices, m_frmAnnoucement, Zuz::UIUtil::Layout::DockRight,
                                       QMargins(0, 0, kFoldButtonMargin, 0));
  // Stays hidden until ReLayout finds a notice to fold or unfold.
  m_btnCloseNotices->hide();

  if (m_frmNoticeBrief) {
    // A press on the folded line opens the notice. The button is unchecked by hand first, because
    // OnBtnCloseNoticesClick goes by its check mark: left checked, it would take the folding
    // branch and stop there. Returning false lets the press go on to the widget.
    m_eventFilter.InstallEventFilter(m_frmNoticeBrief, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::MouseButtonPress && m_btnCloseNotices) {
        m_btnCloseNotices->setChecked(false);
        OnBtnCloseNoticesClick();
      }
      return false;
    });
  }
  GetElementByNameFromHost("richEdit_notice", m_richeditNotice);

  if (m_frmDisplayNotices) {
    // Covers the open notice while the mouse is over the panel, and a press on it opens the
    // editor, just as the add button does.
    auto* overlay = new QWidget(m_frmDisplayNotices);
    overlay->setObjectName("frm_editNotice");
    Zuz::UIUtil::Layout::SetDockToTarget(overlay, m_frmDisplayNotices, Zuz::UIUtil::Layout::DockFill);
    Zuz::UIUtil::AutoShow::ShowWhen(m_frmAnnoucement, overlay, Zuz::UIUtil::AutoShow::ShowOnHover);
    auto* layout = new QHBoxLayout(overlay);
    layout->setSpacing(5);
    layout->addStretch();
    auto* icon = new QLabel(overlay);
    icon->setFixedSize(16, 16);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(":/res/pic/ChatArea/edit.svg"));
    auto* label = new QLabel(Tr("直播介绍"), overlay);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);
    layout->addStretch();
    overlay->hide();
    m_eventFilter.InstallEventFilter(overlay, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::MouseButtonPress) OnBtnAddNoticeClick();
      return false;
    });
  }

  UpdataLiveIntroduction();
  // Both calls draw from the stored members and change none of them, so they can run before or
  // after the introduction has arrived without undoing it.
  BaseLib::Base::PostDelayInMainThread(this, kRelayoutSoonMs, [this] { ReLayout(); });
  BaseLib::Base::PostDelayInMainThread(this, kRelayoutLaterMs, [this] { ReLayout(); });

  // Looked up last, so that a missing course list ends only the search for the course id, with the
  // panel already set up.
  auto* courses = Zuz::Core::FindGlobalController<ICourseListCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, courses, "ICourseListCoreController")) return;
  const auto* course = courses->GetCourseInfo(GetContextID());
  // The list may not hold this course; the id then falls back to the "cid" of the context's extra
  // data.
  m_dwCourseId = course ? course->course_short_old_ID : 0;
  if (m_dwCourseId == 0) {
    const QVariant cid = GetZuzContext()->GetExtData().value("cid");
    // Reports a missing "cid" without stopping; toUInt on the invalid value then gives 0.
    ZUZ_CHECK_AS(AssertCheck, cid.isValid(), "cid");
    m_dwCourseId = cid.toUInt();
  }
}

void CUINoticesController::OnNoticePush(const std::string& body) {
  notice_push::MsgBody push;
  if (!push.ParseFromString(body)) return;
  if (push.uint32_sub_cmd() != 1 || push.uint32_opertype() != 1) return;
  ZUZ_CHECK_AS(AssertCheck, push.uint32_course_id() == GetContextID(), "dwCourseId == GetContextID()");
  // The push serves only as a signal. Its body has no text that is used here, so the notice itself
  // is fetched.
  GetCourseNotice();
}

// The way used after a push. Unlike the web CGI, its answer also carries the notice's type and
// additional information, from which a join-group link can be made.
void CUINoticesController::GetCourseNotice() {
  const QPointer self(this);
  ZuzProto::CourseNoticeProto::FetchCourseNotice(this,
                                                 [self](int code, const std::string& cmd, const std::string& body) {
                                                   if (self) self->OnGetCourseNoticeRsp(code, cmd, body);
                                                 });
}

void CUINoticesController::OnGetCourseNoticeRsp(int code, const std::string& cmd, const std::string& body) {
  notice::RspBody reply;
  // `reply` starts empty and is filled by this check, so nothing may be read from it before; a
  // failed check leaves the shown notice alone.
  if (!Zuz::Debug::CheckReply("获取公告信息", reply, code, cmd, body, kFetchSubCommand)) return;
  const notice::SubCmd0x2Rsp& got = reply.msg_subcmd0x2_rsp();
  OnGetCourseNotice(QString::fromStdString(got.string_notice()), got.uint32_notice_type(),
                    QString::fromStdString(got.string_addition_info()));
}

// Where both ways of fetching meet. An empty text leads to NONE, and the first text after NONE
// appears folded. A text that arrives while the panel is open or folded keeps that state, so an
// update doesn't close what the teacher is reading.
void CUINoticesController::OnGetCourseNotice(const QString& text, unsigned type, const QString& addition) {
  m_strClassNotice = text;
  m_dwNoticeType = type;
  m_strAdditionInfo = addition;
  // A deleted notice brings the add button back.
  if (m_strClassNotice.isEmpty()) {
    m_eNoticeState = NOTICE_SHOW_STATE_NONE;
  } else if (m_eNoticeState == NOTICE_SHOW_STATE_NONE) {
    m_eNoticeState = NOTICE_SHOW_STATE_CLOSE;
  }
  ReLayout();
}

// Called at first show and by the edit window after a successful save.
void CUINoticesController::UpdataLiveIntroduction() {
  const QPointer self(this);
  Zuz::Net::CallWebCGI(
      this, Zuz::LiveIntroduction::GetUrl(GetTermID()),
      [self](Zuz::Net::NetErrorInfo, const QString& reply) {
        if (!self) return;
        const std::optional<Json::Value> result = Zuz::LiveIntroduction::ResultOf(reply);
        // A failed reply gives a toast and leaves the stored notice as it was.
        if (!result || !result->isMember("live_messages")) return Zuz::UIUtil::ShowToast(Tr("获取直播介绍失败"));
        const Json::Value& messages = (*result)["live_messages"];
        if (!messages.isArray()) return;
        for (const Json::Value& message : messages) {
          // Entries of another type or without text are passed over; the type checks come first
          // because the conversions throw on unfit values.
          if (!message.isObject() || !message["message_type"].isIntegral() || message["message_type"].asInt() != 1 ||
              !message["content"].isString()) {
            continue;
          }
          // Each matching message replaces the one before, so the last in the list stays. Type 0
          // with no addition means an ordinary notice: no group link, and editable in the edit
          // window.
          self->OnGetCourseNotice(QString::fromStdString(message["content"].asString()), 0, {});
        }
      },
      false, true);
}

// Draws the panel from the state and the stored notice and changes neither, so it can be called at
// any time and repeatedly. Any change to those members has to be followed by a call to show.
void CUINoticesController::ReLayout() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_frmAnnoucement && m_pan_notices, "m_frmAnnoucement && m_pan_notices")) return;
  switch (m_eNoticeState) {
    case NOTICE_SHOW_STATE_OPEN:
      UpdateNotice(m_strClassNotice, m_dwNoticeType, m_strAdditionInfo);
      if (m_frmDisplayNotices) m_pan_notices->setCurrentWidget(m_frmDisplayNotices);
      if (m_btnCloseNotices) {
        m_btnCloseNotices->show();
        // The mark is brought in line with the state, as the state can change without a click on
        // the button. setChecked emits no `clicked`, so this doesn't lead back to
        // OnBtnCloseNoticesClick.
        m_btnCloseNotices->setChecked(false);
      }
      break;
    case NOTICE_SHOW_STATE_NONE:
      if (m_frmAddNoticeBtn) m_pan_notices->setCurrentWidget(m_frmAddNoticeBtn);
      // Without a notice there is nothing to fold, and the click handler accepts no click in this
      // state.
      if (m_btnCloseNotices) m_btnCloseNotices->hide();
      break;
    case NOTICE_SHOW_STATE_CLOSE:
      SetNoticeBrief(Tr("【直播介绍】") + m_strClassNotice);
      if (m_frmNoticeBrief) m_pan_notices->setCurrentWidget(m_frmNoticeBrief);
      if (m_btnCloseNotices) {
        m_btnCloseNotices->show();
        m_btnCloseNotices->setChecked(true);
        m_btnCloseNotices->raise();
      }
      break;
  }
  // Keeps the button above its siblings in the panel, where it would otherwise be covered and get
  // no clicks.
  if (m_btnCloseNotices) m_btnCloseNotices->raise();
  // The open panel is 100 high; the folded line and the add button share the height of 25.
  m_frmAnnoucement->setFixedHeight(m_eNoticeState == NOTICE_SHOW_STATE_OPEN ? kOpenHeight : kFoldedHeight);
  m_frmAnnoucement->setHidden(IsTarnLiteAndNotMvpRoom());
}

void CUINoticesController::OnBtnCloseNoticesClick() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_btnCloseNotices, "m_btnCloseNotices")) return;
  // The mark already shows the result of the click: checked asks for folding, which needs an open
  // notice, and unchecked asks for opening, which needs a folded one. If mark and state disagree,
  // nothing changes.
  if (m_btnCloseNotices->isChecked()) {
    if (!ZUZ_CHECK_AS(AssertCheck, m_eNoticeState == NOTICE_SHOW_STATE_OPEN,
                      "m_eNoticeState == NOTICE_SHOW_STATE_OPEN"))
      return;
    m_eNoticeState = NOTICE_SHOW_STATE_CLOSE;
  } else {
    if (!ZUZ_CHECK_AS(AssertCheck, m_eNoticeState == NOTICE_SHOW_STATE_CLOSE,
                      "m_eNoticeState == NOTICE_SHOW_STATE_CLOSE")) {
      return;
    }
    m_eNoticeState = NOTICE_SHOW_STATE_OPEN;
  }
  ReLayout();
}

void CUINoticesController::ShowOrHideNotices(bool show) {
  // Without a notice the request is ignored; opening would otherwise show a page with no text to
  // fill it.
  if (IsTarnLiteAndNotMvpRoom() || m_eNoticeState == NOTICE_SHOW_STATE_NONE) return;
  m_eNoticeState = show ? NOTICE_SHOW_STATE_OPEN : NOTICE_SHOW_STATE_CLOSE;
  ReLayout();
}

// Leaves the state untouched. The next ReLayout sets the visibility anew from the kind of room.
void CUINoticesController::setHidden(bool hide) {
  if (m_frmAnnoucement) m_frmAnnoucement->setHidden(IsTarnLiteAndNotMvpRoom() || hide);
}

void CUINoticesController::UpdateNotice(const QString& text, unsigned type, const QString& addition) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_richeditNotice, "m_richeditNotice")) return;
  // An empty text leaves the label as it is; ReLayout shows another page in that case anyway.
  if (text.isEmpty()) return;
  // For a join-group notice `addition` is the group's number, and RichTextOf adds the link only if
  // it converts to a number other than 0.
  m_richeditNotice->setText(
      Zuz::LiveIntroduction::RichTextOf(Tr("【直播介绍】"), text, type == kJoinGroupNotice, addition, Tr("加入该群")));
}

void CUINoticesController::SetNoticeBrief(const QString& text) {
  QPointer<QLabel> brief;
  // Only the label gets the shortened text, at most 180 wide. m_strClassNotice keeps the whole,
  // which the open page and the editor need.
  if (GetElementByNameFromHost("staticNoticeBrief", brief)) Zuz::UIUtil::SetElidedText(brief, text, kBriefWidth);
}

// Serves the add button as well as a press on the open notice, so it both writes a new
// introduction and edits the present one.
void CUINoticesController::OnBtnAddNoticeClick() {
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pWndClassRoom")) return;
  auto* editor = TryFindController<IUIEditNoticeWndController>();
  // The edit window is made at first use. Since saving only hides it, its controller is normally
  // found again later; after the window was closed and deleted, it is created anew.
  if (!editor) {
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIEditNoticeWndController::xtml, nullptr,
                                       classroom->GetWindow());
    // Searched for again because the controller comes into being with the window; it is still null
    // if the creation failed.
    editor = TryFindController<IUIEditNoticeWndController>();
  }
  if (!ZUZ_CHECK_AS(AssertCheck, editor, "pEditNoticeWndController")) return;
  // Hands over the stored text, which is empty for a first introduction. The type decides whether
  // the box can be edited.
  editor->ShowEditWnd(m_strClassNotice, m_dwNoticeType);
}

// Opens one of the web pages at the given size. All of them pass the same window id, so the pages
// are told apart only by address and title.
void CUINoticesController::ShowWebWnd(QSize size, const QString& url, NoticeType type) {
  static const char* const kTitles[] = {"优惠券", "选择营销课程", "课程货架", "发送资料"};
  // A type outside the table gives an empty title instead of a read past its end.
  const QString title = type >= 0 && type < static_cast<int>(std::size(kTitles)) ? Tr(kTitles[type]) : QString();
  Zuz::Misc::ShowWebPageInClientWithId(this, kWebWindowId, url, title, size.width(), size.height(), true, false, false,
                                       false, false, true);
}

// Opens the coupon dialog by context id alone, while ShowCoupon opens the issuing page with term
// and course id; both carry the coupon title.
void CUINoticesController::OnBtnSendCouponClick() {
  ShowWebWnd({580, 425},
             Zuz::CourseSiteUrl(QString("/clientcourse/couponDialog.html?tid=%1&skin=win-white").arg(GetContextID())),
             NOTICE_TYPE_COUPON);
}

void CUINoticesController::ShowCoupon() {
  ShowWebWnd({710, 613},
             PageUrl("/teacher-client/issuingCoupon.html?term_id=%1&course_id=%2", GetTermID(), m_dwCourseId),
             NOTICE_TYPE_COUPON);
}

// Needs no course id, so it doesn't depend on the panel having been shown.
void CUINoticesController::ShowAddMarketLessonWnd() {
  ShowWebWnd({580, 390},
             Zuz::CourseSiteUrl(QString("/clientcourse/courseDialog.html?tid=%1&skin=win-white").arg(GetContextID())),
             NOTICE_TYPE_MARKET_LESSON);
}

// Uses m_dwCourseId, which is set when the panel first shows; before that the address carries
// course id 0.
void CUINoticesController::Showshelf() {
  ShowWebWnd({890, 642},
             PageUrl("/teacher-client/issuingCourse.html?term_id=%1&course_id=%2", GetTermID(), m_dwCourseId),
             NOTICE_TYPE_COURSE_SHELF);
}

// Takes the same two ids as the course shelf, in the same order: the term first, then the course.
void CUINoticesController::ShowPutMaterial() {
  ShowWebWnd({455, 390}, PageUrl("/teacher-client/materials.html?term_id=%1&course_id=%2", GetTermID(), m_dwCourseId),
             NOTICE_TYPE_MATERIAL);
}
