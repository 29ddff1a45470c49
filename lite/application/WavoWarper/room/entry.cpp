/*
 * Takes the room through its life: creation, entry, an optional sub room, exit and reset.
 * StartContextAndEnterRoom prepares the SDK and asks to enter, onEnterRoom configures the room,
 * and CompleteEntry reports success once the sub room, if there is one, has been entered. Leaving
 * ends in FinishExit, either from onExitRoom or without waiting for it. Three pieces of state keep
 * late events apart: m_stay numbers the stays, m_awaitsEnterResult allows one entry report, and
 * m_exitsReportedEarly counts SDK exits that the client has already been told of.
 */
#include <QSocketNotifier>

#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/task/main_runner.h"

using namespace mistra;
using BaseLib::Base::IntConfigOr;
using BaseLib::Debug::IsDebugKeyExist_WithCache;
using BaseLib::UIUtil::BaseShowToast;

namespace {

constexpr char kExpectedSdkVersion[] = "10.3.0.12238";
constexpr unsigned kVersionWarningMs = 30 * 60 * 1000;
constexpr int kDisconnectedExitMs = 1000;
constexpr uint32_t kVolumeReportMs = 250;
constexpr WavoAudioFrameCallbackFormat kCapturedFormat{.sampleRate = 48000, .channel = 2, .samplesPerCall = 960};

bool IsRecordingDisabled(const ZuzEnterRoomSignExtInfo::SSDKInfo& sdk) {
  const bool forced = IntConfigOr("DisableWavoRecordVideo", 0, false) != 0;
  if (forced && IsDebugKeyExist_WithCache()) BaseShowToast("【开发者选项】:已强制禁用WAVO后台生成回放");
  return forced || sdk.recordLive;
}

}  // namespace

// The first call builds the room from its arguments. Later calls get the same room, and their
// callback and info are not used.
IZuzVideoRoom* CreateZuzVideoRoom(IVideoRoomControllerCallBack* callback, const ZuzCreateRoomExtInfo* info) {
  // Never deleted: the SDK's threads use it until the process ends.
  static auto* const room = new CWavoVideoRoom(callback, info ? *info : ZuzCreateRoomExtInfo{});
  return room;
}

void DeleteVideoRoom() {}

CWavoVideoRoom::CWavoVideoRoom(IVideoRoomControllerCallBack* callback, const ZuzCreateRoomExtInfo& info)
    : m_creation(info) {
  // The SDK reports through the main runner, which Qt's loop has to turn.
  auto* sdkEvents = new QSocketNotifier(platform::task::MainRunnerDescriptor(), QSocketNotifier::Read, this);
  connect(sdkEvents, &QSocketNotifier::activated, this, &platform::task::RunMainTasks);
  m_pCallback.SetPointer(callback);
  Init(info.sdkAppId, 0);
}

CWavoVideoRoom::~CWavoVideoRoom() {
  ZUZ_FAULT();
  Uninit();
}

int CWavoVideoRoom::ClearCallback(IVideoRoomControllerCallBack* pCallback) {
  // Only the client that is registered now can detach itself, so a late call from an earlier one
  // does not silence its successor.
  if (ZUZ_CHECK_AS(RequireCheck, m_pCallback.Get() == pCallback, "m_pCallback == pCallback")) {
    m_pCallback.SetPointer(nullptr);
  }
  return 0;
}

