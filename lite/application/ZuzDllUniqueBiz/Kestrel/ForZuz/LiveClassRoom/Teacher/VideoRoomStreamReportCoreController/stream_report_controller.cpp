#include <deque>
#include <list>
#include <memory>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/application/eduproto/proto/zuz_live_stream.pb.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

namespace {

using namespace std::chrono_literals;
using Request = zuz_live_stream::ReportLiveStreamReq;
using Room = IVideoRoomCoreController;

constexpr char kCommand[] = "ReportLiveStream";
constexpr char kOperation[] = "课堂Plimsoll音视频上行上报";
constexpr int kDefaultHeartBeatMs = 5000;
constexpr auto kVideoOffDelay = 3000ms;
constexpr auto kOwnStreamDelay = 500ms;
constexpr auto kResendDelay = 1000ms;
constexpr size_t kResendPerTick = 5;
constexpr int kRecordPriority = 200;
constexpr char kMixTemplate[] = "tarn_h5";

// Replies after which a report is not sent again: done, or refused for good.
bool IsFinal(int code) {
  return code == 0 || code == 10002 || code == 102501 || code == 502501 || (code >= 526300 && code <= 526399);
}

int RetriesFor(int type) {
  switch (type) {
    case zuz_live_stream::heartbeat:
      return 1;
    case zuz_live_stream::request_switch_room:
      return 8;
    case zuz_live_stream::switch_room_accepted:
      return 5;
    default:
      return 4;
  }
}

bool IsVideoOff(int type) {
  return type == zuz_live_stream::camera_video_off || type == zuz_live_stream::screen_video_off ||
         type == zuz_live_stream::media_video_off;
}

}  // namespace

// Tells the live-stream service what happens to the teacher's streams, with the time stamps of every stream in the
// room. Reports other than heart-beats wait until the service takes them and go out again with the heart-beats.
// Main thread.
class CVideoRoomStreamReportCoreController : public IVideoRoomStreamReportCoreController,
                                             public CCoreClassControllerBase {
 public:
  CVideoRoomStreamReportCoreController() { s_bReportForD12 = Zuz::Core::IsAppForD12(); }

  void SetAirFlag(int flag, int seconds) override;
  void SendStreamStatusHeartBeat() override { ReportStatu(zuz_live_stream::heartbeat, Zuz::Core::GetSelfTinyID()); }

  void OnInitController() override;
  void OnUnInitController() override;
  void OnContextWillDestory() override;

 private:
  using Package = std::pair<unsigned, std::shared_ptr<Request>>;

  void ReportStatu(int type, quint64 uid);
  void GenerateReportPkg(Room& video, int type, quint64 uid);
  void FillStream(Request::Stream& stream, quint64 uid, const Room::AVRoomUserState& state, quint64 teacher);
  void DoReportForTarnOrD12();
  void OnReportLiveStreamRsp(unsigned seq, int code, const std::string& cmd, const std::string& body);
  void SetStreamStatusHeartBeatReportTimer();
  void OnHeartBeatTick();
  int GetSvrAppID() const;
  unsigned GetVedioRoomIDForReport() const;

  unsigned m_eventSeq = 0;
  bool m_bRoomEntered = false;
  int m_nHeartBeatIntervalMs = kDefaultHeartBeatMs;
  Zuz::MainRunnerTimer m_heartBeatTimer;  // Started again at every tick.
  int m_nAirFlag = 1;
  std::deque<Package> m_pkgQueue;
  std::list<Package> m_waitRspList;
  static inline bool s_bReportForD12 = false;
};

ZUZ_REGISTER_CORE_CONTROLLER(CVideoRoomStreamReportCoreController, IVideoRoomStreamReportCoreController);

