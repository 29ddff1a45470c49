// The room's statistics every three seconds, with the self-checks of the own streams that restart the room when a
// fault lasts, the encoder's bitrate scale for the size of the class and the watchdog of the SDK's hello lines.

#include <algorithm>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/misc/wifi_quality.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// Both losses at 100 % make 15000: such a report says nothing of the loss.
constexpr unsigned kMaxLossSample = 14999;
// Scales are in percent. This value is also the setting's default, so it means "nothing forced".
constexpr int kUnscaled = 100;
constexpr int kLargeClass = 500;
constexpr int kHugeClass = 1000;
constexpr unsigned kMainStreamType = 0;
constexpr unsigned kSubStreamType = 2;
// Reports in a row with a stream that nothing shares, before the room is restarted.
constexpr unsigned kStrayMainReports = 4;
constexpr unsigned kStraySubReports = 7;
// The ladder of a share without its stream: traces, then tips, then a restart.
constexpr int kTraceAfter = 2;
// At one report every three seconds, 12 reports are about 36 seconds and 50 are about 150 seconds.
constexpr int kTipsAt = 12;
constexpr int kRestartAt = 50;
constexpr int kCodecTipsAfter = 14;
constexpr unsigned kTooManyAudioChanges = 120;
constexpr int kTipsMs = 240000;
constexpr int kClockBoxDelayMs = 4000;
constexpr unsigned kBoxTimeoutMs = 1800000;
constexpr unsigned kResourcePrintPeriod = 8;
constexpr unsigned kStreamIdAssertPeriod = 10;
// Hello lines may be silent this long before the room counts as broken. The next constant keeps
// two such breaks at least five minutes apart.
constexpr quint64 kHelloSilenceMs = 40000;
constexpr quint64 kHelloBreakIntervalMs = 300000;
constexpr unsigned kHelloBreak = 3;

namespace Quality = Zuz::Report::Quality;

void ReportStrayStream(Quality::ReportState state, const char* name) {
  Quality::OnQualityEvent(Quality::QualityModule::LogicReport, Quality::kReportAtOnce, Quality::kLevelFailure, state,
                          name, 0, {}, {});
}

}  // namespace

