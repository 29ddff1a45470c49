#include "rtc/wavo/signal/remote_user_manager.h"

#include <algorithm>

#include "rtc/wavo/protocol/room_messages.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using Action = UserSyncState::Action;

constexpr auto kFullSyncPeriod = 10s;
constexpr auto kMinRequestSpacing = 1s;
// For so long a list of publishers may still name someone who has left.
constexpr auto kExitMemory = 5s;

RemoteUserInfo ToUser(const UserSyncState& state) {
  RemoteUserInfo user{state.tiny_id, state.user_id, state.role};
  if (state.action == Action::kExit) user.exit_reason = state.exit_reason;
  return user;
}

// The ids of those in `users` who are not in `others`.
std::vector<std::string> IdsNotIn(const std::vector<UserInfo>& users, const std::vector<UserInfo>& others) {
  std::vector<std::string> ids;
  for (const UserInfo& user : users) {
    if (std::ranges::find(others, user.tiny_id, &UserInfo::tiny_id) == others.end()) ids.push_back(user.user_id);
  }
  return ids;
}

}  // namespace

void RemoteUserManager::Start(uint64_t own_tiny_id) {
  own_tiny_id_ = own_tiny_id;
  RequestFullSync();
  full_sync_timer_.StartRepeating(kFullSyncPeriod, [this] { RequestFullSync(); });
}

void RemoteUserManager::Stop() {
  full_sync_timer_.Stop();
  retry_timer_.Stop();
  users_.clear();
  publishers_.clear();
  exit_times_.clear();
}

void RemoteUserManager::ResetSeq() {
  last_seq_ = 0;
  full_sync_timer_.Stop();
}

void RemoteUserManager::RequestFullSync() {
  last_request_ = task::Now();
  observer_.RequestFullSync(last_seq_);
}

void RemoteUserManager::RepairGap() {
  retry_timer_.Stop();
  if (task::Now() - last_request_ >= kMinRequestSpacing) return RequestFullSync();
  retry_timer_.Start(kMinRequestSpacing, [this] { RequestFullSync(); });
}

void RemoteUserManager::HandleFullSyncResponse(const FullSyncResponse& response) {
  const uint32_t seq = response.GetSyncSeq();
  const std::vector<UserSyncState> states = response.GetUserSyncStates(own_tiny_id_);
  if (seq != last_seq_) {
    WAVO_LOG(kInfo, "HandleFullSyncResponse: [seq:{}, last_seq:{}, user size:{}, code:{}]", seq, last_seq_,
             states.size(), response.GetCode());
  }
  if (seq <= last_seq_ || response.GetCode() != 0) return;
  last_seq_ = seq;

  std::set<uint64_t> present;
  std::vector<RemoteUserInfo> entered, exited;
  for (const UserSyncState& state : states) {
    if (state.tiny_id == kServerAudioMixTinyId || !present.insert(state.tiny_id).second) continue;
    if (!users_.contains(state.tiny_id)) entered.push_back(ToUser(state));
  }
  for (const auto& [tiny_id, user] : users_) {
    if (!present.contains(tiny_id)) exited.push_back(user);
  }
  Apply(entered, exited);
}

void RemoteUserManager::HandleIncSyncRequest(uint32_t seq, const UserSyncState& state) {
  if (seq != last_seq_ + 1) {
    WAVO_LOG(kInfo, "HandleIncSyncRequest seq unexpect: [seq:{}, last_seq:{}]", seq, last_seq_);
    if (seq > last_seq_) RepairGap();
    return;
  }
  if (state.tiny_id == kServerAudioMixTinyId) return;
  WAVO_LOG(kInfo, "HandleIncSyncRequest: [seq:{}, last_seq:{}, tinyid:{}, action:{}{}]", seq, last_seq_, state.tiny_id,
           state.action == Action::kEnter ? "Enter" : "Exit",
           state.exit_reason ? Format(", exit_reason:{}", *state.exit_reason) : "");
  last_seq_ = seq;
  const bool known = users_.contains(state.tiny_id);
  if (state.action == Action::kEnter && !known) Apply({ToUser(state)}, {});
  if (state.action == Action::kExit && known) Apply({}, {ToUser(state)});
}

void RemoteUserManager::HandleAvUserlistPush(const std::vector<UserInfo>& publishers) {
  std::vector<RemoteUserInfo> entered;
  std::vector<UserInfo> current;
  for (const UserInfo& user : publishers) {
    if (user.tiny_id == kServerAudioMixTinyId) continue;
    if (!users_.contains(user.tiny_id) && !IsUserExitRecently(user.tiny_id)) {
      entered.push_back({user.tiny_id, user.user_id, WavoRole::kAnchor});
    }
    if (user.tiny_id != 0 && user.tiny_id != own_tiny_id_) current.push_back(user);
  }
  const std::vector<std::string> started = IdsNotIn(current, publishers_);
  const std::vector<std::string> stopped = IdsNotIn(publishers_, current);
  publishers_ = std::move(current);
  Apply(entered, {});
  if (!started.empty() || !stopped.empty()) observer_.OnUserAvStateChanged(started, stopped);
}

bool RemoteUserManager::IsUserExitRecently(uint64_t tiny_id) const {
  const auto found = exit_times_.find(tiny_id);
  return found != exit_times_.end() && task::Now() - found->second < kExitMemory;
}

void RemoteUserManager::Apply(const std::vector<RemoteUserInfo>& entered, const std::vector<RemoteUserInfo>& exited) {
  if (entered.empty() && exited.empty()) return;
  const bool was_empty = users_.empty();
  const task::TimePoint now = task::Now();
  std::erase_if(exit_times_, [now](const auto& entry) { return now - entry.second > kExitMemory; });
  for (const RemoteUserInfo& user : entered) {
    users_.emplace(user.tiny_id, user);
    exit_times_.erase(user.tiny_id);
  }
  for (const RemoteUserInfo& user : exited) {
    users_.erase(user.tiny_id);
    exit_times_[user.tiny_id] = now;
  }
  observer_.OnUserListChanged(entered, exited);
  if (users_.empty() != was_empty) observer_.OnRemoteUsersEmpty(users_.empty());
  StopPublishers(exited);
}

void RemoteUserManager::StopPublishers(const std::vector<RemoteUserInfo>& exited) {
  std::vector<std::string> stopped;
  for (const RemoteUserInfo& user : exited) {
    const auto found = std::ranges::find(publishers_, user.tiny_id, &UserInfo::tiny_id);
    if (found == publishers_.end()) continue;
    stopped.push_back(found->user_id);
    publishers_.erase(found);
  }
  if (!stopped.empty()) observer_.OnUserAvStateChanged({}, stopped);
}

}  // namespace wavo
