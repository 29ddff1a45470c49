// Entering the room: the authorisation first, then the video room of the wrapper library.

#include <QWidget>

#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/protowraper/room_authorisation.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/controller_mgr.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

namespace Base = BaseLib::Base;
using BaseLib::UIUtil::BaseShowMsgBoxAsync;
using BaseLib::UIUtil::BaseShowToast;

// Takes a class from the wish to enter to the reported result. EnterRoom chooses the rights and
// asks for authorisation; OnFetchSign stores the answer, creates the room object where one is
// needed, and starts the SDK entry or, in quick living mode, reports a result itself.
// OnEnterRoomResult then settles the entry, and OnEnterRoomFailed announces failures of either
// step. The room state in m_AVOperator ties the asynchronous steps together: an answer that no
// longer finds AVRoom_Entering is dropped or undone. The rights asked for wait in m_nReqAuthMap
// until they move to m_nRoomAuthMap.
constexpr unsigned kWavoSdkKind = 2;
// Counts the retries after the first attempt, so 10 allows eleven attempts. Waits for a room that
// is not ready and failed starts draw on the same count.
constexpr int kSdkEntryAttempts = 10;
constexpr int kRetryWhileLeavingMs = 1000;
constexpr int kRetryNotReadyMs = 2000;
constexpr int kRetryEntryMs = 3000;
constexpr int kStateReportPeriodMs = 3000;
constexpr int kEnableWindowDelayMs = 1000;
constexpr unsigned kBoxTimeoutMs = 1800000;
constexpr int kMaxLogicErrors = 10;
// Opus for D12 classes and the old cloud, AAC for the new one.
constexpr int kAudioCodecOpus = 4102;
constexpr int kAudioCodecAac = 4129;
// The real-time SDK takes no login ticket, but the call wants some text.
constexpr char kTicketPlaceholder[] = "wavoo";

}  // namespace

