#pragma once

#include "rtc/wavo/records/users.h"

// Reads and changes what is decided about one user's streams. No state of its own.
namespace wavo::subscription {

inline constexpr StreamType kStreamTypes[] = {StreamType::kAudio, StreamType::kBigStream, StreamType::kSmallStream,
                                              StreamType::kSubStream, StreamType::kCustomData};

// How long a stream may arrive that nobody has asked for.
inline constexpr auto kGracePeriod = std::chrono::seconds(5);

enum class Decision { kUndecided, kSubscribed, kUnsubscribed, kSoftSubscribed, kSoftUnsubscribed };

inline bool IsWanted(Decision decision) {
  return decision == Decision::kSubscribed || decision == Decision::kSoftSubscribed;
}
inline bool IsRefused(Decision decision) {
  return decision == Decision::kUnsubscribed || decision == Decision::kSoftUnsubscribed;
}
inline bool IsCamera(StreamType type) { return type == StreamType::kBigStream || type == StreamType::kSmallStream; }

// The stream's flag in a media state; 0 for an unknown type.
uint32_t DataFlagOf(StreamType type);
inline bool IsSent(MediaState state, StreamType type) { return state.Has(DataFlagOf(type)); }
bool IsMuted(MediaState state, StreamType type);
inline bool IsAvailable(MediaState state, StreamType type) { return IsSent(state, type) && !IsMuted(state, type); }

// The big and the small stream share one decision.
Decision DecisionOf(const AvSubscriptionState& state, StreamType type);
void SetExplicit(AvSubscriptionState& state, StreamType type, bool subscribe);
// For pictures only. Unsubscribing withdraws an explicit decision; subscribing yields to it.
void SetSoft(AvSubscriptionState& state, StreamType type, bool subscribe);
bool IsSubscribeStateChanged(const AvSubscriptionState& state, bool subscribe, StreamType type);
// False for the size of the camera stream that is not to be received.
bool IsVideoStreamTypeExpected(const AvSubscriptionState& state, MediaState sent, StreamType type);

// Both are false for a stream without a time mark.
bool IsInGracePeriod(const AvSubscriptionState& state, StreamType type);
bool IsPastGracePeriod(const AvSubscriptionState& state, StreamType type);

}  // namespace wavo::subscription
