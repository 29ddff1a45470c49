// What the application asks for, and what the receive mode decides where it has not.

#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {
namespace {

using namespace subscription;

// Whatever is not audio counts as video, custom data included.
MediaType MediaOf(StreamType type) { return type == StreamType::kAudio ? MediaType::kAudio : MediaType::kVideo; }

}  // namespace

AvSubscriptionState* RemoteChannelManager::FindState(const std::string& user_id) {
  const auto found = states_.find(user_id);
  return found == states_.end() ? nullptr : &found->second;
}

// Replaces any state already there and gives it the general preference. The entry has to be stored
// before the switch check, which looks it up by user id. The reference returned leads into
// states_.
AvSubscriptionState& RemoteChannelManager::AddState(const std::string& user_id, State state) {
  state.preferred_video = preferred_video_;
  State& added = states_[user_id] = std::move(state);
  if (preferred_video_ != State().preferred_video) CheckAndUpdateStreamTypeSwitch(user_id, preferred_video_);
  return added;
}

void RemoteChannelManager::SetSubscription(const std::string& user_id, StreamType type, bool subscribe, bool soft) {
  const std::optional<uint64_t> tiny_id = QueryTinyid(user_id);
  // Read with contains first, because AddState would overwrite the wishes of a known user.
  State& state = states_.contains(user_id) ? states_[user_id] : AddState(user_id, {});
  const bool changed = SetSubscriptionInternal(state, type, subscribe, soft, tiny_id.has_value(), user_id);
  // changed is true only for a user in the room, which is what allows *tiny_id to be read in both
  // branches.
  if (changed && !subscribe) {
    RemoveChannel(*tiny_id, type);
  } else if (changed && IsDataFlagSet({*tiny_id, type})) {
    if (type != StreamType::kSmallStream) EnsureChannelAdded({*tiny_id, type, user_id});
    const int64_t now_ms = task::NowMs();
    AddKeyPathPoint({KeyPathEvent::kVideoSubscribed, now_ms, *tiny_id, type, static_cast<uint64_t>(now_ms)});
  }
  // A new wish is sent without a review. A refusal takes the slower way, where the time mark just
  // set holds back a reminder to the server until the grace period is over.
  CheckAndUpdateSubscription(/*immediate=*/changed && subscribe);
}

// Whether the user's channel has to come or go.
bool RemoteChannelManager::SetSubscriptionInternal(State& state, StreamType type, bool subscribe, bool soft,
                                                   bool in_room, const std::string& user_id) {
  // Read before the new wish is written over it.
  const bool refused_explicitly = DecisionOf(state, type) == Decision::kUnsubscribed;
  bool changed;
  if (soft) {
    // A soft refusal always removes the channel of a user in the room. A soft wish brings one only
    // for a picture, and not against an explicit refusal: with kUnsubscribed on the big stream the
    // result is false.
    changed = in_room && (!subscribe || (type != StreamType::kAudio && !refused_explicitly));
    SetSoft(state, type, subscribe);
  } else {
    // Ahead of the user's coming, a picture can only be freed from a refusal.
    if (subscribe && !in_room && type != StreamType::kAudio && !refused_explicitly) return false;
    // Must come before SetExplicit, since it compares the new wish with the old state.
    changed = in_room && IsSubscribeStateChanged(state, subscribe, type);
    SetExplicit(state, type, subscribe);
  }
  // The grace period of a refusal starts here.
  if (!subscribe) state.time_marks[type] = task::Now();
  WAVO_LOG(kInfo, "{}Subscribe finally:{} on:{} userid:{} ahead:{} need_change_channel:{}", soft ? "Soft " : "",
           soft ? StreamTypeToString(type) : StreamTypeToMainString(type), subscribe, user_id,
           in_room ? "false" : "true", changed);
  return changed;
}

void RemoteChannelManager::SetAllUserSubscription(MediaType media, bool subscribe) {
  WAVO_LOG(kInfo, "{} all:{}", subscribe ? "Subscribe" : "Unsubscribe", MediaTypeToString(media));
  // Kept for users who come later and for streams still undecided; AdjustBySubscribeAllFlag
  // applies it to them.
  subscribe_all_[media] = subscribe;
  bool changed = false;
  for (auto& [user_id, state] : states_) {
    for (const StreamType type : kStreamTypes) {
      if (MediaOf(type) != media) continue;
      // Compared before SetExplicit overwrites the decision. Earlier wishes for single users are
      // replaced as well.
      changed |= IsSubscribeStateChanged(state, subscribe, type);
      SetExplicit(state, type, subscribe);
      // So that the channels go at the next check.
      if (!subscribe) state.time_marks[type] = task::Now() - kGracePeriod;
    }
  }
  CheckAndUpdateSubscription(/*immediate=*/subscribe && changed);
}