// Puts the room into AVRoom_Entering and sends the request for authorisation; the rest happens
// when OnFetchSign gets the answer. The callback is run by OnEnterRoomResult, while a refused
// authorisation is announced through Evt_ClassVideoRoomEnterResult.
void CVideoRoomCoreController::EnterRoom(EnterRoomFlag flag, std::function<void(int)> callback) {
  bool forceSdk = Base::IntConfigOr("int_forceSdkEnterRoom", 0, false) == 1;
  if (m_bDestroyWin) return ZUZ_FAULT();
  ZUZ_CHECK_AS(FaultCheck, callback != nullptr, "enterRoomCallback != nullptr");
  // Stored before the state is looked at, so a call that is turned away because an entry is
  // already running still replaces the callback, and the newer one receives that entry's result.
  std::swap(m_fnEnterRoomCallback, callback);

  switch (m_AVOperator.GetVideoRoomState()) {
    case CAVSdkOperator::AVRoom_Entering:
      ZUZ_ERROR("[EntrRoom] 直接返回！当前正在进房!");
      return AddEnterRoomOrExitRoomLogicErrorCount();
    case CAVSdkOperator::AVRoom_Entered:
      // An entered state without a room object is what quick living leaves behind. Such a class
      // may enter again, this time perhaps through the SDK; with a room object there is nothing to
      // do.
      if (m_pGetVideoRoom_MaybeNull) return ZUZ_ERROR("[EntrRoom] 直接返回！当前已经是进房状态了");
      ZUZ_INFO("[EntrRoom] 当前已经是zaz进房状态，再次触发将会进入降级逻辑");
      break;
    case CAVSdkOperator::AVRoom_Exiting:
      ZUZ_ERROR("[EntrRoom] 当前正在退出房! 一会重试");
      AddEnterRoomOrExitRoomLogicErrorCount();
      // The callback travels with the delayed retry as a copy, because the retry goes through
      // EnterRoom again and has to supply one.
      return Base::PostDelayInMainThread(this, kRetryWhileLeavingMs,
                                         [this, retry = m_fnEnterRoomCallback] { RetryEnterWhileLeaving(retry); });
    case CAVSdkOperator::AVRoom_Exited:
      break;
  }

  // Set before the request goes out: a second EnterRoom is turned away by it, and OnFetchSign
  // compares against it to notice a leave that came in between.
  m_AVOperator.SetVideoRoomState(CAVSdkOperator::AVRoom_Entering);
  Zuz::DataReport::ClearReportRenderFirstFrame();

  Evt_BeforeEnterParamRequest request;
  // The fields of the request are read after the event, so a listener's changes to the role or the
  // water mark count. For a student no event is fired and the initial values stand.
  request.bTeacherOrMgr = IsForTeacherOrMgr();
  if (IsForTeacherOrMgr()) FireEvent(request);

  // Rights above receive-only from an earlier entry are asked for again unchanged. A user who had
  // receive-only goes through the choice below once more.
  if (m_nRoomAuthMap != kAuthReceiveOnly) {
    m_nReqAuthMap = static_cast<unsigned>(m_nRoomAuthMap);
  } else {
    QString cannotUpView;
    Zuz::CSC::GetCommonPairValue("D12AssistantCannotUpView", cannotUpView);
    if (flag == kEnterToPublish) {
      m_nReqAuthMap = kAuthFull;
    } else if (Zuz::Core::IsAppForD12Teacher() && cannotUpView != "0") {
      m_nReqAuthMap = request.bTeacherOrMgr ? kAuthFull : kAuthReceiveOnly;
    } else {
      const bool publishes = IsForTeacherOrMgr() || IsClassRoomForStudyGroupOrLocalOnlineSchool();
      m_nReqAuthMap = publishes ? kAuthFull : kAuthReceiveOnly;
      ZUZ_INFO("[AV] IsForTeacherOrMgr : {},IsForStudyGroupVideoRoom:{}", IsForTeacherOrMgr(),
               IsClassRoomForStudyGroupOrLocalOnlineSchool());
    }
  }

  // An id of 0 is sent unless the context is for a simple video room.
  const unsigned videoRoomId = GetZuzContext()->IsForSimpleVideoRoom() ? GetVideoRoomID() : 0;
  forceSdk = forceSdk || flag == kEnterToPublish;
  auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
  // The forced downgrade applies to a single context and is used up here; without the reset the
  // next entry of the same context would be forced as well.
  if (quickLive && quickLive->GetForceDowngradeCtxID() == static_cast<int>(GetContextID())) {
    ZUZ_INFO("触发强制降级逻辑， 使用SDK模式进入直播间, ContextID:{}", GetContextID());
    forceSdk = true;
    quickLive->ResetForceFlag();
  }

  auto answer = [this, noWaterMark = request.bNoWaterMark](int code, std::string sign, ZuzEnterRoomSignExtInfo info) {
    OnFetchSign(code, sign, std::move(info), noWaterMark);
  };
  // The request for the signature alone has no parameter for forceSdk, so the choice made above
  // matters for the live details request.
  if (Zuz::Core::GetIsForceUseEnterRoomAuthInterface()) {
    ZuzProto::ClassRoomProto::RequestVideoRoomSignAndRestarAppIfModeNotMatch(this, m_nReqAuthMap, answer, videoRoomId);
  } else {
    ZuzProto::ClassRoomProto::RequestVideoRoomLiveDetails(this, m_nReqAuthMap, forceSdk, answer, videoRoomId);
  }
}

// Steps in when a leave has still not finished after the delay. The state is set to AVRoom_Exited
// by hand, since EnterRoom would otherwise find AVRoom_Exiting and schedule yet another retry. An
// existing room object means entering to publish, which also forces the SDK.
void CVideoRoomCoreController::RetryEnterWhileLeaving(std::function<void(int)> callback) {
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exiting) return;
  ZUZ_ERROR("[EntrRoom] 当前还在退房?不等你了 直接进房");
  m_AVOperator.SetVideoRoomState(CAVSdkOperator::AVRoom_Exited);
  EnterRoom(m_pGetVideoRoom_MaybeNull ? kEnterToPublish : kEnterWithoutVideoRoom, std::move(callback));
}

