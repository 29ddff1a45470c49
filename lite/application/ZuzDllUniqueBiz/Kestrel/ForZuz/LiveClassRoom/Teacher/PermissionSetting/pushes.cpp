/*
 * Takes the server's permission pushes for a classroom and turns them into the controller's member
 * values. OnInitController subscribes to one push channel by the kind of class, and
 * OnPermissionSettingPush hands a body to TakeD12Push or TakeStandardPush, which parse it and
 * write the members. Two maps of store sequences, one by subcommand and one by user, let an older
 * push that arrives late be dropped instead of overwriting a newer value. The parsers fill a
 * shared event, which is fired once after the members are written, so a listener that reads the
 * getters sees the new values.
 */
#include <QString>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PermissionSetting/permission_setting_controller.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb8.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

ZUZ_REGISTER_CORE_CONTROLLER(CPermissionSettingController, IPermissionSettingCoreController);

namespace {

namespace standard = quillon::im::s2c::msgtype0x210::submsgtype0x5e;
namespace d12 = quillon::im::s2c::msgtype0x210::submsgtype0xb8;

// Both class families number their subcommands alike, but their bodies are different protobuf
// types, so the parsers share these numbers and nothing else.
enum PushSubCommand : uint32_t {
  kSpeakBan = 1,
  kCustomPicBan = 2,
  kFlowerBan = 3,
  kSpeakFrequency = 4,
  kWaitTime = 5,
  kBlackList = 6,  // A kick in D12 classes.
  kPhoneRule = 7,
};
// The type value for a change to the whole class. A speak ban with another type concerns the
// single user named in the push; pictures, flowers and frequency refuse another type.
constexpr uint32_t kWholeClass = 1;

// A text that is no decimal number reads as 0.
uint64_t NumberOf(const std::string& text) { return QString::fromStdString(text).toULongLong(); }
// A number above 4294967295 does not fit and also reads as 0.
uint32_t Number32Of(const std::string& text) { return QString::fromStdString(text).toUInt(); }

}  // namespace

void CPermissionSettingController::OnInitController() {
  auto onPush = [this](const std::string& push, uint64_t seq, uint64_t storeSeq,
                       const ZuzProtoParse::PushExtInfo& ext) { OnPermissionSettingPush(push, seq, storeSeq, ext); };
  // The channel is chosen once, here, while OnPermissionSettingPush asks for the kind of class
  // again at each push. Both answers must agree, or a body would be parsed as the wrong message
  // type.
  if (IsForD12Class()) {
    Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(this, "0x210_0xb8", onPush);
    return;
  }
  Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(this, "0x210_0x5e", onPush);
  Listen<IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult>(&CPermissionSettingController::OnEnterRoomResult);
}

void CPermissionSettingController::OnPermissionSettingPush(const std::string& push, uint64_t /*seq*/, uint64_t storeSeq,
                                                           const ZuzProtoParse::PushExtInfo& ext) {
  Event event;
  // Kept apart from the event because some pushes change state silently: a single user's ban, the
  // black list, and the phone rule while its option is not shown.
  bool changed = false;
  if (IsForD12Class()) {
    TakeD12Push(push, storeSeq, event, changed);
  } else {
    TakeStandardPush(push, storeSeq, ext.traceId, event, changed);
  }
  if (changed) FireEvent(event);
}

