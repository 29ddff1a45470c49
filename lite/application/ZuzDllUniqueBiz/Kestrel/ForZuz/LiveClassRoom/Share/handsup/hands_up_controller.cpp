/*
 * Keeps the list of raised hands in step with server pushes, stage limits and audio events. In a
 * D12 class a push is filtered by term and by a store sequence held for each user, then merged
 * into that user's row; the merge is a template, so several message kinds share it. After a row
 * changes, a recount sets the on-stage label and tells the list whether the stage is full. Audio
 * and network events set quality marks on the rows for teachers and managers, and a timer clears
 * microphone levels that have gone stale.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/hands_up_controller.h"

#include <QHBoxLayout>
#include <QRandomGenerator>

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x507.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x50.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb9.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"

namespace {

namespace push = quillon::im::s2c::msgtype0x210::submsgtype0xb9;

constexpr unsigned kDefaultStageLimit = 6;
constexpr int kMicPeekTimerMs = 500;
constexpr qint64 kMicPeekStaleMs = 1000;
constexpr int kHighestLevel = 100;
// A status above this is not cast to HandsState, and the state already in the data stays.
constexpr unsigned kHighestStatus = HandsOnStage;
constexpr int kBufferPoor = 1000;
constexpr int kBufferVeryPoor = 4000;
constexpr unsigned kQualityPoor = 3;
constexpr unsigned kQualityVeryPoor = 5;

enum PushKind : unsigned { kHandsUpPush = 1 };
enum HandsUpKind : unsigned { kChangeStatus = 1, kAnswerSwitch = 2 };

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIHandsUpController, IUIHandsUpController);

CUIHandsUpController::CUIHandsUpController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent),
      m_nSessionID(static_cast<int>(QRandomGenerator::global()->generate())),
      m_ListLogic(new CVykZuzHandsList(host, this, this)) {}

void CUIHandsUpController::OnInitController() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic")) m_ListLogic->SetForD12Class(IsForD12Class());
  // This limit holds until OnLiveQosChanged brings another one.
  m_nMaxStageCount = kDefaultStageLimit;
  if (IsForD12Class()) {
    Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0xb9", [this](const std::string& body, uint64_t storeSeq) {
      OnHandsSCPushForD12(body, storeSeq);
    });
  }
  Listen(&CUIHandsUpController::OnEvt_AVStateChange);
  Listen(&CUIHandsUpController::OnLiveQosChanged);
  Listen<IUIClassRoomController::Evt_ClassStatePush>([] {});
  Listen(&CUIHandsUpController::OnAudioRecvBufferStatic);
  Listen(&CUIHandsUpController::OnUserNetQualityChange);
}

void CUIHandsUpController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QPointer<QWidget> container;
  if (GetElementByNameFromHost("Zuz_Handsup_ListWidget_Container", container)) {
    auto* layout = new QHBoxLayout(container);
    // Adding the list to the layout also makes the container its parent widget, as Qt layouts do.
    // The zero margins let it fill the container.
    layout->addWidget(m_ListLogic);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  GetElementByNameFromHost("Zuz_Hands_Num_Label", m_pHandsNumber);
  if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) host->hide();
  // A level is cleared at the first tick that finds it more than 1000 ms old, so the clearing can
  // come up to one timer interval later than that.
  BaseLib::Base::SetTimerWithoutErase(this, kMicPeekTimerMs, [this] { UpdateMicPeekLevelTimeout(); });
}

std::vector<IUIHandsUpController::HandsUpStu> CUIHandsUpController::GetHandsStuUpList() {
  std::vector<HandsUpStu> list;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic")) m_ListLogic->GetHandsStuUpList(list);
  return list;
}

bool CUIHandsUpController::IsStageFull() {
  ZUZ_REQUIRE(m_ListLogic, false);
  return m_ListLogic->IsStageFull();
}

bool CUIHandsUpController::IsOnStage(quint64 uin) {
  ZUZ_REQUIRE(m_ListLogic, false);
  return m_ListLogic->GetItemWidgetByUin(uin);
}

bool CUIHandsUpController::IsUinInHandsupList(quint64 uin, bool strict) {
  ZUZ_REQUIRE(m_ListLogic, false);
  return m_ListLogic->IsUinInHandsupList(uin, strict);
}

void CUIHandsUpController::OnSelfReqHandsUpSucceed() {
  if (!ZUZ_CHECK_AS(AssertCheck, !IsForTeacherOrMgr(), "!IsForTeacherOrMgr()")) return;
  // Only 0 moves to 1, so a state that has already gone further is not set back by a late success.
  if (m_nSelfHandsState == 0) m_nSelfHandsState = 1;
}

HandsState CUIHandsUpController::GetUserHandsupState(quint64 uin) {
  ZUZ_REQUIRE(m_ListLogic, HandsNone);
  HandsState state = HandsNone;
  m_ListLogic->GetItemHandState(uin, state);
  return state;
}

IUIHandsUpController::HandsUpUserItem CUIHandsUpController::GetUserHandsUpItem(quint64 uin) {
  ZUZ_REQUIRE(m_ListLogic, {});
  HandsUpItemData data;
  m_ListLogic->GetItemdata(uin, data);
  return {data.m_state, data.m_pOperatorBtn};
}

void CUIHandsUpController::SetWebHandsupFlag(bool on) {
  // Switching the flag on hides the host; switching it off only clears the flag and does not show
  // the host again.
  m_bWebHandsup = on;
  if (!on) return;
  if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) host->hide();
}

void CUIHandsUpController::UpdateStateText() {
  ZUZ_REQUIRE(m_ListLogic);
  // The count is taken from the list on each call, so rows must be updated first. With a limit of
  // 6, five on stage shows 5/6 and not full, while six shows 6/6 and full.
  const auto onStage = static_cast<unsigned>(m_ListLogic->GetHandsOnCount());
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pHandsNumber, "m_pHandsNumber"))
    m_pHandsNumber->setText(QString("%1/%2").arg(onStage).arg(m_nMaxStageCount));
  m_ListLogic->SetStageIsFull(onStage >= m_nMaxStageCount, static_cast<int>(m_nMaxStageCount));
}

void CUIHandsUpController::OnLiveQosChanged(
    const IClassRoomOperateLimiterForTeacherCoreController::Evt_LiveQosChanged& event) {
  // A negative count is ignored and the old limit stays. Zero is accepted, and then the stage
  // counts as full even when it is empty. The label and the list take the new limit at the next
  // UpdateStateText.
  if (event.maxMicCount >= 0 && static_cast<unsigned>(event.maxMicCount) != m_nMaxStageCount)
    m_nMaxStageCount = static_cast<unsigned>(event.maxMicCount);
}

void CUIHandsUpController::OnHandsSCPushForD12(const std::string& body, uint64_t storeSeq) {
  push::MsgBody message;
  if (!ZUZ_CHECK_AS(AssertCheck, message.ParseFromString(body), "MsgBody")) return;
  if (message.uint32_sub_cmd() != kHandsUpPush || !message.has_msg_subcmd0x1_handsup()) return;
  if (Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) return;
  const push::SubCmd0x1Handsup& hands = message.msg_subcmd0x1_handsup();
  const unsigned term = GetTermID();
  if (hands.uint32_sub_cmd() == kChangeStatus) {
    const push::SubCmd0x1Handsup_SubCmd0x1ChangeStatus change = hands.msg_subcmd0x1_change_status();
    // The term is tested first because IsHandsUpPushOutOfDate records the sequence as it checks.
    // In the other order, a push for another term could raise the user's number and make a valid
    // push look old.
    if (change.uint32_termid() != term || IsHandsUpPushOutOfDate(change.uint64_uin(), storeSeq)) return;
    DealHandsStateChangePush(change);
    return UpdateStateText();
  }
  if (hands.uint32_sub_cmd() == kAnswerSwitch) {
    const auto& answer = hands.msg_subcmd0x2_answer_switch();
    if (answer.uint32_termid() != term || IsHandsUpPushOutOfDate(answer.uint64_uin(), storeSeq)) return;
    // Type 0 puts the student on stage; a different value lowers the hand.
    const HandsState state = answer.uint32_type() == 0 ? HandsOnStage : HandsNone;
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic"))
      m_ListLogic->UpdateItemHandState(answer.uint64_uin(), state);
    if (IsForD12Class()) NotifyStuHandsState(answer.uint64_uin(), state, true);
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ListLogic, "m_ListLogic")) m_ListLogic->SortAndUpdate();
    return UpdateStateText();
  }
  UpdateStateText();
}

bool CUIHandsUpController::IsHandsUpPushOutOfDate(quint64 uin, uint64_t storeSeq) {
  // A push with sequence 0 has no order to check, so it passes and leaves the held number alone.
  // Otherwise only a lower number is refused: with 50 held for a user, 49 is dropped, 50 passes
  // again and 51 becomes the new mark. Status changes and answer switches share this map.
  if (storeSeq == 0) return false;
  if (auto held = m_mapPushStoreSeq.find(uin); held != m_mapPushStoreSeq.end() && held->second > storeSeq) {
    ZUZ_WARN("【举手Push】收到过时的push(uin = {}, store seq = {})", uin, storeSeq);
    return true;
  }
  m_mapPushStoreSeq[uin] = storeSeq;
  return false;
}

template <class Message>
void CUIHandsUpController::DealHandsStateChangePush(const Message& message) {
  ZUZ_REQUIRE(m_ListLogic);
  const quint64 uin = message.uint64_uin();
  HandsUpItemData data;
  // The merge starts from the held row, so optional fields that the message type lacks keep their
  // earlier values. The copy in old is what the comparison further down uses to decide whether the
  // row needs rewriting.
  const bool hadRow = m_ListLogic->GetItemdata(uin, data);
  const HandsUpItemData old = data;

  data.uin = uin;
  if (message.uint32_status() <= kHighestStatus) data.m_state = static_cast<HandsState>(message.uint32_status());
  data.m_strQuestion = QString::fromStdString(message.str_question());
  data.m_nRank = static_cast<int>(message.uint32_rank());
  data.nickName = QString::fromStdString(message.str_nick());
  data.role = static_cast<int>(message.uint32_role());
  // Not every kind carries every field; one that is not carried reads as absent.
  if constexpr (requires { message.uint32_seq(); }) data.m_seq = message.uint32_seq();
  // The requires test is settled at compile time for each message type, so a type without the
  // field still compiles and the assignment is left out.
  if constexpr (requires { message.uint32_sex(); }) data.sex = static_cast<int>(message.uint32_sex());
  if constexpr (requires { message.uint32_label(); }) data.label = static_cast<int>(message.uint32_label());
  if constexpr (requires { message.str_remark(); }) data.remark = QString::fromStdString(message.str_remark());
  // The mode is reset first, so an old one does not survive a message that leaves it out.
  data.m_nMode = 0;
  if constexpr (requires { message.has_uint32_mode(); })
    data.m_nMode = message.has_uint32_mode() ? message.uint32_mode() : 0;
  if constexpr (requires { message.uint32_uid_type(); }) data.uidType = static_cast<int>(message.uint32_uid_type());

  // The remark wins over the nickname as the user's remembered name, and it is noted only while
  // the hand is up.
  if (data.m_state == HandsUp) m_mapUserName[uin] = data.remark.isEmpty() ? data.nickName : data.remark;

  // This is the message's own sequence, separate from the store sequence of the push. With 8 held,
  // a 7 stops here before listeners or the row see it, while an equal number goes on. Zero skips
  // the comparison.
  if (auto held = m_mapUserSeq.find(uin); held != m_mapUserSeq.end() && data.m_seq != 0 && data.m_seq < held->second) {
    ZUZ_LOG("CT", "data.m_seq old to curent:{} {} > {}", uin, held->second, data.m_seq);
    return;
  }
  m_mapUserSeq[uin] = data.m_seq;

  // Listeners hear of other users here, not of the user's own hand, and they hear even when the
  // row turns out unchanged.
  if (uin != Zuz::Core::GetSelfTinyID()) NotifyStuHandsState(uin, data.m_state, false);

  if (hadRow) {
    // Only these fields decide whether the row is rewritten and the list sorted again, so a new
    // field that the row displays has to be added here.
    const bool same = data.m_strQuestion == old.m_strQuestion && data.m_state == old.m_state &&
                      data.nickName == old.nickName && data.remark == old.remark && data.m_nMode == old.m_nMode &&
                      data.m_nRank == old.m_nRank && data.label == old.label && data.sex == old.sex;
    if (!same) {
      m_ListLogic->UpdateItemData(uin, data);
      m_ListLogic->SortAndUpdate();
    }
  } else if (data.m_state != HandsNone) {
    // A lowered hand of a user the list does not hold makes no row, or it would count as on stage.
    CheckMemberInfoDataFields(data);
    // Gaps in the data are filled from the member list before the row is created.
    m_ListLogic->AddItem(data);
  }
  UpdateStateText();
}

void CUIHandsUpController::CheckMemberInfoDataFields(HandsUpItemData& data) {
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  const Zuz::MemberInfo* member = members ? members->GetMemberInfo(data.uin) : nullptr;
  // Without a member list or an entry for the user, the data stays as the message gave it. With
  // one, the nickname and remark only fill empty fields, while sex, label and role replace what
  // was there.
  if (!member) return;
  if (data.nickName.isEmpty()) data.nickName = member->nickName;
  if (data.remark.isEmpty()) data.remark = member->remark;
  data.sex = member->sex;
  data.label = member->label;
  data.role = member->role;
}

void CUIHandsUpController::NotifyStuHandsState(quint64 uin, unsigned state, bool answerSwitch) {
  Evt_StuHandsStateChange event;
  event.m_nUin = uin;
  event.m_nState = state;
  event.m_bAnswerSwitch = answerSwitch;
  FireEvent(event);
}

void CUIHandsUpController::OnAudioRecvBufferStatic(const IVideoRoomCoreController::Evt_AudioRecvBufferStatic& event) {
  if (!IsForTeacherOrMgr()) return;
  const int second = event.values[1];
  const int third = event.values[2];
  // The third value alone can give level 2, when it is above 4000. Level 1 needs either value
  // above 1000: a second of 1500 with a third of 200 gives 1, and so does a third of exactly 4000.
  const int level = third > kBufferVeryPoor ? 2 : (third > kBufferPoor || second > kBufferPoor ? 1 : 0);
  ZUZ_REQUIRE(m_ListLogic);
  m_ListLogic->SetItemAudioBufferStatic(event.uin, level);
}

void CUIHandsUpController::OnUserNetQualityChange(const IVideoRoomCoreController::Evt_UserNetQualityChange& event) {
  if (!IsForTeacherOrMgr() || event.uin == 0) return;
  const auto quality = static_cast<unsigned>(event.quality);
  // Quality 2 gives level 0, 3 and 4 give 1, and 5 or more gives 2. The result goes to the same
  // setter as the audio buffer level, so the later of the two events decides what the row holds.
  const int level = quality < kQualityPoor ? 0 : (quality < kQualityVeryPoor ? 1 : 2);
  ZUZ_REQUIRE(m_ListLogic);
  m_ListLogic->SetItemAudioBufferStatic(event.uin, level);
}

void CUIHandsUpController::OnEvt_AVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  if (!m_bHandsUpSpeakMode || event.state != Zuz::EVENT_ID_HAS_AUDIO) return;
  ZUZ_REQUIRE(m_ListLogic);
  // Audio from a user is taken as proof of being on stage, without waiting for a push. When the
  // update returns false, the sorting and the recount are skipped.
  if (!m_ListLogic->UpdateItemHandState(event.uin, HandsOnStage)) return;
  ZUZ_INFO("【举手】检测到用户{}音视频上台", event.uin);
  m_ListLogic->SortAndUpdate();
  UpdateStateText();
}

void CUIHandsUpController::ApplyMicPeekLevel(const CZuzUID& user, int level) {
  ZUZ_REQUIRE(m_ListLogic);
  // The level is doubled and capped: 30 is shown as 60, while 70 would be 140 and is shown as 100.
  const int shown = std::min(level * 2, kHighestLevel);
  const quint64 uin = user.GetUid();
  m_ListLogic->SetItemAudioMicPeekLevel(uin, shown);
  m_mapMicPeekTick[uin] = static_cast<qint64>(BaseLib::PlatformUtil::GetTickCount());
  if (auto* stage = TryFindController<IUIHandsUpV2VideoListWinController>())
    stage->UpdateRemortMicPeekLevel(user, shown);
}

void CUIHandsUpController::UpdateMicPeekLevelTimeout() {
  const auto now = static_cast<qint64>(BaseLib::PlatformUtil::GetTickCount());
  // The loop walks a copy because ApplyMicPeekLevel writes to the same map. Setting the level to 0
  // also renews the tick, so a silent user is cleared again only after another 1000 ms has passed.
  for (const auto& [uin, tick] : std::map(m_mapMicPeekTick)) {
    if (now - tick > kMicPeekStaleMs) ApplyMicPeekLevel(uin, 0);
  }
}

// The template's body is in this source file, so callers in other source files can link only to
// the kinds instantiated here. A new message type needs its own line.
template void CUIHandsUpController::DealHandsStateChangePush(const push::SubCmd0x1Handsup_SubCmd0x1ChangeStatus&);
template void CUIHandsUpController::DealHandsStateChangePush(
    const quillon::im::s2c::msgtype0x210::submsgtype0x50::SubCmd0x1ChangeStatus&);
template void CUIHandsUpController::DealHandsStateChangePush(
    const quillon::im::cs::cmd0x6ff::subcmd0x52a::QuestionInfo&);
template void CUIHandsUpController::DealHandsStateChangePush(
    const quillon::im::cs::cmd0x6ff::subcmd0x507::QuestionInfo&);
