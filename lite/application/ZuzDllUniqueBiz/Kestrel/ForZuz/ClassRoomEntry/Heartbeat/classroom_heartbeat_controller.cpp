#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/Heartbeat/classroom_heartbeat_controller.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace heartbeat = zuz_classroom_heartbeat;
using namespace std::chrono_literals;
using Opt = IClassRoomHeartbeatCoreController::EUserOpt;

constexpr char kTokenKey[] = "ClassRoomHeartBeartToken";
constexpr char kTtlKey[] = "ClassRoomHeartBeartTokenttl";
constexpr char kTimeKey[] = "ClassRoomHeartBeartTokenTime";

constexpr int kFallbackIntervalSeconds = 60;
constexpr int kShortestIntervalSeconds = 11;
constexpr int kLongestIntervalSeconds = 599;
constexpr auto kOlderHeartbeatPeriod = 30s;
constexpr auto kTokenRetryDelay = 30s;
// The longest refresh period that a 32-bit count of milliseconds holds, as the server's peers expect.
constexpr quint64 kLongestTtlSeconds = 2147483;
// An error code is reported on its 1st, 11th, 21st ... answer.
constexpr int kErrorReportEvery = 10;

enum HeartbeatLevel : int { kOlderHeartbeatOnly = 0, kOlderHeartbeatWithoutToken = 1 };

quint64 ServerNowSeconds() { return Zuz::Core::GetServerTimeInSecond(); }

QString Key(const char* prefix, unsigned termId) { return prefix + QString::number(termId); }

// The bytes of a stored field change only when the server sends other bytes.
bool Store(QByteArray& field, const std::string& value) {
  const QByteArray bytes = QByteArray::fromStdString(value);
  if (field == bytes) return false;
  field = bytes;
  return true;
}

template <class Number>
bool Store(Number& field, Number value) {
  return std::exchange(field, value) != value;
}

// Versions and expiry of one entry; false when the entry is older than what is held.
template <class Info>
bool StoreVersion(Info& info, const heartbeat::BusinessInfo& entry, bool& changed) {
  constexpr qint64 kAlwaysApplies = -1;
  if (entry.has_data_version() && entry.data_version() != kAlwaysApplies && entry.data_version() <= info.dataVersion)
    return false;
  changed |= Store(info.dataVersion, static_cast<qint64>(entry.data_version()));
  changed |= Store(info.expiresMs, static_cast<qint64>(entry.expires_ms()));
  return true;
}

// Nothing when the text is not an unsigned decimal number.
std::optional<quint32> ParseCount(const std::string& text) {
  quint64 value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return static_cast<quint32>(value);
}

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CClassRoomHeartbeatCoreController, IClassRoomHeartbeatCoreController);

std::string IClassRoomHeartbeatCoreController::STokenInfo::getReportStr() const {
  return "token:" + std::to_string(QString::fromStdString(token).size()) + ",tokenttl:" + std::to_string(ttl) +
         ",tokentime:" + std::to_string(tokenTime);
}

bool CClassRoomHeartbeatCoreController::IsTokenValid() const {
  const quint64 now = ServerNowSeconds();
  return !tokenInfo.token.empty() && tokenInfo.tokenTime <= now && now - tokenInfo.tokenTime <= tokenInfo.ttl &&
         tokenTermId == GetTermID();
}

void CClassRoomHeartbeatCoreController::SetLiveAuthToken(const std::string& token, quint64 ttl) {
  tokenInfo = {.token = token, .ttl = ttl, .tokenTime = ServerNowSeconds()};
  tokenTermId = GetTermID();
}

void CClassRoomHeartbeatCoreController::ClearToken() {
  tokenInfo.token.clear();
  tokenInfo.ttl = 0;
  tokenInfo.tokenTime = 0;
}

