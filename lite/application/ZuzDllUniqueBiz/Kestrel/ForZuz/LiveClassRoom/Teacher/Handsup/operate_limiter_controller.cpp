/*
 * Polls a server with streaming statistics and turns the replies into limits on microphones,
 * picture-in-picture, heartbeats and bit rates. Entering the room sends one report at once and
 * starts a timer, whose interval a reply may change. Room state events overwrite a stored record,
 * and each report is built from whatever that record holds at the time. Two limits are kept in
 * fields for the getters, and all but the bit rates go out in a single event. After
 * FoceDisableControl, later replies are dropped and the defaults apply.
 */
#include <QHostAddress>
#include <QTimer>
#include <QtEndian>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"
#include "lite/application/eduproto/proto/live_qos.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace qos = com::quillon::zuz::d12::pb::live_qos;

// Used until a reply names another interval.
constexpr int kFirstIntervalMs = 5000;
constexpr int kDefaultMicCount = 6;
constexpr int kDefaultHeartbeatMs = 30000;
constexpr int kDefaultStreamHeartbeatMs = 5000;
constexpr int kLongestHeartbeatSeconds = 180;
constexpr int kLongestPollSeconds = 3600;
constexpr int kRetries = 2;
constexpr int kAudioKilo = 1024;

// A time-out of 1 to 180 seconds, else the default.
int HeartbeatMs(bool has, int seconds, int fallbackMs) {
  // 60 becomes 60000 ms, while 0, 181 or an absent field gives the fallback. The range is tested
  // before the multiplication, so the result is at most 180000 and cannot overflow.
  return has && seconds >= 1 && seconds <= kLongestHeartbeatSeconds ? seconds * 1000 : fallbackMs;
}

}  // namespace

// Reports the teacher's streaming quality every few seconds and applies the limits that come back. Main thread.
class ClassRoomOperateLimiterForTeacherCoreController : public CCoreClassControllerBase,
                                                        public IClassRoomOperateLimiterForTeacherCoreController {
 public:
  bool GetShouldShowPipInPip() override { return m_allowPip; }
  int GetMaxMicNumber() override { return m_maxMicCount; }
  void FoceDisableControl() override;

  void OnInitController() override {
    Listen<IUIClassRoomController::Evt_EnterRoomComplete>([this] { OnEnterRoomComplete(); });
    Listen<IVideoRoomCoreController::Evt_RoomStateInfo>(
        [this](const IVideoRoomCoreController::Evt_RoomStateInfo& event) {
          // Copied, so the record outlives the event. An event without statistics leaves the
          // previous record in place.
          if (event.statistics) m_statistics = *event.statistics;
        });
  }

 private:
  void OnEnterRoomComplete();
  qos::QosCtlReq GenerateQosLiveRequest() const;
  void OnQueryQosLiveTimer();
  void OnQosLiveRsp(int code, const std::string& cmd, const std::string& body);
  void Announce(int inRoomMs, int onClassMs, int streamMs);

  QTimer* m_timer = nullptr;
  ZuzRoomStatParam m_statistics;
  int m_intervalMs = kFirstIntervalMs;
  bool m_allowPip = true;
  int m_maxMicCount = kDefaultMicCount;
  // Turned off by FoceDisableControl and never turned on again in this class.
  bool m_accepting = true;
};

ZUZ_REGISTER_CORE_CONTROLLER(ClassRoomOperateLimiterForTeacherCoreController,
                             IClassRoomOperateLimiterForTeacherCoreController);

void ClassRoomOperateLimiterForTeacherCoreController::OnEnterRoomComplete() {
  // Other users, and everyone in a D12 class, never start polling, so for them the getters keep
  // returning 6 microphones and picture-in-picture allowed.
  if (!ZUZ_CHECK_AS(AssertCheck, IsForTeacherOrMgr() && !IsForD12Class(), "IsForTeacherOrMgr() && !IsForD12Class()"))
    return;
  // The first report goes out right away; the timer alone would hold it back for 5 seconds.
  OnQueryQosLiveTimer();
  BaseLib::Base::SetTimer(this, m_timer, m_intervalMs, [this] { OnQueryQosLiveTimer(); });
}

void ClassRoomOperateLimiterForTeacherCoreController::OnQueryQosLiveTimer() {
  const qos::QosCtlReq request = GenerateQosLiveRequest();
  // A reply can arrive after the room is left and this object destroyed; the QPointer is then null
  // and the reply is dropped.
  const QPointer self(this);
  Zuz::Net::SendCSRequest(
      this, "QosCtlRequest", &request,
      [self](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnQosLiveRsp(code, cmd, body);
      },
      false, false, kRetries);
}