void CPermissionSettingController::TakeStandardPush(const std::string& push, uint64_t storeSeq,
                                                    const std::string& traceId, Event& event, bool& changed) {
  standard::MsgBody pushBody;
  if (!ZUZ_CHECK_AS(AssertCheck, pushBody.ParseFromString(push), "pushBody.ParseFromString(push)")) return;
  const uint32_t subCmd = pushBody.uint32_subcmd();
  const uint32_t classId = GetContextID();
  // The number check: the pushed class id, read as a number, must be this class's.
  auto isOwnClass = [&](uint32_t pushed) {
    if (pushed == classId) return true;
    ReportPushOfAnotherClass(subCmd, traceId, pushed);
    ZUZ_REPORT(AssertCheck, "push of another class");
    return false;
  };
  // Handled ahead of the common sequence check because a speak ban has two kinds of record: one
  // for the whole class, and one for each user. The class is compared first, so a ban pushed for
  // another class leaves both records untouched.
  if (subCmd == kSpeakBan) {
    const auto& change = pushBody.msg_subcmd0x1_push_info_change();
    if (!isOwnClass(static_cast<uint32_t>(NumberOf(change.str_course_abs_id())))) return;
    const bool banned = change.uint32_flag() != 0;
    // Type 1 with flag 1 sets the class-wide ban and marks the event. Another type with flag 1
    // puts the pushed user into the banned set and leaves the class-wide flag as it was.
    if (change.uint32_type() == kWholeClass) {
      if (IsPermissionPushOutOfDate(kSpeakBan, storeSeq)) return;
      m_bAllMemberSpeakBanned = banned;
      event.bSpeakBanChanged = changed = true;
    } else {
      if (IsSingleUserSpeakBanPushOutOfDate(change.uint64_uin(), storeSeq)) return;
      // No event is marked for a single user; the new state is seen through IsSpeakBanned.
      if (banned != IsSpeakBanned(change.uint64_uin())) SaveUserBanInfo(change.uint64_uin(), banned);
    }
    return;
  }
  // The record is per subcommand, so a newer flower push does not make an older picture push out
  // of date.
  if (IsPermissionPushOutOfDate(subCmd, storeSeq)) return;
  switch (subCmd) {
    case kCustomPicBan: {
      const auto& change = pushBody.msg_subcmd0x2_push_pic_change();
      if (!isOwnClass(Number32Of(change.str_course_abs_id()))) return;
      // Stricter than the number check: for class 123 the text "0123" passes as a number, but here
      // it must match the course id character by character.
      if (!ZUZ_CHECK_AS(AssertCheck, QString::fromStdString(change.str_course_abs_id()) == GetCourseID(),
                        "strCourseIdFormProto == GetCourseID()"))
        return;
      if (!ZUZ_ASSERT(change.uint32_type() == kWholeClass)) return;
      m_bAllMemberSendCustomPicBanned = change.uint32_flag() != 0;
      event.bSendCustomPicBanChanged = changed = true;
      return;
    }
    case kFlowerBan: {
      const auto& change = pushBody.msg_subcmd0x3_push_flower_change();
      if (!isOwnClass(Number32Of(change.str_course_abs_id()))) return;
      if (!ZUZ_ASSERT(change.uint32_type() == kWholeClass)) return;
      m_bAllMemberSendFlowerBanned = change.uint32_flag() != 0;
      event.bSendFlowerBanChanged = changed = true;
      return;
    }
    case kSpeakFrequency: {
      const auto& change = pushBody.msg_subcmd0x4_push_frequency_change();
      if (!isOwnClass(Number32Of(change.str_course_abs_id()))) return;
      if (!ZUZ_ASSERT(change.uint32_type() == kWholeClass)) return;
      // The flag and the seconds are stored independently. A push with flag 0 and 10 seconds
      // leaves the limit off but the value at 10, so readers need the flag as well as the number.
      m_bAllMemberSpeakFrequencyLimited = change.uint32_flag() != 0;
      m_nAllMemberSpeakFrequencyLimit = change.uint32_second();
      event.bSpeakFrequencyChanged = changed = true;
      return;
    }
    case kWaitTime: {
      const auto& change = pushBody.msg_subcmd0x5_push_enterlimit_chage();
      // This message carries its class id as a number, so no text is converted, and it has neither
      // a type nor a flag to look at.
      if (!isOwnClass(change.uint32_course_id())) return;
      m_nAllMemberWaitTimeToSpeak = change.uint32_second();
      event.bWaitTimeToSpeakChanged = changed = true;
      return;
    }
    case kBlackList: {
      const auto& change = pushBody.msg_subcmd0x6_push_black_change();
      if (!isOwnClass(Number32Of(change.str_course_abs_id()))) return;
      // Inserting a user already listed or erasing one who is not changes nothing, so a repeated
      // push does no harm. No event is marked.
      if (change.uint32_flag() != 0) {
        m_setBlackList.insert(change.uint64_uin());
      } else {
        m_setBlackList.erase(change.uint64_uin());
      }
      return;
    }
    case kPhoneRule: {
      const auto& change = pushBody.msg_subcmd0x7_push_phone_change();
      // The ids are compared as text alone, so a mismatch fails the check without going through
      // ReportPushOfAnotherClass.
      if (!ZUZ_CHECK_AS(AssertCheck, QString::fromStdString(change.str_course_abs_id()) == GetCourseID(),
                        "strCourseIdFormProto == GetCourseID()"))
        return;
      // Exactly 1 switches the rule on; a flag of 2 reads as off here, whereas the bans above take
      // any value but 0 as on.
      m_bOnlyFillInPhoneMemberAllowed = change.uint32_flag() == 1;
      // The value is stored even while the option is not shown, so it is right if the option
      // appears later; only the event is held back.
      if (m_bShowOnlyFillInPhoneMember) event.bOnlyFillInPhoneChanged = changed = true;
      return;
    }
    default:
      return;
  }
}

