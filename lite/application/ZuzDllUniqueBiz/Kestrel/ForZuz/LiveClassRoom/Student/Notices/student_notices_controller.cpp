/*
 * Collects notices from three requests and one push and keeps one slot for each kind in
 * m_mapBzTypeToNoticeId. Every source builds a StudentNoticeInfo with a fresh id and passes it to
 * AddNotice, which replaces the slot's former notice in the banner, plans an expiry and opens or
 * folds the area by its content. The course text slot doubles as the placeholder's place. The
 * first show folds the area, sends the requests and adds the placeholder; replies, pushes and
 * expiries then change the slots.
 */
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_notices.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x62.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace {

namespace notice = quillon::im::cs::cmd0x6ff::subcmd0x50e;
namespace notice_push = quillon::im::s2c::msgtype0x210::submsgtype0x62;

using StudentNoticeInfo = IUIStudentNoticeDisplayItemController::StudentNoticeInfo;
using Item = IUIStudentNoticeDisplayItemController;

constexpr char kDescription[] = ":/ForZuz/LiveClassRoom/Student/Notices/UIStudentNoticesController.ui";
// The banner compares notices with its own copy of this text to tell the placeholder from real
// content, so the two must stay equal.
constexpr char kPlaceholderText[] = "暂无公告";
constexpr int kOpenHeight = 125;
constexpr int kFoldedHeight = 16;
constexpr QMargins kOpenMargins{10, 2, 5, 0};
constexpr QMargins kFoldedMargins{10, 0, 5, 0};
// The two sub-commands are handed to CheckReply along with the matching reply.
constexpr unsigned kCourseNoticeSubCmd = 2;
constexpr unsigned kSubNoticeSubCmd = 3;
constexpr unsigned kJoinGroupNoticeType = 1;
constexpr unsigned kPushNoticeChanged = 1;
constexpr unsigned kPushNoticeChangedToo = 3;
constexpr unsigned kPushSubNotice = 2;
constexpr unsigned kPushOperChanged = 1;
constexpr int kMsPerSecond = 1000;

// The one file of the public notice's picture; its name holds a backslash on every system.
const QString& publicNoticeImageFilePath() {
  // Built on the first call and kept; every picture download goes to this one path.
  static const QString path = Zuz::Core::GetMyAppDataDir() + "ZuzPublicNotice\\publicNoticeImage.png";
  return path;
}

}  // namespace

// Gathers the student's notices from the course notice, the sub-notice, its push and the public notice, at most one
// of each kind, hands them to the banner and opens the area while one of them is more than the placeholder.
class CUIStudentNoticesController : public CUIClassControllerBase, public IUIStudentNoticesController {
 public:
  // The key of the slots: notices of different kinds stand side by side, and a second one of the
  // same kind replaces the first.
  enum NoticeBzType : int {
    NoticeBzType_Public = 0,
    NoticeBzType_CourseText = 1,
    NoticeBzType_CourseWeb = 2,
    NoticeBzType_CourseSub = 3,
  };

  using CUIClassControllerBase::CUIClassControllerBase;