qos::QosCtlReq ClassRoomOperateLimiterForTeacherCoreController::GenerateQosLiveRequest() const {
  qos::QosCtlReq request;
  const bool ready = TryFindController<IVideoRoomCoreController>() && TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, ready, "IVideoRoomCoreController && IUIClassRoomController")) return request;
  const ZuzRoomStatParam& record = m_statistics;
  request.set_sdk_appid(Zuz::Core::Ver_GetParloAppid());
  request.set_uid(static_cast<int64_t>(Zuz::Core::GetSelfTinyID()));
  request.set_roomid(GetVideoRoomID());
  request.set_tinyid(static_cast<int64_t>(Zuz::Core::GetParloTinyID()));
  request.set_srv_appid(Zuz::Core::GetBizVideoRoomAppid(this));
  request.set_cli_appid(GetZuzContext()->GetContextExtInfoStruct().strBizVideoRoomAppIDName);
  request.set_platform(Zuz::Core::GetCurrentLoginType());
  request.set_version_code(Zuz::Core::Ver_GetProtoVer());
  request.set_version_string(Zuz::Core::Ver_GetBuildVerString().toStdString());
  request.set_log_ntp_time(static_cast<int64_t>(Zuz::Core::GetServerTimeInMillisecond(true)));
  // The record holds the address in network byte order, while QHostAddress expects a number in
  // host order. On a little-endian machine the bytes 1, 2, 3, 4 load as 0x04030201 and are swapped
  // to 0x01020304; without the swap the text would come out reversed.
  request.set_media_server_ip(QHostAddress(qFromBigEndian(record.serverIp)).toString().toStdString());
  request.set_network_delay_ms(static_cast<int32_t>(record.rtt));
  request.set_packet_lost_rate(record.upLoss);
  request.set_cpu_usage_rate(record.appCpu);
  using Setter = void (qos::QosCtlReq::*)(int32_t);
  // Every picture field gets an explicit zero, so a kind of stream that is not running is reported
  // as 0. The loop below overwrites sizes, bit rates and send frame rates of the streams it finds;
  // the collect fields stay at zero.
  for (Setter zero : std::initializer_list<Setter>{
           &qos::QosCtlReq::set_aux_collect_frame_rate, &qos::QosCtlReq::set_main_collect_frame_rate,
           &qos::QosCtlReq::set_aux_collect_h, &qos::QosCtlReq::set_aux_collect_w, &qos::QosCtlReq::set_main_collect_h,
           &qos::QosCtlReq::set_main_collect_w, &qos::QosCtlReq::set_aux_h, &qos::QosCtlReq::set_aux_w,
           &qos::QosCtlReq::set_main_h, &qos::QosCtlReq::set_main_w, &qos::QosCtlReq::set_aux_bit_rate,
           &qos::QosCtlReq::set_main_bit_rate, &qos::QosCtlReq::set_aux_send_frame_rate,
           &qos::QosCtlReq::set_main_send_frame_rate}) {
    (request.*zero)(0);
  }
  unsigned audioBitrate = 0;
  // From the last entry to the first, so that the first one of each kind has the last word.
  for (auto entry = record.local.rbegin(); entry != record.local.rend(); ++entry) {
    // Read before the video filter below, so an entry with sound only still counts. A zero never
    // replaces a rate already found: with 48000, 0 and 32000 in list order, the walk takes 32000,
    // skips 0 and ends with 48000.
    if (entry->audioBitrate != 0) audioBitrate = entry->audioBitrate;
    // An entry without width or video bit rate is not a running picture. Skipping it keeps it from
    // overwriting the values of one that is.
    if (entry->width == 0 || entry->videoBitrate == 0) continue;
    // The room reports whole frames a second.
    const auto frameRate = static_cast<int32_t>(entry->frameRate);
    // Types 2 and 3 fill the aux fields and types up to 1 the main ones. Where 0 and 1 are both
    // present, the one listed first wins, because it is written last.
    if (entry->streamType == 2 || entry->streamType == 3) {
      request.set_aux_h(static_cast<int32_t>(entry->height));
      request.set_aux_w(static_cast<int32_t>(entry->width));
      request.set_aux_bit_rate(static_cast<int32_t>(entry->videoBitrate));
      request.set_aux_send_frame_rate(frameRate);
    } else if (entry->streamType <= 1) {
      request.set_main_h(static_cast<int32_t>(entry->height));
      request.set_main_w(static_cast<int32_t>(entry->width));
      request.set_main_bit_rate(static_cast<int32_t>(entry->videoBitrate));
      request.set_main_send_frame_rate(frameRate);
    } else {
      ZUZ_CHECK_AS(AssertCheck, false, "stream type");
    }
  }
  // Rounds up to whole units of 1024: 48000 gives 49023 / 1024 = 47, and 1 gives 1, so a small
  // rate is not reported as silence. Zero stays 0.
  request.set_audio_bit_rate(static_cast<int32_t>((audioBitrate + kAudioKilo - 1) / kAudioKilo));
  return request;
}

