/*
 * Replaces the user list of a mixing config with entries made from the room's present state. The
 * mode picks the way: the audio of those who send it, one local picture plus audio, or a preset
 * layout whose placeholders are exchanged for local and remote users; a manual list passes
 * unchanged. The local user, local state and remote users have to be set beforehand. Trimming
 * stores nothing, so the same config can be trimmed again after each change in the room.
 */
#include "rtc/wavo/mixed_transcoding/mixed_transcoding_template.h"

namespace wavo {
namespace {

using enum MixedInputType;

constexpr char kLocalMainPlaceholder[] = "$PLACE_HOLDER_LOCAL_MAIN$";
constexpr char kLocalSubPlaceholder[] = "$PLACE_HOLDER_LOCAL_SUB$";
constexpr char kRemotePlaceholder[] = "$PLACE_HOLDER_REMOTE$";

MixedUserConfig& AddInPlaceOf(std::vector<MixedUserConfig>& users, const MixedUserConfig& placeholder,
                              const std::string& user_id, UserType user_type) {
  MixedUserConfig& user = users.emplace_back();
  user.user_id = user_id;
  user.user_type = user_type;
  // Counts from 0 in the order the entries are added, so later ones get higher layers.
  user.layer = users.size() - 1;
  user.x = placeholder.x;
  user.y = placeholder.y;
  user.width = placeholder.width;
  user.height = placeholder.height;
  return user;
}

}  // namespace

MixedTranscodingConfig MixedTranscodingTemplate::TrimMixedTranscodingConfig(
    const MixedTranscodingConfig& config) const {
  MixedTranscodingConfig trimmed = config;
  switch (config.mixed_mode) {
    case MixedMode::kPureAudio:
      trimmed.users = TrimPureAudioConfig();
      // Returns before the bitrate default, as a mix without a picture needs none.
      return trimmed;
    case MixedMode::kScreenShare:
      trimmed.users = TrimScreenSharingConfig(config.width, config.height);
      break;
    case MixedMode::kPreset:
      trimmed.users = TrimPresetConfig(config.users);
      break;
    case MixedMode::kManual:
      break;
  }
  if (trimmed.video_bitrate == 0) trimmed.video_bitrate = DefaultVideoBitrate(config.width, config.height);
  return trimmed;
}

MixedTranscodingTemplate::Users MixedTranscodingTemplate::TrimPureAudioConfig() const {
  Users users;
  if (!local_user_.user_id.empty() && local_state_.Has(MediaState::kAudio)) AddAudioConfig(users, local_user_.user_id);
  AddRemoteAudio(users);
  return users;
}

MixedTranscodingTemplate::Users MixedTranscodingTemplate::TrimScreenSharingConfig(uint32_t width,
                                                                                  uint32_t height) const {
  const std::string& self = local_user_.user_id;
  if (self.empty() || !local_state_.Has(MediaState::kAuxVideo | MediaState::kBigVideo)) return TrimPureAudioConfig();

  const bool speaks = local_state_.Has(MediaState::kAudio);
  const bool shares = local_state_.Has(MediaState::kAuxVideo);
  Users users;
  // The picture comes first and fills the output. Sharing at 1280x720 while speaking gives the sub
  // stream 1280x720 on layer 1, a separate audio entry on layer 2, and remote voices from layer 3.
  AddVideoConfig(users, self, shares ? StreamType::kSubStream : StreamType::kBigStream,
                 speaks ? kAudioVideo : kPureVideo, width, height);
  // The voice travels with the main stream.
  if (shares && speaks) AddAudioConfig(users, self);
  AddRemoteAudio(users);
  return users;
}

MixedTranscodingTemplate::Users MixedTranscodingTemplate::TrimPresetConfig(const Users& placeholders) const {
  Users users;
  FillLocalPlaceholders(users, placeholders);
  // Only local entries are in the list yet. With main and sub streams both mixed, the sub stream
  // gives up its sound; filling the remote places first would take the sound from a lone sub
  // stream as well.
  if (users.size() > 1) {
    for (MixedUserConfig& user : users) {
      if (user.stream_type == StreamType::kSubStream && user.input_type == kAudioVideo) user.input_type = kPureVideo;
    }
  }
  FillRemotePlaceholders(users, placeholders);
  return users;
}

void MixedTranscodingTemplate::FillLocalPlaceholders(Users& users, const Users& placeholders) const {
  for (const MixedUserConfig& placeholder : placeholders) {
    const bool main =
        placeholder.user_id == kLocalMainPlaceholder && local_state_.Has(MediaState::kBigVideo | MediaState::kAudio);
    const bool sub = placeholder.user_id == kLocalSubPlaceholder && local_state_.Has(MediaState::kAuxVideo);
    // A place that bears another id, or whose stream is not being sent, is dropped in this pass
    // and uses up no layer.
    if (!main && !sub) continue;
    MixedUserConfig& user = AddInPlaceOf(users, placeholder, local_user_.user_id, UserType::kLocal);
    user.input_stream = placeholder.input_stream;
    user.stream_type = main ? StreamType::kBigStream : StreamType::kSubStream;
    user.input_type = placeholder.input_type;
    // kAuto becomes sound alone for a main stream without video, and sound with picture otherwise.
    if (user.input_type == kAuto)
      user.input_type = sub || local_state_.Has(MediaState::kBigVideo) ? kAudioVideo : kPureAudio;
  }
}

void MixedTranscodingTemplate::FillRemotePlaceholders(Users& users, const Users& placeholders) const {
  auto remote = remote_users_.begin();
  for (const MixedUserConfig& placeholder : placeholders) {
    // Places and users pair up in order: three places and two users give two entries, two places
    // and three users leave the third user out.
    if (placeholder.user_id != kRemotePlaceholder || remote == remote_users_.end()) continue;
    MixedUserConfig& user = AddInPlaceOf(users, placeholder, remote->user_id, UserType::kRemote);
    user.input_type = remote->state.Has(MediaState::kBigVideo) ? kAudioVideo : kPureAudio;
    ++remote;
  }
}

void MixedTranscodingTemplate::AddAudioConfig(Users& users, const std::string& user_id) const {
  // Sound is taken from the main stream, and the 0x0 size gives it no picture area.
  AddVideoConfig(users, user_id, StreamType::kBigStream, kPureAudio, 0, 0);
}

void MixedTranscodingTemplate::AddVideoConfig(Users& users, const std::string& user_id, StreamType stream_type,
                                              MixedInputType input_type, uint32_t width, uint32_t height) const {
  MixedUserConfig& user = users.emplace_back();
  user.room_id = local_user_.room_id;
  user.user_id = user_id;
  user.user_type = user_id == local_user_.user_id ? UserType::kLocal : UserType::kRemote;
  // Read after the entry is added, so the first layer here is 1.
  user.layer = users.size();
  user.input_type = input_type;
  user.stream_type = stream_type;
  user.width = width;
  user.height = height;
}

void MixedTranscodingTemplate::AddRemoteAudio(Users& users) const {
  for (const UserInfo& remote : remote_users_) {
    if (remote.state.Has(MediaState::kAudio)) AddAudioConfig(users, remote.user_id);
  }
}

}  // namespace wavo
