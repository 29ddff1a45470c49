// The microphone: opening and closing, the choice of device, volumes and processing.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/default_devices.h"

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/permissions.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/system_audio_device_vol.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr int kCheckAfterMs = 3000;
// The least right with which a user may speak.
constexpr qint64 kSpeakerRight = 174;
constexpr int kDefaultDeviceResult = 1;
constexpr char kDefaultDeviceId[] = "default_device";
constexpr unsigned kMaxVolume = 100;
constexpr int kMaxNoiseLevel = 4;

}  // namespace

// Keeps the wrapper's list without its mixing device.
static CAVSdkOperator::DeviceList Listed(const StringPairVector& pairs) {
  CAVSdkOperator::DeviceList list;
  for (const auto& [id, name] : pairs) {
    if (name != CAVSdkOperator::kWavoMixDeviceName) list.emplace_back(id.toStdString(), name.toStdString());
  }
  return list;
}

// Opens the microphone in steps, some of which end the call early with 0 while the user or the
// server still has to answer. So 0 does not mean that the microphone is open: the state becomes
// Operator_Opened through OnMicOperationCallback, or at once if the room says it already was.
int CAVSdkOperator::OpenMic() {
  if (!m_pCore) return kRefused;
  if (!RequireEntered("开启麦克风")) return kRefused;
  // The system's permission is asked for and the call ends. Nothing here opens the microphone once
  // it is granted, so the user has to try again.
  if (!m_pPermissionsAuther->IsHavePermissions(CSystemPermissionsAuther::kMicrophone)) {
    m_pPermissionsAuther->RequestPermissions(CSystemPermissionsAuther::kMicrophone);
    return 0;
  }
  const std::string id = GetSelectedMicId();
  // An id of no or one character is taken as no usable device.
  if (id.size() < 2) {
    Toast("操作麦克风失败，请检查麦克风连接后重试(042-104.1)");
    ZUZ_WARN("[AVOP] OperateMicFail");
    return kRefused;
  }
  // A right of 174 or less has to be raised by the server first. On success OpenMic runs again
  // from the top, so device and room are checked anew.
  if (m_pHost->GetRoomAuthMap() <= kSpeakerRight) {
    RequestUpStreamAuth([this](int code) {
      if (code == 0) return void(OpenMic());
      Toast("请求上行权限失败，请稍后重试");
    });
    return 0;
  }
  m_pCore->Audio_SetSelectedMicId(m_pCore->Audio_GetSelectedMicId());
  const QString device = m_pCore->Audio_GetSelectedMicId();
  // Asynchronous: opening goes on without waiting for the user's answer.
  OfferToLiftSystemMute(device, true);

  DeviceList microphones;
  // The conditions run from left to right, so the device list is read only for teachers and
  // managers, and the hint is marked as shown only when it really appears. It needs at least two
  // microphones and comes once, as the setting is saved.
  if (m_pHost->IsForTeacherOrMgr() && GetMicList(microphones) >= 0 && microphones.size() >= 2 &&
      BaseLib::Base::IntConfigOr("IsTipsUserHowToSelectMic", 0, true) == 0) {
    BaseLib::Base::SetIntConfig("IsTipsUserHowToSelectMic", 1, true);
    MessageBox("注意：连接了多个麦克风设备，您可以在系统设置中选择麦克风。\n当前麦克风为: " + GetSelectedMicName());
  }

  ZUZ_INFO("[AVOP]开启麦克风:device({})", device);
  const int result = m_pCore->Audio_OpenMic();
  if (result == 0 || result == kAlreadyInState) {
    m_MicState.SetState(result == 0 ? Operator_Opening : Operator_Opened);
    if (result == 0) {
      // If no result has come after three seconds, opening is tried once more and the user is
      // told. This timer is not renewed, and it does nothing if the state has moved on or the room
      // has been left.
      Post(kCheckAfterMs, [this] {
        if (m_MicState.State() != Operator_Opening || !m_pCore || !IsEntered()) return;
        m_pCore->Audio_OpenMic();
        Toast("打开麦克风失败, 操作超时");
      });
    }
  } else {
    Toast("开启麦克风失败,请在设置里重新选择麦克风(042-104.4)");
    m_MicState.SetState(Operator_Stoped);
  }
  return result;
}

