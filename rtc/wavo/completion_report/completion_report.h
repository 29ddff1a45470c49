/*
 * Defines the records of a stay in a room and the numbers under which they are encoded. A record's
 * static Fields function hands protobuf field numbers and members to a callback, so the numbering
 * lives next to the data. Path records hold times and results of entering, leaving and first
 * media, while statistics records hold numbered figures. A finished CompletionReport or
 * PathReenterRoomReport is encoded first, and its bytes then travel inside a
 * CompletionReportRequest.
 */
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "rtc/wavo/completion_report/function_using_monitor.h"
#include "rtc/wavo/records/enums.h"

// The records that tell the quality service how a stay in a room went. Times are monotonic milliseconds.
namespace wavo {

using ReportTime = std::optional<uint64_t>;
using ReportResult = std::optional<int32_t>;

// Figures that are indexed by their field numbers, because tables say how each is worked out.
template <int kLastField>
struct NumberedFigures {
  // There is no range check, so the number must lie between 0 and kLastField. The plain enums of
  // the derived records convert to it.
  std::optional<uint32_t>& operator[](int field) { return figures[field]; }
  const std::optional<uint32_t>& operator[](int field) const { return figures[field]; }

  static void Fields(auto& m, auto field) {
    for (int number = 1; number <= kLastField; ++number) field(number, m.figures[number]);
  }

  // One element more than kLastField lets field numbers serve as indices; element 0 is never
  // listed. An empty figure is unknown, which is not the same as 0.
  std::array<std::optional<uint32_t>, kLastField + 1> figures;
};

struct CompletionUserInfo {
  static void Fields(auto& m, auto field) {
    field(1, m.user_id);
    field(2, m.tiny_id);
    field(3, m.role);
  }

  std::optional<std::string> user_id;
  std::optional<uint64_t> tiny_id;
  std::optional<WavoRole> role;
};

// The strings take the numbers 1, 3, 4 and 5, which lie within the range of the figures. Figures
// with these numbers must stay empty, or a number would be listed with two values.
struct CompletionBasicInfo : NumberedFigures<25> {
  enum Field { kPlatform = 2, kFramework = 12, kScene = 13, kTimeInRoom = 14, kComponent = 25 };

  static void Fields(auto& m, auto field) {
    field(1, m.sdk_version);
    field(3, m.device_name);
    field(4, m.system_version);
    field(5, m.package_name);
    NumberedFigures::Fields(m, field);
  }

  std::string sdk_version;
  std::string device_name;
  std::string system_version;
  std::string package_name;
};

struct CompletionLocalStatistics : NumberedFigures<27> {
  enum Field { kEncoderWorked = 12, kAudioSystemFailure = 27 };
};

// Number 1 belongs to the user, so figure 1 must stay empty. The user's tiny_id must be set,
// because the reporter dereferences it to find the stream's quality.
struct CompletionRemoteStatistics : NumberedFigures<51> {
  enum Field {
    kFrameRate = 2,
    kVideoBlockTime = 6,
    kAudioBufferDelay = 16,
    kStreamType = 20,
    kVideoBlockCount = 26,
    kAudioBitrate = 28,
    kDecoderWorked = 29,
    kBlack = 30,
    kBlackOrNeverRendered = 31,
    kAudioReceiveBitrate = 33,
    kWorstVideoLoss = 44,
    kAudioNetworkDelay = 46,
    kPointToPointDelay = 48,
    kCappedVideoBlockTime = 49,
    kReferenceStrategy = 51,
  };

  static void Fields(auto& m, auto field) {
    field(1, m.user);
    // The division works on a copy, so listing a record twice does not divide twice. A stored 2048
    // goes out as 2. The signed cast keeps a wrapped negative small: -2048 becomes -2 and not a
    // number above four million.
    NumberedFigures sent = m;
    for (const Field bitrate : {kAudioBitrate, kAudioReceiveBitrate}) {
      if (sent[bitrate]) sent[bitrate] = static_cast<int32_t>(*sent[bitrate]) / 1024;
    }
    NumberedFigures::Fields(sent, field);
  }

