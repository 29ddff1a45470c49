// The speaker that plays the room, and the choice of output device.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/default_devices.h"

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Counted from an open request that was accepted but not yet confirmed; the next two delays belong
// to the path where the request itself failed.
constexpr int kCheckAfterMs = 3000;
constexpr int kFirstRetryMs = 800;
constexpr int kSecondRetryMs = 1200;
// The wrapper's answer while the device is not ready yet.
constexpr int kDeviceBusy = 1002;
// Stands in as the device id while there is no core. Speak_GetSelectedPlayerId and
// Speak_GetPlayerList both use it, so a lookup of the name by id still finds a match.
constexpr char kDefaultDeviceId[] = "default_device";

}  // namespace

// Without a core nothing is opened: the state is set and announced only for openAtOnce, and 0 is
// returned. With a core, the returned code is that of the first attempt, even when retries follow.
int CAVSdkOperator::Speak_OpenPlayer(bool openAtOnce) {
  if (!RequireEntered("打开播放设备")) return kRefused;
  const auto announce = [this](bool open) {
    IVideoRoomCoreController::Evt_SpeakerStateChange event;
    event.open = open;
    Fire(event);
  };
  if (!m_pCore) {
    if (openAtOnce) {
      m_SpeakerState.SetState(Operator_Opened);
      announce(true);
    }
    return 0;
  }
  OfferToLiftSystemMute(m_pCore->Speak_GetSelectedPlayerId(), false);
  const int result = m_pCore->Speak_OpenPlayer();
  ZUZ_INFO("[AVOP]打开播放设备 ret:{}", result);
  if (result == 0 || result == kAlreadyInState) {
    // With openAtOnce false, a result of 0 gives Operator_Opening, and OnPlayerOperationCallback
    // later settles it. kAlreadyInState gives Operator_Opened at once, so no timeout check is
    // posted for it.
    m_SpeakerState.SetState(openAtOnce || result == kAlreadyInState ? Operator_Opened : Operator_Opening);
    if (m_SpeakerState.State() == Operator_Opening) {
      Post(kCheckAfterMs, [this] {
        // Three seconds later the callback may have settled the state, or the core or the room may
        // be gone, so all three are tested again before the core is used.
        if (m_SpeakerState.State() != Operator_Opening || !m_pCore || !IsEntered()) return;
        ZUZ_INFO("[AVOP]打开播放设备 第二次 ret:{}", m_pCore->Speak_OpenPlayer());
        Toast("打开播放设备失败, 操作超时");
      });
    }
  } else {
    ZUZ_FAULT();
    Toast(QString("打开播放设备失败,code:%1").arg(result));
    Post(kFirstRetryMs, [this] { RetryOpenPlayer(1); });
  }
  if (result == 0) announce(true);
  return result;
}

// Attempt 1 runs 800 ms after the failed open. If it gets kDeviceBusy, attempt 2 follows 1200 ms
// later, about 2000 ms after the first failure, and a device still busy then ends the chain with a
// message box.
void CAVSdkOperator::RetryOpenPlayer(int attempt) {
  if (!m_pCore) return;
  const int result = m_pCore->Speak_OpenPlayer();
  ZUZ_INFO("[AVOP] retry 打开播放设备 ret:{}", result);
  if (attempt == 1) {
    if (result == kDeviceBusy) Post(kSecondRetryMs, [this] { RetryOpenPlayer(2); });
    return;
  }
  if (result == kDeviceBusy) {
    MessageBox("打开播放设备失败，你的课堂可能无法听到声音，您可以尝试重新进入课堂。");
    return;
  }
  IVideoRoomCoreController::Evt_SpeakerStateChange event;
  event.open = true;
  Fire(event);
}

int CAVSdkOperator::Speak_ClosePlayer() {
  if (!m_pCore) return kRefused;
  if (!RequireEntered("关闭播放设备")) return kRefused;
  // Set before the core is called, because OnPlayerOperationCallback reads this state to tell a
  // failed close from a failed open.
  m_SpeakerState.SetState(Operator_Stoping);
  const int result = m_pCore->Speak_ClosePlayer();
  ZUZ_INFO("[AVOP]关闭播放设备 ret:{}", result);
  if (result != 0 && result != kAlreadyInState) {
    ZUZ_FAULT();
    Toast(QString("关闭播放设备失败,code:%1").arg(result));
    return result;
  }
  // A player that was already closed is settled here. After a result of 0 the state stays
  // Operator_Stoping until the callback reports the end of the close.
  if (result == kAlreadyInState) m_SpeakerState.SetState(Operator_Stoped);
  IVideoRoomCoreController::Evt_SpeakerStateChange event;
  event.open = false;
  Fire(event);
  return result;
}