// Closing when already stopped or stopping still sends the close to the room, in case the two
// disagree, but leaves the state alone and returns 0.
int CAVSdkOperator::CloseMic() {
  if (m_MicState.isStopedOrStoping()) {
    if (ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) m_pCore->Audio_CloseMic();
    return 0;
  }
  if (!m_pCore) return kRefused;
  ZUZ_INFO("[AVOP]关闭麦克风");
  // Set before the call, so that a result delivered during it finds Operator_Stoping, which
  // OnMicOperationCallback checks for.
  m_MicState.SetState(Operator_Stoping);
  const int result = m_pCore->Audio_CloseMic();
  if (result == kAlreadyInState) {
    m_MicState.SetState(Operator_Stoped);
  } else if (result != 0) {
    Toast(QString("关闭麦克风失败, code:%1").arg(result));
    return result;
  }
  // Skipped when the room said that the microphone was already closed, since the state is then
  // Operator_Stoped and no result is awaited.
  if (m_MicState.State() == Operator_Stoping) {
    Post(kCheckAfterMs, [this] {
      if (m_MicState.State() != Operator_Stoping || !m_pCore || !IsEntered()) return;
      ZUZ_INFO("[AVOP]关闭麦克风 第二次 ret:{}", m_pCore->Audio_CloseMic());
      if (m_pHost->IsForTeacherOrMgr()) Toast("关闭麦克风失败, 操作超时");
    });
  }
  return result;
}

// Settles the state that OpenMic or CloseMic left pending, then announces whether the microphone
// is open.
void CAVSdkOperator::OnMicOperationCallback(quint64 result, qint64 open) {
  // With loopback on, the room can report an opening that OpenMic did not ask for; taking it would
  // show the microphone as open while it is stopped.
  if (open && m_bLoopbackEnable && m_MicState.isStopedOrStoping()) return;
  if (result != 0) {
    Toast(QString("操作麦克风失败, code:%1").arg(static_cast<int>(result)));
    // A failure returns to the state before the request: a failed close leaves the microphone
    // open, a failed open leaves it stopped.
    m_MicState.SetState(m_MicState.State() == Operator_Stoping ? Operator_Opened : Operator_Stoped);
  } else if (open) {
    ZUZ_CHECK_AS(AssertCheck, m_MicState.State() == Operator_Opening, "m_MicState.State() == Operator_Opening");
    m_MicState.SetState(Operator_Opened);
  } else {
    ZUZ_CHECK_AS(AssertCheck, m_MicState.State() == Operator_Stoping, "m_MicState.State() == Operator_Stoping");
    m_MicState.SetState(Operator_Stoped);
  }
  IVideoRoomCoreController::Evt_DeviceOpenStateChange event;
  event.kind = IVideoRoomCoreController::kMicrophone;
  event.open = m_MicState.isOpened();
  Fire(event);
  ZUZ_TRACE(result ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "[AVOP]{}麦克风操作: 返回码{}", open ? "打开" : "关闭",
            static_cast<int>(result));
}

// Searches the room's unfiltered list, so that the mixing device is recognised and refused instead
// of merely not being found. Success returns 0 in both cases, but the change event is fired only
// if the selection really changed.
int CAVSdkOperator::SetSelectedMicId(const std::string& id, bool save) {
  if (!m_pCore) return kRefused;
  DeviceList microphones;
  StringPairVector all;
  m_pCore->Audio_GetMicList(&all);
  for (const auto& [deviceId, name] : all) {
    if (deviceId.toStdString() != id) continue;
    if (name == kWavoMixDeviceName) {
      ZUZ_FAULT();
      ZUZ_LOG("CAVSdkOperator", "SetSelectedMicId ingore wavo mic device");
      return kRefused;
    }
    ZUZ_LOG("CAVSdkOperator", "SetSelectedMicId {} save:{}", id, save);
    // Saved before the room is asked, so the choice is kept as the user's preference even if the
    // device cannot be selected now.
    if (save) BaseLib::Base::SetConfig("SelectedMicID", id, true);
    const int result = m_pCore->Audio_SetSelectedMicId(deviceId);
    if (result == kAlreadyInState) return 0;
    if (result == 0) {
      IVideoRoomCoreController::Evt_MicSelChange event;
      event.micId = id;
      event.micName = name.toStdString();
      Fire(event);
      return 0;
    }
  }
  ZUZ_WARN("[AVOP]设置选择麦克风:找不到该设备");
  return kRefused;
}