// Follows the same steps as TakeStandardPush on the D12 message. Class ids arrive as numbers here,
// and a mismatch fails a check without sending the quality report.
void CPermissionSettingController::TakeD12Push(const std::string& push, uint64_t storeSeq, Event& event,
                                               bool& changed) {
  d12::MsgBody pushBody;
  if (!ZUZ_CHECK_AS(AssertCheck, pushBody.ParseFromString(push), "pushBody.ParseFromString(push)")) return;
  const uint32_t subCmd = pushBody.uint32_subcmd();
  const uint32_t classId = GetContextID();
  if (subCmd == kSpeakBan) {
    const auto& subBody = pushBody.msg_subcmd0x1_push_info_change();
    if (!ZUZ_CHECK_AS(AssertCheck, subBody.uint32_termid() == classId, "subBody.uint32_termid() == GetContextID()"))
      return;
    const bool banned = subBody.uint32_flag() != 0;
    if (subBody.uint32_type() == kWholeClass) {
      if (IsPermissionPushOutOfDate(kSpeakBan, storeSeq)) return;
      m_bAllMemberSpeakBanned = banned;
      event.bSpeakBanChanged = changed = true;
    } else {
      if (IsSingleUserSpeakBanPushOutOfDate(subBody.uint64_uin(), storeSeq)) return;
      if (banned != IsSpeakBanned(subBody.uint64_uin())) SaveUserBanInfo(subBody.uint64_uin(), banned);
    }
    return;
  }
  if (IsPermissionPushOutOfDate(subCmd, storeSeq)) return;
  switch (subCmd) {
    case kCustomPicBan: {
      const auto& subBody = pushBody.msg_subcmd0x2_push_pic_change();
      // In this message the field is compared directly as a number, in spite of its name.
      if (!ZUZ_CHECK_AS(AssertCheck, subBody.str_course_abs_id() == classId,
                        "subBody.str_course_abs_id() == GetContextID()"))
        return;
      if (!ZUZ_ASSERT(subBody.uint32_type() == kWholeClass)) return;
      m_bAllMemberSendCustomPicBanned = subBody.uint32_flag() != 0;
      event.bSendCustomPicBanChanged = changed = true;
      return;
    }
    case kFlowerBan: {
      const auto& subBody = pushBody.msg_subcmd0x3_push_flower_change();
      if (!ZUZ_CHECK_AS(AssertCheck, subBody.str_course_abs_id() == classId,
                        "subBody.str_course_abs_id() == GetContextID()"))
        return;
      if (!ZUZ_ASSERT(subBody.uint32_type() == kWholeClass)) return;
      m_bAllMemberSendFlowerBanned = subBody.uint32_flag() != 0;
      event.bSendFlowerBanChanged = changed = true;
      return;
    }
    case kSpeakFrequency: {
      // D12 classes always limit the frequency; the flag only says whether it changed.
      const auto& subBody = pushBody.msg_subcmd0x4_push_frequency_change();
      if (!ZUZ_ASSERT(subBody.uint32_type() == kWholeClass)) return;
      m_bAllMemberSpeakFrequencyLimited = true;
      m_nAllMemberSpeakFrequencyLimit = subBody.uint32_second();
      event.bSpeakFrequencyChanged = changed = true;
      return;
    }
    case kWaitTime:
      m_nAllMemberWaitTimeToSpeak = pushBody.msg_subcmd0x5_push_enterlimit_change().uint32_second();
      event.bWaitTimeToSpeakChanged = changed = true;
      return;
    // Subcommands 6 and 7 end here in D12 classes, so neither the black list nor the phone rule is
    // changed by such a push.
    default:
      return;
  }
}

