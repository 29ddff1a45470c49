/*
 * Keeps the speaking mode of a live class and tells listeners when one is set. The source is
 * chosen once at start: server pushes, backed by a fetch on request, or the room's hands-up state
 * when second-generation hands-up is on. Both sources end in the same announcing step, which
 * stores the mode and fires an event. Asking the server for another mode stores nothing locally. A
 * table translates modes to protocol numbers, which differ between D12 and other classes.
 */
#include <optional>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/protowraper/members/permissions.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/Cmd0x3aa.pb.h"
#include "lite/application/eduproto/proto/Cmd0x413.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x58.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xba.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Mode = ISpeakModeCoreController::ZuzSpeakMode;
constexpr unsigned kSwitchSubCommand = 1;
constexpr unsigned kFetchSubCommand = 2;
constexpr unsigned kNoticeBoxMs = 1800000;

// The protocol values of the modes, D12 and other classes, in table order.
struct ModeNumbers {
  Mode mode;
  unsigned d12;
  unsigned other;
};
// One number can stand for different modes: 3 is SpeakMode_TeacherSpeak in a D12 class and
// SpeakMode_TeacherOrMgrSpeak elsewhere, so a lookup needs the right class flag. Numbers within a
// column must stay distinct, because the reverse lookup takes the first match.
constexpr ModeNumbers kModeNumbers[] = {
    {ISpeakModeCoreController::SpeakMode_Free, 1, 1},
    {ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak, 2, 3},
    {ISpeakModeCoreController::SpeakMode_TeacherSpeak, 3, 4},
    {ISpeakModeCoreController::SpeakMode_RaiseHands, 4, 5},
    {ISpeakModeCoreController::SpeakMode_VideoRaiseHands, 5, 6},
    {ISpeakModeCoreController::SpeakMode_InvalidMaxMode, 7, 7},
};

const char* GetSpeakModeString(Mode mode) {
  switch (mode) {
    case ISpeakModeCoreController::SpeakMode_Free:
      return "SpeakMode_Free";
    case ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak:
      return "SpeakMode_TeacherOrMgrSpeak";
    case ISpeakModeCoreController::SpeakMode_TeacherSpeak:
      return "SpeakMode_TeacherSpeak";
    case ISpeakModeCoreController::SpeakMode_RaiseHands:
      return "SpeakMode_RaiseHands";
    case ISpeakModeCoreController::SpeakMode_VideoRaiseHands:
      return "SpeakMode_VideoRaiseHands";
    case ISpeakModeCoreController::SpeakMode_InvalidMaxMode:
      return "SpeakMode_InvalidMaxMode";
    case ISpeakModeCoreController::SpeakMode_Invalid:
      return "SpeakMode_Invalid";
    default:
      return "SpeakMode_Unknow";
  }
}

// Empty for a mode outside the table.
std::optional<unsigned> ConvertSpeakModeAppToProto(Mode mode, bool d12) {
  for (const ModeNumbers& numbers : kModeNumbers) {
    if (numbers.mode == mode) return d12 ? numbers.d12 : numbers.other;
  }
  ZUZ_CHECK_AS(AssertCheck, false, "a speak mode of the table");
  return std::nullopt;
}

Mode ConvertSpeakModeProtoToApp(unsigned value, bool d12) {
  // Zero is answered before the table, so it gives SpeakMode_Invalid without tripping the check
  // below. Another number with no row, such as 2 outside D12 or 6 in a D12 class, trips the check
  // and gives SpeakMode_Invalid too.
  if (value == 0) return ISpeakModeCoreController::SpeakMode_Invalid;
  for (const ModeNumbers& numbers : kModeNumbers) {
    if ((d12 ? numbers.d12 : numbers.other) == value) return numbers.mode;
  }
  ZUZ_CHECK_AS(AssertCheck, false, "a speak mode value of the table");
  return ISpeakModeCoreController::SpeakMode_Invalid;
}

}  // namespace

// The class's speak mode: fetched and pushed by the server, or, with second-generation hands-up, derived from the
// room's hands-up state. Main thread.
class CSpeakModeCoreController : public CCoreClassControllerBase, public ISpeakModeCoreController {
 public:
  void OnInitController() override;

  ZuzSpeakMode GetSpeakMode() override { return m_speakMode; }
  void SetSpeakMode(ZuzSpeakMode mode) override;
  void FetchSpeakMode() override;

