/*
 * Holds what is known of the room, given through three setters that each replace the whole earlier
 * value, and works a configuration against it. TrimMixedTranscodingConfig is const and takes its
 * argument by const reference, so the outcome is the returned configuration, and neither the
 * argument nor the stored room changes.
 */
#pragma once

#include "rtc/wavo/mixed_transcoding/mixing_common.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/users.h"

namespace wavo {

// Turns a configuration of a template mode into the list of users that the room has now.
class MixedTranscodingTemplate {
 public:
  void SetUserInfo(const MixedTranscodingUserInfo& user) { local_user_ = user; }
  void SetLocalMediaState(MediaState state) { local_state_ = state; }
  // Takes the full list each time, so a user who is missing from it is no longer a remote user
  // here.
  void SetRemoteUserInfo(const std::vector<UserInfo>& users) { remote_users_ = users; }

  MixedTranscodingConfig TrimMixedTranscodingConfig(const MixedTranscodingConfig& config) const;

 private:
  using Users = std::vector<MixedUserConfig>;

  Users TrimPureAudioConfig() const;
  Users TrimScreenSharingConfig(uint32_t width, uint32_t height) const;
  Users TrimPresetConfig(const Users& placeholders) const;

  void AddAudioConfig(Users& users, const std::string& user_id) const;
  void AddVideoConfig(Users& users, const std::string& user_id, StreamType stream_type, MixedInputType input_type,
                      uint32_t width, uint32_t height) const;
  void AddRemoteAudio(Users& users) const;
  void FillLocalPlaceholders(Users& users, const Users& placeholders) const;
  void FillRemotePlaceholders(Users& users, const Users& placeholders) const;

  MixedTranscodingUserInfo local_user_;
  MediaState local_state_;
  std::vector<UserInfo> remote_users_;
};

}  // namespace wavo