void CVideoRoomStreamReportCoreController::OnInitController() {
  if (!Zuz::Core::IsClassRoomNewCloudType()) return;
  Listen<Room::Evt_StreamTimeStampChange>([this](const Room::Evt_StreamTimeStampChange& e) {
    if (IsForStudent()) return;
    const int type = static_cast<int>(e.state);
    const quint64 uid = e.uin;
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (classroom && uid == classroom->GetTeacherUin()) {
      // The own stream's first frame needs a moment to reach its time stamps.
      return Zuz::PostOnMainRunner(this, kOwnStreamDelay, [this, type, uid] { ReportStatu(type, uid); });
    }
    ReportStatu(type, uid);
  });
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& e) {
    ReportStatu(e.bClassBegin ? zuz_live_stream::class_started : zuz_live_stream::class_ended, e.uCurrentTeacherUin);
  });
  Listen<IUIClassRoomController::Evt_EnterRoomComplete>([this] {
    m_bRoomEntered = true;
    if (IsForStudent()) return;
    Zuz::PostOnMainRunner(this, 0ms, [this] {
      if (!ZUZ_CHECK_AS(FaultCheck, !s_bReportForD12, "!s_bReportForD12")) return;
      ReportStatu(zuz_live_stream::room_entered, Zuz::Core::GetSelfTinyID());
    });
    SetStreamStatusHeartBeatReportTimer();
  });
  Listen<IClassRoomOperateLimiterForTeacherCoreController::Evt_LiveQosChanged>(
      [this](const IClassRoomOperateLimiterForTeacherCoreController::Evt_LiveQosChanged& e) {
        if (e.mediaStreamHeartbeatMs <= 0 || e.mediaStreamHeartbeatMs == m_nHeartBeatIntervalMs) return;
        m_nHeartBeatIntervalMs = e.mediaStreamHeartbeatMs;
        SetStreamStatusHeartBeatReportTimer();
      });
}

void CVideoRoomStreamReportCoreController::OnUnInitController() {
  m_pkgQueue.clear();
  m_waitRspList.clear();
  m_heartBeatTimer.Stop();
}

void CVideoRoomStreamReportCoreController::OnContextWillDestory() {
  if (m_bRoomEntered && Zuz::Core::IsClassRoomNewCloudType())
    ReportStatu(zuz_live_stream::room_exited, Zuz::Core::GetSelfTinyID());
}

void CVideoRoomStreamReportCoreController::SetAirFlag(int flag, int seconds) {
  m_nAirFlag = flag;
  if (seconds != 0) Zuz::PostOnMainRunner(this, std::chrono::seconds(seconds), [this] { SetAirFlag(1, 0); });
}

void CVideoRoomStreamReportCoreController::ReportStatu(int type, quint64 uid) {
  if (!ZUZ_CHECK_AS(FaultCheck, IsForTeacherOrMgr(), "IsForTeacherOrMgr()")) return;
  auto* video = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, video, "pVideo")) return;
  GenerateReportPkg(*video, type, uid);
  if (IsVideoOff(type)) {
    return Zuz::PostOnMainRunner(this, kVideoOffDelay, [this] {
      if (IsForTeacherOrMgr()) DoReportForTarnOrD12();
    });
  }
  DoReportForTarnOrD12();
}

