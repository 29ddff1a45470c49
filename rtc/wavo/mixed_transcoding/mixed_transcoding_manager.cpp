/*
 * Keeps one mixing session in step with the room by sending start and stop requests one after
 * another, through the client or the HTTPS handler. A start stores the config and the wish for a
 * mix; each start request is then built afresh from that config, the template and the present
 * stream ids. While a request is out, requesting_ is set and a newer wish only fills pending_.
 * Answers return through ProcessMixedTranscodingResponse to the runner, where they update state_,
 * launch the waiting request, schedule a retry or report the result.
 */
#include "rtc/wavo/mixed_transcoding/mixed_transcoding_manager.h"

#include <algorithm>

#include "platform/base/digest.h"

namespace wavo {
namespace {

using enum MixedTranscodingErrorCode;

constexpr std::chrono::seconds kRetryDelay{2};
// Stops of a running session, after which another one is started regardless.
constexpr int kMaxRetryCount = 5;

// Sums in 64 bits, because x 4294967295 plus width 2 would wrap to 1 in 32 bits and pass. An edge
// may touch the border: x 960 and width 320 fit into 1280.
platform::Status IsMixedTranscodingConfigValid(const MixedTranscodingConfig& config) {
  for (const MixedUserConfig& user : config.users) {
    if (user.is_pure_audio) continue;
    if (uint64_t{user.x} + user.width <= config.width && uint64_t{user.y} + user.height <= config.height) continue;
    const auto number = [](uint32_t value) { return static_cast<int32_t>(value); };
    return platform::Failure{Format("Layout param error, mix user:{}, rect({},{},{},{}), out video resolution({}*{})",
                                    user.user_id, number(user.x), number(user.y), number(user.width),
                                    number(user.height), number(config.width), number(config.height))};
  }
  return {};
}

Error ToError(MixedTranscodingErrorCode code) {
  switch (code) {
    case kSuccess:
      return ERR_NULL;
    case kInvalidParameter:
      return ERR_INVALID_PARAMETER;
    case kServerError:
      return ERR_WAVO_MIX_TRANSCODING_FAILED;
    case kTimeout:
      return ERR_WAVO_MIX_TRANSCODING_TIMEOUT;
    default:
      return ERR_NOT_SUPPORTED;
  }
}

}  // namespace

MixedTranscodingManager::MixedTranscodingManager(Client* client, std::shared_ptr<mistra::OnlineLogger> logger,
                                                 task::RunnerPtr runner)
    : client_(client), logger_(std::move(logger)), runner_(std::move(runner)) {}

// The handler's thread uses the members until it has stopped.
MixedTranscodingManager::~MixedTranscodingManager() { https_.reset(); }

void MixedTranscodingManager::SetUserInfo(uint32_t sdk_app_id, const std::string& room_id, const std::string& user_id,
                                          const std::string& user_sig, const std::string& private_map_key) {
  local_user_ = {sdk_app_id, room_id, user_id, user_sig, private_map_key};
  template_.SetUserInfo(local_user_);
}

void MixedTranscodingManager::SetLocalMediaState(MediaState state) {
  // The template needs the new state first, because OnRoomChanged may build a request from it at
  // once.
  template_.SetLocalMediaState(state);
  if (std::exchange(local_state_, state) != state) OnRoomChanged();
}

void MixedTranscodingManager::SetRemoteUserInfo(const std::vector<UserInfo>& users) {
  // Compared in order, since preset mixes hand out remote places in list order; a swap of two
  // users counts as a change.
  const bool same = std::ranges::equal(remote_users_, users, [](const UserInfo& a, const UserInfo& b) {
    return a.tiny_id == b.tiny_id && a.state == b.state;
  });
  remote_users_ = users;
  template_.SetRemoteUserInfo(users);
  if (!same) OnRoomChanged();
}

void MixedTranscodingManager::SetPublishedCdnStreamId(const std::string& stream_id, StreamType type) {
  if (type != StreamType::kBigStream && type != StreamType::kSubStream) return;
  const bool is_aux = type == StreamType::kSubStream;
  if (https_enabled_) is_aux ? https_->SetAuxVideoCdnStreamId(stream_id) : https_->SetHighVideoCdnStreamId(stream_id);
  if (std::exchange(is_aux ? cdn_stream_ids_.aux_video : cdn_stream_ids_.high_video, stream_id) != stream_id)
    OnRoomChanged();
}

void MixedTranscodingManager::SetHttpsMixedTranscodingEnabled(bool enabled) {
  https_enabled_ = enabled;
  if (!enabled) return;
  // The conversion to the private base has to happen here, as make_unique has no access to it.
  HttpsMixedTranscodingHandler::Client* const self = this;
  if (!https_) https_ = std::make_unique<HttpsMixedTranscodingHandler>(self, logger_);
  // Given again on every enabling, because changes made while HTTPS was off did not go to the
  // handler.
  https_->SetUserInfo(local_user_);
  https_->SetHighVideoCdnStreamId(cdn_stream_ids_.high_video);
  https_->SetAuxVideoCdnStreamId(cdn_stream_ids_.aux_video);
}

void MixedTranscodingManager::OnRoomChanged() {
  // A manual mix lists its users itself, so changes in the room do not alter it.
  if (config_.mixed_mode > MixedMode::kManual) StartMixedTranscodingInternal();
}

void MixedTranscodingManager::StartMixedTranscoding(const MixedTranscodingConfig& config) {
  config_ = config;
  wanted_ = true;
  StartMixedTranscodingInternal();
}

void MixedTranscodingManager::StartMixedTranscodingInternal() {
  if (wanted_ != true) return;
  if (std::exchange(requesting_, true)) {
    // The waiting start keeps no config: it is built from config_ when it runs, so several changes
    // in a row end in one request with the latest state.
    pending_ = Pending::kStart;
    return WAVO_LOG(kWarning, "Pending StartMixedTranscoding");
  }
  const StartRequest request = PrepareStart();
  if (!ChangesSession(request)) return DoStartMixedTranscodingInternalWith(request);
  // The running session has another id, so it is stopped first; the answer to that stop finds
  // pending_ and sends the start.
  pending_ = Pending::kStart;
  DoStopMixedTranscodingInternal();
}

void MixedTranscodingManager::DoStartMixedTranscodingInternalWith(const StartRequest& request) {
  const auto& [config, session] = request;
  if (const auto valid = IsMixedTranscodingConfigValid(config); !valid) {
    WAVO_LOG(kError, "Mixed transcoding config is invalid.{}", valid.error());
    // Goes the way of a real answer, so that requesting_ is cleared and a waiting request still
    // gets its turn.
    return ProcessMixedTranscodingResponse(true, kInvalidParameter, valid.error());
  }
  retry_.Cancel();
  WAVO_LOG(kInfo, "StartMixedTranscoding session_id:{} is_new:{} trimed_config:{}", session.id,
           session.is_new ? "true" : "false", config);
  requested_ = session;
  if (https_enabled_) return https_->StartMixedTranscoding(config, session.id);
  client_->RequestStartMixedTranscoding(config, session.id, session.is_new);
}

void MixedTranscodingManager::StopMixedTranscoding() {
  // An unset wish is not equal to false, so a stop before any start goes on and sends a request,
  // while a second stop in a row returns here.
  if (std::exchange(wanted_, false) == false) return;
  if (requesting_) {
    pending_ = Pending::kStop;
    WAVO_LOG(kWarning, "Pending StopMixedTranscoding");
  } else if (state_ != State::kStopped) {
    requesting_ = true;
    DoStopMixedTranscodingInternal();
  } else {
    constexpr char kAlreadyStopped[] = "No use to StopMixedTranscoding. because it has been done last time";
    WAVO_LOG(kWarning, "{}", kAlreadyStopped);
    client_->OnMixedTranscodingResult(false, ERR_NOT_SUPPORTED, kAlreadyStopped);
  }
}

void MixedTranscodingManager::DoStopMixedTranscodingInternal() {
  WAVO_LOG(kInfo, "StopMixedTranscoding session_id:{}", started_.id);
  retry_.Cancel();
  if (https_enabled_) return https_->StopMixedTranscoding();
  // Without a confirmed start, the stop names the session of the local main stream.
  const Session session = started_.id.empty() ? Session{GetMcuSessionId(StreamType::kBigStream)} : started_;
  client_->RequestStopMixedTranscoding(session.id, session.is_new);
}

// A partial reset keeps wanted_, so TriggerMixedTranscoding can ask for the mix again; as state_
// is kNeverStarted, no stop goes out before that start. A full reset drops the wish too, but not
// config_.
void MixedTranscodingManager::ResetRequesting(bool full) {
  requesting_ = false;
  pending_ = Pending::kNone;
  state_ = State::kNeverStarted;
  if (!full) return;
  wanted_.reset();
  retry_.Cancel();
  cdn_stream_ids_ = {};
  remote_users_.clear();
  template_.SetRemoteUserInfo({});
  requested_ = started_ = {};
  stop_retry_count_ = 0;
}

void MixedTranscodingManager::OnHttpsMixedTranscodingResponse(const HttpsMixedTranscodingHandler::RequestInfo& request,
                                                              MixedTranscodingErrorCode code,
                                                              const std::string& message) {
  ProcessMixedTranscodingResponse(request.is_start, code, message);
}

void MixedTranscodingManager::ProcessMixedTranscodingResponse(bool is_start, MixedTranscodingErrorCode code,
                                                              const std::string& message) {
  // HTTPS answers arrive on the handler's thread; the fields have no lock and are touched on the
  // runner.
  runner_->Post(lifetime_.Guard([=, this] { ProcessMixedTranscodingResponseInternal(is_start, code, message); }));
}

void MixedTranscodingManager::ProcessMixedTranscodingResponseInternal(bool is_start, MixedTranscodingErrorCode code,
                                                                      const std::string& message) {
  if (is_start && code == kSuccess) {
    state_ = State::kStarted;
    started_ = requested_;
  } else if (!is_start && (code == kSuccess || code == kServerError)) {
    // A server error also counts as stopped, otherwise a waiting start would send further stops
    // until its limit.
    state_ = State::kStopped;
  }
  // A waiting request takes over before the retry and the report, so the client hears nothing
  // about the request just finished. requesting_ stays true for the next one.
  if (CheckAndRunPendingRequest()) return;

  if (code == kRetryLater) {
    // requesting_ stays true during the wait, so new calls queue up. A repeated start is prepared
    // again from the room as it is then.
    retry_ = runner_->PostCancellable(kRetryDelay, [this, is_start] {
      is_start ? DoStartMixedTranscodingInternal() : DoStopMixedTranscodingInternal();
    });
    return;
  }
  requesting_ = false;
  client_->OnMixedTranscodingResult(is_start, ToError(code), code == kSuccess ? "OK." : message);
}

// Returns whether it sent a request.
bool MixedTranscodingManager::CheckAndRunPendingRequest() {
  const Pending pending = std::exchange(pending_, Pending::kNone);
  if (pending == Pending::kNone || (pending == Pending::kStop && state_ == State::kStopped)) return false;
  if (pending == Pending::kStop) {
    DoStopMixedTranscodingInternal();
    return true;
  }

  const StartRequest request = PrepareStart();
  if (ChangesSession(request)) {
    // Lets five stops through, for counts 0 to 4. If the session still runs after them, the start
    // goes out anyway and the count begins again.
    if (stop_retry_count_++ < kMaxRetryCount) {
      pending_ = Pending::kStart;
      DoStopMixedTranscodingInternal();
      return true;
    }
    WAVO_LOG(kWarning, "StopMixedTranscoding retry counts reach to kMaxRetryCount");
  }
  stop_retry_count_ = 0;
  DoStartMixedTranscodingInternalWith(request);
  return true;
}

MixedTranscodingManager::StartRequest MixedTranscodingManager::PrepareStart() const {
  const MixedTranscodingConfig trimmed = template_.TrimMixedTranscodingConfig(config_);
  return {trimmed, {GetSessionId(trimmed), IsNewStreamId(trimmed)}};
}

bool MixedTranscodingManager::ChangesSession(const StartRequest& request) const {
  return state_ == State::kStarted && request.session.id != started_.id;
}

bool MixedTranscodingManager::IsNewStreamId(const MixedTranscodingConfig& config) const {
  return !config.stream_id.empty() && config.stream_id != GetCurrentMcuStreamId(StreamType::kBigStream) &&
         config.stream_id != GetCurrentMcuStreamId(StreamType::kSubStream);
}

// A stream id that is not one of the local user's is its own session. With no id given, the sub
// stream's session is used only if the config mixes the local sub stream and not the main one;
// both or neither give the main session.
std::string MixedTranscodingManager::GetSessionId(const MixedTranscodingConfig& config) const {
  if (IsNewStreamId(config)) return config.stream_id;
  const auto mixes_own = [&](StreamType type) {
    return std::ranges::any_of(config.users, [&](const MixedUserConfig& user) {
      return user.user_id == local_user_.user_id && user.stream_type == type;
    });
  };
  const bool is_sub = config.stream_id.empty() ? !mixes_own(StreamType::kBigStream) && mixes_own(StreamType::kSubStream)
                                               : config.stream_id == GetCurrentMcuStreamId(StreamType::kSubStream);
  return GetMcuSessionId(is_sub ? StreamType::kSubStream : StreamType::kBigStream);
}

std::string MixedTranscodingManager::GetCurrentMcuStreamId(StreamType type) const {
  const std::string& on_cdn = type == StreamType::kBigStream ? cdn_stream_ids_.high_video : cdn_stream_ids_.aux_video;
  if (!on_cdn.empty()) return on_cdn;
  return Format("{}_{}", local_user_.sdk_app_id, StreamName(local_user_.room_id, local_user_.user_id, type));
}

// Made from room, user and stream type but not from the CDN id, so a new CDN id alone does not
// change it.
std::string MixedTranscodingManager::GetMcuSessionId(StreamType type) const {
  const std::string name = StreamName(local_user_.room_id, local_user_.user_id, type);
  WAVO_LOG(kInfo, "GetMcuSessionId:{}", name);
  return platform::Md5Hex(name);
}

}  // namespace wavo