// Handles the answer to the authorisation. The order matters: the settings are adjusted and
// announced first, then the room object is made, then the sign is stored, and only after that does
// the entry start, because EnterAVSDKVideoRoom reads both from the members.
void CVideoRoomCoreController::OnFetchSign(int code, const std::string& sign, ZuzEnterRoomSignExtInfo info,
                                           bool noWaterMark) {
  ZUZ_INFO("[AV] fetch auth bit : result:{}", code);
  m_strEnterSign = sign;
  if (code != 0) return OnEnterRoomFailed(true, code, sign, code, sign, "fetchauth");
  // A leave that came while the answer was on its way has the last word.
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entering || m_bDestroyWin) {
    return ZUZ_WARN("[EntrRoom] 进房权限返回时已经不在进房状态:{}", int{m_AVOperator.GetVideoRoomState()});
  }

  unsigned disableRecord = 0;
  Zuz::CSC::GetCommonPairValue("DisableEnterRecCtrl", disableRecord);
  // The setting can only turn recording off; with a value other than 1 the choice in the answer
  // stands.
  if (disableRecord == 1) info.sdkInfo.recordLive = false;

  Evt_OnFetchEnterSignInfo fetched;
  // Listeners get a copy that already carries the recording override. Nothing is read back from
  // it.
  fetched.info = info;
  FireEvent(fetched);

  auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, quickLive, "quicklyLivingCtl")) return;
  quickLive->SetStreamType(info.quicklyLivingInfo.streamType);
  quickLive->UpdateLivingStreamsToLocalCache(info.quicklyLivingInfo, IQuicklyLivingCoreController::kUpdateAll);

  // A re-entry keeps the room object it has, so the checks of the SDK kind below are for a class
  // that has none yet.
  if (!m_pGetVideoRoom_MaybeNull) {
    const auto sdkKind = static_cast<unsigned>(info.sdkInfo.sdkType);
    if (sdkKind != kWavoSdkKind && Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS) {
      DowngradeToOldVersionClient();
      // The class has been ended: there is nothing left to enter.
      if (m_bDestroyWin) return;
    }
    // The value -1 means that no kind has been noted yet. If 2 was noted and the answer says 1,
    // the box appears and the entry stops here, leaving the noted kind at 2; the application has
    // to restart before the other kind can be used.
    if (s_lastUserSDKType != -1 && s_lastUserSDKType != info.sdkInfo.sdkType) {
      const int contextId = static_cast<int>(GetContextID());
      BaseShowMsgBoxAsync(nullptr, "进入当前房间需要切换音视频模式，是否继续切换?", "模式切换提示", "切换", "取消",
                          {this,
                           [contextId](bool restart, bool) {
                             // Refusing the switch ends the class, as it cannot be entered with
                             // the kind in use.
                             if (!restart) return Zuz::Core::EndClassRoom(contextId);
                             Zuz::Core::RestartApp(contextId, Zuz::Core::kCloudTypeNone, {});
                             BaseShowToast("请稍候 正在重启APP进行切换");
                           }},
                          kBoxTimeoutMs);
      return;
    }
    s_lastUserSDKType = info.sdkInfo.sdkType;
    // Quick living works without a room object, so the pointer stays null there and the later
    // steps have to allow for it.
    if (!quickLive->IsQuicklyLivingMode()) {
      m_pGetVideoRoom_MaybeNull = InitSDKVideoRoom(sdkKind, info.sdkInfo.sdkAppId);
      NoteRoomKindForLogs();
      ZUZ_CHECK_AS(FaultCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull");
    }
  }

  m_AVOperator.SetVideoRoomPtr(m_pGetVideoRoom_MaybeNull);
  ZUZ_CHECK_AS(FaultCheck, m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Entering,
               "m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Entering");

  if (!noWaterMark) m_waterMark.InitWaterMark(this, m_pGetVideoRoom_MaybeNull);
  // Kept for the retries, which build their own sign from it. ExitRoom also looks at it: a
  // non-empty privilegeMapEncrypt makes it refuse a leave during the entry unless the class is
  // closing.
  m_enterSignExtInfo = info;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull")) {
    m_pGetVideoRoom_MaybeNull->SpeedUpFirstVideoFrame_SetTeacherTinyidAndUin(
        info.teacherTinyId, QByteArray::number(static_cast<qulonglong>(info.teacherUin)).constData());
  }
  m_bPlaybackSeiMode = info.useSpeedOut;
  if (m_bPlaybackSeiMode) ZUZ_INFO("[ntp]回放秒出需求 - 开启纯音频推流模式+sei额外数据");
  // The rights asked for become the rights held. Setting the request back to receive-only marks
  // that none is pending, which CheckUpStreemAuthAndRequestAuthIfNotMatch relies on.
  m_nRoomAuthMap = m_nReqAuthMap;
  m_nReqAuthMap = kAuthReceiveOnly;

  if (!quickLive->IsQuicklyLivingMode()) {
    ZUZ_INFO("使用SDK进行播放，stream_type:{}", static_cast<int>(info.quicklyLivingInfo.streamType));
    EnterAVSDKVideoRoom(kSdkEntryAttempts);
  } else {
    ZUZ_INFO("使用zaz进行播放，stream_type:{}", static_cast<int>(info.quicklyLivingInfo.streamType));
    // No SDK entry takes place here, so the result is reported directly. OnEnterRoomResult turns
    // kAlreadyInState into 0 and treats it as a success.
    OnEnterRoomResult(CAVSdkOperator::kAlreadyInState, {}, 0, {}, 0);
  }
}

