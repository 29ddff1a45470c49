// What the room reports: results of operations, the users' streams, volumes and network quality.

#include <memory>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace Base = BaseLib::Base;
using Zuz::ZuzUserAVStateEvt;

struct StateRow {
  const char* name;
  IZuzVideoRoom::AVStreamType kind;
};

// By Zuz::ZuzUserAVStateEvt.
constexpr StateRow kStateRows[] = {
    {"EVENT_ID_NONE", {}},
    {"Enter", {}},
    {"EXIT", {}},
    {"HAS_CAMERA_VIDEO", IZuzVideoRoom::AVStream_Camera},
    {"NO_CAMERA_VIDEO", {}},
    {"HAS_AUDIO", {}},
    {"NO_AUDIO", {}},
    {"HAS_SCREEN_VIDEO", IZuzVideoRoom::AVStream_Screen},
    {"NO_SCREEN_VIDEO", {}},
    {"HAS_MEDIA_VIDEO", IZuzVideoRoom::AVStream_MediaFile},
    {"NO_MEDIA_VIDEO", {}},
};

constexpr int kCheckPureAudioAfterVideoStopMs = 4000;
constexpr int kCheckPureAudioAfterAudioMs[] = {1000, 5000};
constexpr int kStopPlaceholderAfterAudioStopMs = 200;

QString NameOf(PellixCallbackType type) {
  static const std::map<PellixCallbackType, const char*> kNames = {
      {WM_ON_EXIT_ROOM, "WM_ON_EXIT_ROOM"},
      {WM_ON_ENDPOINTS_UPDATE_INFO, "WM_ON_ENDPOINTS_UPDATE_INFO"},
      {WM_ON_REQUEST_VIEW_LIST, "WM_ON_REQUEST_VIEW_LIST"},
      {WM_ON_MIC_OPERATION, "WM_ON_MIC_OPERATION"},
      {WM_ON_PLAYER_OPERATION, "WM_ON_PLAYER_OPERATION"},
      {WM_ON_SCREEN_SHARE_SEND_OPERATION, "WM_ON_SCREEN_SHARE_SEND_OPERATION"},
      {WM_ON_ACCOMPANY_OPERATION, "WM_ON_ACCOMPANY_OPERATION"},
      {WM_ON_CAMERA_OPERATION, "WM_ON_CAMERA_OPERATION"},
      {WM_ON_MEDIA_FILE_OPEN_OPERATION, "WM_ON_MEDIA_FILE_OPEN_OPERATION"},
      {WM_ON_CAMERA_CHANGE, "WM_ON_CAMERA_CHANGE"},
      {WM_ON_AUDIO_DEVICE_DETECT, "WM_ON_AUDIO_DEVICE_DETECT"},
      {WM_ON_CHANGE_ROLE, "WM_ON_CHANGE_ROLE"},
      {WM_SWITCH_ROOM_COMPLETE, "WM_SWITCH_ROOM_COMPLETE"},
  };
  const auto found = kNames.find(type);
  return found == kNames.end() ? QString::number(int{type}) : found->second;
}

// What a result's second value points at, read or taken over at once: the room frees or reuses it after the call.
struct OwnedPayload {
  std::unique_ptr<int> event;
  std::unique_ptr<EndpointUpdateList> users;
  std::optional<ZuzDetectedDeviceInfo> device;
  QString text;
};

OwnedPayload TakePayload(PellixCallbackType type, unsigned long long first, long long second) {
  OwnedPayload payload;
  switch (type) {
    case WM_ON_ENDPOINTS_UPDATE_INFO:
      payload.event.reset(reinterpret_cast<int*>(first));
      payload.users.reset(reinterpret_cast<EndpointUpdateList*>(second));
      break;
    case WM_ON_AUDIO_DEVICE_DETECT:
    case WM_ON_CAMERA_CHANGE:
      if (second) payload.device = *reinterpret_cast<const ZuzDetectedDeviceInfo*>(second);
      break;
    case WM_ON_EXIT_ROOM:
    case WM_SWITCH_ROOM_COMPLETE:
      if (second) payload.text = QString::fromUtf8(reinterpret_cast<const char*>(second));
      break;
    default:
      break;
  }
  return payload;
}

}  // namespace