// One pass reads the SDK's statistics, traces them, runs the self-checks, fires the event, and
// then looks at the clock, the frame stamps and the hello lines. Nothing runs unless the room is
// entered.
void CVideoRoomCoreController::NotifySDKStateInfo() {
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) return;
  if (!m_pGetVideoRoom_MaybeNull) return ZUZ_REPORT(RequireCheck, "m_pGetVideoRoom_MaybeNull");

  ZuzRoomStatParam statistics;
  QString text = m_pGetVideoRoom_MaybeNull->Util_GetRoomStatParam(&statistics);
  // The loaded values are atomics because the handlers of the SDK's log lines write them on the
  // logging thread.
  m_uSystemCpuUsage = statistics.systemCpu;
  text += zuzSprintfSafeFmt("\r\nrecvBuf:{},[降噪 ANSFlag={}] aucode:{} micVol:{}\r\n", m_uRecvBuf.load(),
                            m_ansFlag.load(), m_nAudioCodec.load(), m_uLastMicVolume);

  auto* jorum = FindController<IJorumCoreController>();
  const qint64 tinyId = jorum ? jorum->GetPARLORealTinyid() : 0;

  // The counter wraps to 1, not 0, because the average loss below divides by it.
  m_uStateReportCount = m_uStateReportCount == UINT32_MAX ? 1 : m_uStateReportCount + 1;
  // Down loss weighs half as much as up loss: 200 up and 100 down give 250.
  const unsigned lossSample = unsigned{statistics.upLoss} + statistics.downLoss / 2;
  if (lossSample <= kMaxLossSample) m_uAccLoss += lossSample;

  const CAVSdkOperator& op = m_AVOperator;
  text += zuzSprintfSafeFmt(
      "States: mic:{};accomp:{}; camera:{};pip:{}; screen:{};media:{}; loopback:{}; player:{}\r\n",
      int{op.m_MicState.State()}, int{op.m_AccompanyState.State()}, int{op.m_CameraShareState.State()},
      int{op.IsPIPStarted_NotCompositedMode()}, int{op.m_ScreenShareState.State()}, int{op.m_MediaFileState.State()},
      int{op.Audio_IsLoopbackEnable()}, int{op.m_SpeakerState.State()});

  int members = 0;
  // Without a member list the count is shown as 0 and the encoder keeps the scale it had.
  if (auto* memberList = TryFindController<IMemberListAndRoleRightCoreController>()) {
    members = memberList->GetTotalMemberCount();
    m_pGetVideoRoom_MaybeNull->SetVideoStreamEncodeBitrateScale(BitrateScaleFor(members));
  }

  unsigned wifiQuality = 0;
  const bool wifi = Zuz::Server::GetWifiQuality::GetWifiQuality(wifiQuality);
  text += zuzSprintfSafeFmt("ver:{};memb:{};termid:{};wifi:{};wifiQual:{}; extCap:{} tinyId:{};accLoss:{};avgLoss{}",
                            Zuz::Core::Ver_GetBuildVerString(), members, GetContextID(), int{wifi}, wifiQuality,
                            int{op.ExternalCapture_IsEnable()}, tinyId, m_uAccLoss, m_uAccLoss / m_uStateReportCount);
  ZUZ_TRACE(ZUZ_LOG_SDK, "[STATE]: {}", text);

  if (m_bStateReportChecks) CheckOwnStreams(statistics);

  // The self-checks can ask for a restart of the room, so its state is read again here instead of
  // relying on the test at the top.
  if (m_AVOperator.GetVideoRoomState() != CAVSdkOperator::AVRoom_Exited) {
    Evt_RoomStateInfo event;
    event.text = text;
    event.wifiQuality = static_cast<int>(wifiQuality);
    // This points at a local of this method. A listener that needs the numbers after the method
    // returns must copy them.
    event.statistics = &statistics;
    FireEventQuietly(event);
  }

  // The clock is checked for every kind of app once the checker exists, but only the D12 teacher's
  // app restarts the classroom.
  if (m_pNtpCheckTime && m_pNtpCheckTime->CheckLocalTimerModify() && Zuz::Core::IsAppForD12Teacher()) {
    BaseLib::UIUtil::BaseShowToast("检测到当前本地时间异常，正在重新进入音视频直播间。");
    Zuz::Core::ReStartClassRoom(static_cast<int>(GetContextID()));
    // The task is bound to no object and captures nothing, so the box does not depend on this
    // controller outliving the restart.
    BaseLib::Base::PostDelayInMainThread(nullptr, kClockBoxDelayMs, [] {
      BaseLib::UIUtil::BaseShowMsgBoxAsync(
          nullptr, "检测到当前本地时间改变，为了防止音视频流时间戳异常，已经为您重新进入音视频直播间。", "检测到异常",
          tr("确认"), {}, {}, kBoxTimeoutMs);
    });
  }

  // This must run before the counter below is raised: it uses the old value to recognise the first
  // pass and to skip every other one.
  RedressStoppedStreamStamps();
  // The remainder is 1 on passes 1, 9, 17 and so on, so the first pass prints too.
  if (++m_uTimerReportCount % kResourcePrintPeriod == 1) Zuz::Debug::PrintProcressResUseState("Timer");

  const quint64 now = Util::Time::GetTickCount64();
  // A tick of 0 means that no hello has been seen yet, and then silence proves nothing. The
  // interval test keeps a lasting silence from asking for a reconnect on each three-second pass.
  if (m_uLastSDKHelloTick != 0 && now - m_uLastSDKHelloTick > kHelloSilenceMs &&
      m_AVOperator.GetVideoRoomState() == CAVSdkOperator::AVRoom_Entered &&
      now - m_uLastHelloBreakTick > kHelloBreakIntervalMs) {
    m_uLastHelloBreakTick = now;
    OnRoomConnectBreak(kHelloBreak, "网络异常，正在重连");
  }
}

// The first source with an opinion wins: the forced setting, then the QoS coefficient, then the
// class size. With neither of the first two, 500 members give 1.0, 501 to 1000 give 0.9, and 1001
// give 0.8.
float CVideoRoomCoreController::BitrateScaleFor(int members) const {
  const int forced = BaseLib::Base::IntConfigOr("int_ForceBitrateScale", kUnscaled, true);
  // A setting of 85 gives 0.85. Since 100 reads as "not forced", it cannot hold the scale at 1.0
  // against the sources below.
  if (forced != kUnscaled) return static_cast<float>(forced) / kUnscaled;
  if (const float coefficient = m_qosFilter.GetAvgVideoStreemCoefficient(); coefficient != 1.0f) return coefficient;
  if (members <= kLargeClass) return 1.0f;
  return members <= kHugeClass ? 0.9f : 0.8f;
}

