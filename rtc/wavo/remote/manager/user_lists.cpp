/*
 * Keeps the tables of publishers, mixing robots and ids in step with the lists the server sends,
 * and turns the differences into channel work and client_ callbacks. A new user list is compared
 * with publishers_, and those who entered, left or changed are then handled one by one. The robot
 * list is only stored and marked; its effect shows in the next user list, the next heartbeat and
 * the subscription checks. DoHeartbeat clears away channels whose stream is no longer flagged as
 * sent and then starts such a check.
 */
#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using namespace subscription;

// Holds copies. Those in exited come from the table and carry the last known state, which
// RemoveRemoteChannel needs to report what has ended; those in changed also carry the state
// before.
struct ListChange {
  std::vector<UserInfo> entered;
  std::vector<UserInfo> exited;
  std::vector<UserInfo> changed;
};

// Brings the table up to date.
ListChange CheckUserList(const std::vector<UserInfo>& list, std::map<uint64_t, UserInfo>& table) {
  ListChange change;
  for (const UserInfo& user : list) {
    const auto [entry, is_new] = table.try_emplace(user.tiny_id, user);
    if (is_new) {
      change.entered.push_back(user);
    } else if (entry->second.state != user.state) {
      // Only the state is written to the table, so other fields such as mixed_with_self survive an
      // update. The old state moves into the copy, where UpdateRemoteChannel can compare the two.
      change.changed.emplace_back(user).previous_state = std::exchange(entry->second.state, user.state);
    }
  }
  for (const auto& [tiny_id, user] : table) {
    if (std::ranges::count(list, tiny_id, &UserInfo::tiny_id) == 0) change.exited.push_back(user);
  }
  // Done after the walk, because erasing the current entry would break the range loop.
  for (const UserInfo& user : change.exited) table.erase(user.tiny_id);
  return change;
}

// Lists at most 100 users, so 250 users yield the first 100 with no sign of the cut. The member
// pointer selects which state is printed, which lets Log show the same users before and after.
std::string UserListToString(const std::vector<UserInfo>& users, MediaState UserInfo::*state = &UserInfo::state) {
  constexpr size_t kMostListed = 100;
  std::string text;
  for (const UserInfo& user : std::span(users).first(std::min(users.size(), kMostListed))) {
    text += Format("{{uid:{} tinyid: {} isMixingRobot:{} State:{}}}", user.user_id, user.tiny_id, user.is_mixing_robot,
                   (user.*state).StateToString());
  }
  return text;
}

void Log(mistra::OnlineLogger& logger, const ListChange& change) {
  if (!change.entered.empty()) LogOnline(logger, "Remote-Network: Enter UserList: " + UserListToString(change.entered));
  if (!change.exited.empty()) LogOnline(logger, "Remote-Network: Exit UserList: " + UserListToString(change.exited));
  if (change.changed.empty()) return;
  LogOnline(logger,
            Format("Remote-Network: StateChanged UserList: {} to: [{}]",
                   UserListToString(change.changed, &UserInfo::previous_state), UserListToString(change.changed)));
}

}  // namespace

void RemoteChannelManager::UpdateAVUserList(std::vector<UserInfo> users) {
  // Nobody wants to hear their own voice come back.
  for (const MixingRobotInfo& robot : robots_) {
    // Dropped before the comparison, so a robot already in publishers_ counts as exited and loses
    // its channels.
    if (MixesSelf(robot)) std::erase_if(users, [&](const UserInfo& user) { return user.tiny_id == robot.tiny_id; });
  }
  const ListChange change = CheckUserList(users, publishers_);
  if (change.entered.empty() && change.exited.empty() && change.changed.empty()) return;
  Log(*logger_, change);
  for (const UserInfo& user : change.entered) UpdateRemoteChannel(user);
  for (const UserInfo& user : change.exited) RemoveRemoteChannel(user);
  for (const UserInfo& user : change.changed) UpdateRemoteChannel(user);
  // In kAuto mode this call is left out, and the check comes with DoHeartbeat.
  if (recv_mode_ != StreamRecvMode::kAuto) CheckAndUpdateSubscription(/*immediate=*/false);
}

void RemoteChannelManager::UpdateRemoteChannel(const UserInfo& user) {
  for (const StreamType type : kStreamTypes) {
    // Robots get no state here, so a wish for all users is not written into theirs.
    State* state = user.is_mixing_robot ? nullptr : FindState(user.user_id);
    const Decision decision = state ? AdjustBySubscribeAllFlag(*state, type) : Decision::kUndecided;
    const bool available = IsAvailable(user.state, type);
    const bool changed = available != IsAvailable(user.previous_state, type);
    // The small stream is just another size of the camera, so the client hears nothing of it.
    if (changed && type != StreamType::kSmallStream) client_->OnChannelAvailable(user.user_id, type, available);
    if (IsSent(user.state, type)) {
      CheckAutoRecvAndUpdateSubscription(user, type, /*ensure_channel=*/true);
    } else if (changed && !IsWanted(decision)) {
      RemoveChannel(user.tiny_id, type);
    }
  }
}