  // Together with user.tiny_id this is the key of the stream that the record belongs to.
  StreamType stream_type() const { return static_cast<StreamType>(figures[kStreamType].value_or(0)); }

  CompletionUserInfo user;  // With the local user's role.
};

// One step on a path.
struct PathStep {
  // Lists the three under their field numbers.
  static void List(auto& step, auto field, int begin, int end, int result) {
    field(begin, step.begin);
    field(end, step.end);
    field(result, step.result);
  }

  // False before the step begins as well as after it ends, so one test keeps out early and late
  // events.
  bool IsUnderWay() const { return begin && !end; }

  ReportTime begin;
  ReportTime end;
  ReportResult result;
};

// What a first entry and a re-entry have in common.
struct PathEntry {
  PathStep whole;
  PathStep access_request;
  PathStep enter_request;
};

struct PathEnterRoom : PathEntry {
  static void Fields(auto& m, auto field) {
    // The three numbers of a step lie apart, here 1, 14 and 20, so their order in the call
    // matters: begin, end, result.
    PathStep::List(m.whole, field, 1, 14, 20);
    PathStep::List(m.audio_init, field, 2, 3, 15);
    PathStep::List(m.camera_init, field, 4, 5, 16);
    PathStep::List(m.token_request, field, 6, 7, 17);
    PathStep::List(m.access_request, field, 8, 9, 18);
    PathStep::List(m.enter_request, field, 10, 11, 19);
    field(12, m.first_video_sent);
    field(13, m.user_list_received);
  }

  PathStep audio_init;
  PathStep camera_init;
  PathStep token_request;
  ReportTime first_video_sent;
  ReportTime user_list_received;
};

// Collected apart from the report of the stay and sent in a PathReenterRoomReport.
struct PathReenterRoom : PathEntry {
  static void Fields(auto& m, auto field) {
    PathStep::List(m.whole, field, 1, 6, 9);
    PathStep::List(m.access_request, field, 2, 3, 7);
    PathStep::List(m.enter_request, field, 4, 5, 8);
    field(10, m.reason);
    field(12, m.access_ip);
    field(13, m.access_port);
  }

  int32_t reason = 0;
  // Filled in at sending, for the last re-entry only and only if the access server has an IPv4
  // address.
  std::optional<int32_t> access_ip;
  std::optional<int32_t> access_port;
};

struct PathExitRoom {
  static void Fields(auto& m, auto field) {
    PathStep::List(m.whole, field, 1, 8, 12);
    PathStep::List(m.request, field, 2, 3, 11);
    PathStep::List(m.audio_release, field, 4, 5, 9);
    PathStep::List(m.camera_release, field, 6, 7, 10);
  }

  PathStep whole;  // Its result is 1 for any failure.
  PathStep request;
  PathStep audio_release;
  PathStep camera_release;
};

// The way of a remote video stream's first frame.
struct PathRecvVideo {
  // Replaces the render time at sending if any stage is missing. It is 4294967295, the largest
  // 32-bit value, in a 64-bit field.
  static constexpr uint64_t kNeverRendered = UINT32_MAX;

  static void Fields(auto& m, auto field) {
    field(1, m.user);
    field(2, m.first_packet);
    field(3, m.assembled);
    field(4, m.decoded);
    field(5, m.rendered);
    field(6, m.since_entry);
    field(7, m.since_subscription);
    // For kNone the number is left out altogether.
    if (m.stream_type != StreamType::kNone) field(8, m.stream_type);
  }

  CompletionUserInfo user;
  StreamType stream_type = StreamType::kNone;
  ReportTime first_packet;
  ReportTime assembled;
  ReportTime decoded;
  ReportTime rendered;
  // One of these says when the wait for the frame began.
  ReportTime since_entry;
  ReportTime since_subscription;
};

struct PathRecvAudio {
  static void Fields(auto& m, auto field) {
    field(1, m.user);
    field(2, m.since_entry);
    field(3, m.first_packet);
    field(4, m.played);
  }