void CAVSdkOperator::OnPlayerOperationCallback(quint64 result, qint64 open) {
  if (result != 0) {
    Toast(QString("操作播放设备失败, code:%1").arg(static_cast<int>(result)));
    // A failed operation falls back to the state before it: a failed close leaves the player open,
    // and any other failure counts as stopped.
    m_SpeakerState.SetState(m_SpeakerState.State() == Operator_Stoping ? Operator_Opened : Operator_Stoped);
  } else if (open) {
    ZUZ_CHECK_AS(AssertCheck, m_SpeakerState.State() == Operator_Opening, "m_SpeakerState.State() == Operator_Opening");
    m_SpeakerState.SetState(Operator_Opened);
  } else {
    ZUZ_CHECK_AS(AssertCheck, m_SpeakerState.State() == Operator_Stoping, "m_SpeakerState.State() == Operator_Stoping");
    m_SpeakerState.SetState(Operator_Stoped);
  }
  IVideoRoomCoreController::Evt_DeviceOpenStateChange event;
  event.kind = IVideoRoomCoreController::kSpeaker;
  // Read after the state has been settled, so the event carries the real outcome: a close that
  // failed is reported with open = true.
  event.open = m_SpeakerState.isOpened();
  Fire(event);
  ZUZ_TRACE(result ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "[AVOP]{}播放设备操作: 返回码{}", open ? "打开" : "关闭",
            static_cast<int>(result));
}

int CAVSdkOperator::Speak_SetSelectedPlayerId(const std::string& id, bool save) {
  // On the Mac the id is looked up in the core's unfiltered list, since Speak_GetPlayerList of
  // this class hides the mix device. The check comes before the save, so a refused id never
  // reaches the settings.
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) {
    StringPairVector all;
    if (m_pCore) m_pCore->Speak_GetPlayerList(&all);
    for (const auto& [deviceId, name] : all) {
      if (deviceId.toStdString() == id && name == kWavoMixDeviceName) {
        ZUZ_FAULT();
        return kRefused;
      }
    }
  }
  // Saved ahead of the core check: without a core the choice is still stored, though the call
  // returns kRefused.
  if (save) BaseLib::Base::SetConfig("SelectedSpeakerID", id, true);
  if (!m_pCore) return kRefused;
  const int result = m_pCore->Speak_SetSelectedPlayerId(QString::fromStdString(id));
  ZUZ_TRACE(result == 0 || result == kAlreadyInState ? ZUZ_LOG_INFO : ZUZ_LOG_ERROR,
            "[AVOP]选择播放设备 SelectedPlayerId {} ret:{}", id, result);
  return result;
}

std::string CAVSdkOperator::Speak_GetSelectedPlayerId() {
  return m_pCore ? m_pCore->Speak_GetSelectedPlayerId().toStdString() : kDefaultDeviceId;
}

// Finds the name by matching the selected id against the filtered list. An id that is not in it,
// such as that of the hidden mix device, gives an empty string.
QString CAVSdkOperator::Speak_GetSelectedPlayerName() {
  ZUZ_CHECK_AS(FaultCheck, IsEntered(), "m_VideoRoomState == AVRoom_Entered");
  DeviceList speakers;
  Speak_GetPlayerList(speakers);
  const std::string id = Speak_GetSelectedPlayerId();
  for (const auto& [deviceId, name] : speakers) {
    if (deviceId == id) return QString::fromStdString(name);
  }
  ZUZ_FAULT();
  return {};
}

// With a core, the result is the core's own code and does not reflect the entry filtered out.
// Without one, the system's default output is added as a single entry and 1 is returned.
int CAVSdkOperator::Speak_GetPlayerList(DeviceList& list) {
  if (m_pCore) {
    list.clear();
    StringPairVector all;
    const int result = m_pCore->Speak_GetPlayerList(&all);
    for (const auto& [id, name] : all) {
      if (name != kWavoMixDeviceName) list.emplace_back(id.toStdString(), name.toStdString());
    }
    return result;
  }
  const QString name = Zuz::AVDevices::DefaultOutputName();
  if (name.isEmpty()) return kRefused;
  list.emplace_back(kDefaultDeviceId, name.toStdString());
  return 1;
}

void CAVSdkOperator::Speak_SetPlayerVolume(unsigned volume) {
  if (!ZUZ_CHECK_AS(FaultCheck, m_pCore, "m_pCore")) return;
  ZUZ_INFO("[AVOP]设置播放设备音量 {}", volume);
  m_pCore->Speak_SetPlayerVolume(volume);
}

unsigned CAVSdkOperator::Speak_GetPlayerVolume() { return m_pCore ? m_pCore->Speak_GetPlayerVolume() : 0; }