void CVideoRoomCoreController::OnOperatorResule(PellixCallbackType type, unsigned long long first, long long second) {
  auto payload = std::make_shared<OwnedPayload>(TakePayload(type, first, second));
  Base::PostDelayInMainThread(this, 0, [this, type, first, second, payload] {
    ZUZ_INFO("AVOP: OnOperatorResule {} ({} {})", NameOf(type), first, second);
    m_AVOperator.OnAVSdkOperatorResule(type, first, second);
    switch (type) {
      case WM_ON_EXIT_ROOM: {
        const QByteArray text = payload->text.toUtf8();
        return OnAVRoomExit(first, text.isEmpty() ? 0 : reinterpret_cast<long long>(text.constData()));
      }
      case WM_ON_ENDPOINTS_UPDATE_INFO:
        if (!payload->users || !payload->event) return;
        return OnOneUserListChange(*payload->event, *payload->users);
      case WM_ON_REQUEST_VIEW_LIST:
        return ZUZ_TRACE(first ? ZUZ_LOG_ERROR : ZUZ_LOG_INFO, "请求画面: 返回码{}", first);
      case WM_ON_CAMERA_CHANGE:
        return OnCameraDeviceChanged(payload->device ? &*payload->device : nullptr);
      case WM_ON_AUDIO_DEVICE_DETECT:
        if (!payload->device) return;
        return HandleAudioDeviceDetect(payload->device->deviceName, payload->device->deviceId,
                                       payload->device->deviceKind, payload->device->isAdded,
                                       payload->device->isCurrentDevice);
      case WM_ON_CHANGE_ROLE:
        return OnChangeRoleComplete(first);
      case WM_SWITCH_ROOM_COMPLETE: {
        Evt_RoomSwitchResult event;
        event.result = static_cast<int>(first);
        event.text = payload->text;
        return FireEvent(event);
      }
      default:
        return;
    }
  });
}

void CVideoRoomCoreController::OnOneUserListChange(int event, const EndpointUpdateList& users) {
  for (const auto& [unused, user] : users) {
    const std::string identity = user.toStdString();
    ZUZ_CHECK_AS(FaultCheck, identity.size() > 1, "userIdenterfy.size() > 1");
    if (identity == m_strSelfUin && m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Exiting) return;
    OnOneUserAVStateChange(identity, static_cast<ZuzUserAVStateEvt>(event));
  }
}

void CVideoRoomCoreController::OnOneUserAVStateChange(const std::string& identity, ZuzUserAVStateEvt event) {
  Evt_AVStateChange change;
  bool isNumber = false;
  change.uin = QString::fromStdString(identity).toULongLong(&isNumber);
  change.shareTypes = GetAllShareType();

  const char* name = "";
  IZuzVideoRoom::AVStreamType kind{};
  {
    const std::lock_guard lock(m_avRoomUserStateMutex);
    const auto entry = m_mapAVRoomUserState.find(identity);
    const bool known = entry != m_mapAVRoomUserState.end();
    switch (event) {
      case Zuz::EVENT_ID_EXIT:
        if (known) m_mapAVRoomUserState.erase(entry);
        break;
      case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
        if (ZUZ_ASSERT(known)) entry->second.cameraTimeStamp = 0;
        break;
      case Zuz::EVENT_ID_NO_AUDIO:
        if (ZUZ_ASSERT(known)) entry->second.audioTimeStamp = 0;
        break;
      case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
      case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
        if (ZUZ_CHECK(known)) entry->second.subTimeStamp = 0;
        break;
      default:
        break;
    }
    if (event >= 0 && event < static_cast<int>(std::size(kStateRows))) {
      change.state = event;
      name = kStateRows[event].name;
      kind = kStateRows[event].kind;
    } else {
      ZUZ_FAULT();
    }
  }
  ZUZ_INFO("[音视频状态变化]: {} -> {}", change.uin, name);
  if (kind) Zuz::DataReport::OnUserHasVideo(this, change.uin, kind);
  const bool self = change.uin == Zuz::Core::GetSelfTinyID();
  if (self) OnSelfAVStateChange(change.state, kind);

  {
    // At most one entry goes each time: the first that has no stream left.
    const std::lock_guard lock(m_avRoomUserStateMutex);
    for (auto it = m_mapAVRoomUserState.begin(); it != m_mapAVRoomUserState.end(); ++it) {
      const AVRoomUserState& user = it->second;
      if (user.audioTimeStamp == 0 && user.cameraTimeStamp == 0 && user.subTimeStamp == 0) {
        m_mapAVRoomUserState.erase(it);
        break;
      }
    }
  }
  if (!self || m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exited) FireEvent(change);

  switch (change.state) {
    case Zuz::EVENT_ID_EXIT:
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
    case Zuz::EVENT_ID_NO_AUDIO:
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
      Base::PostDelayInMainThread(
          this, 0, [this, state = change.state, uin = change.uin] { NoticeTimestampChange(state, uin, 0, 0); });
      break;
    default:
      break;
  }
}

