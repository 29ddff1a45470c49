/*
 * Answers what is decided about a stream by turning its type, through one table, into bits of the
 * user's flags and a pointer to a soft state, then testing or changing those. Explicit bits are
 * looked at before the soft state. Time marks are only read here, so setting them is up to the
 * caller.
 */
#include "rtc/wavo/remote/subscription_state.h"

namespace wavo::subscription {
namespace {

using Flag = MediaState::Flag;
using Soft = AvSubscriptionState::Soft;

struct StreamFlags {
  uint32_t sent = 0;
  uint32_t muted = 0;  // Also stands for an explicit unsubscription.
  uint32_t subscribed = 0;
  // Null for audio and custom data, which know no soft decision, so it has to be tested before
  // use.
  Soft AvSubscriptionState::*soft = nullptr;
};

// An unknown type yields zero masks and a null pointer, so DecisionOf returns kUndecided and the
// setters change nothing.
StreamFlags FlagsOf(StreamType type) {
  switch (type) {
    case StreamType::kAudio:
      return {Flag::kAudio, Flag::kAudioMuted, Flag::kAudio};
    case StreamType::kBigStream:
      return {Flag::kBigVideo, Flag::kVideoMuted, Flag::kBigVideo, &AvSubscriptionState::video_soft_state};
    case StreamType::kSmallStream:
      // Only the sent bit differs from the big stream: a wish for the small size is also recorded
      // under kBigVideo.
      return {Flag::kSmallVideo, Flag::kVideoMuted, Flag::kBigVideo, &AvSubscriptionState::video_soft_state};
    case StreamType::kSubStream:
      return {Flag::kAuxVideo, Flag::kAuxVideoMuted, Flag::kAuxVideo, &AvSubscriptionState::sub_video_soft_state};
    case StreamType::kCustomData:
      return {Flag::kCustomData, Flag::kCustomDataMuted, Flag::kCustomData};
    default:
      return {};
  }
}

}  // namespace

uint32_t DataFlagOf(StreamType type) { return FlagsOf(type).sent; }

bool IsMuted(MediaState state, StreamType type) { return state.Has(FlagsOf(type).muted); }

Decision DecisionOf(const AvSubscriptionState& state, StreamType type) {
  const StreamFlags flags = FlagsOf(type);
  if (state.flags & flags.subscribed) return Decision::kSubscribed;
  if (state.flags & flags.muted) return Decision::kUnsubscribed;
  if (!flags.soft || state.*flags.soft == Soft::kNone) return Decision::kUndecided;
  return state.*flags.soft == Soft::kSubscribed ? Decision::kSoftSubscribed : Decision::kSoftUnsubscribed;
}

void SetExplicit(AvSubscriptionState& state, StreamType type, bool subscribe) {
  const StreamFlags flags = FlagsOf(type);
  // Both bits are cleared first, or an old subscription would outrank a new refusal in DecisionOf.
  state.flags &= ~(flags.subscribed | flags.muted);
  state.flags |= subscribe ? flags.subscribed : flags.muted;
}

void SetSoft(AvSubscriptionState& state, StreamType type, bool subscribe) {
  const StreamFlags flags = FlagsOf(type);
  if (!flags.soft) return;
  state.*flags.soft = subscribe ? Soft::kSubscribed : Soft::kUnsubscribed;
  // An explicit subscription left in place would hide the soft refusal just stored.
  if (!subscribe) state.flags &= ~(flags.subscribed | flags.muted);
}

bool IsSubscribeStateChanged(const AvSubscriptionState& state, bool subscribe, StreamType type) {
  // A soft decision counts as a change: kSoftSubscribed differs from kSubscribed.
  return DecisionOf(state, type) != (subscribe ? Decision::kSubscribed : Decision::kUnsubscribed);
}

bool IsVideoStreamTypeExpected(const AvSubscriptionState& state, MediaState sent, StreamType type) {
  if (!IsCamera(type) || state.preferred_video == type) return true;
  // The big stream stands in while no small one is sent.
  return type == StreamType::kBigStream && !IsSent(sent, StreamType::kSmallStream);
}

bool IsInGracePeriod(const AvSubscriptionState& state, StreamType type) {
  return state.time_marks.contains(type) && !IsPastGracePeriod(state, type);
}

bool IsPastGracePeriod(const AvSubscriptionState& state, StreamType type) {
  const auto mark = state.time_marks.find(type);
  // A mark exactly five seconds old is already past.
  return mark != state.time_marks.end() && task::Now() - mark->second >= kGracePeriod;
}

}  // namespace wavo::subscription
