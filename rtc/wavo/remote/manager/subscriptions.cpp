// Compares what is wanted with what arrives, and tells the server.

#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using namespace subscription;

// IsChannelReceiving compares strictly: a last packet exactly this old no longer counts.
constexpr auto kReceivingWithin = 3s;
// Where a stream is about to give way to a mix, its end must be noticed quickly.
constexpr auto kReceivingRightNow = 300ms;
// Counted from robots_updated_. After that, mixed_with_self no longer shortens the time allowed
// for silence.
constexpr auto kFreshRobotList = 3s;

}  // namespace

// An immediate check skips the review and goes straight to the comparison of requests. Otherwise
// the first user whose review asks for it ends the loop and is passed on as the one to repeat; the
// users after it are not reviewed in this call. If no review asks, nothing is sent.
void RemoteChannelManager::CheckAndUpdateSubscription(bool immediate) {
  if (immediate) return UpdateSubscription(immediate, std::nullopt);
  for (auto& [user_id, state] : states_) {
    const std::optional<uint64_t> tiny_id = QueryTinyid(user_id);
    const UserInfo* user = tiny_id ? FindPublisher(*tiny_id) : nullptr;
    if (user && ReviewUser(*user, state)) return UpdateSubscription(immediate, tiny_id);
  }
}

// Whether the server must hear again what is wanted of the user.
bool RemoteChannelManager::ReviewUser(const UserInfo& user, State& state) {
  // Gathered with |= so that the remaining types are still reviewed after one has said yes: the
  // review also removes channels and moves time marks. Linked users never cause a request here.
  bool again = false;
  for (const StreamType type : kStreamTypes) {
    if (user.state.Has(MediaState::kLinkedIn)) {
      CheckPKChannel(user, state, type);
    } else {
      again |= ShouldUpdateSubscription(user, state, type);
    }
  }
  return again;
}

bool RemoteChannelManager::IsChannelReceiving(uint64_t tiny_id, StreamType type, task::Duration within) const {
  const ChannelPtr channel = FindChannel(tiny_id, type);
  return channel && channel->TimeSinceLastPacket() < within;
}

bool RemoteChannelManager::ShouldUpdateSubscription(const UserInfo& user, State& state, StreamType type) {
  const bool in_handover = user.mixed_with_self && task::Now() - robots_updated_ < kFreshRobotList;
  // Measured before anything below removes the channel, since without a channel nothing counts as
  // receiving.
  const bool receiving = IsChannelReceiving(user.tiny_id, type, in_handover ? kReceivingRightNow : kReceivingWithin);
  const Decision decision = DecisionOf(state, type);
  if (IsWanted(decision)) return IsAvailable(user.state, type) && ShouldAskAgainForWanted(user, state, type, receiving);
  // The timed out channel goes whether or not packets still come, but the server is told again
  // only if they do.
  if (decision == Decision::kUndecided)
    return !user.is_mixing_robot && CheckAndRemoveTimeoutChannel(state, type, user.tiny_id) && receiving;

  if (IsMuted(user.state, type) || !IsPastGracePeriod(state, type)) return false;
  state.time_marks.erase(type);
  // A fresh mark starts the grace period anew, so a server that keeps sending is reminded once per
  // period and not at every check.
  if (receiving) state.time_marks[type] = task::Now();
  if (RemoveChannel(user.tiny_id, type))
    WAVO_LOG(kInfo, "RemoveDownStream, tinyid: {} type:{}", user.tiny_id, StreamTypeToString(type));
  return receiving;
}

// Handles two opposite troubles: a stream that comes though it should not, and one that should
// come but does not. In the first case asking again helps if the size is wrong, or if the user's
// own audio still arrives beside a mix that already carries it. In the second the silence may be
// expected, and only an unexplained one leads to a new request.
bool RemoteChannelManager::ShouldAskAgainForWanted(const UserInfo& user, State& state, StreamType type,
                                                   bool receiving) {
  const bool is_audio = type == StreamType::kAudio;
  const bool comes_in_mix = is_audio && IsStreamAutoRecv(type) && IsAudioInMixingSubscription(user.tiny_id);
  const bool wrong_size = !IsVideoStreamTypeExpected(state, user.state, type);
  if (receiving) {
    if (!comes_in_mix || !IsChannelReceiving(user.tiny_id, type, kReceivingRightNow)) return wrong_size;
    CheckAndRemoveTimeoutChannel(state, type, user.tiny_id);
    return true;
  }
  // Here silence is no surprise: the other size is expected, or the voice comes inside a mix. The
  // idle channel may go, and there is nothing to ask for.
  if (wrong_size || comes_in_mix || (is_audio && server_audio_mix_)) {
    CheckAndRemoveTimeoutChannel(state, type, user.tiny_id);
    return false;
  }
  // This gives the request time to take effect.
  if (const ChannelPtr channel = FindChannel(user.tiny_id, type)) channel->CountAsReceiving();
  return true;
}

// RemoveChannel stands last in the condition because it acts: it runs only for a type the receive
// mode takes by itself, and only after the grace period. The result is true only if it removed
// something.
bool RemoteChannelManager::CheckAndRemoveTimeoutChannel(const State& state, StreamType type, uint64_t tiny_id) {
  if (!IsStreamAutoRecv(type) || !IsPastGracePeriod(state, type) || !RemoveChannel(tiny_id, type)) return false;
  WAVO_LOG(kInfo, "RemoveDownStream: CheckTimeout, tinyid: {} type:{}", tiny_id, StreamTypeToString(type));
  return true;
}