// The sample carries this class's id as the return code and the pushed id as the result code, so
// the two can be compared in the report. The command is fixed because the standard parser is the
// one caller.
void CPermissionSettingController::ReportPushOfAnotherClass(uint32_t subCmd, const std::string& traceId,
                                                            uint32_t pushedClass) {
  using namespace Zuz::Report::Quality;
  AddNetWorkStatuSampleForClientWeb({.module = QualityModule::Push,
                                     .time = kReportBatched,
                                     .level = kLevelFailure,
                                     .state = kStateFailure,
                                     .cmd = "0x5e",
                                     .subCmd = std::to_string(subCmd),
                                     .traceId = traceId,
                                     .eventName = "pushWithErrTermid",
                                     .retCode = static_cast<int>(GetContextID()),
                                     .resultCode = static_cast<int>(pushedClass)});
}

// With 50 recorded, a push with 49 is dropped, another with 50 is taken again, and 51 is taken and
// becomes the record. A subcommand seen for the first time has no record and is taken.
bool CPermissionSettingController::IsPermissionPushOutOfDate(uint32_t subCmd, uint64_t storeSeq) {
  if (storeSeq == 0) return false;
  if (const auto recorded = m_mapPermissionPushSeq.find(subCmd);
      recorded != m_mapPermissionPushSeq.end() && recorded->second > storeSeq) {
    ZUZ_TRACE(ZUZ_LOG_WARNING, "【房间发言设置Push】收到过时的push(subCmd = {}, storeSeq = {})", subCmd, storeSeq);
    return true;
  }
  m_mapPermissionPushSeq[subCmd] = storeSeq;
  return false;
}

// Same rule as for the subcommands, but kept per user: a ban of one user with sequence 60 must not
// outdate a ban of another with 55. The class-wide ban keeps its record in the other map.
bool CPermissionSettingController::IsSingleUserSpeakBanPushOutOfDate(uint64_t uin, uint64_t storeSeq) {
  if (storeSeq == 0) return false;
  if (const auto recorded = m_mapSingleUserBanPushSeq.find(uin);
      recorded != m_mapSingleUserBanPushSeq.end() && recorded->second > storeSeq) {
    ZUZ_TRACE(ZUZ_LOG_WARNING, "【单人禁言Push】收到过时的push(uin = {}, storeSeq = {})", uin, storeSeq);
    return true;
  }
  m_mapSingleUserBanPushSeq[uin] = storeSeq;
  return false;
}

// Being in the set is the ban itself, so IsSpeakBanned needs no further flag. The caller is left
// to tell listeners.
void CPermissionSettingController::SaveUserBanInfo(uint64_t uin, bool banned) {
  if (banned) {
    m_setSpeakBannedUsers.insert(uin);
  } else {
    m_setSpeakBannedUsers.erase(uin);
  }
}