bool CWavoVideoRoom::StartContextAndEnterRoom(IVideoRoomControllerCallBack* pCallback, unsigned roomId, bool,
                                              const char* userId, const char*, const char*, const char* roleName,
                                              const ZuzEnterRoomSignExtInfo* pExt) {
  ZUZ_REQUIRE(pExt, false);
  // Stored first, because AdoptAppId and PrepareSdk read the signature data from this member.
  m_EnterRoomExtInfo = *pExt;
  AdoptAppId();
  LocalUserInfo& info = *m_dataCenter->getLocalUserInfo();
  ZUZ_REQUIRE(info._bEnterRoom == false, false);

  WarnOfOtherSdkVersion();
  // Has to run before enterRoom, since it may change the scene that is passed there and sets the
  // default receive modes.
  PrepareSdk();
  m_pCallback.SetPointer(pCallback);
  SetRoleName(roleName);
  m_ownUserId.Set(TextOrEmpty(userId));
  info.roomId = roomId;
  info.userId = TextOrEmpty(userId);
  info.userSig = pExt->bizInfo.userSig;
  m_role = pExt->bizInfo.roomAuthMap >= kAnchorRights ? WavoRoleAnchor : WavoRoleAudience;

  const bool withoutRecording = IsRecordingDisabled(pExt->sdkInfo);
  // Kept as a member: Borrow hands out pointers into it, and CompleteEntry and ReportEnterResult
  // use it again later.
  m_enterParams = {.sdkAppId = m_creation.sdkAppId,
                   .userId = info.userId,
                   .userSig = info.userSig,
                   .roomId = roomId,
                   .role = m_role,
                   .streamId = pExt->sdkInfo.streamIdMain,
                   .privateMapKey = pExt->sdkInfo.privilegeMapEncrypt,
                   .businessInfo = BusinessInfo(pExt->sdkInfo, withoutRecording)};
  // Starts a new stay, so tasks still waiting from an earlier one will do nothing.
  ++m_stay;
  // Both flags are set before the request, so that a quick answer from the SDK finds them ready.
  m_awaitsEnterResult = true;
  m_sdkIsInRoom = true;
  getWavoCloud()->enterRoom(m_enterParams.Borrow(), m_dataCenter->m_sceneParams);
  ZUZ_INFO("WAVO EnterParam: businessInfo:{} sdkAppId:{} roomId:{} role:{} disableRecord:{}",
           m_enterParams.businessInfo, m_enterParams.sdkAppId, roomId, m_role, int{withoutRecording});
  return true;
}

// The signature holds only for the application that it was issued for.
void CWavoVideoRoom::AdoptAppId() {
  const unsigned signedFor = m_EnterRoomExtInfo.sdkInfo.sdkAppId;
  ZUZ_CHECK_AS(FaultCheck, unsigned(m_dataCenter->m_appID) == signedFor,
               "CDataCenter::GetInstance()->m_appID == m_EnterRoomExtInfo.SdkInfo.sdk_appid");
  // Zero means that the signature names no application, and the present ids then stay. Otherwise
  // both copies change together, so that entry and playback names agree.
  if (signedFor != 0) m_dataCenter->m_appID = m_creation.sdkAppId = signedFor;
}

void CWavoVideoRoom::WarnOfOtherSdkVersion() {
  const QString running = GetWavoSdkVersion();
  // An empty version cannot be compared, so it raises no warning.
  if (running.isEmpty() || running == kExpectedSdkVersion) return;
  ZUZ_ERROR("WAVO SDK: WAVO SDK版本不匹配: run:{}  expect:{}", running, kExpectedSdkVersion);
  QString text = "检测到WAVO SDK版本不匹配，可能会导致非预期的问题";
  if (IsDebugKeyExist_WithCache()) {
    text += "(如果你刚刚升级了wavo sdk 请在源文件也改一下版本号)";
    ZUZ_FAULT();
  }
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, text, tr("提示"), tr("确认"), {}, {}, kVersionWarningMs);
}

void CWavoVideoRoom::PrepareSdk() {
  if (ZuzRuntime::Instance()->GetRunType() == AppZuzSecondary) {
    // Routes screen and media shares to the main stream in this run type; the encoder code reads
    // the flag to choose between the two.
    StreamTypeForScreenAndMediaShare = true;
    m_dataCenter->m_sceneParams = WavoAppSceneVideoCall;
  }
  {
    const std::lock_guard lock(m_encodingMutex);
    m_leavesQpAndGop = m_EnterRoomExtInfo.noQpAndGop;
  }
  IWavoCloud& cloud = *getWavoCloud();
  // Removes one trailing slash: "logs/" becomes "logs".
  if (m_creation.logDir.endsWith('/')) m_creation.logDir.chop(1);
  cloud.setLogDirPath(m_creation.logDir.toUtf8());
  cloud.setLocalVideoRenderCallback(WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, this);
  cloud.setDefaultStreamRecvMode(m_dataCenter->m_bAutoRecvAudio, m_dataCenter->m_bAutoRecvVideo);
  if (IsDebugKeyExist_WithCache() && IntConfigOr("bEnterWavoTestEvn", 0, false) != 0) {
    BaseShowToast("【开发者选项】:进入WAVO测试环境");
    cloud.callExperimentalAPI(R"({"api":"setNetEnv", "params": {"env":1}})");
  }
}

