/*
 * Turns hands-up pushes and fetched lists into row changes in m_ListLogic, then refreshes the
 * counter text after a push. A push is parsed, filtered by protocol generation, class and store
 * sequence, and only then applied to the row of its uin. A fetched list feeds each entry through
 * DealHandsStateChangePush and afterwards drops the rows that the server did not list.
 * m_mapPushStoreSeq ties the paths together by holding a sequence per uin, which FinishAllAnswer
 * compares to decide whose hand a finish ends. A speak-mode change empties the list, so rows come
 * back only from later pushes or fetches.
 */
#include <QCoreApplication>
#include <set>

#include "lite/application/Brisa/protowraper/teaching/hands_up.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/hands_up_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/assistant_rule.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x507.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x50.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"

// The ordinary classes' hands-up pushes, the hands-list fetch, the speak-mode handling and the speakers' levels. The
// area supports them, but no registration, subscription or call brings anything to them yet.

namespace {

namespace zuz = quillon::im::s2c::msgtype0x210::submsgtype0x50;
namespace fetchD12 = quillon::im::cs::cmd0x6ff::subcmd0x52a;
namespace fetchOther = quillon::im::cs::cmd0x6ff::subcmd0x507;

// These are the wire values of uint32_sub_cmd, so they must keep their numbers. A value outside
// the list changes no row.
enum ZuzKind : unsigned { kChange = 1, kAnswerSwitch = 2, kCall = 3, kAnswerCall = 4, kFinishAll = 5 };
constexpr unsigned kOldestGeneration = 2;
constexpr int kDefaultFetchSeconds = 8;
constexpr int kShortestFetchSeconds = 5;
constexpr int kLongestFetchSeconds = 60;
constexpr unsigned kFetchSubCmd = 1;
constexpr int kRefusedCall = 1;

QString Tr(const char* text) { return QCoreApplication::translate("CUIHandsUpController", text); }

// A course id as text names this class, or it is dropped.
bool NamesClass(const std::string& courseId, unsigned term) {
  // toUInt gives 0 for text that is no number, so without `ok` such text would match a term of 0.
  bool ok = false;
  return QString::fromStdString(courseId).toUInt(&ok) == term && ok;
}

}  // namespace

