#pragma once

#include <deque>
#include <map>

#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "tests/service/local_service.h"

namespace service {

// A record between its start byte, length and end byte, as the channels carry it.
std::string Framed(const google::protobuf::MessageLite& record);
bool Unframe(std::string_view frame, google::protobuf::MessageLite& record);

struct Call {
  uint64_t uin = 0;     // Whom the channel has logged in.
  std::string command;  // Without its prefixes: "0x6ff_0x508".
  std::string body;
  codec::QAppRequest record = {};
};

struct Reply {
  uint32_t code = 0;
  std::string text = {};
  std::string body = {};
  std::chrono::milliseconds delay = {};  // In real time.
  bool lost = false;

  static Reply Of(const google::protobuf::MessageLite& message) { return {.body = message.SerializePartialAsString()}; }
  static Reply Lost() { return {.lost = true}; }

  codec::QAppResponse ToRecord(uint64_t sequence) const;
};

struct Push {
  std::string command;  // Without "0x210_".
  std::string body;
  uint64_t store_sequence = 0;  // Not 0 for one that the client has to acknowledge.
  std::optional<codec::ExtInfo> extension = {};
};

// The commands that clients send and the pushes that they get, over whichever channel. All methods may be called from
// any thread; handlers, filters and receivers run under the service's lock.
class Commands {
 public:
  using Handler = std::function<Reply(const Call&)>;
  using Receiver = std::function<void(const codec::QAppRequest& push, std::chrono::milliseconds delay)>;
  // Gives the delay of each copy of a push that is to be delivered: none drops it, two repeat it.
  using PushFilter = std::function<std::vector<std::chrono::milliseconds>(uint64_t uin, const codec::QAppRequest&)>;

  explicit Commands(LocalService& service) : service_(service) {}

  // The newest handler of a command answers. A command with none is refused as invalid.
  void Handle(const std::string& command, Handler handler);
  // The handler that answers the command now, or an empty one; for a feature that serves some of its sub-commands.
  Handler HandlerOf(const std::string& command) const;

  // For a handler `(uint64_t uin, const RequestMessage&)` that returns a message or a Reply.
  template <class RequestMessage, class F>
  void HandleMessage(const std::string& command, F handler) {
    Handle(command, [handler](const Call& call) {
      RequestMessage request;
      if (!request.ParsePartialFromString(call.body)) return Reply{codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
      return AsReply(handler(call.uin, request));
    });
  }

  // Gives this answer to the next `times` calls, ahead of the handler. Scripts are used in the order given.
  void Script(const std::string& command, Reply reply, int times = 1);
  // The latest calls of a command, or of all, oldest first.
  std::vector<Call> Calls(const std::string& command = {}) const;

  void ForgetCalls();

  // To every channel that the user has open.
  void Send(uint64_t uin, const Push& push);
  // One sequence for the store sequences of all pushes, as the client drops a number that it has seen.
  uint64_t NextStoreSequence();
  void FilterPushes(PushFilter filter);
  // Told of every push that the client has to acknowledge, as it is sent.
  using StoredPushObserver = std::function<void(uint64_t uin, const Push& push)>;
  void ObserveStoredPushes(StoredPushObserver observer);

  // For the channels. The user gets pushes for as long as the receiver lives.
  Reply Execute(uint64_t uin, const codec::QAppRequest& record);
  void Attach(uint64_t uin, std::weak_ptr<Receiver> receiver);
  bool IsOnline(uint64_t uin) const;

 private:
  static Reply AsReply(Reply reply) { return reply; }
  static Reply AsReply(const google::protobuf::MessageLite& message) { return Reply::Of(message); }

  LocalService& service_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, std::deque<std::pair<Reply, int>>> scripts_;
  std::deque<Call> calls_;
  std::multimap<uint64_t, std::weak_ptr<Receiver>> receivers_;
  PushFilter filter_;
  std::vector<StoredPushObserver> stored_observers_;
  uint64_t last_push_ = 0;
  uint64_t last_store_sequence_ = 0;
};

}  // namespace service