void CClassRoomHeartbeatCoreController::SendZuzClassRoomHeartBeat(EUserOpt opt, const Callback& callback,
                                                                  bool isUserCall) {
  heartbeatTimer.Stop();
  const bool userEnters = opt == EUserOpt_EnterRoom && isUserCall;
  if (opt == EUserOpt_ExitRoom || userEnters) {
    tokenTimer.Stop();
    if (!IsTokenValid()) {
      ClearToken();
      tokenRequested = 0;
    }
  }

  const int level = Zuz::FunctionSwitch::GetClassRoomHeartbeatLevel();
  if (userEnters && level != kOlderHeartbeatOnly) {
    auto* room = TryFindController<IVideoRoomCoreController>();
    if (!room) return ZUZ_REPORT(FaultCheck, "IVideoRoomCoreController");
    room->GetEnterRoomAuthToken(tokenInfo.token, tokenInfo.ttl, tokenTermId, tokenInfo.tokenTime);
    if (IsTokenValid() && tokenInfo.ttl != 0) {
      SaveToken(tokenInfo);
      StartTokenRefresh();
    }
  } else if (level == kOlderHeartbeatOnly) {
    if (opt != EUserOpt_ExitRoom) SendOlderHeartbeat(callback);
    return;
  }

  if (IsTokenValid() || opt == EUserOpt_ExitRoom) return SendLiveHeartbeat(opt, callback);

  if (tokenRequested == 0) {
    tokenRequested = 1;
    ZuzProto::ClassRoomProto::RequestClassRoomLiveAuthToken(
        this, {}, [self = QPointer(this), opt, callback](int code, const std::string& cmd, const std::string& body) {
          if (self) self->OnEnterClassRoomLiveAuthTokenProtoRsp(opt, callback, code, cmd, body);
        });
    return;
  }

  if (ReadStoredToken()) {
    if (IsTokenValid()) return SendLiveHeartbeat(opt, callback);
    ClearToken();
    RemoveStoredToken();
  }
  if (opt == EUserOpt_EnterRoom) return SendLiveHeartbeat(opt, callback);

  // A periodic heartbeat without a token.
  AddQualitySample("GetLiveAuthToken", 1);
  ZUZ_WARN("获取直播间token失败，重试次数超过最大值({})", tokenRequested);
  if (level == kOlderHeartbeatWithoutToken) return SendOlderHeartbeat(callback);
  if (!tokenTimer.IsRunning()) {
    tokenTimer.Start(kTokenRetryDelay, [this, opt, callback] { Retry_RequestLiveAuthToken(opt, callback); });
  }
}

void CClassRoomHeartbeatCoreController::SendLiveHeartbeat(EUserOpt opt, const Callback& callback) {
  ZuzProto::ClassRoomProto::SendZuzClassRoomHeartBeat(
      this, opt, tokenInfo.token,
      [self = QPointer(this), opt, callback](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnClassRoomHeartBeatProtoRsp(opt, callback, code, cmd, body);
      });
}

void CClassRoomHeartbeatCoreController::SendOlderHeartbeat(const Callback& callback) {
  ZuzProto::ClassRoomProto::SendClassRoomHearBeat(
      this, 0, [self = QPointer(this), callback](int code, const std::string& cmd, const std::string& body) {
        if (self) self->Old_OnClassRoomHeartBeatProtoRsp(callback, code, cmd, body);
      });
}

bool CClassRoomHeartbeatCoreController::ReadStoredToken() {
  const unsigned termId = GetTermID();
  std::string token;
  QVariant ttl;
  QVariant time;
  if (!BaseLib::Base::GetConfig(Key(kTokenKey, termId), token, true) || token.empty()) return false;
  if (!BaseLib::Base::GetConfig(Key(kTtlKey, termId), ttl, true)) return false;
  if (!BaseLib::Base::GetConfig(Key(kTimeKey, termId), time, true)) return false;
  tokenInfo = {.token = token, .ttl = ttl.toULongLong(), .tokenTime = time.toULongLong()};
  tokenTermId = termId;
  return true;
}

void CClassRoomHeartbeatCoreController::RemoveStoredToken() {
  for (const char* prefix : {kTokenKey, kTtlKey, kTimeKey}) BaseLib::Base::RemoveConfig(Key(prefix, GetTermID()), true);
}