// Fills in only what is undecided, so a wish for a single user outlasts the one for all. The
// result is written into the state and is explicit from then on.
Decision RemoteChannelManager::AdjustBySubscribeAllFlag(State& state, StreamType type) const {
  const auto all = subscribe_all_.find(MediaOf(type));
  if (all != subscribe_all_.end() && DecisionOf(state, type) == Decision::kUndecided)
    SetExplicit(state, type, all->second);
  return DecisionOf(state, type);
}

// With kAudioOnly this is true for audio and false for everything else; with kAuto it is true for
// every type.
bool RemoteChannelManager::IsStreamAutoRecv(StreamType type) const {
  const StreamRecvMode own_mode = type == StreamType::kAudio ? StreamRecvMode::kAudioOnly : StreamRecvMode::kVideoOnly;
  return recv_mode_ == StreamRecvMode::kAuto || recv_mode_ == own_mode;
}

// Decides whether a stream that arrives gets a channel, and creates the user's state if there is
// reason to. The value returned is the decision found at the start, even if audio becomes explicit
// on the way.
Decision RemoteChannelManager::CheckAutoRecvAndUpdateSubscription(const UserInfo& user, StreamType type,
                                                                  bool ensure_channel) {
  State* state = FindState(user.user_id);
  State fresh;
  // A known user's decision is taken as it is. For a newcomer the wish for all is tried on a fresh
  // state, which is stored below only if needed; robots are exempt from it.
  const Decision decision = state                  ? DecisionOf(*state, type)
                            : user.is_mixing_robot ? Decision::kUndecided
                                                   : AdjustBySubscribeAllFlag(fresh, type);
  const bool automatic = decision == Decision::kUndecided && IsStreamAutoRecv(type);
  // What a wish for all users decides about a newcomer gets its channel from its first packets.
  const bool wanted = automatic || (state && IsWanted(decision));
  if (!state && decision == Decision::kUndecided && !automatic) return decision;
  if (!state) state = &AddState(user.user_id, fresh);

  if (wanted && ensure_channel) {
    // Audio taken automatically becomes an explicit wish and so does not time out. A picture stays
    // undecided and lasts only for the grace period unless somebody asks for it.
    if (type == StreamType::kAudio) SetExplicit(*state, type, true);
    EnsureChannelAdded({user.tiny_id, type, user.user_id});
  }
  // Keeps a mark that is already running, so repeated updates do not prolong the grace period.
  state->time_marks.try_emplace(type, task::Now());
  return decision;
}

// Counts for users added by AddState from now on; those already known keep their preference.
void RemoteChannelManager::SetPreferredRemoteVideo(StreamType type) {
  if (!IsCamera(type)) return;
  preferred_video_ = type;
  WAVO_LOG(kInfo, "SetPreferredRemoteVideo:{}", StreamTypeToString(type));
}

void RemoteChannelManager::SetUserPreferredRemoteVideo(const std::string& user_id, StreamType type) {
  if (!IsCamera(type)) return;
  const auto [entry, is_new] = states_.try_emplace(user_id);
  const bool changed = std::exchange(entry->second.preferred_video, type) != type;
  // A user first named here gets an entry with just this preference, and no switch is tried.
  if (is_new) return;
  WAVO_LOG(kInfo, "SetUserPreferredRemoteVideo user_id:{} type:{}", user_id, StreamTypeToString(type));
  if (changed) CheckAndUpdateStreamTypeSwitch(user_id, type);
}

// Does nothing until the user is known and a channel of this type exists.
void RemoteChannelManager::CheckAndUpdateStreamTypeSwitch(const std::string& user_id, StreamType type) {
  const std::optional<uint64_t> tiny_id = QueryTinyid(user_id);
  if (const ChannelPtr channel = tiny_id ? FindChannel(*tiny_id, type) : nullptr)
    CheckAndUpdateStreamTypeSwitch(user_id, channel);
}

// Lets the channel take the place of the camera's other size, if it is the preferred one or the only one.
void RemoteChannelManager::CheckAndUpdateStreamTypeSwitch(const std::string& user_id, const ChannelPtr& channel) {
  const InnerChannelId id = channel->GetId();
  const StreamType other = id.stream_type == StreamType::kBigStream ? StreamType::kSmallStream : StreamType::kBigStream;
  const State* state = FindState(user_id);
  if (!state || !FindChannel(id.tiny_id, other)) return;
  // The size that is not preferred takes over only if the other is no longer sent. If big is
  // preferred and flagged, a small channel is turned away here; once the big flag is gone, the big
  // channel is removed and the small one shown.
  if (id.stream_type != state->preferred_video && IsDataFlagSet({id.tiny_id, other})) return;
  RemoveChannel(id.tiny_id, other);
  // A channel without a user id gets one first, so that it is announced under its owner and the
  // client hears of the switch last.
  if (id.user_id.empty()) {
    channel->SetUserId(user_id);
    Announce(channel);
  }
  client_->OnVideoChannelSwitched(channel);
}

}  // namespace wavo