  CompletionUserInfo user;
  // Set at sending to the beginning of the entry, for the paths that are kept.
  ReportTime since_entry;
  ReportTime first_packet;
  ReportTime played;
};

// Of log uploads.
struct PathSuccessRate {
  static void Fields(auto& m, auto field) {
    field(1, m.expected);
    field(2, m.succeeded);
  }

  uint32_t expected = 0;
  uint32_t succeeded = 0;
};

// The numbers are part of the message format and must not be reused or shifted when members
// change; 5 and 14 have no member here.
struct CompletionReport {
  static void Fields(auto& m, auto field) {
    field(1, m.sdk_app_id);
    field(2, m.user);
    field(3, m.basic);
    field(4, m.access_ip);
    field(6, m.access_port);
    field(7, m.send_time);
    field(8, m.random);
    field(9, m.enter);
    field(10, m.exit);
    field(11, m.video_paths);
    field(12, m.remote);
    field(13, m.room_id);
    field(15, m.audio_paths);
    field(16, m.client_ip);
    field(17, m.errors);
    field(18, m.local);
    field(19, m.log_uploads);
    field(20, m.functions);
  }

  std::optional<uint32_t> sdk_app_id;
  std::optional<CompletionUserInfo> user;
  std::optional<CompletionBasicInfo> basic;
  std::optional<uint32_t> access_ip;
  std::optional<uint32_t> access_port;
  std::optional<uint32_t> client_ip;
  std::optional<std::string> room_id;
  std::optional<uint64_t> send_time;  // Milliseconds since 1970.
  std::optional<uint32_t> random;
  std::optional<PathEnterRoom> enter;
  std::optional<PathExitRoom> exit;
  std::vector<PathRecvVideo> video_paths;
  std::vector<PathRecvAudio> audio_paths;
  std::optional<CompletionLocalStatistics> local;
  std::vector<CompletionRemoteStatistics> remote;
  // At most ten distinct codes in ascending order, since they are copied from a set.
  std::vector<int32_t> errors;
  // The reporter adds a single entry, the sum over the uploader's statistics.
  std::vector<PathSuccessRate> log_uploads;
  // Filled only for a stay of more than a minute.
  std::vector<FunctionUsingMonitor::FunctionInfo> functions;
};

struct PathReenterRoomReport {
  static void Fields(auto& m, auto field) {
    field(1, m.sdk_app_id);
    field(2, m.user);
    field(3, m.basic);
    field(4, m.send_time);
    field(5, m.random);
    field(6, m.reentries);
  }

  uint32_t sdk_app_id = 0;
  std::optional<CompletionUserInfo> user;
  std::optional<CompletionBasicInfo> basic;
  uint64_t send_time = 0;
  uint32_t random = 0;
  // At most five in one message; further ones follow in another message.
  std::vector<PathReenterRoom> reentries;
};

struct CompletionReportRequestContent {
  static void Fields(auto& m, auto field) {
    field(1, m.type);
    field(2, m.report);
  }

  // The reporter leaves this value as it is for both kinds of report.
  uint32_t type = 1001;
  // The bytes of a report that has already been encoded.
  CopyOnWriteBuffer report;
};

// Carries either kind of report.
struct CompletionReportRequest {
  static void Fields(auto& m, auto field) {
    field(1, m.sdk_app_id);
    field(2, m.tiny_id);
    field(3, m.send_time);
    field(4, m.random);
    field(6, m.content);
  }

  uint32_t sdk_app_id = 0;
  uint64_t tiny_id = 0;
  uint32_t send_time = 0;
  uint32_t random = 0;
  CompletionReportRequestContent content;
};

// The value, made first if there is none.
template <class T>
T& Ensure(std::optional<T>& optional) {
  // The reference lasts only as long as the optional keeps its value, so it must not be used after
  // the stay has been cleared.
  return optional ? *optional : optional.emplace();
}

}  // namespace wavo