// Runs one attempt and posts itself again with one retry less. The conditions are checked afresh
// on each run, because the class may have been closed or the room entered during the wait.
void CVideoRoomCoreController::EnterAVSDKVideoRoom(int retriesLeft) {
  if (!Zuz::Core::IsTinyOrJorumConnected()) return ZUZ_FAULT();
  if (m_bDestroyWin) return ZUZ_INFO("[音视频]: Enter Room When Exiting videoroomid:{}", GetVideoRoomID());
  if (!m_pGetVideoRoom_MaybeNull) return ZUZ_REPORT(RequireCheck, "m_pGetVideoRoom_MaybeNull");
  if (m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Entered) {
    return ZUZ_INFO("[音视频]: Enter Room When Entered videoroomid:{}", GetVideoRoomID());
  }
  // The room says when it cannot take an entry yet; the attempt is then only repeated.
  if (!m_pGetVideoRoom_MaybeNull->CanEnterRoomNow()) {
    if (retriesLeft > 0) {
      Base::PostDelayInMainThread(this, kRetryNotReadyMs,
                                  [this, retriesLeft] { EnterAVSDKVideoRoom(retriesLeft - 1); });
    } else {
      // With 10 retries and two seconds between them, a room that never becomes ready leads here
      // after about twenty seconds.
      OfferRestartAfterEntryFailure();
    }
    return;
  }

  // Set anew for each attempt that gets this far, so the duration in the report leaves out earlier
  // waits and failed starts.
  m_enterRoomStartTick = Util::Time::GetTickCount64();
  InitAudioCoderTypeBeforeEnterRoom();
  unsigned roomId = GetVideoRoomID();
  // Works on a copy, because the sub room step below overwrites the key. Done on the member, a
  // second attempt would take the sub room's key for that of the class room.
  ZuzEnterRoomSignExtInfo sign = m_enterSignExtInfo;

  if (Zuz::Core::IsAppForD12Student() && IsClassRoomTypeStudyGroup()) {
    Evt_IsNeedEnterSubVideoRoom subRoom;
    FireEvent(subRoom);
    // The two rooms change places: the sub room is the one entered, and the class room goes into
    // the sub room fields with its own signature and key. With class room 500 and sub room 71,
    // roomId becomes 71 and sign.subRoomId becomes 500.
    if (subRoom.bNeedEnterSubRoom && subRoom.subRoomId != 0) {
      sign.subRoomId = GetVideoRoomID();
      sign.subRoomUserSig = m_enterSignExtInfo.sdkInfo.sign;
      sign.subRoomPrivateMapKey = m_enterSignExtInfo.sdkInfo.privilegeMapEncrypt;
      roomId = subRoom.subRoomId;
      sign.sdkInfo.privilegeMapEncrypt = subRoom.subPrivateMapKey;
    }
  }

  // Has to follow the exchange above, so that bizInfo carries the key of the room that is really
  // entered.
  sign.bizInfo.bizPrivateMapKey = sign.sdkInfo.privilegeMapEncrypt;
  sign.bizInfo.qPrivateMapKey = QString::fromStdString(sign.sdkInfo.privilegeMapEncrypt);
  sign.bizInfo.userSig = sign.sdkInfo.sign;
  sign.bizInfo.roomAuthMap = m_nRoomAuthMap;
  sign.bizInfo.bNewCloudType = Zuz::Core::IsClassRoomNewCloudType();
  sign.bizInfo.clientVersion = QString(" %1 %2(%3)")
                                   .arg(Zuz::Core::Ver_GetAppShortName(), Zuz::Core::Ver_GetBuildVerString())
                                   .arg(Zuz::Core::Ver_GetProtoVer())
                                   .toStdString();
  sign.noQpAndGop = Base::IntConfigOr("gloabl_int_enableHardwareEncoder", 0, false) != 0;

  // StartEntry passes a raw pointer into this string, so it must be filled before that call.
  m_strSelfUin = GetSelfUin().toStdString();
  // The ids are taken over until the diagnosis has matched both streams; after that the known ones
  // stay. The lock covers both writes, so a reader holding it sees a matching pair.
  if (!m_SelfDiagnostic.m_isMainStreamIDMatched || !m_SelfDiagnostic.m_isSubStreamIDMatched) {
    const std::lock_guard lock(m_streamIdMutex);
    m_streamIdMain = sign.sdkInfo.streamIdMain;
    m_streamIdAux = sign.sdkInfo.streamIdAux;
  }
  ZUZ_INFO("[音视频]: 调用进房videoroomid:{}", roomId);
  // True only means that the entry has started. Its outcome arrives later in OnEnterRoomResult.
  if (StartEntry(roomId, sign)) return;

  ZUZ_WARN("[音视频]: 调用进房StartContextAndEnterRoom 返回失败!:room:{} leftRetry:{}", roomId, retriesLeft);
  if (retriesLeft < 1) return OfferRestartAfterEntryFailure();
  // With a non-empty privilegeMapEncrypt and a class that is not closing, ExitRoom returns false
  // here and the state stays AVRoom_Entering, so the next attempt carries on with the stored sign.
  ExitRoom(false, ExitRoom_CallbakcNull);
  Base::PostDelayInMainThread(this, kRetryEntryMs, [this, retriesLeft] { EnterAVSDKVideoRoom(retriesLeft - 1); });
}