// Compares what the user shares with what the SDK says it sends. A share without its stream climbs
// a ladder of counts; a stream without a share is counted separately. The static counters belong
// to the process, so they carry over from one controller to the next.
void CVideoRoomCoreController::CheckOwnStreams(const ZuzRoomStatParam& statistics) {
  static unsigned s_streamIdMismatchCount = 0;
  static unsigned s_strayMainReports = 0;
  static unsigned s_straySubReports = 0;
  const CAVSdkOperator& op = m_AVOperator;

  // The counter stands last in the condition, so it moves only on a mismatch. The fault is
  // reported on the 1st, 11th, 21st mismatch and so on.
  if (IsUseingWavoSDK() && IsForTeacherOrMgr() &&
      !(m_SelfDiagnostic.m_isMainStreamIDMatched && m_SelfDiagnostic.m_isSubStreamIDMatched) &&
      s_streamIdMismatchCount++ % kStreamIdAssertPeriod == 0) {
    ZUZ_REPORT(FaultCheck, "m_SelfDiagnostic.m_isMainStreamIDMatched && m_SelfDiagnostic.m_isSubStreamIDMatched");
  }

  // A listed stream with no frame rate or no bitrate counts as absent, since no picture is going
  // out.
  const auto present = [&statistics](unsigned type) {
    return std::any_of(statistics.local.begin(), statistics.local.end(), [type](const ZuzRoomStatParam::Stream& s) {
      return s.streamType == type && s.frameRate != 0 && s.videoBitrate != 0;
    });
  };
  const bool mainPresent = present(kMainStreamType);
  const bool subPresent = present(kSubStreamType);

  bool sharing = false;
  if (op.IsCameraShareing() || op.IsPIPStarted_NotCompositedMode()) {
    // One good report clears the whole count, so only an unbroken run of bad ones climbs the
    // ladder.
    m_nMainStreamErrCount = mainPresent ? 0 : m_nMainStreamErrCount + 1;
    sharing = true;
  } else if (!op.ExternalCapture_IsEnable()) {
    // Reached only with no camera, no picture-in-picture and no external capture, so a main stream
    // found here belongs to nothing.
    if (!mainPresent) {
      s_strayMainReports = 0;
    } else if (s_strayMainReports++ > kStrayMainReports) {
      // The old count is compared, so values 0 to 4 pass, and the sixth stray report in a row,
      // which finds 5, restarts the room.
      TryRestartVideoRoomSilently({});
      s_strayMainReports = 0;
      ReportStrayStream(Quality::kStateSuccess, "mainStreemDidNotColsed");
    }
  }

  if (op.IsWindowShareOrScreenShareing() || op.IsMediaFileShareing()) {
    sharing = true;
    const int platform = BaseLib::Base::GetPlatformType();
    // On iOS and Mac a missing sub stream is never held against the share.
    if (subPresent || platform == ZUZ_PLATFORM_IOS || platform == ZUZ_PLATFORM_MAC) {
      m_nSubStreamErrCount = 0;
    } else if (!(op.IsMediaFileShareing() && (op.IsMediaFileAudioOnly() || op.MediaFile_IsPaused()))) {
      // Audio-only or paused media has no picture to send. Its reports leave the count as it
      // stands, neither raising nor clearing it.
      ++m_nSubStreamErrCount;
    }
  } else if (!subPresent) {
    s_straySubReports = 0;
  } else if (s_straySubReports++ > kStraySubReports) {
    // By the same counting, this is the ninth stray report in a row, which finds 8.
    TryRestartVideoRoomSilently({});
    s_straySubReports = 0;
    ReportStrayStream(Quality::kStateFailure, "subStreemDidNotColsed");
  }

  if (m_nMainStreamErrCount > kTraceAfter) ZUZ_ERROR("检测到主流流异常 c:{}", m_nMainStreamErrCount);
  if (m_nSubStreamErrCount > kTraceAfter) ZUZ_ERROR("检测到辅路异常 c:{}", m_nSubStreamErrCount);

  // Testing for equality makes a rising count show the tips once as it passes 12, not on each
  // later report. A report that shows stream tips skips the codec check below.
  if (m_nSubStreamErrCount == kTipsAt) {
    BaseLib::UIUtil::BaseShowYellowTips(
        this, nullptr, tr("检测到视频画面异常，请检测学生画面是否正常(sub)，若异常请重新开启分享。"), kTipsMs);
  } else if (m_nMainStreamErrCount == kTipsAt) {
    BaseLib::UIUtil::BaseShowYellowTips(
        this, nullptr, tr("检测到视频画面异常，请检测学生画面是否正常(main)，若异常请重新开启分享。"), kTipsMs);
  } else {
    const int forced = m_pGetVideoRoom_MaybeNull->GetForceAudioCodeType();
    // Either value at 0 means there is nothing to compare: no codec has been noted yet, or none is
    // forced.
    if (m_nAudioCodec != 0 && forced != 0 && forced != m_nAudioCodec) {
      // The count rises only while something is shared. The old value must exceed 14, so the 16th
      // mismatch shows the tips and the count starts again.
      if (sharing && m_nAudioCodecErrCount++ > kCodecTipsAfter) {
        m_nAudioCodecErrCount = 0;
        BaseLib::UIUtil::BaseShowYellowTips(
            this, nullptr,
            zuzSprintfSafeFmt("检测到音频编码模块异常，如果学生反馈声音异常请重新进入直播间(code:{})",
                              m_nAudioCodec.load()),
            kTipsMs);
      }
    } else {
      // Tips are closed only if a codec mismatch had been counted; otherwise each good report
      // would also close the tips about the streams.
      if (m_nAudioCodecErrCount > 0) BaseLib::UIUtil::BaseCloseYellowTips(this);
      m_nAudioCodecErrCount = 0;
    }
  }

  // Equality again: a rising count asks for one restart as it reaches 50 and not on every report
  // after it.
  if (m_nSubStreamErrCount == kRestartAt || m_nMainStreamErrCount == kRestartAt) {
    BaseLib::UIUtil::BaseCloseYellowTips(this);
    TryRestartVideoRoomSilently({});
  }
  if (m_uSelfAudioChangeCount > kTooManyAudioChanges) {
    BaseLib::UIUtil::BaseCloseYellowTips(this);
    TryRestartVideoRoomSilently({});
    BaseLib::UIUtil::BaseShowToast(
        "检测到音频流状态异常，请检查麦克风是否正常。建议重新插拔麦克风设备。正在尝试重新初始化。");
  }
}

