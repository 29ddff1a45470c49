/*
 * Loads the class's discussion rules and its black list from the server into the controller's held
 * state. FetchPermissionSetting sends the rule requests without waiting in between, and each reply
 * handler writes only its own fields, so the replies may arrive in any order. A reply for another
 * class is dropped. The phone rule is not fetched for a D12 class, and for a teacher or manager
 * outside the lite app it depends on a web lookup of the term first. The black list needs the room
 * id and arrives page by page, each reply and each delayed step carrying the number of its run.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/protowraper/members/discipline.h"
#include "lite/application/Brisa/protowraper/members/permissions.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PermissionSetting/permission_setting_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3cd.pb.h"
#include "lite/application/eduproto/proto/Cmd0x52b.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x509.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace standard = quillon::im::cs::cmd0x6ff::subcmd0x509;
namespace d12 = quillon::im::cs::subcmd0x52b;
namespace waitTime = quillon::im::cs::cmd0x3cd;
namespace blackList = quillon::im::cs::cmd0x3ba;
using Zuz::Debug::CheckReply;

// These numbers belong to fetching and differ from those for setting: the phone rule is fetched
// with 7 but set with 5. The wait time is 5 for a D12 class only; a standard class uses cmd0x3cd,
// where fetching is 1.
enum FetchSubCommand : unsigned {
  kFetchSpeakBan = 1,
  kFetchCustomPic = 2,
  kFetchFlower = 3,
  kFetchFrequency = 4,
  kFetchWaitTimeD12 = 5,
  kFetchPhoneRule = 7,
};
constexpr unsigned kFetchWaitTimeStandard = 1;
constexpr unsigned kFetchBlackListPage = 3;
// This is bit 20 of term_bit_flag: 0x100001 has it, 0x0FFFFF does not.
constexpr qint64 kKeyAccountClassBit = 0x100000;
constexpr char kTermDetailPath[] = "/cgi-bin/course/get_terms_detail";

// Some records hold the class as text and others as a number, and the overloads let one template
// compare both. Text that is not a number gives 0.
uint32_t ClassOf(const std::string& text) { return QString::fromStdString(text).toUInt(); }
uint32_t ClassOf(uint32_t number) { return number; }

// Absent integers and integers of another type count as absent.
std::optional<qint64> IntegerOf(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(key);
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // JSON numbers arrive as double, and the round trip through qint64 rejects fractions: 3.5
  // becomes 3 and no longer matches, while 7.0 passes as 7.
  if (number != static_cast<double>(static_cast<qint64>(number))) return std::nullopt;
  return static_cast<qint64>(number);
}

}  // namespace

void CPermissionSettingController::OnEnterRoomResult(
    const IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult& event) {
  if (event.code != 0) return;
  auto* videoRoom = FindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, videoRoom, "pVideoRoom")) return;
  // The black list is requested by room id, so it starts again here, where a successful entry
  // makes the id available.
  m_nAVRoomID = videoRoom->GetAVRoomID();
  FetchBlackList(true);
}

void CPermissionSettingController::FetchPermissionSetting() {
  if (Zuz::VykZuzProto::IsNoLogicModeForPressureTest()) return;
  using namespace ZuzProto::PermissionSettingProto;
  // The speak ban reply only adds members, so without this a member whose ban was lifted would
  // stay in the set after a new fetch.
  m_setSpeakBannedUsers.clear();
  FetchForbidSendMessage(this, Bound(&CPermissionSettingController::OnFetchForbidSendMessageRsp));
  FetchBanSpeakLimitTime(this, Bound(&CPermissionSettingController::OnFetchWaitTimeToSpeakRsp));
  FetchForbidSendCustomPic(this, Bound(&CPermissionSettingController::OnFetchForbidSendCustomPicRsp));
  FetchForbidSendFlower(this, Bound(&CPermissionSettingController::OnFetchForbidSendFlowerRsp));
  FetchSpeechFrequency(this, Bound(&CPermissionSettingController::OnFetchSpeakFrequencyRsp));

  auto* videoRoom = FindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, videoRoom, "pVideoRoom")) return;
  m_nAVRoomID = videoRoom->GetAVRoomID();
  // An id of 0 means there is no room to ask about yet; OnEnterRoomResult then starts the list. If
  // both start it, the later run replaces the earlier one.
  if (m_nAVRoomID != 0) FetchBlackList(true);

  // A D12 class has no phone rule. The lite app offers the option outright, a teacher or manager
  // gets it only after the term lookup, and other users fetch the rule's value without the option
  // being switched on.
  if (IsForD12Class()) return;
  if (Zuz::Core::IsAppSubTypeForLite()) {
    m_bShowOnlyFillInPhoneMember = true;
    return FetchOnlyFillInPhoneMember();
  }
  if (IsForTeacherOrMgr()) return LookUpTermDetail();
  FetchOnlyFillInPhoneMember();
}

void CPermissionSettingController::FetchOnlyFillInPhoneMember() {
  ZuzProto::PermissionSettingProto::FetchOnlyFillInPhoneMemberAllowed(
      this, Bound(&CPermissionSettingController::OnFetchOnlyFillInPhoneMemberAllowed));
}

// Each reply applies only to this class; an absent sub-record holds no class and so is refused too.
template <class Record>
static bool IsOfClass(const Record& record, uint32_t classId) {
  return ZUZ_CHECK_AS(AssertCheck, ClassOf(record.str_course_abs_id()) == classId, "reply of this class");
}

void CPermissionSettingController::OnFetchForbidSendMessageRsp(int code, const std::string& cmd,
                                                               const std::string& body) {
  // The two reply types share their field names, so one generic lambda serves both.
  auto apply = [this](const auto& info) {
    if (!IsOfClass(info, GetContextID())) return;
    m_bAllMemberSpeakBanned = info.uint32_type() != 0;
    // Single bans are read only when the class-wide ban is off. Under a class-wide ban the set
    // stays empty after the clearing in FetchPermissionSetting, unless something else fills it.
    if (info.uint32_type() != 0) return;
    for (const auto& member : info.rpt_msg_speech_info_list()) m_setSpeakBannedUsers.insert(member.uint64_uin());
  };
  if (IsForD12Class()) {
    d12::RspBody reply;
    if (CheckReply("获取课堂禁言设置", reply, code, cmd, body, kFetchSpeakBan))
      apply(reply.msg_subcmd0x1_rsp_get_info());
  } else {
    standard::RspBody reply;
    if (CheckReply("获取课堂禁言设置", reply, code, cmd, body, kFetchSpeakBan))
      apply(reply.msg_subcmd0x1_rsp_get_info());
  }
}

void CPermissionSettingController::OnFetchWaitTimeToSpeakRsp(int code, const std::string& cmd,
                                                             const std::string& body) {
  if (IsForD12Class()) {
    d12::RspBody reply;
    if (!CheckReply("获取进房后发言时间限制", reply, code, cmd, body, kFetchWaitTimeD12)) return;
    // Another class's limit is ignored without a word.
    const auto& limit = reply.msg_subcmd0x5_rsp_get_limit_time();
    if (limit.uint32_course_id() == GetContextID()) m_nAllMemberWaitTimeToSpeak = limit.uint32_limit_time();
    return;
  }
  waitTime::RspBody reply;
  if (!CheckReply("获取进房后发言时间限制", reply, code, cmd, body, kFetchWaitTimeStandard)) return;
  // This record names the class as a number in a field of its own, so it is compared directly and
  // not through IsOfClass.
  const auto& limit = reply.msg_subcmd0x1_rsp_get_limit_time();
  if (ZUZ_CHECK_AS(AssertCheck, limit.uint32_course_id() == GetContextID(), "reply of this class"))
    m_nAllMemberWaitTimeToSpeak = limit.uint32_limit_time();
}

void CPermissionSettingController::OnFetchForbidSendCustomPicRsp(int code, const std::string& cmd,
                                                                 const std::string& body) {
  if (IsForD12Class()) {
    d12::RspBody reply;
    // A D12 reply without the picture record is passed over quietly and the held flag stays. In a
    // standard reply the same gap reaches IsOfClass, which refuses it with a failed check.
    if (!CheckReply("获取禁止发图的设置", reply, code, cmd, body, kFetchCustomPic) ||
        !reply.has_msg_subcmd0x2_rsp_get_pic())
      return;
    if (IsOfClass(reply.msg_subcmd0x2_rsp_get_pic(), GetContextID()))
      m_bAllMemberSendCustomPicBanned = reply.msg_subcmd0x2_rsp_get_pic().uint32_type() != 0;
    return;
  }
  standard::RspBody reply;
  if (!CheckReply("获取禁止发图的设置", reply, code, cmd, body, kFetchCustomPic)) return;
  if (IsOfClass(reply.msg_subcmd0x2_rsp_get_pic(), GetContextID()))
    m_bAllMemberSendCustomPicBanned = reply.msg_subcmd0x2_rsp_get_pic().uint32_type() != 0;
}

void CPermissionSettingController::OnFetchForbidSendFlowerRsp(int code, const std::string& cmd,
                                                              const std::string& body) {
  if (IsForD12Class()) {
    d12::RspBody reply;
    // Handled like the picture rule: a missing record is quiet for a D12 class and a failed check
    // for a standard one.
    if (!CheckReply("获取禁止献花的设置", reply, code, cmd, body, kFetchFlower) ||
        !reply.has_msg_subcmd0x3_rsp_get_flower())
      return;
    if (IsOfClass(reply.msg_subcmd0x3_rsp_get_flower(), GetContextID()))
      m_bAllMemberSendFlowerBanned = reply.msg_subcmd0x3_rsp_get_flower().uint32_type() != 0;
    return;
  }
  standard::RspBody reply;
  if (!CheckReply("获取禁止献花的设置", reply, code, cmd, body, kFetchFlower)) return;
  if (IsOfClass(reply.msg_subcmd0x3_rsp_get_flower(), GetContextID()))
    m_bAllMemberSendFlowerBanned = reply.msg_subcmd0x3_rsp_get_flower().uint32_type() != 0;
}

// Also serves as the repair after a refused change of the limit, so it must set both the seconds
// and the flag.
void CPermissionSettingController::OnFetchSpeakFrequencyRsp(int code, const std::string& cmd, const std::string& body) {
  if (IsForD12Class()) {
    d12::RspBody reply;
    if (!CheckReply("获取发言频率设置", reply, code, cmd, body, kFetchFrequency)) return;
    const auto& frequency = reply.msg_subcmd0x4_rsp_get_freq();
    if (!IsOfClass(frequency, GetContextID())) return;
    m_nAllMemberSpeakFrequencyLimit = frequency.uint32_second();
    // For a D12 class a matching reply alone marks the limit as on; only the standard branch reads
    // an on/off field.
    m_bAllMemberSpeakFrequencyLimited = true;
    return;
  }
  standard::RspBody reply;
  if (!CheckReply("获取发言频率设置", reply, code, cmd, body, kFetchFrequency)) return;
  const auto& frequency = reply.msg_subcmd0x4_rsp_get_freq();
  if (!IsOfClass(frequency, GetContextID())) return;
  m_nAllMemberSpeakFrequencyLimit = frequency.uint32_second();
  m_bAllMemberSpeakFrequencyLimited = frequency.uint32_type() != 0;
}

void CPermissionSettingController::OnFetchOnlyFillInPhoneMemberAllowed(int code, const std::string& cmd,
                                                                       const std::string& body) {
  if (!ZUZ_ASSERT(!IsForD12Class())) return;
  standard::RspBody reply;
  if (!CheckReply("获取课堂仅允许填写手机号的学员参与讨论设置", reply, code, cmd, body, kFetchPhoneRule)) return;
  // Only the value 1 counts as on here, whereas the speak, picture and flower rules take any
  // non-zero value.
  if (IsOfClass(reply.msg_subcmd0x7_rsp_get_phone(), GetContextID()))
    m_bOnlyFillInPhoneMemberAllowed = reply.msg_subcmd0x7_rsp_get_phone().uint32_type() == 1;
}

// One run at a time: a run from the start ends the one before, and each page starts where the last one ended, so
// that a server that repeats known ids cannot keep the paging going.
void CPermissionSettingController::FetchBlackList(bool fromStart) {
  // Students and D12 classes hold no black list, so their set stays as it is and no request goes
  // out.
  if (IsForStudent() || IsForD12Class()) return;
  if (fromStart) {
    m_setBlackList.clear();
    m_blackListNextIndex = 0;
    ++m_blackListRun;
  }
  // The lambda gets the number by value; reading the member when the reply arrives would make an
  // old reply look current.
  const int run = m_blackListRun;
  ZuzProto::DisciplineManagement::FetchBlackList(
      this, m_nAVRoomID, m_blackListNextIndex,
      [self = QPointer(this), run](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnFetchBlackListRsp(run, code, cmd, body);
      });
}

void CPermissionSettingController::OnFetchBlackListRsp(int run, int code, const std::string& cmd,
                                                       const std::string& body) {
  // A reply of an ended run must go before it touches anything, or its ids would land in the
  // emptied set and its count would shift the new run's index.
  if (run != m_blackListRun) return;
  blackList::RspBody reply;
  // A failed page ends the run, and the pages received so far stay in the set.
  if (!CheckReply("获取全体课程禁言黑名单", reply, code, cmd, body, kFetchBlackListPage)) return;
  const auto& page = reply.msg_subcmd0x3_rsp_blacklist();
  const int count = page.rpt_uint64_uin_list_size();
  ZUZ_TRACE(ZUZ_LOG_INFO, "分页拉取全体课程禁言黑名单成功 count={}, from={}, total={}", count, page.uint32_fromidx(),
            page.uint32_totalnum());
  // The end is an empty page; the server's total is only logged. Pages of 50, 50 and 20 move the
  // index from 0 to 50, 100 and 120, and a fourth, empty page stops the paging.
  if (count == 0) {
    ZUZ_TRACE(ZUZ_LOG_INFO, "全体课程禁言黑名单拉取完毕 totalInServer={} totalLocal={}", page.uint32_totalnum(),
              m_setBlackList.size());
    return;
  }
  m_setBlackList.insert(page.rpt_uint64_uin_list().begin(), page.rpt_uint64_uin_list().end());
  m_blackListNextIndex += static_cast<uint32_t>(count);
  BaseLib::Base::PostDelayInMainThread(QPointer(this), kBlackListPageGapMs, [this, run] {
    // A new run may have started during the pause, so the number is compared once more. Without
    // it, two chains would advance the same index.
    if (run == m_blackListRun) FetchBlackList(false);
  });
}

void CPermissionSettingController::LookUpTermDetail() {
  unsigned courseId = 0;
  if (auto* courses = TryFindController<ICourseListCoreController>()) {
    if (const auto* course = courses->GetCourseInfo(GetContextID())) courseId = course->course_short_old_ID;
  }
  // The course list may be absent or not know the class, and then the id comes from the context's
  // "cid" value. If that gives 0 as well, the lookup is given up and the phone option is left as
  // it was.
  if (courseId == 0) courseId = GetZuzContext()->GetExtData().value("cid").toUInt();
  if (courseId == 0) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "客户端的CID == 0,无法调用get_terms_detail cgi拉取课程信息");
    return;
  }
  // For course 12 and term 345 the form reads cid=12&term_id_list=[345].
  const QString form = QString("cid=%1&term_id_list=[%2]").arg(courseId).arg(GetTermID());
  const bool sent = Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl(kTermDetailPath), form,
      [self = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (self) self->OnRspGetTermDetail(error, reply);
      },
      true, true, true);
  if (!sent) ZUZ_TRACE(ZUZ_LOG_ERROR, "call cgi \"get_terms_detail\" return false");
}

// Every check has to pass before the phone option is touched, so a malformed or foreign answer
// changes nothing.
void CPermissionSettingController::OnRspGetTermDetail(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  if (!ZUZ_CHECK_AS(AssertCheck, error.errorCode == 0, "errorInfo.errorCode == 0")) return;
  const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
  if (!ZUZ_CHECK_AS(AssertCheck, document.isObject(), "root")) return;
  const QJsonObject root = document.object();
  const std::optional<qint64> retcode = IntegerOf(root, "retcode");
  // An absent retcode is an empty optional, which does not equal 0, so it fails like an error
  // code.
  if (!ZUZ_CHECK_AS(AssertCheck, retcode == 0 && root.contains("result"), "retcode == 0 && result")) return;
  const QJsonValue terms = root.value("result").toObject().value("terms");
  // One term was asked for, so any other number of terms is refused; its id is compared below as
  // well.
  if (!ZUZ_CHECK_AS(AssertCheck, terms.isArray() && terms.toArray().size() == 1, "terms.size() == 1")) return;
  const QJsonObject term = terms.toArray().first().toObject();
  const std::optional<qint64> flag = IntegerOf(term, "term_bit_flag");
  const std::optional<qint64> termId = IntegerOf(term, "term_id");
  if (!ZUZ_CHECK_AS(AssertCheck, flag && termId, "term_bit_flag && term_id")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, *termId == GetTermID(), "term_id == GetTermID()")) return;
  const bool keyAccountClass = (*flag & kKeyAccountClassBit) != 0;
  ZUZ_TRACE(ZUZ_LOG_INFO, "get_terms_detail cgi rsp 解析结果: termid:{}, termbitflag:{}, isKAClass:{}", *termId, *flag,
            keyAccountClass);
  // Other classes leave here with the option unchanged, not switched off, and the phone rule is
  // not fetched for them.
  if (!keyAccountClass) return;
  m_bShowOnlyFillInPhoneMember = true;
  FetchOnlyFillInPhoneMember();
}