// Shared by the normal and the direct entry. The nickname is a temporary and the sign may be a
// local of the caller, so their pointers hold for the duration of this call. Students enter with
// the audience role, others with an empty one.
bool CVideoRoomCoreController::StartEntry(unsigned roomId, const ZuzEnterRoomSignExtInfo& sign) {
  const bool ok = m_pGetVideoRoom_MaybeNull->StartContextAndEnterRoom(
      this, roomId, IsForD12Class(), m_strSelfUin.c_str(), kTicketPlaceholder,
      Zuz::Core::GetSelfNickName().toUtf8().constData(), IsForStudent() ? "student_audience" : "", &sign);
  ZUZ_LOG("VideoRoomController", "Call StartContextAndEnterRoom");
  return ok;
}

// Enters with a sign supplied by the caller, without asking for authorisation and with full rights
// from the start. There is one attempt and no retry. A room object that already exists is used
// again instead of being replaced.
void CVideoRoomCoreController::DirectEnterAVSDKVideoRoomBySign(unsigned sdkAppId, const char* selfUin, const char* sign,
                                                               unsigned /*unused*/) {
  ZUZ_CHECK_AS(FaultCheck, m_pGetVideoRoom_MaybeNull == nullptr, "m_pGetVideoRoom_MaybeNull == nullptr");
  m_enterRoomStartTick = Util::Time::GetTickCount64();
  m_strSelfUin = selfUin ? selfUin : "";
  m_nReqAuthMap = kAuthFull;
  m_nRoomAuthMap = kAuthFull;
  m_bStateReportChecks = false;
  if (!m_pGetVideoRoom_MaybeNull) m_pGetVideoRoom_MaybeNull = InitSDKVideoRoom(kWavoSdkKind, sdkAppId);
  NoteRoomKindForLogs();
  m_AVOperator.SetVideoRoomPtr(m_pGetVideoRoom_MaybeNull);
  // Without a room object the method ends before the state changes, so no entry appears to be
  // running.
  if (!m_pGetVideoRoom_MaybeNull) return;

  InitAudioCoderTypeBeforeEnterRoom();
  m_AVOperator.SetVideoRoomState(CAVSdkOperator::AVRoom_Entering);
  m_bPlaybackSeiMode = false;
  m_enterSignExtInfo.useSpeedOut = false;
  // Overwrites the listed fields of the stored sign; the others keep what an earlier entry left in
  // them. A null sign becomes an empty string.
  m_enterSignExtInfo.sdkInfo.sdkAppId = sdkAppId;
  m_enterSignExtInfo.sdkInfo.sdkType = kWavoSdkKind;
  m_enterSignExtInfo.sdkInfo.sign = sign ? sign : "";
  m_enterSignExtInfo.bizInfo.userSig = m_enterSignExtInfo.sdkInfo.sign;
  m_enterSignExtInfo.bizInfo.roomAuthMap = kAuthFull;
  m_enterSignExtInfo.noQpAndGop = false;

  ZUZ_INFO("[音视频]: 调用进房videoroomid:{}", GetVideoRoomID());
  if (StartEntry(GetVideoRoomID(), m_enterSignExtInfo)) return;
  ZUZ_WARN("[音视频]: 调用进房StartContextAndEnterRoom 返回失败!:room:{}", GetVideoRoomID());
  OfferRestartAfterEntryFailure();
}