std::string CAVSdkOperator::GetSelectedMicId() {
  ZUZ_CHECK_AS(AssertCheck, IsEntered(), "m_VideoRoomState == AVRoom_Entered");
  return m_pCore ? m_pCore->Audio_GetSelectedMicId().toStdString() : std::string();
}

QString CAVSdkOperator::GetSelectedMicName() {
  DeviceList microphones;
  GetMicList(microphones);
  const std::string id = GetSelectedMicId();
  // The list comes without the mixing device, so the name is empty if that device, or one no
  // longer listed, is selected.
  for (const auto& [deviceId, name] : microphones) {
    if (deviceId == id) return QString::fromStdString(name);
  }
  return {};
}

// With a room object the list is replaced by the room's devices and the room's result is returned.
// Without one, a single entry for the system's default input is appended and the result is 1, so
// callers should pass an empty list.
int CAVSdkOperator::GetMicList(DeviceList& list) {
  if (m_pCore) {
    StringPairVector all;
    const int result = m_pCore->Audio_GetMicList(&all);
    list = Listed(all);
    return result;
  }
  const QString name = Zuz::AVDevices::DefaultInputName();
  // No default input means no device at all, and the list is left as it was.
  if (name.isEmpty()) return kRefused;
  list.emplace_back(kDefaultDeviceId, name.toStdString());
  return kDefaultDeviceResult;
}

void CAVSdkOperator::SetMicVolume(unsigned volume) {
  if (!ZUZ_ASSERT(IsEntered())) return;
  ZUZ_WARN("[AVOP]设置麦克风设备音量 {}", volume);
  // Values above 100 are cut to 100, so 150 is sent as 100.
  if (ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) m_pCore->Audio_SetMicVolume(std::min(volume, kMaxVolume));
}

void CAVSdkOperator::SetMicEnhanceVolume(unsigned gain) {
  if (!ZUZ_ASSERT(IsEntered())) return;
  if (m_pCore) m_pCore->Audio_SetMicEnhance(gain);
}

unsigned CAVSdkOperator::GetMicVolume() {
  if (!m_pCore) return 0;
  if (!ZUZ_ASSERT(IsEntered())) return 0;
  // Device volume and software gain are added, so the sum can pass 100: a volume of 100 with a
  // gain of 20 gives 120. GetMicRawVolume and GetMicEnhanceVolume return the parts.
  return m_pCore->Audio_GetMicVolume() + m_pCore->Audio_GetMicEnhance();
}

unsigned CAVSdkOperator::GetMicRawVolume() { return IsEntered() && m_pCore ? m_pCore->Audio_GetMicVolume() : 0; }

unsigned CAVSdkOperator::GetMicEnhanceVolume() { return IsEntered() && m_pCore ? m_pCore->Audio_GetMicEnhance() : 0; }

// Not a plain getter: each reading is also handed to the host, including the 0 given outside an
// entered room.
unsigned CAVSdkOperator::GetMicDynamicVolume() {
  const unsigned volume = IsEntered() && m_pCore ? m_pCore->Audio_GetMicDynamicVolume() : 0;
  m_pHost->NoteMicVolume(volume);
  return volume;
}

unsigned CAVSdkOperator::GetAudioDynamicVolume() {
  return IsEntered() && m_pCore ? m_pCore->Audio_GetAudioDynamicVolume() : 0;
}

// Takes a level from 0 to 4, not a switch.
int CAVSdkOperator::EnableANC(int level) {
  if (!m_pCore) return kRefused;
  ZUZ_CHECK_AS(AssertCheck, level >= 0 && level <= kMaxNoiseLevel, "level >= 0 && level <= 4");
  ZUZ_INFO("[AVOP] 设置麦克风 降噪等级:{}", level);
  const int result = m_pCore->Audio_ForceEnableNS(level);
  ZUZ_CHECK_AS(AssertCheck, result == 0, "ret == 0");
  return result;
}

bool CAVSdkOperator::IsANCEnable() { return m_pCore && m_pCore->Audio_IsNSForcedOn(); }

