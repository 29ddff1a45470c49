/*
 * Builds the requests that start, update and stop a publishing task, and reads the answer to a
 * start and the reports on a task's state. A start goes out under a session id, its answer yields
 * a task id, and update and stop name the task by that id. The builders copy the application id
 * and the user into the body when a later setter runs, so the order of calls matters.
 */
#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/publishing.h"

// Publishing tasks, each of a target, an encoding and a mix.
namespace wavo {

// What a start and an update have in common.
struct PublishCdnStreamRequestUtils {
  // Writes into body at once; is_update only selects the field numbers.
  static void SetPublishCdnStreamConfig(bool is_update, pb::PbBase& body, const std::string& user_id,
                                        const PublishMediaStreamParams& params);
  static bool IsNeedTranscodingMode(PublishMode mode);
  static std::string GetRoomId(const WavoUser& user);
};

struct StartPublishCdnStreamRequest {
  class Builder : public RequestBuilderBase<Builder> {
   public:
    Builder() : RequestBuilderBase(kCmdStartCdnStream) {}

    // The user id is only kept for the configuration, while the room is written now. Field 3 is
    // true for a textual room, the reverse of the parameter.
    Builder& SetUserInfo(const std::string& user_id, const std::string& room_id, bool numeric_room) {
      return Keep(user_id_, user_id).Body(2, room_id).Body(3, !numeric_room);
    }
    Builder& SetEnableNtpSync(bool enabled) { return Body(12, enabled); }
    Builder& SetSequenceNumber(uint64_t number) { return Body(13, number); }
    // After the application id and the user.
    Builder& SetPublishCdnStreamConfig(const std::string& session_id, const PublishMediaStreamParams& params);

   private:
    std::string user_id_;
  };
};

struct UpdatePublishCdnStreamRequest {
  class Builder : public RequestBuilderBase<Builder> {
   public:
    Builder() : RequestBuilderBase(kCmdUpdateCdnStream) {}

    Builder& SetUserInfo(const std::string& user_id) { return Keep(user_id_, user_id); }
    // Fields 9 and 10 follow the five parts of an update, as 12 and 13 follow those of a start.
    Builder& SetEnableNtpSync(bool enabled) { return Body(9, enabled); }
    Builder& SetSequenceNumber(uint64_t number) { return Body(10, number); }
    // After the application id and the user.
    Builder& SetPublishCdnStreamConfig(const std::string& task_id, const PublishMediaStreamParams& params);

   private:
    std::string user_id_;
  };
};

struct StopPublishCdnStreamRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdStopCdnStream) {}
    // Copies the application id now, so that has to be set first.
    Builder& SetTaskId(const std::string& id) { return Body(1, sdk_app_id_).Body(2, id); }
  };
};

// The table of commands gives 47 as the body field of this exchange, so BodyFieldOf would look in
// the wrong place here.
class StartPublishCdnStreamResponse : public BodyReader {
 public:
  // The one answer that does not lie under its request's number.
  StartPublishCdnStreamResponse() : BodyReader(45) {}
  std::string GetTaskId() const { return Text(1); }
};

class PublishCdnStreamStateRequest : public BodyReader {
 public:
  // The state arrives as a request from the server, in field 50 according to the table of
  // commands.
  PublishCdnStreamStateRequest() : BodyReader(BodyFieldOf(kCmdCdnStreamState)) {}

  std::string GetTaskId() const { return Text(1); }
  std::string GetPublishUrl() const { return Text(2); }
  uint32_t GetPublishCdnStreamState() const { return U32(4); }
  int32_t GetErrorCode() const { return I32(5); }
  std::string GetErrorMsg() const { return Text(6); }
};

}  // namespace wavo