void CClassRoomHeartbeatCoreController::SaveToken(const STokenInfo& token) {
  const unsigned termId = GetTermID();
  if (!token.token.empty()) BaseLib::Base::SetConfig(Key(kTokenKey, termId), token.token, true);
  BaseLib::Base::SetConfig(Key(kTtlKey, termId), QVariant::fromValue<quint64>(token.ttl), true);
  BaseLib::Base::SetConfig(Key(kTimeKey, termId), QVariant::fromValue<quint64>(token.tokenTime), true);
}

void CClassRoomHeartbeatCoreController::StartTokenRefresh() {
  if (tokenInfo.token.empty() || tokenInfo.ttl == 0 || tokenTimer.IsRunning()) return;
  const quint64 seconds = std::min(tokenInfo.ttl, kLongestTtlSeconds);
  tokenTimer.Start(std::chrono::seconds(seconds), [this] { RequestLiveAuthToken(); });
}

void CClassRoomHeartbeatCoreController::RequestLiveAuthToken() {
  tokenTimer.Stop();
  ZuzProto::ClassRoomProto::RequestClassRoomLiveAuthToken(
      this, {}, [self = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnClassRoomLiveAuthTokenProtoRsp(code, cmd, body);
      });
}

void CClassRoomHeartbeatCoreController::Retry_RequestLiveAuthToken(EUserOpt opt, const Callback& callback) {
  tokenTimer.Stop();
  ZuzProto::ClassRoomProto::RequestClassRoomLiveAuthToken(
      this, {}, [self = QPointer(this), opt, callback](int code, const std::string& cmd, const std::string& body) {
        if (self) self->OnEnterClassRoomLiveAuthTokenProtoRsp(opt, callback, code, cmd, body);
      });
}

void CClassRoomHeartbeatCoreController::OnEnterClassRoomLiveAuthTokenProtoRsp(EUserOpt opt, const Callback& callback,
                                                                              int code, const std::string& cmd,
                                                                              const std::string& body) {
  OnClassRoomLiveAuthTokenProtoRsp(code, cmd, body);
  SendZuzClassRoomHeartBeat(opt, callback, false);
}

void CClassRoomHeartbeatCoreController::OnClassRoomLiveAuthTokenProtoRsp(int code, const std::string& cmd,
                                                                         const std::string& body) {
  nexo::zuz_auth::GetLiveAuthTokenRsp reply;
  const auto check = Zuz::Debug::CheckReply(QCoreApplication::translate("ClassRoomHeartbeat", "取得直播鉴权Token"),
                                            reply, code, cmd, body);
  if (check && reply.has_live_auth_token()) {
    const nexo::zuz_auth::LiveAuthToken& token = reply.live_auth_token();
    if (token.has_auth_token()) tokenInfo.token = token.auth_token();
    if (token.has_token_ttl()) tokenInfo.ttl = token.token_ttl();
    tokenInfo.tokenTime = ServerNowSeconds();
    tokenTermId = GetTermID();
    SaveToken(tokenInfo);
  }
  StartTokenRefresh();
}