bool CAVSdkOperator::EnableAEC(bool on) {
  if (!m_pCore) return false;
  ZUZ_INFO("[AVOP] 设置麦克风 回声消除:{}", on ? 1 : 0);
  return m_pCore->Audio_EnableAEC(on);
}

bool CAVSdkOperator::IsAECEnable() { return m_pCore && m_pCore->Audio_IsAECEnable(); }

bool CAVSdkOperator::EnableAGC(bool on) {
  if (!m_pCore) return false;
  ZUZ_INFO("[AVOP] 设置麦克风 自动增益:{}", on ? 1 : 0);
  return m_pCore->Audio_EnableAGC(on);
}

bool CAVSdkOperator::IsAGCEnable() { return m_pCore && m_pCore->Audio_IsAGCEnable(); }

// Lets the user hear their own microphone. It is refused while system sound is being shared.
bool CAVSdkOperator::Audio_EnableLoopback(bool enable) {
  if (!m_pCore) return false;
  if (m_AccompanyState.isOpenedOrOpening()) {
    Toast("正在分享系统声音，无法开启侦听，请检查音频设备连接后重试(042-104.5)");
    return false;
  }
  // With this SDK, listening needs a microphone that is open or opening. Only switching on is
  // refused, so loopback can still be switched off after the microphone has closed.
  if (m_pCore->IsWavoSDK() && m_MicState.isStopedOrStoping() && enable) {
    Toast("请先打开麦克风再开启侦听");
    return false;
  }
  const bool ok = m_pCore->Audio_EnableLoopback(enable);
  // The flag changes only on success, and the message is chosen from the flag, so after a failed
  // switch the user is told the state that still holds.
  if (ok) m_bLoopbackEnable = enable;
  Toast(m_bLoopbackEnable ? "侦听已经开启" : "侦听已经关闭");
  // The warning about feedback appears once; the saved setting keeps it from coming back.
  if (BaseLib::Base::IntConfigOr("LoopbackTipsShowed", 0, true) == 0) {
    BaseLib::Base::SetIntConfig("LoopbackTipsShowed", 1, true);
    MessageBox(
        "打开侦听会把麦克风声音通过扬声器输出，这时麦克风也可能会收录扬声器的声音造成回授音，请务必佩戴耳机避免造成"
        "回音或者啸叫。",
        "注意");
  }
  return ok;
}

int CAVSdkOperator::EnableExternalAudioMixCapture_UseGetAudioMixerNNToMix(bool enable) {
  return m_pCore ? m_pCore->Audio_EnableExternalCapture(enable) : 0;
}

// Asks whether the device is muted in the system and, if so, offers to lift the mute. Both the
// query and the box answer through callbacks, so the caller carries on at once; input chooses
// between the microphone and the speaker texts.
void CAVSdkOperator::OfferToLiftSystemMute(const QString& device, bool input) {
  // Thirty minutes, so the box hardly ever closes before the user has answered.
  constexpr unsigned kBoxTimeoutMs = 1800000;
  namespace Mute = Zuz::SystemAudioDeviceVol;
  const QString text = input ? "系统麦克风静音的情况下可能会导致麦克风没有声音，是否取消系统静音？"
                             : "系统扬声器静音的情况下可能会导致没有声音，是否取消系统静音？";
  const QString title = input ? "当前系统麦克风设备已静音" : "当前系统扬声器设备已静音";
  const QString ignored = input ? "系统静音未取消，请留意麦克风是否正常收音。" : "系统静音未取消，可能会没有声音";
  Mute::IsAudioDeviceMuited(device, input, {this, [this, device, input, text, title, ignored](bool muted) {
                                              if (!muted) return;
                                              // Captures copies and not the operator, and is bound
                                              // to m_pHost, because the answer may come long after
                                              // the query.
                                              const auto answer = [device, input, ignored](bool lift, bool) {
                                                if (!lift) return Toast(ignored);
                                                if (Mute::CancelDeviceMuted(device, input))
                                                  return Toast("取消系统静音成功");
                                                MessageBox("取消静音失败，权限不足，请手动取消静音");
                                              };
                                              BaseLib::UIUtil::BaseShowMsgBoxAsync(m_pHost->GetContextMainWndObj(),
                                                                                   text, title, "取消静音", "忽略",
                                                                                   {m_pHost, answer}, kBoxTimeoutMs);
                                            }});
}