// Has to run before StartEntry, as both ways in do.
void CVideoRoomCoreController::InitAudioCoderTypeBeforeEnterRoom() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull")) return;
  // The class kind outweighs the cloud: a D12 class on the new cloud still gets Opus.
  const bool aac = !IsForD12Class() && Zuz::Core::IsClassRoomNewCloudType();
  m_pGetVideoRoom_MaybeNull->SetForceAudioCodeType(
      static_cast<IZuzVideoRoom::SDKAudioCodeType>(aac ? kAudioCodecAac : kAudioCodecOpus));
}

// Receives the outcome from the SDK, or from OnFetchSign in quick living mode. A failure and a
// class closed in the meantime are sorted out first; after that the first entry and a re-entry
// share the code except for the block guarded by m_bFirstEnterRoom.
void CVideoRoomCoreController::OnEnterRoomResult(int code, const std::string& message, int bizCode,
                                                 const std::string& bizMessage, int roomId) {
  BaseLib::Debug::NotifyLogMaybeMany();
  // Preset by class kind before the lookup. If the setting leaves it alone, a D12 class has 0 and
  // gets the scaling, while other classes have 1 and do not.
  unsigned disableScale = IsForD12Class() ? 0 : 1;
  Zuz::CSC::GetCommonPairValue("DisableScaleCapture", disableScale);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull"))
    m_pGetVideoRoom_MaybeNull->SetEnableScaleCaptureIfImageTooBig(disableScale == 0);
  // These values belong to one stay in the room, so a re-entry starts them afresh.
  m_bAINoiseDes = false;
  m_uSelfAudioChangeCount = 0;
  m_nMainStreamErrCount = 0;
  m_nSubStreamErrCount = 0;
  m_uLastSDKHelloTick = 0;

  if (code == CAVSdkOperator::kAlreadyInState) {
    ZUZ_WARN("进入房间 sdk告诉我们AV_ERR_HAS_IN_THE_STATE，留意后面音视频是否会异常");
    code = 0;
  }
  // Runs ahead of the checks below, so it hears of failures too, and may be given 0 for an entry
  // that is left again at once because the class has closed.
  if (m_fnEnterRoomCallback) m_fnEnterRoomCallback(code);

  if (auto* window = qobject_cast<QWidget*>(GetContextMainWndObj()); window && !window->isEnabled()) {
    Base::PostDelayInMainThread(this, kEnableWindowDelayMs, [this] {
      // Looked up again instead of captured, because the window may be gone when the delay is
      // over.
      auto* widget = qobject_cast<QWidget*>(GetContextMainWndObj());
      if (ZUZ_CHECK_AS(SafePointerCheck, widget, "GetContextMainWndT<QWidget>()")) widget->setEnabled(true);
    });
  }

  if (code != 0) {
    ZUZ_ERROR("进入房间失败: 返回码:{}, 提示:{}, 业务返回码:{}, 业务提示:{}", code, message, bizCode, bizMessage);
    m_AVOperator.SetVideoRoomState(CAVSdkOperator::AVRoom_Exited);
    return OnEnterRoomFailed(false, code, message, bizCode, bizMessage, "sdk");
  }
  // The class may have been closed while the SDK entered: then the room is left at once, so that nothing plays on.
  if (m_bDestroyWin || m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entering) {
    ZUZ_WARN("[EntrRoom] 进房成功时已经退出教室:{}", int{m_AVOperator.GetVideoRoomState()});
    if (m_pGetVideoRoom_MaybeNull) m_pGetVideoRoom_MaybeNull->ClearUpAndExitRoomAndDestoryContext();
    return;
  }

  ZUZ_INFO("进入房间回调成功(termid = {} sdkAVRoomid:{} VideoRoomPtr:{})", GetTermID(), roomId,
           static_cast<const void*>(m_pGetVideoRoom_MaybeNull));
  m_uAVRoomID = static_cast<unsigned>(roomId);
  // Reads the flag before the exchange further down clears it, so a re-entry does not reset the
  // chosen player.
  if (m_bFirstEnterRoom) m_AVOperator.Speak_SetSelectedPlayerToDefault();
  auto* quickLive = TryFindController<IQuicklyLivingCoreController>();
  const bool quickLiving = quickLive && quickLive->IsQuicklyLivingMode();
  m_AVOperator.OnEnterRoom(quickLiving);
  m_pureAudioPushVideo.OnEnterRoom();
  // Brings a student whose current role differs back to the audience with receive-only rights.
  if (IsForStudent() && m_pGetVideoRoom_MaybeNull && GetCurrentRole() != "student_audience")
    ChangeRole("student_audience", kAuthReceiveOnly);

  const EnterResult result{static_cast<int>(GetContextID()), 0, QString::fromStdString(message), bizCode,
                           QString::fromStdString(bizMessage)};
  // Clears the flag while testing it, so the ready notice, the first result event and the quality
  // report go out once, whereas Evt_VideoRoomEnteredOrReEntered follows each successful entry.
  if (std::exchange(m_bFirstEnterRoom, false)) {
    if (auto* controllers = GetZuzContext()->GetControllerMgr();
        ZUZ_CHECK_AS(FaultCheck, controllers, "m_controllerMgr")) {
      controllers->FireZuzControllerNotify<CCoreClassControllerBase>(
          &__CCoreClassControllerBaseImpl__::OnClassRoomVideoRoomReady, GetVideoRoomID());
    }
    Evt_ClassVideoRoomEnterResult first;
    // Assigns just the shared base part of the event; the SDK kind is its own field and is set
    // separately.
    static_cast<EnterResult&>(first) = result;
    // IsWavoSDK gives 0 or 1, so adding 1 yields 1 for the other SDK and 2 for Wavo, the same 2 as
    // kWavoSdkKind.
    first.sdkKind = m_pGetVideoRoom_MaybeNull ? SdkKind(int{m_pGetVideoRoom_MaybeNull->IsWavoSDK()} + 1) : kNoVideoRoom;
    FireEvent(first);
    namespace Quality = Zuz::Report::Quality;
    const char* sdkName = quickLiving ? "quickliving" : IsUseingWavoSDK() ? "wavo" : "pellix";
    Quality::OnQualityEvent(Quality::QualityModule::EnterRoom, Quality::kReportAtOnce, Quality::kLevelNormal,
                            Quality::kStateSuccess, sdkName, 0, message);
  }
  Evt_VideoRoomEnteredOrReEntered entered;
  static_cast<EnterResult&>(entered) = result;
  FireEvent(entered);

  // Without a main window the user would sit in an invisible class, so the class is ended although
  // the room was entered.
  if (qobject_cast<QWidget*>(GetContextMainWndObj())) {
    Zuz::DataReport::CReport("EnterRoom")
        .Val(1, 0)
        .Val(2, GetContextID())
        .Val(3, static_cast<qint64>(Util::Time::GetTickCount64() - m_enterRoomStartTick))
        .Val(7, bizCode)
        .Val(8, IsUseingWavoSDK() ? 0 : 1)
        .Submit(this);
  } else {
    ZUZ_FAULT();
    BaseShowToast(tr("进入房间异常，界面创建失败。请重试(042-108.9)"));
    Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
  }
  Zuz::DataReport::OnEnterRoomSucceed();

  // Quick living has no room object whose state could be reported, so the timer is not started
  // there.
  if (m_pGetVideoRoom_MaybeNull)
    Base::SetTimer(this, m_stateReportTimer, kStateReportPeriodMs, [this] { NotifySDKStateInfo(); });
}