 private:
  // One body serves both push messages because they name their fields alike; the caller passes the
  // once-only flag, so each kind keeps its own.
  template <class Push>
  void OnSpeakModePush(const std::string& body, uint64_t storeSeq, bool& tipsOnce);
  void OnRoomHandsState(const IHandsUpV2CoreController::Evt_RoomHandsStateChange& event);
  void Announce(ZuzSpeakMode mode);

  ZuzSpeakMode m_speakMode = SpeakMode_TeacherSpeak;
  uint64_t m_lastPushStoreSeq = 0;
};

ZUZ_REGISTER_CORE_CONTROLLER(CSpeakModeCoreController, ISpeakModeCoreController);

namespace {
// Once in a process for each kind of push.
bool g_tipsOnceD12 = false;
bool g_tipsOnceOther = false;
}  // namespace

void CSpeakModeCoreController::OnInitController() {
  // The two sources exclude each other: no push is registered here, so none can overwrite a mode
  // derived from the room state. The early return skips the class-end listener as well.
  if (Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    Listen<IHandsUpV2CoreController::Evt_RoomHandsStateChange>(&CSpeakModeCoreController::OnRoomHandsState);
    return;
  }
  if (IsForD12Class()) {
    Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0xba", [this](const std::string& body, uint64_t seq) {
      OnSpeakModePush<quillon::im::s2c::msgtype0x210::submsgtype0xba::MsgBody>(body, seq, g_tipsOnceD12);
    });
  } else {
    Zuz::Net::RegeditSCPushWithStoreSeq(this, "0x210_0x58", [this](const std::string& body, uint64_t seq) {
      OnSpeakModePush<quillon::im::s2c::msgtype0x210::submsgtype0x58::MsgBody>(body, seq, g_tipsOnceOther);
    });
  }
  if (IsForTeacherOrMgr()) {
    Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& push) {
      // When the class ends in SpeakMode_RaiseHands, the teacher's or manager's client asks the
      // server for SpeakMode_TeacherSpeak; m_speakMode keeps the old mode until an announcement
      // replaces it.
      if (!push.bClassBegin && m_speakMode == SpeakMode_RaiseHands) SetSpeakMode(SpeakMode_TeacherSpeak);
    });
  }
}

void CSpeakModeCoreController::Announce(ZuzSpeakMode mode) {
  // Stored before the event fires, so a listener that calls GetSpeakMode sees the new mode. The
  // event also fires when the mode is unchanged, so listeners must accept repeats.
  m_speakMode = mode;
  Evt_SpeakModeChange event;
  event.speakMode = mode;
  FireEvent(event);
}

// A mode outside the table used to go out as 4294967295; now nothing is sent.
void CSpeakModeCoreController::SetSpeakMode(ZuzSpeakMode mode) {
  ZUZ_LOG("SpeakMode", "设置说话模式{}", GetSpeakModeString(mode));
  const std::optional<unsigned> value = ConvertSpeakModeAppToProto(mode, IsForD12Class());
  if (!value) return;
  ZuzProto::SetSpeakModeProto::SetSpeakMode(
      this, *value, [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
        // The reply can come after the controller is destroyed; the QPointer is null by then and
        // the callback stops. An accepted reply does nothing more, and a failed one shows its
        // text.
        if (!self) return;
        quillon::im::cs::cmd0x3aa::RspBody other;
        quillon::im::cs::cmd0x413::RspBody d12;
        // The cast gives both branches a common base type; without it the conditional would join
        // two unrelated message types and not compile.
        google::protobuf::Message& reply = self->IsForD12Class() ? static_cast<google::protobuf::Message&>(d12) : other;
        const auto check = Zuz::Debug::CheckReply("设置说话模式", reply, code, cmd, body, kSwitchSubCommand);
        if (!check) Zuz::UIUtil::ShowToast(check.text);
      });
}