// Tries every type, since a channel may remain for a stream that is no longer available.
void RemoteChannelManager::RemoveRemoteChannel(const UserInfo& user) {
  for (const StreamType type : kStreamTypes) {
    if (IsAvailable(user.state, type) && type != StreamType::kSmallStream)
      client_->OnChannelAvailable(user.user_id, type, false);
    RemoveChannel(user.tiny_id, type);
  }
}

void RemoteChannelManager::UpdateMixingRobotList(const std::vector<MixingRobotInfo>& robots) {
  robots_ = robots;
  robots_updated_ = task::Now();
  for (const MixingRobotInfo& robot : robots_) {
    // The robot must still be in publishers_ here; the next UpdateAVUserList takes it out.
    if (!MixesSelf(robot) || !FindPublisher(robot.tiny_id)) continue;
    for (const UserInfo& mixed : robot.users) {
      // Checked first because operator[] would otherwise create an empty publisher.
      if (FindPublisher(mixed.tiny_id)) publishers_[mixed.tiny_id].mixed_with_self = true;
    }
  }
}

void RemoteChannelManager::UpdateHostUserList(const std::vector<RemoteUserInfo>& added,
                                              const std::vector<RemoteUserInfo>& removed) {
  for (const RemoteUserInfo& user : added) {
    user_ids_.emplace(user.tiny_id, user.user_id);
    tiny_ids_.emplace(user.user_id, user.tiny_id);
  }
  for (const RemoteUserInfo& user : removed) {
    user_ids_.erase(user.tiny_id);
    tiny_ids_.erase(user.user_id);
    // Wishes and time marks go with the user, who starts undecided on coming back.
    states_.erase(user.user_id);
  }
}

// Removes the channels of streams that the list no longer names.
void RemoteChannelManager::DoHeartbeat() {
  constexpr auto kSilence = 3s;
  constexpr auto kStillArriving = 300ms;
  Requests refusals;
  // Walks a copy, so that RemoveChannel can change channels_ during the loop.
  for (const auto& [key, channel] : std::map(channels_)) {
    const InnerChannelId id = channel->GetId();
    // A channel that has received nothing yet may still be waiting for its first packet.
    if (IsDataFlagSet(id) || !channel->HasReceived()) continue;
    // Without its flag, a channel goes after 3s of silence. A robot's goes at once, even while
    // packets arrive. Any other that is still receiving is left for a later heartbeat.
    if (channel->TimeSinceLastPacket() >= kSilence) {
      WAVO_LOG(kInfo, "RemoveDownStream as {}'s data flag is set to 0!", id);
    } else if (std::ranges::count(robots_, id.tiny_id, &MixingRobotInfo::tiny_id) > 0) {
      WAVO_LOG(kInfo, "RemoveDownStream as {}'s in mixing robot(and include self)!", id);
      // Removing the channel does not stop the server, so a robot heard within the last 300ms is
      // refused too. The map keeps one entry for a robot with several channels.
      if (channel->TimeSinceLastPacket() <= kStillArriving) refusals[id.tiny_id] = {};
    } else {
      continue;
    }
    RemoveChannel(id.tiny_id, id.stream_type);
  }
  if (!refusals.empty()) DoSubscribe(refusals);
  CheckAndUpdateSubscription(/*immediate=*/false);
}

bool RemoteChannelManager::MixesSelf(const MixingRobotInfo& robot) const {
  return std::ranges::count(robot.users, own_tiny_id_, &UserInfo::tiny_id) > 0;
}

// The pointer leads into publishers_ and holds only until that user is erased.
const UserInfo* RemoteChannelManager::FindPublisher(uint64_t tiny_id) const {
  const auto found = publishers_.find(tiny_id);
  return found == publishers_.end() ? nullptr : &found->second;
}

bool RemoteChannelManager::IsDataFlagSet(const InnerChannelId& id) const {
  const UserInfo* user = FindPublisher(id.tiny_id);
  return user && IsSent(user->state, id.stream_type);
}

std::optional<std::string> RemoteChannelManager::QueryUserId(uint64_t tiny_id) const {
  // The table goes first; the fixed id of the server's mix is used only if the table does not know
  // the number.
  if (const auto found = user_ids_.find(tiny_id); found != user_ids_.end()) return found->second;
  if (tiny_id == kServerAudioMixTinyId) return kServerAudioMixUserId;
  return std::nullopt;
}

// Empty until UpdateHostUserList has named the user, which is how a wish made ahead of the user's
// coming is recognised.
std::optional<uint64_t> RemoteChannelManager::QueryTinyid(const std::string& user_id) const {
  const auto found = tiny_ids_.find(user_id);
  return found == tiny_ids_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace wavo