void CVideoRoomStreamReportCoreController::GenerateReportPkg(Room& video, int type, quint64 uid) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, classroom, "pClass")) return;
  if (m_eventSeq == 0) m_eventSeq = static_cast<unsigned>(Zuz::Core::GetServerTimeInMillisecond(false) >> 1);
  const unsigned seq = ++m_eventSeq;
  const std::map<std::string, Room::AVRoomUserState> snapshot = video.GetCurrentRoomStreamTimeStamp();
  const bool switchingOn = type == zuz_live_stream::camera_video_on || type == zuz_live_stream::audio_on ||
                           type == zuz_live_stream::screen_video_on || type == zuz_live_stream::media_video_on;
  ZUZ_CHECK_AS(FaultCheck, !(switchingOn && snapshot.empty()), "!snapshot.empty()");

  auto request = std::make_shared<Request>();
  const quint64 teacher = classroom->GetTeacherUin();
  request->set_srv_appid(GetSvrAppID());
  request->set_cli_appid(Zuz::Core::GetBizVideoRoomAppIDName(this));
  request->set_tiny_id(static_cast<int64_t>(Zuz::Core::GetParloTinyID()));
  request->set_event_seq(seq);
  request->set_event_type(type);
  request->set_event_uid(static_cast<int64_t>(uid));
  request->set_term_id(GetContextID());
  request->set_room_uid(static_cast<int64_t>(teacher));
  request->set_room_id(GetVedioRoomIDForReport());
  ZUZ_CHECK_AS(FaultCheck, !s_bReportForD12, "GetAirFlag");
  request->set_on_air(1);
  request->set_rec_priority(kRecordPriority);
  request->set_ntp_ms(static_cast<int64_t>(Zuz::Core::GetServerTimeInMillisecond(true)));
  request->set_cli_ms(platform::task::WallNowMs());
  for (const auto& [key, state] : snapshot) {
    const quint64 streamUid = QString::fromStdString(key).toULongLong();
    if (streamUid == 0) {
      ZUZ_WARN("GenerateReportPkg skip uid is 0!");
      continue;
    }
    if (state.audioTimeStamp == 0 && state.cameraTimeStamp == 0 && state.subTimeStamp == 0) {
      ZUZ_WARN("GenerateReportPkg skip time stamp is 0!");
      continue;
    }
    FillStream(*request->add_streams(), streamUid, state, teacher);
    const bool own = streamUid == Zuz::Core::GetSelfTinyID() && teacher == streamUid;
    ZUZ_CHECK_AS(FaultCheck, !(own && type == zuz_live_stream::camera_video_on && state.cameraTimeStamp == 0),
                 "main video");
    ZUZ_CHECK_AS(FaultCheck,
                 !(own && (type == zuz_live_stream::screen_video_on || type == zuz_live_stream::media_video_on) &&
                   state.subTimeStamp == 0),
                 "aux video");
  }
  auto* version = request->mutable_cli_ver();
  version->set_ver_code(Zuz::Core::Ver_GetProtoVer());
  version->set_ver_str(Zuz::Core::Ver_GetBuildVerString().toStdString());
  version->set_platform(BaseLib::Base::GetPlatformType());
  if (Zuz::Core::IsAppForZuz()) request->set_mix_stream_template_id(kMixTemplate);
  m_pkgQueue.emplace_back(seq, std::move(request));
}

void CVideoRoomStreamReportCoreController::FillStream(Request::Stream& stream, quint64 uid,
                                                      const Room::AVRoomUserState& state, quint64 teacher) {
  stream.set_stream_uid(static_cast<int64_t>(uid));
  if (state.audioTimeStamp) stream.set_audio_rtp(static_cast<int64_t>(state.audioTimeStamp));
  if (state.cameraTimeStamp) {
    stream.set_main_video_rtp(static_cast<int64_t>(state.cameraTimeStamp));
    stream.set_main_video_ntp(static_cast<int64_t>(state.cameraServerTime));
    stream.set_main_width(state.cameraWidth);
    stream.set_main_height(state.cameraHeight);
  }
  if (state.subTimeStamp) {
    stream.set_aux_video_rtp(static_cast<int64_t>(state.subTimeStamp));
    stream.set_aux_video_ntp(static_cast<int64_t>(state.subServerTime));
    stream.set_aux_width(state.subWidth);
    stream.set_aux_height(state.subHeight);
  }
  if (Zuz::Core::GetSelfTinyID() != teacher) return;
  // How the user came on stage, as the teacher's hands-up list knows it.
  constexpr int kWithVideo = 1;
  constexpr int kWithoutVideo = 2;
  constexpr int kNotOnStage = 3;
  auto* handsUp = TryFindController<IHandsUpV2CoreController>();
  auto* list = TryFindController<IUIHandsUpV2VideoListWinController>();
  bool byRaisedHand = false;
  bool withVideo = false;
  if (handsUp && list && handsUp->GetStudentHandsupOrInviteTypeInfo(uid, byRaisedHand, withVideo)) {
    stream.set_roll_call(!byRaisedHand);
    stream.set_roll_call_type(withVideo ? kWithVideo : kWithoutVideo);
    stream.set_uid_seq(list->TeaGetVideoIndexForListWindow(uid));
    return;
  }
  stream.set_roll_call(false);
  auto* speak = TryFindController<ISpeakModeCoreController>();
  const bool raisedWithVideo = uid != teacher && speak &&
                               speak->GetSpeakMode() == ISpeakModeCoreController::SpeakMode_VideoRaiseHands &&
                               Zuz::Core::IsMvpStudyRoom(static_cast<int>(GetTermID()));
  stream.set_roll_call_type(raisedWithVideo ? kWithVideo : kNotOnStage);
}