// A stamp that has not moved between two compares belongs to a stream that stopped: its next frame is a first frame.
void CVideoRoomCoreController::RedressStoppedStreamStamps() {
  // The lock covers the comparison, the writes into the live table and the new snapshot, so no
  // stamp changes between them.
  const std::lock_guard lock(m_avRoomUserStateMutex);
  if (!m_mapAVRoomUserStateSnapshot.empty() && m_uTimerReportCount != 0) {
    // Odd passes leave before the copy at the end, so a snapshot ages two passes, about six
    // seconds, before it is compared. While the snapshot is still empty, each pass goes straight
    // to the copy.
    if (m_uTimerReportCount % 2 == 1) return;
    using Line = BaseLib::Debug::FormatString<quint64>;
    // The live stamp comes by reference, so clearing it changes the table itself. A stamp already
    // at 0 is skipped, which keeps a stopped stream from being logged again and again.
    const auto redress = [](uint64_t& live, uint64_t snapshot, Line line, const std::string& user) {
      if (live == 0 || live != snapshot) return;
      live = 0;
      BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, "NotifySDKStateInfo", BaseLib::Debug::LOG_LEVEL_INFO,
                                     "VideoRoomController",
                                     zuzSprintfSafeFmt(line, QString::fromStdString(user).toULongLong()));
    };
    for (const auto& [user, snapshot] : m_mapAVRoomUserStateSnapshot) {
      const auto live = m_mapAVRoomUserState.find(user);
      // A user who has left the live table since the snapshot has nothing to clear.
      if (live == m_mapAVRoomUserState.end()) continue;
      redress(live->second.audioTimeStamp, snapshot.audioTimeStamp, "[音视频状态变化]:redress audio frame time {}",
              user);
      redress(live->second.cameraTimeStamp, snapshot.cameraTimeStamp,
              "[音视频状态变化]:redress main vedio frame time {}", user);
      redress(live->second.subTimeStamp, snapshot.subTimeStamp, "[音视频状态变化]:redress sub vedio frame time {}",
              user);
    }
  }
  // Copied after the clearing, so the zeros go into the snapshot as well, and a stream that
  // resumes differs from it at the next compare.
  m_mapAVRoomUserStateSnapshot = m_mapAVRoomUserState;
}
