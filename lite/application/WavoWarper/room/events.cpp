/*
 * Carries the SDK's room, media and network callbacks to the client. Some are passed on within the
 * SDK's own call, others are posted to the main thread with their values copied first. Error codes
 * are sorted by the tables below: room and entry codes can end an entry or a stay, device codes
 * become operation results. Changes of a user's video or sound go through NotifyEndpointUpdate,
 * which also clears the renderers of a picture that has gone. While m_exitsReportedEarly is above
 * zero, room errors and connection changes are held back, so that counter must be right before the
 * callbacks come in.
 */
#include <algorithm>
#include <span>

#include "lite/application/WavoWarper/room/statistics.h"
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"

using namespace mistra;
using BaseLib::Debug::FaultCheck;

namespace {

// onErrorInMainThread tries these tables in a fixed order and the first match decides. A code
// added to two of the device or share tables would only reach the earlier branch.
constexpr int kCameraErrors[] = {-1301, -1314, -1315, -1316};
constexpr int kMicErrors[] = {-1302, -1317, -1318, -1319};
constexpr int kSpeakerErrors[] = {-1321, -1322, -1323};
constexpr int kShareErrors[] = {-1308, -1309, -7001, -102015, -102016};
// These codes are still logged, but pass without a fault and without a word to the client. A code
// found in no table ends in ZUZ_FAULT.
constexpr int kHarmlessErrors[] = {0, -1320, -1327, -1328};
// These also end a stay that had begun.
constexpr int kRoomErrors[] = {-3301, -3307, -3308, -3316, -3317, -3318, -3319, -3320, -100013, -100018};
// A wrong private map key, a second entry and a call in the wrong state matter only while entering.
constexpr int kEntryErrors[] = {-100006, -3340, -4};
constexpr int ERR_WAVO_DISCONNECT_OTHER_ROOM_TIMEOUT = -3327;
constexpr int kForcedExitMs = 5000;

bool IsOneOf(int code, std::span<const int> codes) { return std::ranges::find(codes, code) != codes.end(); }

}  // namespace

void CWavoVideoRoom::Post(int delay, std::function<void()> task) {
  BaseLib::Base::PostDelayInMainThread(this, delay, std::move(task));
}

// A false answer from Call turns into a failed assertion of the given type. The caller gets no
// result, so it can't tell whether the client was reached.
void CWavoVideoRoom::TellClient(const std::function<void(Client&)>& call, BaseLib::Debug::AssetType check) {
  if (!m_pCallback.Call(call)) BaseLib::Debug::OnAssertFailed(check, __FILE__, __LINE__, "m_pCallback");
}

void CWavoVideoRoom::ReportOperation(PellixCallbackType type, long long code, long long flag) {
  TellClient([=](Client& client) { client.OnOperatorResule(type, code, flag); });
}

// The client hears of the event first, then the renderers are cleared, all on the calling thread.
// Only the events for a lost camera, screen or media picture clear anything; an exit or a sound
// event leaves the renderers as they are.
void CWavoVideoRoom::NotifyEndpointUpdate(const char* user, Zuz::ZuzUserAVStateEvt event) {
  ZUZ_REQUIRE(m_pCallback && user);
  m_pCallback.Call([&](Client& client) {
    // The list and the event number are heap objects handed over as plain integers. They are not
    // deleted here, so ownership goes with the call, and the receiver must cast back to exactly
    // these types. They are made inside the lambda so that nothing is allocated when it does not
    // run.
    auto* users = new EndpointUpdateList;
    users->Append({}, QString::fromUtf8(user));
    client.OnOperatorResule(WM_ON_ENDPOINTS_UPDATE_INFO, reinterpret_cast<uintptr_t>(new int(event)),
                            reinterpret_cast<intptr_t>(users));
  });

  const bool isOwn = user == m_ownUserId.Get();
  // An empty name gets past this only if it equals the own id, that is, while the own id is empty
  // too.
  if (!isOwn) ZUZ_CHECK(user && user[0]);
  CThreadSafeRenderHelper& renderers = isOwn ? m_localRenderers : m_remoteRenderers;
  if (event == Zuz::EVENT_ID_NO_CAMERA_VIDEO) {
    // A camera picture can be bound under either size, so both are cleared.
    renderers.Clear(user, WavoVideoStreamTypeBig);
    renderers.Clear(user, WavoVideoStreamTypeSmall);
  } else if (event == Zuz::EVENT_ID_NO_SCREEN_VIDEO || event == Zuz::EVENT_ID_NO_MEDIA_VIDEO) {
    renderers.Clear(user, ShareStreamType());
  }
}

