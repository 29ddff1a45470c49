/*
 * Answers commands, delivers pushes to the receivers attached to a uin, and turns protobuf records
 * into frames and back. Execute records each call, then uses a scripted reply if one is queued and
 * otherwise the registered handler. Send builds a push record, lets the filter decide on its
 * deliveries and hands it to the living receivers. The shared state lies under the service's
 * recursive lock, so the handlers, filters, observers and receivers called here run while it is
 * held and may call back in on the same thread.
 */
#include "tests/service/messaging/commands.h"

#include <algorithm>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr char kFrameStart = 0x02;
constexpr char kFrameEnd = 0x03;
// The start byte and the four bytes of the length.
constexpr size_t kFrameHead = 5;
constexpr size_t kFrameOverhead = kFrameHead + 1;
constexpr size_t kRecordedCalls = 20'000;
constexpr uint32_t kAcknowledgedPushVersion = 2;

// "test_vykedu_tcp.0x415" names an environment, a service and the command.
std::string BareName(const std::string& name) {
  // A name stays whole when it has no dot or no "vykedu" before the first one.
  const size_t dot = name.find('.');
  return dot != name.npos && name.find("vykedu") < dot ? name.substr(dot + 1) : name;
}

}  // namespace

std::string Framed(const google::protobuf::MessageLite& record) {
  const std::string bytes = record.SerializeAsString();
  // The length counts the whole frame, itself and both marks included: a record of 10 bytes gives
  // 16.
  return kFrameStart + BigEndian32(bytes.size() + kFrameOverhead) + bytes + kFrameEnd;
}

bool Unframe(std::string_view frame, google::protobuf::MessageLite& record) {
  // The size check comes first, because front, back and the subtraction below need at least six
  // bytes.
  return frame.size() >= kFrameOverhead && frame.front() == kFrameStart && frame.back() == kFrameEnd &&
         ReadBigEndian32(frame.substr(1)) == frame.size() &&
         record.ParseFromArray(frame.data() + kFrameHead, frame.size() - kFrameOverhead);
}

codec::QAppResponse Reply::ToRecord(uint64_t sequence) const {
  codec::QAppResponse record;
  record.set_seq(sequence);
  record.set_err_code(code);
  record.set_err_msg(text);
  record.set_body(body);
  return record;
}

void Commands::Handle(const std::string& command, Handler handler) {
  const auto lock = service_.Lock();
  handlers_[command] = std::move(handler);
}

Commands::Handler Commands::HandlerOf(const std::string& command) const {
  const auto lock = service_.Lock();
  const auto handler = handlers_.find(command);
  // An empty Handler means that none is registered, so test it before calling.
  return handler == handlers_.end() ? Handler() : handler->second;
}

uint64_t Commands::NextStoreSequence() {
  const auto lock = service_.Lock();
  return ++last_store_sequence_;
}

void Commands::Script(const std::string& command, Reply reply, int times) {
  const auto lock = service_.Lock();
  // Replies queue up behind earlier ones for the same command. Each serves the given number of
  // calls, and one call even when times is 0.
  scripts_[command].emplace_back(std::move(reply), times);
}

std::vector<Call> Commands::Calls(const std::string& command) const {
  const auto lock = service_.Lock();
  std::vector<Call> calls;
  std::ranges::copy_if(calls_, std::back_inserter(calls),
                       [&](const Call& call) { return command.empty() || call.command == command; });
  return calls;
}

void Commands::ForgetCalls() {
  const auto lock = service_.Lock();
  calls_.clear();
}

Reply Commands::Execute(uint64_t uin, const codec::QAppRequest& record) {
  const auto lock = service_.Lock();
  const Call call{.uin = uin, .command = BareName(record.cmd()), .body = record.body(), .record = record};
  calls_.push_back(call);
  // Beyond 20,000 calls the oldest is dropped, which bounds the memory of a long run.
  if (calls_.size() > kRecordedCalls) calls_.pop_front();

  if (auto& script = scripts_[call.command]; !script.empty()) {
    // The reply is copied before pop_front destroys it. With times at 2, the first call leaves 1
    // and the second removes the entry.
    const Reply reply = script.front().first;
    if (--script.front().second <= 0) script.pop_front();
    return reply;
  }
  const auto handler = handlers_.find(call.command);
  return handler == handlers_.end() ? Reply{codec::QAPP_EC_CMD_INVALID, "unknown command"} : handler->second(call);
}

void Commands::Send(uint64_t uin, const Push& push) {
  const auto lock = service_.Lock();
  codec::QAppRequest record;
  record.set_cmd(push.command);
  record.set_seq(++last_push_);
  record.set_body(push.body);
  record.set_trace_id(RandomHex(8));
  if (push.extension) *record.mutable_ext_info() = *push.extension;
  // A store sequence of 0 marks a push that is not stored. For others the record carries the
  // sequence in auth_appid, and the observers run before the filter, so they see even a push that
  // is then dropped.
  if (push.store_sequence != 0) {
    record.set_version(kAcknowledgedPushVersion);
    record.set_auth_appid(push.store_sequence);
    for (const StoredPushObserver& observer : stored_observers_) observer(uin, push);
  }
  // The filter gives one delay for each delivery: an empty list drops the push, and two entries
  // deliver it twice. Without a filter it goes out once, undelayed.
  for (const auto delay : filter_ ? filter_(uin, record) : std::vector{std::chrono::milliseconds(0)}) {
    for (auto [entry, end] = receivers_.equal_range(uin); entry != end; ++entry) {
      // Locking keeps the receiver alive during its call and skips one that has gone.
      if (const auto receiver = entry->second.lock()) (*receiver)(record, delay);
    }
  }
}

void Commands::FilterPushes(PushFilter filter) {
  const auto lock = service_.Lock();
  filter_ = std::move(filter);
}

void Commands::ObserveStoredPushes(StoredPushObserver observer) {
  const auto lock = service_.Lock();
  stored_observers_.push_back(std::move(observer));
}

void Commands::Attach(uint64_t uin, std::weak_ptr<Receiver> receiver) {
  const auto lock = service_.Lock();
  // Receivers are held weakly, so entries of those that have gone are cleared here, for every uin
  // at once.
  std::erase_if(receivers_, [](const auto& entry) { return entry.second.expired(); });
  receivers_.emplace(uin, std::move(receiver));
}

bool Commands::IsOnline(uint64_t uin) const {
  const auto lock = service_.Lock();
  const auto [first, end] = receivers_.equal_range(uin);
  // An entry can outlast its receiver until the next Attach, so being listed is not enough.
  return std::any_of(first, end, [](const auto& entry) { return !entry.second.expired(); });
}

}  // namespace service