// A failure comes through onError as well, with its message.
void CWavoVideoRoom::onEnterRoom(int result) {
  // Three kinds of result are passed over: failures, which onError handles, results that come
  // while the SDK still owes an exit of an earlier stay, and results that nobody waits for since
  // the client has left.
  if (result < 0 || m_exitsReportedEarly > 0 || !m_awaitsEnterResult) return;
  ZUZ_CHECK(m_WavoConnectionState == ConnectionState_None);
  m_WavoConnectionState = ConnectionState_Connected;
  ConfigureEnteredRoom();
  // Marks the room as entered only after it is configured. From here on, leaving waits for the
  // SDK's exit report instead of finishing at once.
  m_dataCenter->getLocalUserInfo()->_bEnterRoom = true;
  PostForThisStay(0, [this] { CompleteEntry(); });
}

void CWavoVideoRoom::ConfigureEnteredRoom() {
  IWavoCloud& cloud = *getWavoCloud();
  const int ret = cloud.setCapturedRawAudioFrameCallbackFormat(&kCapturedFormat);
  ZUZ_CHECK(ret == 0);
  // Silent until the microphone is opened.
  cloud.setAudioCaptureVolume(0);
  cloud.setLocalVideoProcessCallback(WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, this);
  cloud.setLocalRenderParams({WavoVideoRotation0, WavoVideoFillMode_Fill, WavoVideoMirrorType_Disable});
  cloud.callExperimentalAPI(R"({"api":"setSEIPayloadType","params" : {"payloadType":243}})");
  cloud.enableAudioVolumeEvaluation(kVolumeReportMs);
}

void CWavoVideoRoom::CompleteEntry() {
  const auto succeed = [this] {
    // Checked at the last moment, because an error may have been reported or the room left while
    // the sub room was being entered.
    if (m_awaitsEnterResult) ReportEnterResult(0, {});
  };
  const ZuzEnterRoomSignExtInfo& sign = m_EnterRoomExtInfo;
  // Without a sub room the entry is complete, and the client hears of it straight away.
  if (sign.subRoomId == 0) return succeed();

  ZUZ_CHECK(!sign.subRoomUserSig.empty());
  ZUZ_CHECK(!sign.subRoomPrivateMapKey.empty());
  // A copy, so that m_enterParams keeps the main room's number, which ReportEnterResult passes to
  // the client.
  EnterParams params = m_enterParams;
  ZUZ_REQUIRE(params.roomId);
  params.roomId = sign.subRoomId;
  params.userSig = sign.subRoomUserSig;
  params.privateMapKey = sign.subRoomPrivateMapKey;
  params.role = WavoRoleAudience;
  // The borrowed pointers last only as long as the local copy above, that is, until this method
  // returns. The completion is posted, so it is dropped if the stay has ended by then.
  m_subRoom.EnterSubVideoRoom(getWavoCloud(), params.Borrow(), [=, this] { PostForThisStay(0, succeed); });
}

void CWavoVideoRoom::ReportEnterResult(int code, const std::string& message) {
  // Cleared before the client is called, so that nothing the client does in its handler can lead
  // to a second report.
  m_awaitsEnterResult = false;
  TellClient([&](Client& client) { client.OnEnterRoomResult(code, message, 0, {}, m_enterParams.roomId); });
}

int CWavoVideoRoom::SwitchVideoRoom(unsigned) {
  ZUZ_FAULT();
  return 0;
}