// The last step once the attempts are used up: the user restarts the application or the class
// ends. The ids are copied into the answer handler, which may run long after this method has
// returned.
void CVideoRoomCoreController::OfferRestartAfterEntryFailure() {
  BaseShowToast(tr("进房失败:初始化音视频内核失败，请重新启动App后重试(042-108.7)"));
  const int termId = static_cast<int>(GetTermID());
  const int contextId = static_cast<int>(GetContextID());
  BaseShowMsgBoxAsync(GetContextMainWndObj(), "进房失败:初始化音视频内核失败，请重新启动App后重试。是否重启APP？",
                      "提示", "尝试重试", "取消",
                      {this,
                       [termId, contextId](bool retry, bool) {
                         if (!retry) return Zuz::Core::EndClassRoom(contextId);
                         BaseShowToast("正在操作,请稍候...");
                         Zuz::Core::RestartApp(termId, Zuz::Core::kCloudTypeNone, {});
                       }},
                      kBoxTimeoutMs);
}

// Common end of a failed authorisation and a failed SDK entry. It sets the state to AVRoom_Exited
// so that EnterRoom can be called again, and lets listeners decide before it ends the class
// itself.
void CVideoRoomCoreController::OnEnterRoomFailed(bool authStep, int code, const std::string& errMsg, int bizCode,
                                                 const std::string& bizMsg, const std::string& source) {
  if (!ZUZ_CHECK_AS(RequireCheck, code != 0, "nError != 0")) return;
  m_AVOperator.SetVideoRoomState(CAVSdkOperator::AVRoom_Exited);

  Evt_ClassVideoRoomEnterResult event;
  event.contextId = static_cast<int>(GetContextID());
  event.code = code;
  event.msg = QString::fromStdString(errMsg);
  event.bizCode = bizCode;
  event.bizMsg = QString::fromStdString(bizMsg);
  event.bAuthStep = authStep;
  event.sdkKind = m_pGetVideoRoom_MaybeNull ? SdkKind(int{m_pGetVideoRoom_MaybeNull->IsWavoSDK()} + 1) : kNoVideoRoom;
  // Fatal needs both a code outside 100 to 999 and a message of fewer than three bytes. Code 5
  // with an empty message is fatal; code 404 with an empty message is not, nor is code 5 with the
  // message "timeout".
  event.bFatal = (code < 100 || code > 999) && errMsg.size() < 3;

  namespace Quality = Zuz::Report::Quality;
  Quality::OnQualityEvent(Quality::QualityModule::EnterRoom, Quality::kReportAtOnce, Quality::kLevelFailure,
                          event.bFatal ? Quality::kStateFailure : Quality::kStateSuccess, source, code, errMsg);
  FireEvent(event);
  // A listener that sets bHandled takes over the failure. Otherwise a fatal one ends the class,
  // while a failure that is not fatal is left to the listeners.
  if (!event.bFatal || event.bHandled) return;
  Zuz::Core::EndClassRoom(static_cast<int>(GetContextID()));
  const QString text = QString(authStep ? "获取进房权限失败%1 %2" : "进入直播间失败:%1 %2")
                           .arg(code)
                           .arg(QString::fromStdString(errMsg));
  BaseShowToast(text);
}