void CClassRoomHeartbeatCoreController::OnClassRoomHeartBeatProtoRsp(EUserOpt opt, const Callback& callback, int code,
                                                                     const std::string& cmd, const std::string& body) {
  heartbeat::LiveHeartbeatRsp reply;
  const auto check =
      Zuz::Debug::CheckReply(QCoreApplication::translate("ClassRoomHeartbeat", "直播间心跳"), reply, code, cmd, body);
  const bool developer = BaseLib::Debug::IsDebugKeyExist_WithCache();

  constexpr int kKickOut = 1;
  if (reply.cli_opt() == kKickOut) {
    Evt_KickOut kickOut;
    const heartbeat::RspHeader& header = reply.header();
    kickOut.msg = header.code() != 0 && !header.msg().empty() ? QString::fromStdString(header.msg())
                                                              : QStringLiteral("直播间出现异常");
    return FireEvent(std::move(kickOut));
  }

  if (code != 0 || !check) {
    heartbeatInterval = kFallbackIntervalSeconds;
    if (developer) Zuz::UIUtil::ShowToast("房间心跳回包错误");
    if (code != 0 && ++errorCodeCounts[code] % kErrorReportEvery == 1) AddQualitySample("2", code);
  }
  if (reply.has_header() && reply.header().code() != 0 && developer) Zuz::UIUtil::ShowToast("房间心跳回包带错误码");

  if (reply.has_next_latency())
    heartbeatInterval = static_cast<int>(std::min<quint32>(reply.next_latency(), INT32_MAX));
  if (heartbeatInterval < kShortestIntervalSeconds || heartbeatInterval > kLongestIntervalSeconds)
    heartbeatInterval = kFallbackIntervalSeconds;

  if (reply.has_room_state()) MergeRoomState(reply.room_state());
  if (opt != EUserOpt_ExitRoom && !heartbeatTimer.IsRunning())
    ArmHeartbeat(std::chrono::seconds(heartbeatInterval), callback);
  if (callback.IsCallable()) callback(code, cmd, body);
}

void CClassRoomHeartbeatCoreController::Old_OnClassRoomHeartBeatProtoRsp(const Callback& callback, int code,
                                                                         const std::string& cmd,
                                                                         const std::string& body) {
  if (!heartbeatTimer.IsRunning()) ArmHeartbeat(kOlderHeartbeatPeriod, callback);
  if (callback.IsCallable()) callback(code, cmd, body);
}

void CClassRoomHeartbeatCoreController::ArmHeartbeat(std::chrono::milliseconds delay, const Callback& callback) {
  heartbeatTimer.Start(delay, [this, callback] { SendZuzClassRoomHeartBeat(EUserOpt_Timer, callback, false); });
}

void CClassRoomHeartbeatCoreController::MergeRoomState(const heartbeat::RoomState& state) {
  bool changed = false;
  for (const heartbeat::BusinessInfo& entry : state.business_infos()) {
    if (entry.business_name() == "classinfo") {
      if (!StoreVersion(classInfo, entry, changed)) continue;
      for (const heartbeat::KeyValuePair& pair : entry.business_vals()) {
        static constexpr std::pair<const char*, QByteArray SClassInfo::*> kFields[] = {
            {"teauin", &SClassInfo::teauin},
            {"status", &SClassInfo::status},
            {"begintime", &SClassInfo::begintime},
            {"endtime", &SClassInfo::endtime}};
        for (const auto& [key, field] : kFields) {
          if (pair.key() == key) changed |= Store(classInfo.*field, pair.value());
        }
      }
    } else if (entry.business_name() == "userlist") {
      if (!StoreVersion(userListInfo, entry, changed)) continue;
      for (const heartbeat::KeyValuePair& pair : entry.business_vals()) {
        if (pair.key() != "ucnt") continue;
        // A count that is not a number leaves the held one.
        if (const auto count = ParseCount(pair.value())) changed |= Store(userListInfo.ucnt, static_cast<int>(*count));
      }
    }
  }

  if (!changed) return ZUZ_INFO(" 心跳回包了，但是数据没有变化");
  Evt_RoomStateUpdate update;
  update.classInfo = classInfo;
  update.userListInfo = userListInfo;
  FireEvent(std::move(update));
}

void CClassRoomHeartbeatCoreController::AddQualitySample(const std::string& subCmd, int code) const {
  namespace Quality = Zuz::Report::Quality;
  Quality::AddNetWorkStatuSample({.module = Quality::QualityModule::LiveBroadcast,
                                  .time = Quality::kReportBatched,
                                  .level = Quality::kLevelWarning,
                                  .state = Quality::kStateFailure,
                                  .cmd = "LiveHeartbeat",
                                  .subCmd = subCmd,
                                  .retCode = code,
                                  .param = tokenInfo.getReportStr()});
}