void CVideoRoomStreamReportCoreController::DoReportForTarnOrD12() {
  while (!m_pkgQueue.empty()) {
    const Package package = m_pkgQueue.front();
    m_pkgQueue.pop_front();
    const int type = package.second->event_type();
    // Every report but a heart-beat waits for its answer once, also one that leaves with a resend, and a resent
    // one is not listed again.
    if (type != zuz_live_stream::heartbeat) {
      const bool listed = std::any_of(m_waitRspList.begin(), m_waitRspList.end(),
                                      [&](const Package& waiting) { return waiting.first == package.first; });
      if (!listed) m_waitRspList.push_back(package);
    }
    const unsigned seq = package.first;
    Zuz::Net::SendCSRequest(
        this, kCommand, package.second.get(),
        [self = QPointer<CVideoRoomStreamReportCoreController>(this), seq](int code, const std::string& cmd,
                                                                           const std::string& body) {
          if (self) self->OnReportLiveStreamRsp(seq, code, cmd, body);
        },
        false, false, RetriesFor(type));
  }
}

void CVideoRoomStreamReportCoreController::OnReportLiveStreamRsp(unsigned seq, int code, const std::string& cmd,
                                                                 const std::string& body) {
  zuz_live_stream::ReportLiveStreamRsp reply;
  Zuz::Debug::CheckReply(kOperation, reply, code, cmd, body);
  if (IsFinal(code)) {
    const auto waiting = std::find_if(m_waitRspList.begin(), m_waitRspList.end(),
                                      [seq](const Package& package) { return package.first == seq; });
    if (waiting != m_waitRspList.end()) m_waitRspList.erase(waiting);
    if (code != 0) {
      ZUZ_TRACE(ZUZ_LOG_VERBOSE,
                "CVideoRoomStreamReportCoreController::OnReportStatusRspForTarn 用户不在老师列表或参数错误 error:{}, "
                "seq:{}",
                code, seq);
    }
    return;
  }
  ZUZ_TRACE(ZUZ_LOG_VERBOSE, "CVideoRoomStreamReportCoreController::OnReportStatusRspForTarn error:{}, seq:{}", code,
            seq);
}

void CVideoRoomStreamReportCoreController::SetStreamStatusHeartBeatReportTimer() {
  m_heartBeatTimer.Start(std::chrono::milliseconds(m_nHeartBeatIntervalMs), [this] {
    SetStreamStatusHeartBeatReportTimer();
    OnHeartBeatTick();
  });
}

void CVideoRoomStreamReportCoreController::OnHeartBeatTick() {
  static_cast<IVideoRoomStreamReportCoreController*>(this)->SendStreamStatusHeartBeat();
  size_t resent = 0;
  for (const Package& waiting : m_waitRspList) {
    if (resent++ == kResendPerTick) break;
    m_pkgQueue.push_back(waiting);
    Zuz::PostOnMainRunner(this, kResendDelay, [this] {
      if (IsForTeacherOrMgr()) DoReportForTarnOrD12();
    });
  }
}

int CVideoRoomStreamReportCoreController::GetSvrAppID() const {
  const bool test = Zuz::Core::GetTestEvnType() != 0;
  if (s_bReportForD12) return test ? zuz_live_stream::srv_app_d12_test : zuz_live_stream::srv_app_d12;
  return test ? zuz_live_stream::srv_app_tarn_test : zuz_live_stream::srv_app_tarn;
}

unsigned CVideoRoomStreamReportCoreController::GetVedioRoomIDForReport() const {
  if (s_bReportForD12) {
    if (CZuzContext* context = GetZuzContext(); context && context->GetContextExtInfoStruct().nVideoRoomID)
      return context->GetContextExtInfoStruct().nVideoRoomID;
  }
  return GetVideoRoomID();
}