void CVideoRoomCoreController::OnSelfAVStateChange(ZuzUserAVStateEvt event, IZuzVideoRoom::AVStreamType kind) {
  if (IsForTeacherOrMgr()) {
    if (event == Zuz::EVENT_ID_HAS_SCREEN_VIDEO && m_AVOperator.IsMediaFileShareing()) {
      ZUZ_FAULT();
      ZUZ_ERROR("has screen change to media type");
      event = Zuz::EVENT_ID_HAS_MEDIA_VIDEO;
    }
    if (event == Zuz::EVENT_ID_HAS_MEDIA_VIDEO && m_AVOperator.IsWindowShareOrScreenShareing()) {
      ZUZ_FAULT();
      ZUZ_ERROR("has media change to screen type");
      event = Zuz::EVENT_ID_HAS_SCREEN_VIDEO;
    }
  }
  m_AVOperator.OnSelfAVStateChange(event);

  const auto later = [this](int delayMs, auto step) {
    Base::PostDelayInMainThread(this, delayMs, [this, step] { (this->*step)(); });
  };
  switch (event) {
    case Zuz::EVENT_ID_HAS_CAMERA_VIDEO:
    case Zuz::EVENT_ID_HAS_SCREEN_VIDEO:
    case Zuz::EVENT_ID_HAS_MEDIA_VIDEO:
      Zuz::DataReport::CReport("ReqVideoPermission").Val(1, kind).Val(2, 1).Submit(this);
      if (event != Zuz::EVENT_ID_HAS_CAMERA_VIDEO) StopPushVideoWhenNoAudioOrHasVideo();
      break;
    case Zuz::EVENT_ID_NO_CAMERA_VIDEO:
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO: {
      const int stopped = event == Zuz::EVENT_ID_NO_CAMERA_VIDEO   ? Zuz::VideoSrc_Camera
                          : event == Zuz::EVENT_ID_NO_SCREEN_VIDEO ? Zuz::VideoSrc_Screen
                                                                   : Zuz::VideoSrc_MediaFile;
      {
        const std::lock_guard lock(m_frameSizeMutex);
        m_mapShareVideoFrameSize[stopped] = QSize(0, 0);
      }
      later(kCheckPureAudioAfterVideoStopMs, &CVideoRoomCoreController::CheckPushVideoWhenPureAudio);
      break;
    }
    case Zuz::EVENT_ID_HAS_AUDIO:
      for (const int delay : kCheckPureAudioAfterAudioMs)
        later(delay, &CVideoRoomCoreController::CheckPushVideoWhenPureAudio);
      ++m_uSelfAudioChangeCount;
      break;
    case Zuz::EVENT_ID_NO_AUDIO:
      later(kStopPlaceholderAfterAudioStopMs, &CVideoRoomCoreController::StopPushVideoWhenNoAudioOrHasVideo);
      ++m_uSelfAudioChangeCount;
      break;
    default:
      break;
  }
}

void CVideoRoomCoreController::OnUserMicVolumeChange(uint64_t tinyId, unsigned volume) {
  if (tinyId) m_mapUserVolume[tinyId] = volume;
  if (!IsForD12Class()) return;
  Evt_UserMicVolumeChange event;
  event.uin = tinyId;
  event.volume = volume;
  FireEventQuietly(event);
}

void CVideoRoomCoreController::OnUserNetQualityChange(uint64_t tinyId, int quality) {
  if (tinyId) m_mapUserNetQuality[tinyId] = quality;
  Evt_UserNetQualityChange event;
  event.uin = tinyId;
  event.quality = quality;
  FireEvent(event);
}
