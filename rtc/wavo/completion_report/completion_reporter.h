#pragma once

#include <deque>
#include <functional>
#include <set>

#include "platform/task/weak.h"
#include "rtc/mistra_base/data_report/reliable_report_channel.h"
#include "rtc/wavo/completion_report/statistics_folder.h"
#include "rtc/wavo/records/environment.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/records/room_params.h"
#include "rtc/wavo/records/users.h"

namespace wavo {

// The process's own. The engine initialises and terminates it with the SDK.
mistra::ReliableReportChannel& GetCompletionReportChannel();

// Builds one report for each stay in a room, and sends it when the stay ends, fails to begin or is followed by another.
// Signal thread.
class CompletionReporter {
 public:
  struct RoomFacts {
    WavoInitParams params;
    PlatformSettings platform;
    uint64_t tiny_id = 0;
    std::optional<net::EndPoint> access_server;
    net::IpAddress client_address;  // As the access server sees it; may be empty.
  };

  // What the signalling knows.
  class Room {
   public:
    virtual RoomFacts GetRoomFacts() const = 0;
    // Empty for an unknown user.
    virtual std::string GetUserId(uint64_t tiny_id) const = 0;
    virtual void GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) = 0;

   protected:
    ~Room() = default;
  };

  // Both must outlive the reporter.
  explicit CompletionReporter(Room* room, mistra::ReliableReportChannel* channel = &GetCompletionReportChannel())
      : room_(room), channel_(channel) {}

  void AddKeyPathPoint(const KeyPathPoint& point);
  void UpdateRoomStats(const RoomStats& sample);
  // The first list after entering.
  void SetJoinRoomUserList(const std::vector<UserInfo>& users) { stay_.users_at_entry = users; }

 private:
  // All that ends with a report.
  struct Stay {
    CompletionReport report;
    StatisticsFolder statistics;
    StreamQualities streams;
    FunctionUsingMonitor functions;
    std::vector<UserInfo> users_at_entry;
    std::set<int32_t> errors;
    bool capturing_audio = false;
    bool encoder_failed = false;
    bool decoder_failed = false;
  };

  // completion_reporter.cpp: each of the first four passes over the events that are not its own.
  void FollowEntry(const KeyPathPoint& point);
  void FollowExit(const KeyPathPoint& point);
  void FollowReception(const KeyPathPoint& point);
  void FollowCircumstances(const KeyPathPoint& point);
  void HandleJoinRoomStart(uint64_t time);
  void HandleReenterRoomStart(const KeyPathPoint& point);
  void HandleExitRoomStart(uint64_t time);
  void HandleReqExitRoomEnd(const KeyPathPoint& point);
  void HandleRenderFirstFrameVideo(const KeyPathPoint& point);
  void HandleHasVideoFlag(const KeyPathPoint& point);
  void HandleLocalRoleChange(WavoRole role);
  void HandleError(int32_t code);
  PathRecvVideo& InitPathVideo(const KeyPathPoint& point);
  PathRecvAudio& InitPathAudio(const KeyPathPoint& point);
  StreamQuality& StreamOf(const KeyPathPoint& point) { return stay_.streams[{point.tiny_id, point.stream_type}]; }
  ReportTime EnterBeginTime() const { return stay_.report.enter ? stay_.report.enter->whole.begin : std::nullopt; }

  // completion_reporter_sending.cpp
  void CreateNewReport();
  void SendReport();
  bool PrepareReport();
  void UpdatePathRecvAudio();
  void UpdatePathRecvVideo(StreamRecvMode mode);
  void FinishRemoteVideoStatistics();
  bool WasPublishedAtEntry(uint64_t tiny_id, StreamType type) const;
  void SendReenterRoomReport();
  CopyOnWriteBuffer BuildSsoRequestPacketBuffer(CopyOnWriteBuffer encoded_report) const;

  static constexpr size_t kMostReentries = 10;

  Room* const room_;
  mistra::ReliableReportChannel* const channel_;
  Stay stay_;
  bool in_background_ = false;
  uint64_t background_time_ = 0;
  std::optional<PathReenterRoom> reentry_;
  std::deque<PathReenterRoom> finished_reentries_;
  task::Lifetime lifetime_;
};

}  // namespace wavo
