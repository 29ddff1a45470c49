/*
 * Offers the messaging client as a C interface that may be called from any thread. Settings go
 * into Setup under the channel's mutex, while logins, logouts and operations are posted to the
 * messenger thread, where the Client lives. An accepted call leaves its completion in a map under
 * a fresh ID, and whoever takes it out, the answer or ShutDown, calls it, so it cannot run twice.
 * Callbacks run without the mutex held, because they may call this interface again.
 */
#include "platform/messenger/jorum.h"

#include <algorithm>
#include <mutex>

#include "platform/messenger/client.h"
#include "platform/task/thread.h"

namespace platform::messenger {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kDefaultOperationLimit{15'000};
constexpr milliseconds kLongestOperationLimit = std::chrono::hours(1);

template <typename Function>
struct Callback {
  Function function = nullptr;
  const void* user_data = nullptr;

  // The user data goes last, after the callback's own arguments. A null function is skipped, so
  // callers may leave a callback out.
  void operator()(auto... arguments) const {
    if (function) function(arguments..., user_data);
  }
};

// What the callers have told the channel since it was last shut down.
struct Setup {
  std::optional<uint32_t> app_id;
  bool test_environment = false;
  std::vector<Callback<JorumRecvNewMsgCallback>> on_message;
  Callback<JorumKickedOfflineCallback> on_kicked;
  Callback<JorumNetworkStatusCallback> on_status;
};

// Carries calls from any thread to the client on the channel's thread, and its answers out to C callbacks.
class Channel {
 public:
  using Work = std::function<void(Client&, Client::Done)>;

  // Never destroyed: its thread may outlive main().
  static Channel& Instance() {
    static Channel& channel = *new Channel;
    return channel;
  }

  // Returns a copy, so that callbacks can be called from it after the mutex is released.
  Setup setup() {
    std::lock_guard lock(mutex_);
    return setup_;
  }

  // The change runs under the mutex, which is not recursive, so it must not call back into the
  // channel.
  void Change(const std::function<void(Setup&)>& change) {
    std::lock_guard lock(mutex_);
    change(setup_);
  }

  // kJorumOk means that the work has been queued, not that it succeeded; the outcome comes through
  // the completion. The completion is stored before the work is posted, so the work finds it
  // waiting.
  int Start(Callback<JorumCompletion> completion, Work work) {
    std::lock_guard lock(mutex_);
    if (shutting_down_) return kJorumNotInitialised;
    const uint64_t id = ++last_id_;
    completions_[id] = completion;
    thread_.Post([this, id, work = std::move(work)] {
      // If the channel was shut down after the work was posted, the ID is gone. The work is then
      // skipped and does not bring a new client into being.
      if (IsWaiting(id)) work(client(), [this, id](const Outcome& outcome) { Complete(id, outcome); });
    });
    return kJorumOk;
  }

  void ShutDown() {
    thread_.PostAndWait([this] {
      std::unique_lock lock(mutex_);
      // Until this is cleared, Start refuses work, so a completion that reacts to the shutdown by
      // calling again gets kJorumNotInitialised.
      shutting_down_ = true;
      // This forgets the app ID too, so JorumInit has to be called again before the next login.
      setup_ = {};
      const auto cut_short = std::exchange(completions_, {});
      // The completions are called without the mutex, because they may enter the interface again
      // and would otherwise deadlock.
      lock.unlock();
      for (const auto& [id, completion] : cut_short) completion(int{kJorumNotInitialised}, "shut down", "");
      // Not at once: a callback of the client's may be what called this.
      thread_.Post([client = std::move(client_)] {});
      lock.lock();
      shutting_down_ = false;
    });
  }

 private:
  // Makes the client on first use, and again after a shutdown has taken the old one away.
  Client& client() {
    if (!client_) {
      client_ =
          std::make_unique<Client>(Client::Events{.on_push = [this](const std::string& text) { OnPush(text); },
                                                  .on_kicked = [this] { setup().on_kicked(); },
                                                  .on_status = [this](const Outcome& status) { OnStatus(status); }});
    }
    return *client_;
  }

  bool IsWaiting(uint64_t id) {
    std::lock_guard lock(mutex_);
    return completions_.contains(id);
  }

  void Complete(uint64_t id, const Outcome& outcome) {
    std::unique_lock lock(mutex_);
    // Finds nothing if ShutDown has already answered this ID, and the late outcome is dropped.
    const auto completion = completions_.extract(id);
    lock.unlock();
    if (completion) completion.mapped()(outcome.code, outcome.text.c_str(), outcome.json.c_str());
  }

  void OnPush(const std::string& text) {
    Json::Value messages;
    // Indexing creates the missing levels, which gives [{"message_elem_array": [{"elem_type": 0,
    // "text_elem_content": text}]}], a list of one message with one element.
    Json::Value& element = messages[0]["message_elem_array"][0];
    element["elem_type"] = 0;
    element["text_elem_content"] = text;
    const std::string json = WriteJson(messages);
    // The list is read anew each time, because a receiver may shut the channel down.
    for (size_t i = 0;; ++i) {
      const auto receivers = setup().on_message;
      // After a shutdown the list is empty, so the receivers still to come get nothing. One added
      // during the loop is still reached.
      if (i >= receivers.size()) break;
      receivers[i](json.c_str());
    }
  }