// Stops sharing, asks both rooms to exit and then picks how the exit is reported. An entry that
// never succeeded finishes at once, a connected room waits for onExitRoom, and any other state
// finishes after a second.
void CWavoVideoRoom::ClearUpAndExitRoomAndDestoryContext() {
  StopSharing();
  {
    const std::lock_guard lock(m_encodingMutex);
    m_conditions.highQualityAudio = false;
  }
  PreUninit();
  getWavoCloud()->exitRoom();
  m_subRoom.ExitRoom();
  // An entry result that arrives after this is ignored by onEnterRoom.
  m_awaitsEnterResult = false;
  if (!m_sdkIsInRoom) {
    // The SDK lifts these mutes when it leaves a room. Outside one they would last into the next.
    getWavoCloud()->muteLocalVideo(WavoVideoStreamTypeBig, false);
    getWavoCloud()->muteLocalVideo(WavoVideoStreamTypeSub, false);
  }

  if (!m_dataCenter->getLocalUserInfo()->_bEnterRoom) return FinishExit(0);
  if (m_WavoConnectionState == ConnectionState_Connected) return;
  ZUZ_FAULT();
  PostForThisStay(kDisconnectedExitMs, [this] { FinishExit(0); });
}

void CWavoVideoRoom::onExitRoom(int reason) {
  // The client has already had this exit from FinishExit. Counting it off keeps it from ending the
  // stay that may have begun since.
  if (m_exitsReportedEarly > 0) {
    --m_exitsReportedEarly;
    return;
  }
  // Clearing the flag here tells FinishExit that the SDK has reported, so it does not count this
  // exit as early.
  if (!std::exchange(m_sdkIsInRoom, false)) return ZUZ_REPORT(RequireCheck, "info._bEnterRoom");
  ZUZ_CHECK(m_WavoConnectionState == ConnectionState_Connected);
  FinishExit(reason);
}

void CWavoVideoRoom::FinishExit(int reason) {
  // If the flag is still set, the SDK's own report is yet to come. The count goes from 0 to 1 here
  // and back to 0 in onExitRoom, and only then are entry results accepted again.
  if (std::exchange(m_sdkIsInRoom, false)) ++m_exitsReportedEarly;
  // Tasks posted during the stay that ends here, including the delayed exit, no longer match and
  // are dropped.
  ++m_stay;
  m_awaitsEnterResult = false;
  m_WavoConnectionState = ConnectionState_None;
  m_subRoom.ExitRoom();
  // Before the report, from which the client may enter the next room.
  ResetRoomState();
  ReportOperation(WM_ON_EXIT_ROOM, reason, 0);
}

// Puts everything that belongs to one stay back to its starting value, so the next room inherits
// no open microphone, camera state or counters. The user's id, room number and signature survive
// in CleanRoomInfo.
void CWavoVideoRoom::ResetRoomState() {
  m_dataCenter->CleanRoomInfo();
  m_dataCenter->m_bAccompanyEnabled = false;
  m_dataCenter->m_bMicOpen = false;
  m_role = WavoRoleAudience;
  m_isChangeingRole = false;
  m_pulledVideos.clear();

  m_ZuzCameraState = Camera_Closed;
  m_processesPreview = false;
  m_isEnableExternalCapture = false;
  m_externalFrameSize.Set({0, 0});

  m_isLocalAudioStartedFromLog = false;
  m_audioMixing.Set({false, false});
  // A marker instead of a level, so that the next level counts as news even if it equals the last
  // one.
  m_agcLevel = m_aecLevel = m_ansLevel = kUnreported;
  m_micLevel = m_micEnhance = m_captureDeviceVolume = m_playoutDeviceVolume = 0;

  m_serverAddress.Set({});
  m_lastSubTimestamp = m_lastMainTimestamp = 0;
  m_previousSentBytes = m_previousReceivedBytes = 0;

  // Guards the conditions below, which the encoding methods read under the same lock.
  const std::lock_guard lock(m_encodingMutex);
  m_conditions.bitrateScale = 1;
  m_conditions.roleName.clear();
}

void CWavoVideoRoom::PostForThisStay(int delay, std::function<void()> task) {
  // The number is captured when the task is posted and compared when it runs. A task posted in
  // stay 3 does nothing once an exit has made it 4, even if the client is already in another room.
  Post(delay, [this, stay = m_stay, task = std::move(task)] {
    if (stay == m_stay) task();
  });
}
