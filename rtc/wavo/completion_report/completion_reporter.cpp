/*
 * Turns the key path points of a session into the record of a stay in a room. AddKeyPathPoint
 * shows each point to four passes, which pick out their own events and mostly write to stay_. The
 * entry pass comes first, because a starting entry sends and replaces the old stay before the
 * others look at the point. A failed entry, a finished exit or a new entry leads to SendReport,
 * which clears stay_. Background state and re-entries are kept outside it, so that they can
 * outlast a report.
 */
#include "rtc/wavo/completion_report/completion_reporter.h"

#include <algorithm>

namespace wavo {
namespace {

using enum KeyPathEvent;

constexpr size_t kMostErrors = 10;
constexpr int32_t kEncoderFailure = 1103;
constexpr int32_t kDecoderFailure = 2106;

void RecordOnce(ReportTime& field, const KeyPathPoint& point) {
  // Tests for presence and not for the value, so a recorded 0 is kept too.
  if (!field) field = point.time;
}

// Overwrites an earlier end and result, so the last call wins. EndOnce keeps the first.
void End(PathStep& step, const KeyPathPoint& point) {
  step.end = point.time;
  step.result = static_cast<int32_t>(point.value);
}

void EndOnce(PathStep& step, const KeyPathPoint& point) {
  if (!step.end) End(step, point);
}

// A request may be repeated, so it counts from its first try to its last answer.
void FollowRequest(PathStep& request, const KeyPathPoint& point, KeyPathEvent started, KeyPathEvent finished) {
  // Tries at 100 and 300 with answers at 250 and 400 give 100 to 400 and the result of the second
  // answer. An answer before any try is ignored.
  if (point.event == started) RecordOnce(request.begin, point);
  if (point.event == finished && request.begin) End(request, point);
}

// Returns whether the point ends the entry. A failed one takes the result of the request that caused it.
bool FollowRequests(PathEntry& entry, const KeyPathPoint& point) {
  if (!entry.whole.IsUnderWay()) return false;
  FollowRequest(entry.access_request, point, kAccessRequestStarted, kAccessRequestFinished);
  FollowRequest(entry.enter_request, point, kEnterRequestStarted, kEnterRequestFinished);
  if (point.event != kEnterRoomFinished) return false;

  End(entry.whole, point);
  // The access request comes last, so its failure wins: with 7 from the enter request and 5 from
  // the access request, the entry gets 5. If neither failed, the value of the point stays.
  for (const ReportResult& cause : {entry.enter_request.result, entry.access_request.result}) {
    if (point.value != 0 && cause.value_or(0) != 0) entry.whole.result = cause;
  }
  return true;
}

}  // namespace

void CompletionReporter::AddKeyPathPoint(const KeyPathPoint& point) {
  FollowEntry(point);
  FollowExit(point);
  FollowReception(point);
  FollowCircumstances(point);
}

void CompletionReporter::UpdateRoomStats(const RoomStats& sample) {
  // The flags are passed as they stand now, so a point must be added before the sample that it
  // should affect.
  stay_.statistics.UpdateRoomStats(sample, {in_background_, stay_.capturing_audio, stay_.encoder_failed}, stay_.report,
                                   stay_.streams);
}

void CompletionReporter::FollowEntry(const KeyPathPoint& point) {
  if (point.event == kEnterRoomStarted) return HandleJoinRoomStart(point.time);
  if (point.event == kReenterStarted) return HandleReenterRoomStart(point);
  // Entry and re-entry share the request events. Once the first entry has ended it is no longer
  // under way, so they count for the re-entry alone.
  if (reentry_) FollowRequests(*reentry_, point);
  if (!EnterBeginTime()) return;

  PathEnterRoom& enter = *stay_.report.enter;
  // Devices may start before or after the entry has ended, so these steps do not ask whether it is
  // under way, as the token request does.
  if (point.event == kAudioInitStarted) RecordOnce(enter.audio_init.begin, point);
  if (point.event == kAudioInitFinished) EndOnce(enter.audio_init, point);
  if (point.event == kCameraInitStarted) RecordOnce(enter.camera_init.begin, point);
  if (point.event == kCameraInitFinished) EndOnce(enter.camera_init, point);
  if (point.event == kFirstVideoFrameSent) RecordOnce(enter.first_video_sent, point);
  if (point.event == kUserListReceived) RecordOnce(enter.user_list_received, point);
  if (enter.whole.IsUnderWay()) FollowRequest(enter.token_request, point, kTokenRequestStarted, kTokenRequestFinished);
  // This has to stay the last step, because SendReport clears stay_ and enter refers into it. A
  // successful entry sends nothing yet; its report waits for the exit.
  if (FollowRequests(enter, point) && point.value != 0) SendReport();
}

void CompletionReporter::HandleJoinRoomStart(uint64_t time) {
  // The order matters. The re-entries borrow the user and basic information of the old stay,
  // SendReport then clears it, and CreateNewReport fills the empty one. Anything gathered since
  // the last report without a finished entry is dropped here.
  SendReenterRoomReport();
  SendReport();
  CreateNewReport();
  stay_.report.enter.emplace().whole.begin = time;
}

void CompletionReporter::HandleReenterRoomStart(const KeyPathPoint& point) {
  // A re-entry overtaken by the next one is kept even if it never ended. Once ten are stored, an
  // overtaken one is dropped, but the newest is still followed.
  if (reentry_ && finished_reentries_.size() < kMostReentries) finished_reentries_.push_back(*reentry_);
  reentry_.emplace().whole.begin = point.time;
  reentry_->reason = static_cast<int32_t>(point.value);
}

void CompletionReporter::FollowExit(const KeyPathPoint& point) {
  auto& exit = stay_.report.exit;
  switch (point.event) {
    case kExitRoomStarted:
      return HandleExitRoomStart(point.time);
    case kExitRequestStarted:
      // Ensure runs first, so exit holds a value on the right. A request counts only after the
      // exit has begun.
      if (Ensure(exit).whole.begin) RecordOnce(exit->request.begin, point);
      return;
    case kExitRequestFinished:
      return HandleReqExitRoomEnd(point);
    case kAudioReleaseStarted:
      // Releases are recorded even if no exit has begun, and a repeated one keeps its first times.
      return RecordOnce(Ensure(exit).audio_release.begin, point);
    case kAudioReleaseFinished:
      return EndOnce(Ensure(exit).audio_release, point);
    case kCameraReleaseStarted:
      return RecordOnce(Ensure(exit).camera_release.begin, point);
    case kCameraReleaseFinished:
      return EndOnce(Ensure(exit).camera_release, point);
    default:
      return;
  }
}

// A repeated exit measures its own request.
void CompletionReporter::HandleExitRoomStart(uint64_t time) {
  const ReportTime entered = EnterBeginTime();
  // An entry also guarantees report.basic, which is filled in before the begin time is set.
  // Entering at 5000 and leaving at 65001 gives 60001 ms in the room; a repeated exit overwrites
  // this.
  if (!entered) return;
  PathExitRoom& exit = Ensure(stay_.report.exit);
  exit.whole.begin = time;
  exit.request = {};
  (*stay_.report.basic)[CompletionBasicInfo::kTimeInRoom] = time - *entered;
}

void CompletionReporter::HandleReqExitRoomEnd(const KeyPathPoint& point) {
  PathExitRoom& exit = Ensure(stay_.report.exit);
  if (!exit.whole.begin) return;
  // Without a recorded start the request gets no end, but its result is still kept.
  if (exit.request.begin) exit.request.end = point.time;
  exit.request.result = static_cast<int32_t>(point.value);
  exit.whole.end = point.time;
  exit.whole.result = point.value != 0;
  // Re-entries go first, since they need the user and basic information that SendReport clears.
  // After that call exit refers to nothing.
  SendReenterRoomReport();
  SendReport();
}

void CompletionReporter::FollowReception(const KeyPathPoint& point) {
  // Once the first frame has been rendered, the earlier stages are frozen, so packets of a later
  // start cannot alter a finished path.
  const auto before_render = [&](ReportTime PathRecvVideo::*stage) {
    if (PathRecvVideo& path = InitPathVideo(point); !path.rendered) RecordOnce(path.*stage, point);
  };
  switch (point.event) {
    case kVideoSubscribed:
      // Subscribing again moves the start of the wait until a frame has been rendered. After a
      // role change subscribed is empty, so a new subscription is accepted even then.
      if (StreamQuality& stream = StreamOf(point); !stream.subscribed || !stream.rendered) {
        stream.subscribed = point.time;
        stream.waited_in_background |= in_background_;
      }
      return;
    case kFirstVideoPacketReceived:
      return before_render(&PathRecvVideo::first_packet);
    case kFirstVideoFrameAssembled:
      return before_render(&PathRecvVideo::assembled);
    case kFirstVideoFrameDecoded:
      return before_render(&PathRecvVideo::decoded);
    case kFirstVideoFrameRendered:
      return HandleRenderFirstFrameVideo(point);
    case kVideoReferenceStrategy:
      StreamOf(point).reference_strategy = static_cast<uint32_t>(point.value);
      return;
    case kHasVideo:
      // The point is captured by copy because the answer may come after this call has returned,
      // and the guard ties the callback to the life of the reporter.
      return room_->GetIsDataFlagSet(lifetime_.Guard([this, point](bool is_set) {
        if (is_set) HandleHasVideoFlag(point);
      }),
                                     {point.tiny_id, point.stream_type});
    // First packets at 100 and 120 and playing at 150 keep 100. Another first packet at 200 then
    // sets 0.
    case kFirstAudioPacketReceived:
      // A second first packet spoils the measurement, which 0 tells the service.
      if (PathRecvAudio& path = InitPathAudio(point); !path.first_packet || path.played)
        path.first_packet = path.played ? 0 : point.time;
      return;
    case kFirstAudioFramePlayed:
      // Playing without a known packet is not recorded, so a path with played has first_packet
      // too.
      if (PathRecvAudio& path = InitPathAudio(point); path.first_packet) RecordOnce(path.played, point);
      return;
    default:
      return;
  }
}

void CompletionReporter::HandleRenderFirstFrameVideo(const KeyPathPoint& point) {
  StreamQuality& stream = StreamOf(point);
  if (stream.rendered) return;
  stream.rendered = point.time;
  // Catches a background period that lay within the wait, even if the app is back by now:
  // subscribed at 1000, in the background from 1500, rendered at 3000.
  if (stream.subscribed && *stream.subscribed < background_time_ && std::cmp_less(background_time_, task::NowMs())) {
    stream.waited_in_background = true;
  }
  RecordOnce(InitPathVideo(point).rendered, point);
}

// The point is the end of a block, and its value the length. One that began in the background does not count.
void CompletionReporter::HandleHasVideoFlag(const KeyPathPoint& point) {
  // A block of 2500 ms that ends at 12000 began at 9500. If the app last went to the background at
  // 10000, it is left out.
  if (in_background_ || point.value < 0 || point.value > static_cast<int64_t>(point.time - background_time_)) return;
  StreamOf(point).OnVideoBlock(point.value);
}

// The reference points into a vector, so it must be used before another path is added.
PathRecvVideo& CompletionReporter::InitPathVideo(const KeyPathPoint& point) {
  auto& paths = stay_.report.video_paths;
  const auto found = std::ranges::find_if(paths, [&](const PathRecvVideo& path) {
    return path.user.tiny_id == point.tiny_id && path.stream_type == point.stream_type;
  });
  if (found != paths.end()) return *found;
  return paths.emplace_back(
      PathRecvVideo{{room_->GetUserId(point.tiny_id), point.tiny_id, WavoRole::kAnchor}, point.stream_type});
}

PathRecvAudio& CompletionReporter::InitPathAudio(const KeyPathPoint& point) {
  auto& paths = stay_.report.audio_paths;
  // Audio paths are told apart by user alone, without a stream type.
  const auto found =
      std::ranges::find_if(paths, [&](const PathRecvAudio& path) { return path.user.tiny_id == point.tiny_id; });
  if (found != paths.end()) return *found;
  return paths.emplace_back(PathRecvAudio{{room_->GetUserId(point.tiny_id), point.tiny_id, WavoRole::kAnchor}});
}

void CompletionReporter::FollowCircumstances(const KeyPathPoint& point) {
  switch (point.event) {
    case kRoleChanged:
      return HandleLocalRoleChange(static_cast<WavoRole>(point.value));
    case kAudioCaptureOpened:
    case kAudioCaptureClosed:
      stay_.capturing_audio = point.event == kAudioCaptureOpened;
      return;
    case kAudioSystemAbnormal:
      if (auto& first = Ensure(stay_.report.local)[CompletionLocalStatistics::kAudioSystemFailure]; !first)
        first = point.value;
      return;
    case kAppBackgroundState:
      // The time is kept after the return to the foreground, because the checks of rendering and
      // blocks compare with the start of the last background period.
      in_background_ = point.value == 1;
      if (in_background_) background_time_ = point.time;
      return;
    case kErrorOrWarning:
      return HandleError(static_cast<int32_t>(point.value));
    case kFunctionUsed:
      return stay_.functions.MonitorInvocation(static_cast<int32_t>(point.value), point.text);
    default:
      return;
  }
}

// Streams count again only once they have been subscribed in the new role.
void CompletionReporter::HandleLocalRoleChange(WavoRole role) {
  if (stay_.report.user) stay_.report.user->role = role;
  // A video record whose stream is not subscribed again is removed when the report is finished.
  for (const auto& remote : stay_.report.remote)
    stay_.streams[{*remote.user.tiny_id, remote.stream_type()}].subscribed.reset();
}

void CompletionReporter::HandleError(int32_t code) {
  // An eleventh distinct code is dropped, but it can still set the failure flags below.
  if (stay_.errors.size() < kMostErrors) stay_.errors.insert(code);
  stay_.encoder_failed |= code == kEncoderFailure;
  stay_.decoder_failed |= code == kDecoderFailure;
}

}  // namespace wavo