  void OnStatus(const Outcome& status) {
    setup().on_status(status.code == kJorumOk ? kJorumConnected : kJorumDisconnected, status.code, status.text.c_str());
  }

  std::mutex mutex_;
  Setup setup_;
  std::map<uint64_t, Callback<JorumCompletion>> completions_;
  uint64_t last_id_ = 0;
  bool shutting_down_ = false;

  task::Thread thread_{"messenger"};
  std::unique_ptr<Client> client_;  // On that thread.
};

Result<Json::Value> ParseArgument(const char* json) { return ParseJsonObject(json ? json : ""); }

// Goes through Start even though nothing needs doing, so the completion runs on the messenger
// thread as for the other calls, and not inside the caller's own call.
int SucceedLater(JorumCompletion done, const void* user_data) {
  return Channel::Instance().Start({done, user_data}, [](Client&, const Client::Done& answer) { answer({}); });
}

// In milliseconds: 5000 is kept, 7,200,000 is cut to 3,600,000, and zero or a negative value gives
// the default of 15,000.
milliseconds LimitOf(const Json::Value& operation) {
  const milliseconds asked(JsonInt64(JsonMember(operation, "request_sso_data_param"), "sso_data_param_timeout"));
  return asked.count() > 0 ? std::min(asked, kLongestOperationLimit) : kDefaultOperationLimit;
}

}  // namespace
}  // namespace platform::messenger

using namespace platform::messenger;

void JorumAddRecvNewMsgCallback(JorumRecvNewMsgCallback callback, const void* user_data) {
  Channel::Instance().Change([&](Setup& setup) { setup.on_message.push_back({callback, user_data}); });
}

void JorumSetKickedOfflineCallback(JorumKickedOfflineCallback callback, const void* user_data) {
  Channel::Instance().Change([&](Setup& setup) { setup.on_kicked = {callback, user_data}; });
}

void JorumSetNetworkStatusListenerCallback(JorumNetworkStatusCallback callback, const void* user_data) {
  Channel::Instance().Change([&](Setup& setup) { setup.on_status = {callback, user_data}; });
}

int JorumSetConfig(const char* json, JorumCompletion done, const void* user_data) {
  return ParseArgument(json) ? SucceedLater(done, user_data) : kJorumInvalidArgument;
}

// Records the app ID and opens no connection; that happens at login.
int JorumInit(uint32_t app_id, const char*) {
  Channel::Instance().Change([&](Setup& setup) { setup.app_id = app_id; });
  return kJorumOk;
}

// Waits until the pending completions have been told of the shutdown.
int JorumUninit() {
  Channel::Instance().ShutDown();
  return kJorumOk;
}

int JorumLogin(const char* identifier, const char* user_signature, JorumCompletion done, const void* user_data) {
  const Setup setup = Channel::Instance().setup();
  if (!setup.app_id) return kJorumNotInitialised;
  if (!identifier || !*identifier || !user_signature) return kJorumInvalidArgument;
  // The strings are copied, so the caller's pointers need not outlive this call. The environment
  // is fixed here too, and a later change applies from the next login.
  const Client::Credentials credentials{*setup.app_id, identifier, user_signature, setup.test_environment};
  return Channel::Instance().Start({done, user_data}, [credentials](Client& client, const Client::Done& answer) {
    client.LogIn(credentials, answer);
  });
}

int JorumLogout(JorumCompletion done, const void* user_data) {
  if (!Channel::Instance().setup().app_id) return kJorumNotInitialised;
  return Channel::Instance().Start({done, user_data},
                                   [](Client& client, const Client::Done& answer) { client.LogOut(answer); });
}

int callExperimentalAPI(const char* json, JorumCompletion done, const void* user_data) {
  const auto operation = ParseArgument(json);
  if (!operation) return kJorumInvalidArgument;
  Channel& channel = Channel::Instance();
  // This operation is settled locally and not sent to the server. It comes before the app ID
  // check, so the environment can be chosen before JorumInit.
  if (platform::JsonString(*operation, "request_internal_operation") == "internal_operation_set_env") {
    channel.Change(
        [&](Setup& setup) { setup.test_environment = platform::JsonBool(*operation, "request_set_env_param"); });
    return SucceedLater(done, user_data);
  }
  if (!channel.setup().app_id) return kJorumNotInitialised;
  // The caller's JSON text is copied and forwarded whole; the parsed form serves to choose the
  // time limit.
  return channel.Start({done, user_data},
                       [text = std::string(json), limit = LimitOf(*operation)](
                           Client& client, const Client::Done& answer) { client.Operate(text, limit, answer); });
}