void CSpeakModeCoreController::FetchSpeakMode() {
  // The mode comes from OnRoomHandsState in this case, and a fetched one would overwrite it.
  if (Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) return;
  ZuzProto::SetSpeakModeProto::FetchSpeakMode(
      this, [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
        if (!self) return;
        const bool d12 = self->IsForD12Class();
        quillon::im::cs::cmd0x3aa::RspBody other;
        quillon::im::cs::cmd0x413::RspBody d12Reply;
        google::protobuf::Message& reply = d12 ? static_cast<google::protobuf::Message&>(d12Reply) : other;
        const auto check = Zuz::Debug::CheckReply("获取说话模式", reply, code, cmd, body, kFetchSubCommand);
        if (!check) return Zuz::UIUtil::ShowToast(check.text);
        // CheckReply worked on one of the two messages, so the value is read from that same one,
        // picked by the same flag.
        const unsigned value = d12 ? d12Reply.msg_subcmd0x2_rsp_get_current_speak_mode().uint32_mode()
                                   : other.msg_subcmd0x2_rsp_get_current_speak_mode().uint32_mode();
        const ZuzSpeakMode mode = ConvertSpeakModeProtoToApp(value, d12);
        ZUZ_LOG("SpeakMode", "拉取说话模式{}", GetSpeakModeString(mode));
        self->Announce(mode);
      });
}

template <class Push>
void CSpeakModeCoreController::OnSpeakModePush(const std::string& body, uint64_t storeSeq, bool& tipsOnce) {
  // An equal sequence passes: after 50, a push with 49 is dropped and another 50 is handled.
  if (storeSeq < m_lastPushStoreSeq)
    return ZUZ_TRACE(ZUZ_LOG_ERROR, "【说话模式Push】忽略过时的push(storeSeq = {})", storeSeq);
  m_lastPushStoreSeq = storeSeq;
  Push push;
  if (!push.ParseFromString(body)) return;
  if (!ZUZ_CHECK_AS(AssertCheck, push.uint32_sub_cmd() == 1, "uint32_sub_cmd == 1")) return;
  const auto& change = push.msg_subcmd0x1_speak_mode_switch();
  const unsigned room = GetVideoRoomID();
  // The rooms are compared only when both ids are non-zero, so a push without a room id, or one
  // that arrives while GetVideoRoomID gives 0, is taken.
  if (change.uint32_video_room_id() != 0 && room != 0 && change.uint32_video_room_id() != room) {
    return ZUZ_TRACE(ZUZ_LOG_ERROR, "收到不是当前videoroomid的说话模式变化push::{} cur::{}",
                     change.uint32_video_room_id(), room);
  }
  const ZuzSpeakMode mode = ConvertSpeakModeProtoToApp(change.uint32_type(), IsForD12Class());
  ZUZ_LOG("SpeakMode", "push说话模式{}", GetSpeakModeString(mode));
  Announce(mode);
  // The order of the conditions matters: std::exchange runs only for the two hand-raising modes,
  // so a push of another mode does not use up the flag. The first hand-raising push spends it,
  // whether or not the microphone is open.
  if ((mode != SpeakMode_RaiseHands && mode != SpeakMode_VideoRaiseHands) || std::exchange(tipsOnce, true)) return;
  auto* videoRoom = TryFindController<IVideoRoomCoreController>();
  CAVSdkOperator* avOperator = videoRoom ? videoRoom->GetSDKOperatorNN() : nullptr;
  if (avOperator && avOperator->IsMicOpen()) {
    Zuz::UIUtil::ShowMsgBoxAsync(nullptr,
                                 "举手模式下，自动打开回音消除和降噪功能。在佩戴戴耳麦的情况下能更好避免回音，您可以在"
                                 "麦克风图标手动取消回音消除功能。",
                                 "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kNoticeBoxMs);
  }
}

void CSpeakModeCoreController::OnRoomHandsState(const IHandsUpV2CoreController::Evt_RoomHandsStateChange& event) {
  // Starting from the current mode means a room state not handled below keeps it, though it is
  // still announced again.
  ZuzSpeakMode mode = m_speakMode;
  if (event.roomState == zuz_handup::HS_HANDUPING || event.roomState == zuz_handup::HS_FREE_HANDUPING) {
    mode = event.cameraOpenOpt ? SpeakMode_VideoRaiseHands : SpeakMode_RaiseHands;
  } else if (event.roomState == zuz_handup::HS_DISABLE) {
    auto* classroom = FindController<IUIClassRoomController>();
    // A non-zero teacher uin gives SpeakMode_TeacherSpeak; a zero one, or no classroom controller,
    // gives SpeakMode_TeacherOrMgrSpeak.
    mode = classroom && classroom->GetTeacherUin() != 0 ? SpeakMode_TeacherSpeak : SpeakMode_TeacherOrMgrSpeak;
  }
  Announce(mode);
}
