/*
 * Makes log text of a user's media flags and of channel ids.
 */
#include "rtc/wavo/records/users.h"

#include "rtc/wavo/loggable.h"

namespace wavo {

// Bits 0x01B, which are big, small, audio and video muted, give " [Video:MuteAll|Big+Small]
// [Audio:Has]".
std::string MediaState::StateToString() const {
  constexpr uint32_t kAnyVideo = kBigVideo | kSmallVideo | kAuxVideo;
  std::string text = Has(kLinkedIn) ? " PK" : "";
  // Mute flags without a stream still count as none; kLinkedIn alone gives " PK[None]".
  if (!Has(kAnyVideo | kAudio | kCustomData)) return text + "[None]";
  if (Has(kAnyVideo)) {
    text += " [Video:";
    if (Has(kVideoMuted | kAuxVideoMuted)) text += "MuteAll|";
    if (Has(kBigVideo)) text += "Big";
    // The plus sign appears only if a stream was written before this one.
    if (Has(kSmallVideo)) text += Has(kBigVideo) ? "+Small" : "Small";
    if (Has(kAuxVideo)) text += Has(kBigVideo | kSmallVideo) ? "+Aux" : "Aux";
    text += "]";
  }
  if (Has(kAudio)) text += Has(kAudioMuted) ? " [Audio:Mute]" : " [Audio:Has]";
  if (Has(kCustomData)) text += Has(kCustomDataMuted) ? " [Custom:Mute]" : " [Custom:Has]";
  return text;
}

std::string ChannelId::ToString() const { return Format("[{}|{}]", user_id, StreamTypeToString(stream_type)); }

std::string InnerChannelId::ToString() const {
  return Format("[user_id:{}|type:{}|tinyid:{}]", user_id, StreamTypeToString(stream_type), tiny_id);
}

}  // namespace wavo