// The server sends a user from another room whether asked or not, so the channel is only hidden and shown.
void RemoteChannelManager::CheckPKChannel(const UserInfo& user, const State& state, StreamType type) {
  const ChannelPtr channel = FindChannel(user.tiny_id, type);
  if (!channel) return;
  const Decision decision = DecisionOf(state, type);
  // An undecided stream stays visible during the grace period, which leaves the application time
  // to make its wish known.
  const bool wanted = IsWanted(decision) || (decision == Decision::kUndecided && !IsPastGracePeriod(state, type));
  channel->SetDropPacket(!wanted);
  if (!wanted) return Withdraw(channel);
  // The id has to be in place before the channel is announced.
  channel->SetUserId(user.user_id);
  Announce(channel);
}

// A user's own audio may be left out of the request only if a mix really brings it. So one robot
// must meet all conditions: its audio is wanted and sent, it lists the user, and the user's audio
// is marked as sent in that list. The end check comes before mixed is read.
bool RemoteChannelManager::IsAudioInMixingSubscription(uint64_t tiny_id) const {
  constexpr StreamType kAudio = StreamType::kAudio;
  return std::ranges::any_of(robots_, [&](const MixingRobotInfo& robot) {
    const auto state = states_.find(robot.user_id);
    const auto mixed = std::ranges::find(robot.users, tiny_id, &UserInfo::tiny_id);
    return state != states_.end() && IsWanted(DecisionOf(state->second, kAudio)) &&
           IsDataFlagSet({robot.tiny_id, kAudio}) && mixed != robot.users.end() && IsSent(mixed->state, kAudio);
  });
}

// Works out the full set of streams to ask for, with no regard to what was asked before. A user
// without a state gets an empty request.
MediaState RemoteChannelManager::RequestFor(const UserInfo& user) const {
  using enum StreamType;
  const auto found = states_.find(user.user_id);
  if (found == states_.end()) return {};
  const State& state = found->second;
  const auto wants = [&](StreamType type) {
    const Decision decision = DecisionOf(state, type);
    if (decision != Decision::kUndecided) return IsWanted(decision);
    // With no decision made, audio is requested for as long as the mode takes it, while a camera
    // picture is requested only during the grace period and then drops out. A robot's picture
    // lasts as long as it is sent.
    const bool lasts = type == kAudio || (user.is_mixing_robot && IsSent(user.state, type));
    return IsStreamAutoRecv(type) && (lasts || IsInGracePeriod(state, type));
  };

  MediaState request;
  if (wants(kAudio) && !IsAudioInMixingSubscription(user.tiny_id)) request.bits |= DataFlagOf(kAudio);
  // The wish for the big stream stands for the camera as a whole and sets one bit, for whichever
  // size is expected. The small stream's own decision is not read.
  if (wants(kBigStream))
    request.bits |= DataFlagOf(IsVideoStreamTypeExpected(state, user.state, kBigStream) ? kBigStream : kSmallStream);
  for (const StreamType type : {kSubStream, kCustomData}) {
    if (wants(type)) request.bits |= DataFlagOf(type);
  }
  return request;
}

// Sends what has changed since the last request, and what is wanted of `again`. A burst sends its first and its last.
void RemoteChannelManager::UpdateSubscription(bool immediate, std::optional<uint64_t> again) {
  // The first holds the request for every publisher, the second only what goes out. If a user had
  // audio and now wants audio and the big stream, while another is unchanged, only the first
  // enters changes. An immediate call also repeats every request that is not empty.
  Requests wanted, changes;
  for (const auto& [tiny_id, user] : publishers_) {
    const MediaState request = wanted[tiny_id] = RequestFor(user);
    const auto last = requested_.find(tiny_id);
    const bool changed = last == requested_.end() || last->second != request;
    if (changed || tiny_id == again || (immediate && request.bits != 0)) changes[tiny_id] = request;
  }
  for (const auto& [tiny_id, last] : requested_) {
    if (!wanted.contains(tiny_id)) changes[tiny_id] = last;
  }
  if (changes.empty()) return;

  // Both maps are captured by value because the timer may run this after the method has returned.
  // requested_ is replaced only on sending, so calls made in the meantime still compare with what
  // the server was really told.
  const auto send = [this, wanted, changes] {
    DoSubscribe(changes);
    requested_ = wanted;
  };
  const task::Duration debounce = immediate ? 20ms : 100ms;
  const task::TimePoint now = task::Now();
  // A waiting send can go, since the changes just computed are again measured against the last
  // request sent.
  subscription_timer_.Stop();
  // The time moves on with every call that gets here, even one that is put off. With 100ms, calls
  // at 0, 40 and 80 after a quiet spell send at 0 and then at about 180, with the content of the
  // last.
  if (now - std::exchange(last_request_time_, now) >= debounce) return send();
  subscription_timer_.Start(debounce, send);
}

// Leaves requested_ alone, so the refusals from DoHeartbeat are not remembered as requests. An
// empty state asks for nothing of that user.
void RemoteChannelManager::DoSubscribe(const Requests& requests) {
  std::set<UserInfo> users;
  for (const auto& [tiny_id, state] : requests) {
    WAVO_LOG(kInfo, "Subscribe User:{} state:{}", tiny_id, state.StateToString());
    users.insert({.tiny_id = tiny_id, .state = state});
  }
  signal_->Subscribe(users);
}

}  // namespace wavo