  void OnInitController() override {
    CUIClassControllerBase::OnInitController();
    // The widgets must exist before the first show, which looks the buttons up by name.
    LoadUI();
    Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0x62",
                                        [this](const std::string& body, uint64_t seq) { OnNoticePush(body, seq); });
  }

  void OnHostFrameWillFirstShow() override {
    GetElementByNameFromHost("toolbuttonExpendNotices", m_toolbuttonExtendNotices);
    GetElementByNameFromHost("toolbuttonHideNotices", m_toolbuttonHideNotices);
    // Without both buttons nothing more is set up: no request is sent and no placeholder is added.
    if (!ZUZ_CHECK_AS(AssertCheck, m_toolbuttonExtendNotices && m_toolbuttonHideNotices,
                      "m_toolbuttonExtendNotices && m_toolbuttonHideNotices"))
      return;
    for (QToolButton* button : {m_toolbuttonExtendNotices.data(), m_toolbuttonHideNotices.data()}) {
      button->setProperty("NoPushBackgroundWhenHover", true);
      button->setProperty("NoPushBackgroundWhenMouseDown", true);
      button->setProperty("NoIconLighterWhenHover", true);
    }
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_toolbuttonExtendNotices, &QToolButton::clicked, this, [this] { OpenOrCloseNotices(true); }),
                 "connection");
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_toolbuttonHideNotices, &QToolButton::clicked, this, [this] { OpenOrCloseNotices(false); }),
                 "connection");
    OpenOrCloseNotices(false);
    GetPublicNotice();
    GetCourseNotice();
    GetCourseSubNotice();
    // The placeholder takes the course text slot, so it has to be in before a reply fills that
    // slot; added afterwards it would push the real notice out.
    AddPlaceholder();
  }

 private:
  IUIStudentNoticesDisplayController* Banner() const { return FindController<IUIStudentNoticesDisplayController>(); }

  StudentNoticeInfo NewNotice(Item::NoticeDisplayType type) {
    StudentNoticeInfo info;
    // Ids start at 1, which leaves 0 free to mean "none" in m_placeholderId and in AddNotice's
    // result.
    info.id = ++m_lastNoticeId;
    info.type = type;
    return info;
  }

  void LoadUI() {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins({});
    QWidget* widgetNotices = nullptr;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), kDescription, &widgetNotices, host);
    if (!ZUZ_CHECK_AS(AssertCheck, widgetNotices, "widgetNotices")) return;
    layout->addWidget(widgetNotices);
  }

  // Switches the whole area between its two states: exactly one button shows, the margins and the
  // fixed height change (125 open, 16 folded), and the banner is shown or hidden to match.
  void OpenOrCloseNotices(bool open) {
    QPointer<QWidget> notices;
    if (!ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("widgetStudentNotices", notices), "pWidgetNotices")) return;
    if (m_toolbuttonHideNotices) m_toolbuttonHideNotices->setVisible(open);
    if (m_toolbuttonExtendNotices) m_toolbuttonExtendNotices->setVisible(!open);
    if (ZUZ_CHECK_AS(AssertCheck, notices->layout(), "layout"))
      notices->layout()->setContentsMargins(open ? kOpenMargins : kFoldedMargins);
    if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()"))
      host->setFixedHeight(open ? kOpenHeight : kFoldedHeight);
    if (auto* banner = Banner(); ZUZ_CHECK_AS(AssertCheck, banner, "noticesDisplayController"))
      banner->ShowOrHideNotices(open);
  }

  // The area is open exactly while it holds something other than the placeholder.
  void OpenByContent(IUIStudentNoticesDisplayController& banner) {
    // The count leaves the placeholder out, so a banner that holds nothing else is folded.
    OpenOrCloseNotices(banner.RealContentNoticeCount() != 0);
  }

  // Returns the notice's id, or 0 when there is no banner, in which case the slots stay as they
  // were.
  unsigned AddNotice(NoticeBzType type, const StudentNoticeInfo& info) {
    auto* banner = Banner();
    if (!ZUZ_CHECK_AS(AssertCheck, banner, "noticesDisplayController")) return 0;
    // The old notice leaves the banner before the new one enters, so the kind is never there
    // twice.
    if (const auto shown = m_mapBzTypeToNoticeId.find(type); shown != m_mapBzTypeToNoticeId.end()) {
      banner->RemoveNotice(shown->second);
      m_mapBzTypeToNoticeId.erase(shown);
    }
    banner->AddNotice(info);
    if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) host->show();
    // The expiry names its notice, so that it spares a newer one of the same kind.
    if (info.remainTime != 0) {
      // Multiplied in 64 bits, since 2147484 seconds already exceed an int in milliseconds; such a
      // delay is capped at INT_MAX. 5 seconds give 5000. A remainTime of 0 never gets here and
      // means no expiry.
      const auto delay = std::clamp<qint64>(qint64{info.remainTime} * kMsPerSecond, 0, INT_MAX);
      BaseLib::Base::PostDelayInMainThread(this, static_cast<int>(delay),
                                           [this, type, id = info.id] { OnNoticeExpired(type, id); });
    }
    OpenByContent(*banner);
    m_mapBzTypeToNoticeId[type] = info.id;
    // Decided by the text, so whatever fills the slot keeps the field right. Placeholder 1 sets it
    // to 1; a course notice with id 4 that replaces it sets it to 0. Other kinds leave it alone.
    if (type == NoticeBzType_CourseText) m_placeholderId = info.text == kPlaceholderText ? info.id : 0;
    return info.id;
  }

  void AddPlaceholder() {
    StudentNoticeInfo info = NewNotice(Item::NoticeDisplayType_Text);
    info.text = kPlaceholderText;
    AddNotice(NoticeBzType_CourseText, info);
  }

  // Empties a slot, or does nothing if it is empty already. The area is not folded here, so
  // callers follow with OpenByContent.
  void RemoveShown(NoticeBzType type, IUIStudentNoticesDisplayController& banner) {
    const auto shown = m_mapBzTypeToNoticeId.find(type);
    if (shown == m_mapBzTypeToNoticeId.end()) return;
    banner.RemoveNotice(shown->second);
    m_mapBzTypeToNoticeId.erase(shown);
  }

  void OnNoticeExpired(NoticeBzType type, unsigned id) {
    auto* banner = TryFindController<IUIStudentNoticesDisplayController>();
    if (!banner) return;
    // If sub-notice 3 was replaced by 5, the timer of 3 finds 5 in the slot and leaves it; 5 has
    // an expiry of its own.
    const auto shown = m_mapBzTypeToNoticeId.find(type);
    if (shown == m_mapBzTypeToNoticeId.end() || shown->second != id)
      return ZUZ_INFO("【公告】公告{}到期前已被替换", id);
    RemoveShown(type, *banner);
    OpenByContent(*banner);
    // An emptied banner gets the placeholder back, which keeps the area folded.
    if (banner->NoticeCount() == 0) AddPlaceholder();
  }

  void GetCourseNotice() {
    ZuzProto::CourseNoticeProto::FetchCourseNotice(
        this, [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnCourseNoticeRsp(code, cmd, body);
        });
  }

  void OnCourseNoticeRsp(int code, const std::string& cmd, const std::string& body) {
    notice::RspBody reply;
    // A reply that fails the check changes nothing, so the notices already shown stay.
    if (!Zuz::Debug::CheckReply("获取公告信息", reply, code, cmd, body, kCourseNoticeSubCmd)) return;
    const notice::SubCmd0x2Rsp& got = reply.msg_subcmd0x2_rsp();
    auto* banner = Banner();
    // Text and web are judged separately, so one reply may fill both slots. Without a text the
    // placeholder returns, but only over a real notice: m_placeholderId is then 0. Repeated empty
    // replies therefore do not replace one placeholder with another.
    if (got.has_string_notice() && !got.string_notice().empty()) {
      StudentNoticeInfo info = NewNotice(Item::NoticeDisplayType_Text);
      info.text = QString::fromStdString(got.string_notice());
      if (got.has_uint32_notice_type() && got.has_string_addition_info() &&
          got.uint32_notice_type() == kJoinGroupNoticeType) {
        // toUInt gives 0 for anything that is not a number, and a group of 0 shows no join link.
        info.groupUin = QString::fromStdString(got.string_addition_info()).toUInt();
      }
      AddNotice(NoticeBzType_CourseText, info);
    } else if (m_mapBzTypeToNoticeId.contains(NoticeBzType_CourseText) && m_placeholderId == 0) {
      // The teacher deleted the notice.
      AddPlaceholder();
    }
    if (got.has_uint32_use_web() && got.uint32_use_web() != 0) {
      StudentNoticeInfo info = NewNotice(Item::NoticeDisplayType_Web);
      info.url = QString::fromStdString(got.string_url());
      AddNotice(NoticeBzType_CourseWeb, info);
    } else if (banner && m_mapBzTypeToNoticeId.contains(NoticeBzType_CourseWeb)) {
      // The web notice was withdrawn. Its removal may leave only the placeholder, so the area is
      // judged again.
      RemoveShown(NoticeBzType_CourseWeb, *banner);
      OpenByContent(*banner);
    }
  }

  void GetCourseSubNotice() {
    ZuzProto::CourseNoticeProto::FetchCourseSubNotice(
        this, [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnCourseSubNoticeRsp(code, cmd, body);
        });
  }

  void OnCourseSubNoticeRsp(int code, const std::string& cmd, const std::string& body) {
    notice::RspBody reply;
    if (!Zuz::Debug::CheckReply("获取二级公告信息", reply, code, cmd, body, kSubNoticeSubCmd)) return;
    const notice::SubCmd0x3Rsp& got = reply.msg_subcmd0x3_rsp();
    // A reply about another course is dropped.
    if (!ZUZ_CHECK_AS(AssertCheck, got.uint32_course_id() == GetContextID(),
                      "subRsp.uint32_course_id() == GetContextID()"))
      return;
    // Needs a positive time, so a sub-notice that comes this way has an expiry.
    if (!got.has_int32_remain_time() || got.int32_remain_time() <= 0) return;
    AddSubNotice(got.str_url(), got.int32_remain_time());
  }

  void AddSubNotice(const std::string& url, int32_t remainTime) {
    StudentNoticeInfo info = NewNotice(Item::NoticeDisplayType_Web);
    info.url = QString::fromStdString(url);
    info.remainTime = remainTime;
    // Fetched and pushed sub-notices share this slot, so the later arrival replaces the earlier
    // and the earlier one's expiry no longer counts.
    AddNotice(NoticeBzType_CourseSub, info);
  }

  // Handles two sorts of push. A change of the course notice carries no text that is used here and
  // just causes a new request, while a sub-notice is taken straight from the push.
  void OnNoticePush(const std::string& body, uint64_t seq) {
    notice_push::MsgBody push;
    if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "pushBody.ParseFromString(push)")) return;
    const unsigned subCmd = push.uint32_sub_cmd();
    // Sub-commands 1 and 3 are treated alike, and both need operation type 1. With another type
    // they fall through to the unknown sub-command error below.
    if ((subCmd == kPushNoticeChanged || subCmd == kPushNoticeChangedToo) &&
        push.uint32_opertype() == kPushOperChanged) {
      ZUZ_CHECK_AS(AssertCheck, push.uint32_course_id() == GetContextID(), "dwCourseId == GetContextID()");
      return GetCourseNotice();
    }
    if (subCmd != kPushSubNotice) return ZUZ_ERROR("【公告Push】公告push出现未知子命令字");
    // Guards against pushes out of order: after sequence 7, a 6 is dropped, while 7 and 8 are
    // handled. Changes of the course notice have returned by now and do not move this number.
    if (seq < m_lastSubNoticePushSeq) return ZUZ_WARN("【公告Push】收到过时的SubNotice push(store seq = {})", seq);
    m_lastSubNoticePushSeq = seq;
    const auto& update = push.msg_subcmd0x2_sub_notice_update();
    if (!ZUZ_CHECK_AS(AssertCheck, update.uint32_course_id() == GetContextID(),
                      "subPush.uint32_course_id() == GetContextID()"))
      return;
    // A time already past has nothing left to show.
    if (update.int32_remain_time() < 0)
      return ZUZ_WARN("【公告Push】SubNotice push已过期({})", update.int32_remain_time());
    AddSubNotice(update.str_url(), update.int32_remain_time());
  }

  void GetPublicNotice() {
    if (!IsForStudent() || IsForD12Class()) return;
    Zuz::CSC::SyncUpBuffer(
        this, Zuz::CSC::CSCItem_StudentPublicNotice, 0,
        [self = QPointer(this)](int result, quint64, const std::string&) {
          // Both results lead on, because an item that did not need updating still has its stored
          // value to read.
          if (self && (result == Zuz::CSC::CSCSync_NotUpdated || result == Zuz::CSC::CSCSync_Updated))
            self->OnPublicNoticeConfig();
        },
        false);
  }

  void OnPublicNoticeConfig() {
    std::string value;
    if (!Zuz::CSC::GetBuffer(Zuz::CSC::CSCItem_StudentPublicNotice, 0, value) || value.empty())
      return ZUZ_WARN("GetPublicNotice csc item failed!");
    // A text that fails to parse becomes a null value, which the object check below turns away.
    const Json::Value root = platform::ParseJson(value).value_or(Json::Value());
    if (!ZUZ_CHECK_AS(AssertCheck, root.isObject(), "root.isObject() && !root.isNull()")) return;
    const Json::Value& notice = platform::JsonMember(root, "PublicNoticeInfoForStu");
    if (!notice.isObject()) return;
    // Captures by reference and is used up within this method. The strings are copied out here
    // because the download's callback needs them later.
    const auto text = [&notice](const char* key) { return QString::fromStdString(platform::JsonString(notice, key)); };
    const QString image = text("NoticeImageUrl");
    const QString title = text("NoticeTitle");
    const QString content = text("NoticeContent");
    const QString clickUrl = text("NoticeClickUrl");
    ZUZ_INFO("GetPublicNotice csc item: image is {}, title is {}, content is {}, click url is {}", image, title,
             content, clickUrl);
    // The notice is made once its picture has arrived, so a failed download means no public
    // notice, even with a title and content at hand.
    const auto done = [this, image, title, content, clickUrl](int code, const QString& path, const QString& error) {
      if (code != 0) return ZUZ_ERROR("Download public notice image failed, error={}, errMsg={}!", code, error);
      ZUZ_INFO("Public notice image {} download completed(err={})", image, code);
      StudentNoticeInfo info = NewNotice(Item::NoticeDisplayType_Image);
      info.imagePath = path;
      info.title = title;
      info.content = content;
      info.clickUrl = clickUrl;
      AddNotice(NoticeBzType_Public, info);
    };
    Zuz::Net::DownLoadFileToPath(image, publicNoticeImageFilePath(), {this, done});
  }

  QPointer<QToolButton> m_toolbuttonExtendNotices;
  QPointer<QToolButton> m_toolbuttonHideNotices;
  unsigned m_lastNoticeId = 0;
  unsigned m_placeholderId = 0;  // The placeholder that the course text shows, or 0 while it shows a notice.
  // The id in the banner for each filled slot; a kind without an entry shows nothing.
  std::map<NoticeBzType, unsigned> m_mapBzTypeToNoticeId;
  uint64_t m_lastSubNoticePushSeq = 0;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentNoticesController, IUIStudentNoticesController);