// The early returns leave both the rows and the counter text as they were; each path that breaks
// out of the switch ends in UpdateStateText.
void CUIHandsUpController::OnHandsSCPushForZuz(const std::string& body, uint64_t storeSeq) {
  ZUZ_REQUIRE(m_ListLogic);
  zuz::MsgBody message;
  if (!ZUZ_CHECK_AS(AssertCheck, message.ParseFromString(body), "MsgBody")) return;
  // Versions 0 and 1 are dropped only while the V2 switch is on for this side; with the switch off
  // they are handled like newer ones.
  if (message.uint32_version() < kOldestGeneration && Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    ZUZ_INFO("CUIHandsUpController::OnHandsSCPushForZuz recv old version push, ingore!");
    return;
  }
  const unsigned term = GetTermID();
  switch (message.uint32_sub_cmd()) {
    case kChange: {
      const auto& change = message.msg_subcmd0x1_change_status();
      // Only this kind may omit the course id and still be accepted. The three other kinds that
      // carry a uin need an id that matches the term.
      if (change.has_str_course_abs_id() && !NamesClass(change.str_course_abs_id(), term)) return;
      if (IsHandsUpPushOutOfDate(change.uint64_uin(), storeSeq)) return;
      DealHandsStateChangePush(change);
      break;
    }
    case kAnswerSwitch: {
      const auto& answer = message.msg_subcmd0x2_answer_switch();
      // The class test stands first, so a push for another class never reaches the sequence check
      // of that uin.
      if (!NamesClass(answer.str_course_abs_id(), term) || IsHandsUpPushOutOfDate(answer.uint64_uin(), storeSeq))
        return;
      // Type 0 puts the hand on stage, and any other type removes its row.
      m_ListLogic->UpdateItemHandState(answer.uint64_uin(), answer.uint32_type() == 0 ? HandsOnStage : HandsNone);
      m_ListLogic->SortAndUpdate();
      break;
    }
    case kCall: {
      const auto& call = message.msg_subcmd0x3_call();
      if (!NamesClass(call.str_course_abs_id(), term) || IsHandsUpPushOutOfDate(call.uint64_uin(), storeSeq)) return;
      HandsUpItemData data;
      // Reading the existing record first keeps its widget pointers and the fields not set below.
      // Storing a fresh record over the row would cut it off from its labels and button.
      const bool hadRow = m_ListLogic->GetItemdata(call.uint64_uin(), data);
      data.uin = call.uint64_uin();
      data.m_seq = call.uint32_seq();
      data.nickName = QString::fromStdString(call.str_nick());
      data.role = static_cast<int>(call.uint32_role());
      data.sex = static_cast<int>(call.uint32_sex());
      data.label = static_cast<int>(call.uint32_label());
      data.remark = QString::fromStdString(call.str_remark());
      data.m_nMode = call.uint32_mode();
      data.uidType = static_cast<int>(call.uint32_uid_type());
      data.m_strQuestion.clear();
      // Rows sort by ascending rank, so a called student with rank 0 comes ahead of rank 1.
      data.m_nRank = 0;
      data.m_state = HandsCalled;
      // AddItem does not look for an existing uin, so calling it for a known student would show
      // that student twice.
      if (hadRow) {
        m_ListLogic->UpdateItemData(data.uin, data);
      } else {
        CheckMemberInfoDataFields(data);
        m_ListLogic->AddItem(data);
      }
      m_ListLogic->SortAndUpdate();
      break;
    }
    case kAnswerCall: {
      const auto& answer = message.msg_subcmd0x4_answer_call();
      if (!NamesClass(answer.str_course_abs_id(), term) || IsHandsUpPushOutOfDate(answer.uint64_uin(), storeSeq))
        return;
      // The name stays empty when the member list or the member is not found, and the toast then
      // shows the outcome alone.
      QString name;
      if (auto* members = TryFindController<IMemberListAndRoleRightCoreController>()) {
        if (const Zuz::MemberInfo* member = members->GetMemberInfo(answer.uint64_uin()))
          name = !member->remark.isEmpty() && IsForTeacherOrMgr() ? member->remark : member->nickName;
      }
      // Action 1 is a refusal; any other value counts as acceptance and moves an existing row on
      // stage. No row is created for a uin that has none.
      const bool refused = static_cast<int>(answer.uint32_action()) == kRefusedCall;
      Zuz::UIUtil::ShowToast(name + (refused ? Tr("拒绝了点名") : Tr("接受了点名")), 0);
      if (m_ListLogic->UpdateItemHandState(answer.uint64_uin(), refused ? HandsNone : HandsOnStage))
        m_ListLogic->SortAndUpdate();
      break;
    }
    case kFinishAll:
      FinishAllAnswer(storeSeq);
      break;
    default:
      break;
  }
  UpdateStateText();
}

// Ends the hands whose held sequence is older than the finish. With a finish at 50 and held values
// 40 and 60, only the first row goes and its value rises to 50. With 40 and 45 both are older, so
// ClearAllOnState runs and takes the rows that are on stage. A sequence of 0 or an empty map also
// leads there.
void CUIHandsUpController::FinishAllAnswer(uint64_t storeSeq) {
  ZUZ_REQUIRE(m_ListLogic);
  std::vector<quint64> ended;
  for (auto& [uin, held] : m_mapPushStoreSeq) {
    if (held >= storeSeq) continue;
    ended.push_back(uin);
    // Raising the held value means that a repeated finish with the same sequence finds no older
    // hand to end.
    held = storeSeq;
  }
  if (storeSeq == 0 || ended.size() == m_mapPushStoreSeq.size()) return m_ListLogic->ClearAllOnState();
  for (quint64 uin : ended) m_ListLogic->UpdateItemHandState(uin, HandsNone);
  m_ListLogic->SortAndUpdate();
}

void CUIHandsUpController::FetchHandsUpList() {
  // The reply may arrive after the controller is gone; the QPointer is null by then and the reply
  // is ignored.
  const QPointer self(this);
  ZuzProto::HandsUpProto::FetchHandsList(this, [self](int code, const std::string& cmd, const std::string& body) {
    if (self) self->OnFetchHandsUpListRsp(code, cmd, body);
  });
}

