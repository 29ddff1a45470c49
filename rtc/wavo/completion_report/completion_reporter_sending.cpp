/*
 * Completes the report of a stay, wraps it in a request and gives it to the reliable channel.
 * CreateNewReport fills in what is known at the start, and PrepareReport adds the rest, filters
 * the first-frame paths and finishes the video statistics. Re-entries travel in messages of their
 * own, but borrow the user and basic information from stay_.report, so SendReenterRoomReport has
 * to run before SendReport clears it. Both kinds of message go through
 * BuildSsoRequestPacketBuffer.
 */
#include <algorithm>

#include "platform/base/byte_io.h"
#include "platform/base/random.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/data_report/reliable_report_channel_https.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log_upload/log_uploader.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/pb/message.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/wavo/completion_report/completion_reporter.h"
#include "rtc/wavo/completion_report/sso_packet.h"

namespace wavo {
namespace {

// The comparison includes this value, so 60000 ms is too short and 60001 ms is enough.
constexpr uint32_t kShortestStayWithFunctionsMs = 60'001;
// A stream that is subscribed this soon counts as waited for since the entry.
constexpr uint64_t kEarlySubscriptionMs = 1500;
constexpr size_t kReentriesPerMessage = 5;

// As the public interface numbers its scenes.
uint32_t SceneOf(const WavoInitParams& params) {
  // kRtc gives 0 with video and 2 without; another mode gives 1 and 3.
  return (params.mode == WavoMode::kRtc ? 0 : 1) + (params.media_type == CallMode::kAudioAndVideo ? 0 : 2);
}

bool IsVideo(StreamType type) {
  return type == StreamType::kBigStream || type == StreamType::kSmallStream || type == StreamType::kSubStream;
}

// Big and small video share one mute flag, while the substream has its own. A type that is not
// listed counts as unpublished.
bool IsPublishedUnmuted(MediaState state, StreamType type) {
  switch (type) {
    case StreamType::kAudio:
      return state.Has(MediaState::kAudio) && !state.Has(MediaState::kAudioMuted);
    case StreamType::kBigStream:
      return state.Has(MediaState::kBigVideo) && !state.Has(MediaState::kVideoMuted);
    case StreamType::kSmallStream:
      return state.Has(MediaState::kSmallVideo) && !state.Has(MediaState::kVideoMuted);
    case StreamType::kCustomData:
      return state.Has(MediaState::kCustomData) && !state.Has(MediaState::kCustomDataMuted);
    case StreamType::kSubStream:
      return state.Has(MediaState::kAuxVideo) && !state.Has(MediaState::kAuxVideoMuted);
    default:
      return false;
  }
}

bool IsComplete(const PathRecvVideo& path) {
  return path.first_packet && path.assembled && path.decoded && path.rendered;
}
// Meant for complete paths only: an empty time compares below any set one, so a path without its
// first packet could pass. Equal times are in order.
bool IsInOrder(const PathRecvVideo& path) {
  return path.first_packet <= path.assembled && path.assembled <= path.decoded && path.decoded <= path.rendered;
}

CompletionUserInfo LocalUserOf(const CompletionReporter::RoomFacts& room) {
  return {room.params.user_id, room.tiny_id, room.params.role};
}

// Adds up the entries of the uploader; without entries the rate is 0 of 0.
PathSuccessRate TakeLogUploadRate() {
  PathSuccessRate rate;
  for (const auto& stats : mistra::LogUploader::GetInstance()->GetUploadStats()) {
    rate.expected += stats.expected_upload_counts;
    rate.succeeded += stats.success_upload_counts;
  }
  return rate;
}

}  // namespace

mistra::ReliableReportChannel& GetCompletionReportChannel() {
  // Made at the first call and never deleted, so it remains usable while other static objects are
  // destroyed at exit. The environment configuration is read only at that first call.
  static auto& channel = *new mistra::ReliableReportChannelHttps(
      "completion_report", mistra::EnvironmentConfig::GetInstance()->GetCompletionReportEnvInfo().end_report,
      /*keep_alive=*/false, /*compress=*/false, nullptr);
  return channel;
}

void CompletionReporter::CreateNewReport() {
  // These facts are fixed when the entry starts, while the user, room and addresses are read at
  // sending. HandleExitRoomStart relies on basic being filled here.
  const RoomFacts room = room_->GetRoomFacts();
  stay_.report.sdk_app_id = room.params.sdk_app_id;
  CompletionBasicInfo& basic = stay_.report.basic.emplace();
  basic.sdk_version = mistra::GetSDKVersion();
  basic.device_name = room.platform.device_name;
  basic.system_version = room.platform.system_version;
  basic.package_name = mistra::SystemInfo::GetAppPackageName();
  basic[CompletionBasicInfo::kPlatform] = room.platform.platform_type;
  basic[CompletionBasicInfo::kFramework] = room.platform.framework;
  basic[CompletionBasicInfo::kComponent] = room.platform.component;
  basic[CompletionBasicInfo::kScene] = SceneOf(room.params);
}

void CompletionReporter::SendReport() {
  if (PrepareReport()) channel_->SendPacket(BuildSsoRequestPacketBuffer(pb::Encode(stay_.report)), true);
  // Cleared even if the report was discarded, so nothing leaks into the next stay.
  stay_ = {};
}

bool CompletionReporter::PrepareReport() {
  CompletionReport& report = stay_.report;
  // A failed entry has an end too and is reported. One that was cut off by a new entry has none
  // and is discarded.
  if (!EnterBeginTime() || !report.enter->whole.end) {
    MISTRA_LOG(kWarning, "enter room not complete! discard completion report");
    return false;
  }
  const RoomFacts room = room_->GetRoomFacts();
  // Already there if SendReenterRoomReport has just run.
  if (!report.user) report.user = LocalUserOf(room);
  // The room is named only once an access server is known. If there is a string room number, 0 is
  // passed for the numeric one.
  if (room.access_server)
    report.room_id = ToStringRoomId(room.params.str_room_id.empty() ? room.params.room_id : 0, room.params.str_room_id);
  if (room.access_server && room.access_server->address.is_v4()) {
    report.access_ip = AddressToNumber(room.access_server->address);
    report.access_port = room.access_server->port;
  }
  if (!room.client_address.empty()) report.client_ip = AddressToNumber(room.client_address);
  report.send_time = GetNtpTime();
  report.random = platform::RandomInRange(0, INT32_MAX);

  UpdatePathRecvAudio();
  UpdatePathRecvVideo(room.params.recv_mode);
  FinishRemoteVideoStatistics();
  report.errors.assign(stay_.errors.begin(), stay_.errors.end());
  report.log_uploads.push_back(TakeLogUploadRate());
  // An empty time compares below any number, so a failed entry, which has no exit, carries no
  // functions.
  if ((*report.basic)[CompletionBasicInfo::kTimeInRoom] >= kShortestStayWithFunctionsMs) {
    report.functions = stay_.functions.GetFunctionUsingInfos();
  }
  return true;
}

// Only audio that was there at the entry says how long the user had to wait.
void CompletionReporter::UpdatePathRecvAudio() {
  std::erase_if(stay_.report.audio_paths, [&](const PathRecvAudio& path) {
    // A first packet time of 0 passes the last test, so the mark of a spoiled measurement reaches
    // the service.
    return !WasPublishedAtEntry(*path.user.tiny_id, StreamType::kAudio) || !path.played ||
           path.played < path.first_packet;
  });
  for (PathRecvAudio& path : stay_.report.audio_paths) path.since_entry = EnterBeginTime();
}

void CompletionReporter::UpdatePathRecvVideo(StreamRecvMode mode) {
  // The list is emptied first and the loop works on copies, so paths that are kept can be pushed
  // back to it.
  for (PathRecvVideo path : std::exchange(stay_.report.video_paths, {})) {
    const StreamQuality& stream = stay_.streams[{*path.user.tiny_id, path.stream_type}];
    if (path.stream_type == StreamType::kNone || !stream.subscribed || stream.waited_in_background) continue;
    // Missing stages are no reason to drop a path; it is marked as never rendered below.
    if (IsComplete(path) && !IsInOrder(path)) continue;

    // With an entry at 1000, a subscription at 2500 still counts from the entry, and one at 2501
    // from itself.
    if (mode == StreamRecvMode::kAuto && WasPublishedAtEntry(*path.user.tiny_id, path.stream_type) &&
        *stream.subscribed <= *EnterBeginTime() + kEarlySubscriptionMs) {
      path.since_entry = EnterBeginTime();
    } else {
      // A repeated subscription may be later than the first packet: 3000 and 2800 give 2800. An
      // incomplete path skips the minimum, because an empty first_packet would compare lowest and
      // be chosen.
      path.since_subscription = IsComplete(path) ? std::min(stream.subscribed, path.first_packet) : stream.subscribed;
    }
    // Replaces even a real render time if an earlier stage is missing.
    if (!IsComplete(path)) path.rendered = PathRecvVideo::kNeverRendered;
    stay_.report.video_paths.push_back(path);
  }
}

void CompletionReporter::FinishRemoteVideoStatistics() {
  using Record = CompletionRemoteStatistics;
  const auto stream_of = [&](const Record& record) -> const StreamQuality& {
    return stay_.streams[{*record.user.tiny_id, record.stream_type()}];
  };
  // Also removes streams whose subscription was reset by a role change. Records that are not video
  // stay as they are.
  std::erase_if(stay_.report.remote,
                [&](const Record& record) { return IsVideo(record.stream_type()) && !stream_of(record).subscribed; });
  for (Record& record : stay_.report.remote) {
    if (!IsVideo(record.stream_type())) continue;
    const StreamQuality& stream = stream_of(record);
    record[Record::kReferenceStrategy] = stream.reference_strategy;
    // The flag belongs to the stay, so one decoder failure marks the record of each video stream
    // that is left.
    record[Record::kDecoderWorked] = !stay_.decoder_failed;
    record[Record::kVideoBlockTime] = stream.block_time;
    record[Record::kCappedVideoBlockTime] = stream.capped_block_time;
    record[Record::kVideoBlockCount] = stream.block_count;
    if (!stream.waited_in_background) record[Record::kBlack] = stream.IsRenderBlackStrict();
    // Reads kBlack and must follow it. An empty kBlack is not equal to 1, so then only a missing
    // first frame sets this figure.
    record[Record::kBlackOrNeverRendered] = record[Record::kBlack] == 1u || !stream.rendered;
  }
}

bool CompletionReporter::WasPublishedAtEntry(uint64_t tiny_id, StreamType type) const {
  // A user who is not in the first list counts as not published.
  const auto user = std::ranges::find(stay_.users_at_entry, tiny_id, &UserInfo::tiny_id);
  return user != stay_.users_at_entry.end() && IsPublishedUnmuted(user->state, type);
}

void CompletionReporter::SendReenterRoomReport() {
  const RoomFacts room = room_->GetRoomFacts();
  // Takes the current re-entry even if it has not ended, and stops following it. If ten are
  // already waiting, it is dropped.
  if (auto last = std::exchange(reentry_, std::nullopt); last && finished_reentries_.size() < kMostReentries) {
    if (room.access_server && room.access_server->address.is_v4()) {
      last->access_ip = AddressToNumber(room.access_server->address);
      last->access_port = room.access_server->port;
    }
    finished_reentries_.push_back(*last);
  }
  // Has to be set before a packet is built, since BuildSsoRequestPacketBuffer dereferences it.
  if (!stay_.report.user) stay_.report.user = LocalUserOf(room);

  PathReenterRoomReport message{room.params.sdk_app_id, stay_.report.user, stay_.report.basic, GetNtpTime(),
                                static_cast<uint32_t>(platform::RandomInRange(0, INT32_MAX))};
  // Seven re-entries go out as five and two, with the same send time and random number. They are
  // copied before the erase, which makes end invalid.
  while (!finished_reentries_.empty()) {
    const auto end = finished_reentries_.begin() + std::min(kReentriesPerMessage, finished_reentries_.size());
    message.reentries.assign(finished_reentries_.begin(), end);
    finished_reentries_.erase(finished_reentries_.begin(), end);
    channel_->SendPacket(BuildSsoRequestPacketBuffer(pb::Encode(message)), true);
  }
}

// The caller must have set report.user. The encoded report is carried as plain bytes, so this
// works alike for both kinds.
CopyOnWriteBuffer CompletionReporter::BuildSsoRequestPacketBuffer(CopyOnWriteBuffer encoded_report) const {
  const CompletionReport& report = stay_.report;
  const CompletionReportRequest request{.sdk_app_id = report.sdk_app_id.value_or(0),
                                        .tiny_id = report.user->tiny_id.value_or(0),
                                        .send_time = static_cast<uint32_t>(report.send_time.value_or(0)),
                                        .random = report.random.value_or(0),
                                        .content = {.report = std::move(encoded_report)}};
  SsoRequestPacket packet;
  packet.header.request_sequence = request.random;
  packet.header.app_id = request.sdk_app_id;
  // The number fills the first four bytes of the block, and the rest keeps its initial content.
  std::ranges::copy(platform::ByteWriter().U32(request.sdk_app_id).Take(), packet.header.account_block.begin());
  packet.header.service_command = "VIZerezurEvozirOvo.C2S";
  packet.body = pb::Encode(request);
  return PackSsoRequestPacket(packet);
}

}  // namespace wavo
