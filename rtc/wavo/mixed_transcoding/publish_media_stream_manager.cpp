/*
 * Queues the start, update and stop requests of each publishing session and hands them to the
 * delegate one at a time. A start waits under a temporary key made from its session id; once a
 * response names the task, the session lives under the task id. Each response goes through
 * ProcessPublishMediaStreamResponse, which records the new state, reports to the delegate and
 * sends the next waiting task. SetUserInfo has to come before the first start, because session ids
 * and the storage key are made from the user's data.
 */
#include "rtc/wavo/mixed_transcoding/publish_media_stream_manager.h"

#include "platform/base/digest.h"
#include "platform/base/json.h"
#include "platform/net/url.h"
#include "rtc/wavo/mixed_transcoding/mixing_common.h"

namespace wavo {
namespace {

using enum PublishMediaStreamType;

constexpr char kInvalidParam[] = "Invalid Param";

// The suffix keeps the key of an unnamed start apart from the bare session id.
std::string GenerateTempTaskIdFromSessionId(const std::string& session_id) { return session_id + "_tmp"; }

// A number other than 0 wins over the string, so 0 stands for "no numeric room".
std::string GetRoomId(const WavoUser& user) {
  return user.int_room_id != 0 ? std::to_string(user.int_room_id) : user.str_room_id;
}

bool IsComplete(const WavoUser& user) { return !GetRoomId(user).empty() && !user.user_id.empty(); }

// Both kinds of mix need a mixing configuration besides their destination. The modes left to the
// default case publish without one and need only a URL.
bool IsInvalidParam(const PublishTarget& target, const StreamMixingConfig* mixing) {
  switch (target.mode) {
    case PublishMode::kNone:
      return true;
    case PublishMode::kMixStreamToCdn:
      return target.urls.empty() || !mixing;
    case PublishMode::kMixStreamToRoom:
      return !IsComplete(target.identity) || !mixing;
    default:
      return target.urls.empty();
  }
}

// Takes what is left open from the defaults, but only for the media that will be published.
StreamEncoderParam GetStreamEncoderParam(PublishMode mode, const StreamEncoderParam* given,
                                         const StreamMixingConfig* mixing, const StreamEncoderParam& defaults) {
  StreamEncoderParam encoder = given ? *given : defaults;
  const bool own_stream = mode == PublishMode::kBigStreamToCdn || mode == PublishMode::kSubStreamToCdn;
  // One zero side is enough to replace all five video values as a set, including a frame rate or
  // bit rate that was given. A mix without video users keeps its zero size.
  if (encoder.width * encoder.height == 0 && (own_stream || (mixing && !mixing->video_users.empty()))) {
    encoder.width = defaults.width;
    encoder.height = defaults.height;
    encoder.fps = defaults.fps;
    encoder.gop = defaults.gop;
    encoder.video_kbps = defaults.video_kbps;
  }
  // Unlike the video values, these are filled one by one, so a given sample rate survives when
  // only the channel is open.
  if (own_stream || (mixing && !mixing->audio_users.empty())) {
    if (encoder.sample_rate == 0) encoder.sample_rate = defaults.sample_rate;
    if (encoder.channel == 0) encoder.channel = defaults.channel;
    if (encoder.audio_kbps == 0) encoder.audio_kbps = defaults.audio_kbps;
  }
  // Comes after the size has been settled, since it depends on it: 640x360 gives 480 * 1.7 = 816,
  // and a size of 0x0 leaves the rate at 0.
  if (encoder.video_kbps == 0) encoder.video_kbps = DefaultVideoBitrate(encoder.width, encoder.height);
  return encoder;
}

PublishMediaStreamParams MakeParams(const PublishTarget& target, const StreamEncoderParam* encoder,
                                    std::shared_ptr<StreamMixingConfig> mixing, const StreamEncoderParam& defaults) {
  return {.target = target,
          .encoder = GetStreamEncoderParam(target.mode, encoder, mixing.get(), defaults),
          .mixing = mixing};
}

// Marks a request that the manager makes by itself. The response handler does not report such a
// stop, and does not answer a conflict of such a start with another restart.
PublishMediaStreamParams AsInternalRequest(PublishMediaStreamParams params) {
  params.internal_request = true;
  return params;
}

// Scheme, port and query do not make it another destination.
std::string DestinationOf(const std::string& text) {
  // Text that does not parse, or has no host, is compared as a whole.
  const auto url = net::Url::Parse(text);
  return url && !url->host.empty() ? url->host + url->path : text;
}

}  // namespace

void PublishMediaStreamManager::SetUserInfo(uint32_t sdk_app_id, const std::string& room_id,
                                            const std::string& user_id) {
  // The same user again changes nothing, which also spares another read of the storage.
  if (sdk_app_id == sdk_app_id_ && room_id == room_id_ && user_id == user_id_) return;
  sdk_app_id_ = sdk_app_id;
  room_id_ = room_id;
  user_id_ = user_id;
  RecoverTaskIdFromStorage();
}

void PublishMediaStreamManager::StartPublishMediaStream(const PublishTarget& target,
                                                        std::shared_ptr<StreamEncoderParam> encoder,
                                                        std::shared_ptr<StreamMixingConfig> mixing,
                                                        const StreamEncoderParam& defaults) {
  if (IsInvalidParam(target, mixing.get())) {
    return delegate_->NotifyPublishMediaStreamResult(kStart, {}, ERR_INVALID_PARAMETER, kInvalidParam);
  }
  const std::string session_id = GetSessionId(target);
  // An unknown session gives an empty task id, which finds no entry here. A session whose task has
  // been stopped is found but not published, so it may start again.
  const auto known = sessions_.find(GetTaskIdBySessionId(session_id));
  if (known != sessions_.end() && known->second.published) return RefuseSecondStart(session_id);

  const std::string key = GenerateTempTaskIdFromSessionId(session_id);
  sessions_[key].session_id = session_id;
  sessions_[key].tasks.push_back({kStart, MakeParams(target, encoder.get(), std::move(mixing), defaults)});
  TriggerTaskExecute(key);
}

void PublishMediaStreamManager::UpdatePublishMediaStream(const std::string& task_id, const PublishTarget& target,
                                                         std::shared_ptr<StreamEncoderParam> encoder,
                                                         std::shared_ptr<StreamMixingConfig> mixing,
                                                         const StreamEncoderParam& defaults) {
  if (task_id.empty() || IsInvalidParam(target, mixing.get())) {
    return delegate_->NotifyPublishMediaStreamResult(kUpdate, task_id, ERR_INVALID_PARAMETER, kInvalidParam);
  }
  QueueUpdateOrStop(task_id, {kUpdate, MakeParams(target, encoder.get(), std::move(mixing), defaults)});
}

void PublishMediaStreamManager::StopPublishMediaStream(const std::string& task_id) {
  if (!task_id.empty()) return QueueUpdateOrStop(task_id, {kStop});
  for (const auto& [key, session] : sessions_) {
    if (session.published) QueueUpdateOrStop(key, {kStop});
  }
}

// It supersedes a waiting update, and nothing follows a waiting stop.
void PublishMediaStreamManager::QueueUpdateOrStop(const std::string& task_id, Task task) {
  // An unknown id gets a new entry, so the request still goes to the server, with an empty session
  // id. For a waiting [update A], update B makes it [B], a stop makes it [stop], and an update
  // after that is dropped.
  std::deque<Task>& tasks = sessions_[task_id].tasks;
  if (!tasks.empty() && tasks.back().type == kUpdate) tasks.pop_back();
  if (tasks.empty() || tasks.back().type != kStop) tasks.push_back(std::move(task));
  TriggerTaskExecute(task_id);
}

// Sets going what was queued while the user was not in the room, as TriggerTaskExecute leaves the
// queues alone until then.
void PublishMediaStreamManager::TriggerPublishMediaStream() {
  for (const auto& [key, session] : sessions_) TriggerTaskExecute(key);
}

void PublishMediaStreamManager::TriggerTaskExecute(const std::string& key) {
  if (!delegate_->IsJoinedRoom()) return;
  Session& session = sessions_[key];
  // Sending sets running, so a pass sends one task at most; the loop goes round again only after a
  // refused start.
  while (!session.running && !session.tasks.empty()) {
    // Taken off the queue before it is sent, so that QueueUpdateOrStop can replace only what has
    // not gone out.
    const Task task = std::move(session.tasks.front());
    session.tasks.pop_front();
    // Met when the stop of a conflict restart has failed: the task is still published, so the
    // start queued behind that stop is refused instead of sent.
    if (task.type == kStart && session.published) {
      RefuseSecondStart(session.session_id);
      continue;
    }
    session.running = true;
    // A start goes out without a task id even if its key is one, because the server names the task
    // in its response.
    const uint64_t sequence = delegate_->SendPublishMediaStreamSignal(task.type == kStart ? "" : key,
                                                                      session.session_id, task.type, task.params);
    WAVO_LOG(kInfo, "Send signal<{}>{}{}", PublishMediaStreamTypeToString(task.type),
             task.type == kStop ? "" : Format(" sequence_num:{}", sequence),
             task.type == kStart ? "" : " task_id:" + key);
  }
}

void PublishMediaStreamManager::RefuseSecondStart(const std::string& session_id) {
  delegate_->NotifyPublishMediaStreamResult(kStart, GetTaskIdBySessionId(session_id), ERR_NOT_SUPPORTED,
                                            "use \"updatePublishMediaStream\" to update config");
}

void PublishMediaStreamManager::ProcessPublishMediaStreamResponse(const std::string& task_id,
                                                                  const std::string& session_id,
                                                                  PublishMediaStreamType type,
                                                                  const PublishMediaStreamParams& params, Error error,
                                                                  const std::string& message) {
  // Cleared in two cases: a conflict that is about to be retried, and a stop that the manager
  // asked for itself.
  bool reported = true;
  if (type == kStart && !task_id.empty() && !session_id.empty()) {
    OnStartedAs(task_id, session_id);
    // An error that names a task means that the server runs that one for this session already.
    if (error != ERR_NULL && !params.internal_request) {
      std::deque<Task>& tasks = sessions_[task_id].tasks;
      // Goes to the front, so the restart runs ahead of whatever else waits for this task. The
      // start is marked internal, so if it meets a conflict too, that error is reported and the
      // cycle ends.
      tasks.insert(tasks.begin(), {{kStop, AsInternalRequest({})}, {kStart, AsInternalRequest(params)}});
      WAVO_LOG(kInfo, "task conflict, attempt to stop and start again!");
      reported = false;
    }
  } else if (type == kStop) {
    reported = !params.internal_request;
    if (error == ERR_NULL && !task_id.empty()) {
      RemoveTaskIdInStorage(task_id);
      // Must happen before the next task is triggered below, or the start of a conflict restart
      // would be refused as a second one. A failed stop leaves the task published and its id in
      // storage.
      sessions_[task_id].published = false;
    }
  }
  if (reported) {
    WAVO_LOG(kInfo, "OnResponse<{}> task id:{},code:{},msg:{}", PublishMediaStreamTypeToString(type), task_id,
             static_cast<uint32_t>(error), message);
    delegate_->NotifyPublishMediaStreamResult(type, task_id, error, message);
  }

  // A start that failed without naming a task is still filed under its temporary key. Clearing
  // running there lets the next waiting start go out.
  const std::string key = task_id.empty() && type == kStart ? GenerateTempTaskIdFromSessionId(session_id) : task_id;
  if (const auto session = sessions_.find(key); session != sessions_.end()) {
    session->second.running = false;
    TriggerTaskExecute(key);
  }
}

void PublishMediaStreamManager::OnStartedAs(const std::string& task_id, const std::string& session_id) {
  AddTaskIdToStorage(task_id);
  session_task_ids_[session_id] = task_id;
  sessions_.erase(GenerateTempTaskIdFromSessionId(session_id));
  // The entry may exist already if the id was restored from storage, and it gets its session id
  // only here.
  sessions_[task_id].session_id = session_id;
  sessions_[task_id].published = true;
}

void PublishMediaStreamManager::Reset() {
  // The map is emptied before the first signal, so waiting tasks are dropped with it and the
  // delegate is called while no session is left. The stops are internal, so their responses are
  // not reported.
  for (const auto& [key, session] : std::exchange(sessions_, {})) {
    if (!session.published || !delegate_->IsJoinedRoom()) continue;
    WAVO_LOG(kInfo, "Send signal<StopPublishMediaStream> task_id:{}", key);
    delegate_->SendPublishMediaStreamSignal(key, session.session_id, kStop, AsInternalRequest({}));
  }
  SaveTaskIdListToStorage({});
}

// Encoder and mixing settings are not part of the hash. A start that differs only in layout
// therefore has the same session id and is refused while the task is published.
std::string PublishMediaStreamManager::GetSessionId(const PublishTarget& target) const {
  std::string text = Format("{}_{}_{}_{}", sdk_app_id_, room_id_, user_id_, target.mode);
  if (target.urls.empty() && IsComplete(target.identity)) {
    text += Format("_{}_{}", GetRoomId(target.identity), target.identity.user_id);
  }
  // The set sorts and removes duplicates, so the URLs B, A, A give the same id as A, B.
  std::set<std::string> destinations;
  for (const PublishCdnUrl& cdn : target.urls) destinations.insert(DestinationOf(cdn.url));
  for (const std::string& destination : destinations) text += "_" + destination;
  return platform::Md5Hex(text);
}

std::string PublishMediaStreamManager::GetTaskIdBySessionId(const std::string& session_id) const {
  const auto found = session_task_ids_.find(session_id);
  return found == session_task_ids_.end() ? "" : found->second;
}

std::string PublishMediaStreamManager::GetTaskIdListStorageKey() const {
  return Format("PublishMediaStreamTaskIds_{}_{}_{}", sdk_app_id_, room_id_, user_id_);
}

std::set<std::string> PublishMediaStreamManager::GetStorageTaskIdList() const {
  const std::string text = delegate_->GetStringFromStorage(GetTaskIdListStorageKey()).value_or("");
  // Missing or unreadable text ends as a null value and so as an empty set, and entries that are
  // not strings are skipped.
  const Json::Value stored = platform::ParseJson(text).value_or({});
  std::set<std::string> task_ids;
  if (!stored.isArray()) return task_ids;
  for (const Json::Value& id : stored) {
    if (id.isString() && id != "") task_ids.insert(id.asString());
  }
  return task_ids;
}

void PublishMediaStreamManager::SaveTaskIdListToStorage(const std::set<std::string>& task_ids) {
  // An empty list would be written as null, because a Json::Value becomes an array only with its
  // first append. The key is removed instead.
  if (task_ids.empty()) return delegate_->ClearStringInStorage(GetTaskIdListStorageKey());
  Json::Value list;
  for (const std::string& id : task_ids) list.append(id);
  delegate_->PutStringToStorage(GetTaskIdListStorageKey(), platform::WriteJson(list));
}

void PublishMediaStreamManager::AddTaskIdToStorage(const std::string& task_id) {
  // Writes only if the id is new, so a repeated response costs no storage access beyond the read.
  if (auto task_ids = GetStorageTaskIdList(); task_ids.insert(task_id).second) SaveTaskIdListToStorage(task_ids);
}

void PublishMediaStreamManager::RemoveTaskIdInStorage(const std::string& task_id) {
  if (auto task_ids = GetStorageTaskIdList(); task_ids.erase(task_id) > 0) SaveTaskIdListToStorage(task_ids);
}

void PublishMediaStreamManager::RecoverTaskIdFromStorage() {
  for (const std::string& task_id : GetStorageTaskIdList()) {
    // Being published is enough for a stop of all tasks or Reset to reach it. Its session id is
    // unknown, so a start for the same session is not refused here; it goes to the server, and an
    // error that names the task then leads to the stop and restart.
    sessions_[task_id].published = true;
    WAVO_LOG(kInfo, "RecoverTaskIdFromStorage: {}", task_id);
  }
}

}  // namespace wavo