// A template because the two reply types differ but offer the same accessors. Entries are applied
// before missing rows are marked, so `listed` is complete when the rows are compared with it.
template <class Rows>
void CUIHandsUpController::TakeFetchedList(const Rows& rows) {
  // An interval of 0 becomes 8, 3 is raised to 5 and 120 is cut to 60.
  m_nFetchInterval = rows.interval() == 0 ? kDefaultFetchSeconds : rows.interval();
  m_nFetchInterval = std::clamp(m_nFetchInterval, kShortestFetchSeconds, kLongestFetchSeconds);
  const std::set<quint64> onPodium(rows.rpt_uint64_uins_on_podium().begin(), rows.rpt_uint64_uins_on_podium().end());
  std::set<quint64> listed;
  // Each entry is copied because its status may be overwritten below while the reply stays const.
  for (auto entry : rows.rpt_msg_question_info()) {
    listed.insert(entry.uint64_uin());
    // The podium list overrides the status of an entry, but a uin found only there adds no row and
    // does not count as listed.
    if (onPodium.contains(entry.uint64_uin())) entry.set_uint32_status(HandsOnStage);
    DealHandsStateChangePush(entry);
  }
  ZUZ_REQUIRE(m_ListLogic);
  constexpr int kSelfOnStage = 3;
  const bool selfLeft = m_nSelfHandsState == kSelfOnStage && !listed.contains(Zuz::Core::GetSelfTinyID());
  // The marking call must stay on the left of the `||`, or a true selfLeft would skip it. Marked
  // rows disappear only in SortAndUpdate.
  if (m_ListLogic->UpdateOnStateByRspList(listed) || selfLeft) m_ListLogic->SortAndUpdate();
}

void CUIHandsUpController::OnFetchHandsUpListRsp(int code, const std::string& cmd, const std::string& body) {
  const QString operation = Tr("获取举手列表");
  // The class kind decides which message type parses the body. If the check fails, rows and
  // interval stay unchanged.
  if (IsForD12Class()) {
    fetchD12::RspBody reply;
    if (Zuz::Debug::CheckReply(operation, reply, code, cmd, body, kFetchSubCmd))
      TakeFetchedList(reply.msg_subcmd0x1_rsp_currentinfo());
    return;
  }
  fetchOther::RspBody reply;
  if (Zuz::Debug::CheckReply(operation, reply, code, cmd, body, kFetchSubCmd))
    TakeFetchedList(reply.msg_subcmd0x1_rsp_currentinfo());
}

// Rows are cleared on each change, whichever mode follows, while m_mapUserSeq is cleared only on
// entering a hands-up mode.
void CUIHandsUpController::OnSpeakModeChange(const ISpeakModeCoreController::Evt_SpeakModeChange& event) {
  const bool handsUpMode = event.speakMode == ISpeakModeCoreController::SpeakMode_RaiseHands ||
                           event.speakMode == ISpeakModeCoreController::SpeakMode_VideoRaiseHands;
  QWidget* host = GetHostControl();
  if (handsUpMode) {
    m_mapUserSeq.clear();
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic")) {
      // In a D12 class the teacher or manager role is not enough by itself; the assistant rule
      // must agree as well.
      const bool right = IsForD12Class() ? IsForTeacherOrMgr() && Zuz::BizUtil::IsAssistCanUserTeacherFunctions(this)
                                         : IsForTeacherOrMgr();
      m_ListLogic->SetSelfHaveDealAnserQuestionRight(right);
    }
    // With the V2 switch on, the area's visibility is left as it is.
    if (!Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) SetHide(false);
    m_bHandsUpSpeakMode = true;
  } else {
    m_bHandsUpSpeakMode = false;
    if (ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) host->hide();
  }
  if (m_ListLogic) m_ListLogic->ClearItems();
  UpdateStateText();
  if (!IsForTeacherOrMgr()) return;
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  if (ZUZ_CHECK_AS(SafePointerCheck, toolbar, "pHandsup"))
    toolbar->SetButtonActiveStateByName("handsUp", m_bHandsUpSpeakMode);
}

void CUIHandsUpController::SetHide(bool hide) {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) return;
  // The web flag blocks showing only; a request to hide still goes through.
  if (!hide && m_bWebHandsup) {
    ZUZ_INFO("使用Web举手，客户端不再显示举手区");
    return;
  }
  host->setVisible(!hide);
}

void CUIHandsUpController::OnAudioRemortMicPeekLevel(
    const IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel& event) {
  ApplyMicPeekLevel(event.uid, event.level);
}