void CWavoVideoRoom::onError(VykMistraError code, const char* message, void*) {
  // The text is copied before posting, because the SDK's pointer need not outlive this call.
  const auto handle = [=, this, text = std::string(message ? message : "none")] { onErrorInMainThread(code, text); };
  // Device codes are posted whatever the state of the room. With m_exitsReportedEarly at 1, for
  // example, -1301 still gets through while -3301 is dropped.
  if (!IsOneOf(code, kRoomErrors) && !IsOneOf(code, kEntryErrors)) return Post(0, handle);
  if (m_exitsReportedEarly == 0) PostForThisStay(0, handle);
}

// Also called from onLog, which posts a camera code of its own when the log tells of a failed
// camera start.
void CWavoVideoRoom::onErrorInMainThread(int code, const std::string& message) {
  ZUZ_ERROR("WAVO ERROR:code:{} msg:{}", code, message);
  ZUZ_REQUIRE(m_pCallback);
  // A reference, so clearing it below changes the shared user info itself.
  bool& entered = m_dataCenter->getLocalUserInfo()->_bEnterRoom;
  if (IsOneOf(code, kCameraErrors)) {
    ReportOperation(WM_ON_CAMERA_OPERATION, code, 1);
    NotifyOwnUpdate(Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  } else if (IsOneOf(code, kMicErrors)) {
    ReportOperation(WM_ON_MIC_OPERATION, code, 1);
  } else if (IsOneOf(code, kSpeakerErrors)) {
    ReportOperation(WM_ON_PLAYER_OPERATION, code, 1);
  } else if (IsOneOf(code, kShareErrors)) {
    ZUZ_FAULT();
    StopSharing();
  } else if ((IsOneOf(code, kRoomErrors) && (entered || m_awaitsEnterResult)) ||
             (IsOneOf(code, kEntryErrors) && m_awaitsEnterResult)) {
    // The state is reset and the sub room left before the report, so a client that acts from
    // within the report finds the stay already over. The same code can end differently: -3340 gets
    // here while an enter result is awaited, but falls through to the fault once that has come.
    entered = false;
    m_WavoConnectionState = ConnectionState_None;
    m_subRoom.ExitRoom();
    ReportEnterResult(code, message);
  } else if (code == ERR_WAVO_DISCONNECT_OTHER_ROOM_TIMEOUT) {
    // The exit waits five seconds and is bound to the present stay, unlike a plain Post.
    PostForThisStay(kForcedExitMs, [this] { ClearUpAndExitRoomAndDestoryContext(); });
  } else if (!IsOneOf(code, kHarmlessErrors)) {
    ZUZ_FAULT();
  }
}

void CWavoVideoRoom::onRemoteUserEnterRoom(const char* userId) { NotifyEndpointUpdate(userId, Zuz::EVENT_ID_ENTER); }

// With a sub room, the user may still be in that.
void CWavoVideoRoom::onRemoteUserLeaveRoom(const char* userId, int) {
  if (!m_subRoom.GetCloud()) NotifyEndpointUpdate(userId, Zuz::EVENT_ID_EXIT);
}

void CWavoVideoRoom::onUserVideoAvailable(const char* userId, bool available) {
  // Frames are asked for before the client is told, so that the callback is in place when the
  // client reacts by pulling or binding.
  if (available) ReceiveFramesOf(userId);
  NotifyEndpointUpdate(userId, available ? Zuz::EVENT_ID_HAS_CAMERA_VIDEO : Zuz::EVENT_ID_NO_CAMERA_VIDEO);
}

void CWavoVideoRoom::onUserSubStreamAvailable(const char* userId, bool available) {
  if (available) ReceiveFramesOf(userId);
  NotifyEndpointUpdate(userId, available ? Zuz::EVENT_ID_HAS_SCREEN_VIDEO : Zuz::EVENT_ID_NO_SCREEN_VIDEO);
}

void CWavoVideoRoom::ReceiveFramesOf(const char* userId) {
  // Format and buffer type must stay in step with onRenderVideoFrame, which turns away anything
  // but I420 in a plain buffer.
  getWavoCloud()->setRemoteVideoRenderCallback(userId, WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, this);
}

void CWavoVideoRoom::onUserAudioAvailable(const char* userId, bool available) {
  NotifyEndpointUpdate(userId, available ? Zuz::EVENT_ID_HAS_AUDIO : Zuz::EVENT_ID_NO_AUDIO);
}

void CWavoVideoRoom::onFirstVideoFrame(const char* userId, WavoVideoStreamType type, int, int) {
  // Own pictures are left out. For other users the event may repeat what onUserVideoAvailable or
  // onUserSubStreamAvailable has already told, so the client must bear duplicates.
  if (!userId || !*userId || userId == m_ownUserId.Get()) return;
  NotifyEndpointUpdate(
      userId, type == WavoVideoStreamTypeSub ? Zuz::EVENT_ID_HAS_SCREEN_VIDEO : Zuz::EVENT_ID_HAS_CAMERA_VIDEO);
}

void CWavoVideoRoom::onFirstAudioFrame(const char* userId) {
  // The reverse of the video case: only the own sound, which comes with an empty id, is reported
  // here.
  if (!userId || !*userId) NotifyOwnUpdate(Zuz::EVENT_ID_HAS_AUDIO);
}

void CWavoVideoRoom::onNetworkQuality(WavoQualityInfo, const WavoQualityInfo* remote, uint32_t count) {
  for (const WavoQualityInfo& info : std::span(remote, count)) {
    // Number and quality are taken out now, since the SDK's array is not to be relied on once the
    // callback returns.
    Post(0, [this, user = UserNumber(info.userId), quality = info.quality] {
      TellClient([=](Client& client) { client.OnUserNetQualityChange(user, quality); }, FaultCheck);
    });
  }
}

void CWavoVideoRoom::onUserVoiceVolume(const WavoVolumeInfo* volumes, uint32_t count, uint32_t totalVolume) {
  m_speakerLevel = totalVolume;
  for (const WavoVolumeInfo& info : std::span(volumes, count)) {
    Post(0, [this, user = UserNumber(info.userId), volume = info.volume] {
      TellClient([=](Client& client) { client.OnUserMicVolumeChange(user, volume); });
    });
  }
}

void CWavoVideoRoom::onStatistics(const WavoStatistics& statistics) { RefreshStatistics(m_statistics, statistics); }

void CWavoVideoRoom::onConnectionLost() {
  ZUZ_CHECK(m_WavoConnectionState == ConnectionState_Connected);
  ChangeConnectionState(ConnectionState_None);
}

void CWavoVideoRoom::onTryToReconnect() {
  ZUZ_CHECK(m_WavoConnectionState == ConnectionState_None);
  ChangeConnectionState(ConnectionState_TryingConnecting);
}

void CWavoVideoRoom::onConnectionRecovery() {
  ZUZ_CHECK(m_WavoConnectionState == ConnectionState_TryingConnecting);
  ChangeConnectionState(ConnectionState_Connected);
}

void CWavoVideoRoom::ChangeConnectionState(ConnectionState state) {
  // The state changes at once on the calling thread, while the report is posted with its own copy.
  // Quick changes are thus each reported with their own value, even if the member has moved on.
  if (m_exitsReportedEarly > 0) return;
  m_WavoConnectionState = state;
  Post(0, [=, this] { TellClient([=](Client& client) { client.OnWavoConnectionStateChange(state); }, FaultCheck); });
}

void CWavoVideoRoom::onMicDidReady() {
  if (m_dataCenter->m_bMicOpen) ReportOperation(WM_ON_MIC_OPERATION, 0, 1);
}

void CWavoVideoRoom::onRecvCustomCmdMsg(const char* userId, int32_t cmdId, uint32_t seq, const uint8_t* message,
                                        uint32_t size) {
  // Called directly and not posted: message is a bare pointer, and a later task would need its own
  // copy of the bytes.
  TellClient([=](Client& client) { client.onRecvCustomCmdMsgByRoomUDP(userId, cmdId, seq, message, size); });
}

void CWavoVideoRoom::onScreenCaptureStoped(int) {
  ReportShareState(WM_ON_SCREEN_SHARE_SEND_OPERATION, false, Zuz::EVENT_ID_NO_SCREEN_VIDEO);
}