void ClassRoomOperateLimiterForTeacherCoreController::OnQosLiveRsp(int code, const std::string& cmd,
                                                                   const std::string& body) {
  // Also catches a reply that was already on its way when control was disabled, which would
  // otherwise undo the defaults.
  if (!m_accepting) return;
  qos::QosCtlRsp reply;
  Zuz::Debug::CheckReply("课堂心跳频率控制请求", reply, code, cmd, body);
  // A failed request changes nothing: the last limits stay in force until a later reply succeeds.
  if (code != 0) return;
  // A reply that says nothing restores every default.
  reply.Clear();
  reply.ParseFromString(body);
  m_maxMicCount = reply.has_max_mic_cnt() ? reply.max_mic_cnt() : kDefaultMicCount;
  m_allowPip = reply.has_allow_pip_video() ? reply.allow_pip_video() : true;
  const int inRoomMs =
      HeartbeatMs(reply.has_in_room_heartbeat_timeout(), reply.in_room_heartbeat_timeout(), kDefaultHeartbeatMs);
  const int onClassMs =
      HeartbeatMs(reply.has_on_class_heartbeat_timeout(), reply.on_class_heartbeat_timeout(), kDefaultHeartbeatMs);
  const int streamMs = HeartbeatMs(reply.has_media_stream_heartbeat_timeout(), reply.media_stream_heartbeat_timeout(),
                                   kDefaultStreamHeartbeatMs);
  // An interval outside 1 s to an hour would poll without pause or not at all.
  if (reply.has_qos_pooling_timeout() && reply.qos_pooling_timeout() >= 1 &&
      reply.qos_pooling_timeout() <= kLongestPollSeconds && reply.qos_pooling_timeout() * 1000 != m_intervalMs) {
    // The timer is set again only when the interval differs, so equal replies do not keep
    // restarting it. A reply of 10 gives 10000, which differs from the initial 5000; the next 10
    // leaves the timer alone. An absent or rejected value keeps the current interval and does not
    // return to the first one.
    m_intervalMs = reply.qos_pooling_timeout() * 1000;
    BaseLib::Base::SetTimer(this, m_timer, m_intervalMs, [this] { OnQueryQosLiveTimer(); });
  }
  // The coefficients arrive as percentages: 80 becomes 0.8. An absent one becomes 1.0, which
  // leaves the rate unscaled.
  const float auxiliary = reply.has_aux_bitrate_coefficient() ? reply.aux_bitrate_coefficient() / 100.0f : 1.0f;
  const float main = reply.has_main_bitrate_coefficient() ? reply.main_bitrate_coefficient() / 100.0f : 1.0f;
  // Either the room controller or its filter may be absent. The coefficients are then not applied,
  // but the other limits are still announced.
  if (auto* room = TryFindController<IVideoRoomCoreController>(); room && room->GetQosFilterNN())
    room->GetQosFilterNN()->SetBiteRateCoefficient(auxiliary, main);
  // Comes after the fields are set, because Announce takes the microphone count and the
  // picture-in-picture flag from them. It fires for each accepted reply, even when nothing
  // changed.
  Announce(inRoomMs, onClassMs, streamMs);
}

void ClassRoomOperateLimiterForTeacherCoreController::Announce(int inRoomMs, int onClassMs, int streamMs) {
  Evt_LiveQosChanged event;
  event.maxMicCount = m_maxMicCount;
  event.allowPip = m_allowPip;
  // The heartbeat times are not stored in this class, so the event is the only way listeners learn
  // them.
  event.inRoomHeartbeatMs = inRoomMs;
  event.onClassHeartbeatMs = onClassMs;
  event.mediaStreamHeartbeatMs = streamMs;
  FireEvent(event);
}

void ClassRoomOperateLimiterForTeacherCoreController::FoceDisableControl() {
  ZUZ_INFO("强制不接收qos请求");
  // The timer is left as it is, so reports still go out and only their replies are ignored.
  m_accepting = false;
  m_maxMicCount = kDefaultMicCount;
  m_allowPip = true;
  // Tells listeners at once that 6 microphones, picture-in-picture and heartbeats of 30, 30 and 5
  // seconds apply again, as no later reply will do so.
  Announce(kDefaultHeartbeatMs, kDefaultHeartbeatMs, kDefaultStreamHeartbeatMs);
}