// Returns true when the caller may go on at once: either the class is not on the new cloud or the
// rights held are high enough. False means that a request has just been sent, or that an earlier
// one is pending and the user is told to wait.
bool CVideoRoomCoreController::CheckUpStreemAuthAndRequestAuthIfNotMatch(AuthMapType wanted, const QString& reason) {
  if (!Zuz::Core::IsClassRoomNewCloudType() || m_nRoomAuthMap >= wanted) return true;
  if (m_nReqAuthMap != kAuthReceiveOnly) {
    BaseShowToast("请稍候重试" + reason);
    return false;
  }
  // Marks the request as pending, so that another call before the answer is turned away above.
  m_nReqAuthMap = wanted;
  ZuzProto::ClassRoomProto::RequestVideoRoomSignAndRestarAppIfModeNotMatch(
      this, wanted,
      [this, wanted](int code, std::string sign, ZuzEnterRoomSignExtInfo info) {
        m_strEnterSign = sign;
        if (code != 0) {
          m_nReqAuthMap = kAuthReceiveOnly;
          // Going through unsigned keeps a negative code within 32 bits: -1 arrives as 4294967295
          // and not as 18446744073709551615. The pending mark is lifted first, so a new request is
          // possible.
          return OnChangeRoleComplete(static_cast<unsigned long long>(static_cast<unsigned>(code)));
        }
        ZUZ_INFO("[AV] change authMap:{}", unsigned{wanted});
        if (!ZUZ_CHECK_AS(SafePointerCheck, m_pGetVideoRoom_MaybeNull, "m_pGetVideoRoom_MaybeNull")) return;
        // m_pendingRole is read when the answer arrives, so it must still hold the wanted role at
        // that time.
        m_pGetVideoRoom_MaybeNull->ChangeRoleWithAuth(m_pendingRole.c_str(), wanted, info.sdkInfo.privilegeMapEncrypt);
      },
      0);
  return false;
}

void CVideoRoomCoreController::AddEnterRoomOrExitRoomLogicErrorCount() {
  // Compares before counting up: calls one to ten return, and the eleventh restarts the
  // application. EnterRoom and ExitRoom share this count.
  if (m_nEnterExitErrorCount++ < kMaxLogicErrors) return;
  BaseShowToast("进退教室失败，正在重试，请稍候...");
  Zuz::Core::RestartApp(static_cast<int>(GetTermID()), Zuz::Core::kCloudTypeNone, {});
}
