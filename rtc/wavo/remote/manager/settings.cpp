/*
 * Takes settings from the server and the application, keeps most of them in members, and pushes
 * them to the channels that exist at that moment. Everything that bears on the cache goes through
 * UpdateAllCaches, so each change works out the limits of every channel afresh from the stored
 * values. The two audio selection setters put their request to selector_ first and touch the
 * channels' default marks only if it was taken. SEI types pass through SetSeiTypes, which stays
 * silent when the set is the same as before.
 */
#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {
namespace {

const char* SelectorVerdict(bool taken) { return taken ? "OK," : "failed because lower priority!"; }

}  // namespace

void RemoteChannelManager::OnServerConfig(const WavoServerConfig& config) {
  // The old value is forgotten even if the config has no video part, and channels are told only
  // when a new one arrives.
  freeze_delimit_ms_.reset();
  if (config.video) {
    freeze_delimit_ms_ = config.video->video_freeze_delimit;
    ForEach<RemoteVideoChannel>([this](auto& video) { video.SetFreezeDelimit(*freeze_delimit_ms_); });
  }
  // A config without this part leaves the earlier audio_play_config_ in force.
  if (!config.audio_play) return;
  audio_play_config_ = *config.audio_play;
  UpdateAllCaches();
}

void RemoteChannelManager::SetAudioPlayCacheType(WavoRole role) {
  play_cache_role_ = role;
  UpdateAllCaches();
}

void RemoteChannelManager::SetAudioCacheLimits(uint32_t min_ms, uint32_t max_ms) {
  constexpr uint32_t kNotSet = UINT32_MAX;
  // One unset bound is enough to clear both: (200, UINT32_MAX) leaves cache_limits_ empty, and the
  // server's values count again.
  cache_limits_.reset();
  if (min_ms != kNotSet && max_ms != kNotSet)
    cache_limits_ = {static_cast<int32_t>(min_ms), static_cast<int32_t>(max_ms)};
  UpdateAllCaches();
}

void RemoteChannelManager::EnableChorus(bool on) {
  chorus_ = on;
  UpdateAllCaches();
}

void RemoteChannelManager::UpdateAllCaches() const {
  for (const auto& [key, channel] : channels_) UpdateRemoteChannelCache(*channel);
}

// Those who only listen can afford more delay than those who talk, and those who sing together next to none.
void RemoteChannelManager::UpdateRemoteChannelCache(RemoteChannelBase& channel) const {
  // These limits go before chorus, and chorus before the role. While they are set, the channel
  // gets nothing from the server's config.
  if (cache_limits_) return channel.SetCacheParams(*cache_limits_);
  const mistra::ServerAudioPlayConfig& config = audio_play_config_;
  if (chorus_) {
    channel.SetCacheParams({config.play_value_1, config.play_value_2});
  } else if (play_cache_role_ == WavoRole::kAnchor) {
    channel.SetCacheParams({config.audio_min_cache_anchor, config.audio_max_cache_anchor});
  } else {
    channel.SetCacheParams({config.audio_min_cache_audience, config.audio_max_cache_audience});
  }
  if (auto* audio = dynamic_cast<RemoteAudioChannel*>(&channel)) audio->SetAudioPlayConfig(config);
}

void RemoteChannelManager::SetMaxAudioChannelsToPlay(int count) {
  if (count == mistra::kServerValueNotSet)
    return WAVO_LOG(kInfo, "SetMaxAudioChannelsToPlay max_count {}, use SDK settings", count);
  const bool taken = selector_->SetServerConfig(count);
  // A server count names no users, so the marks left by an earlier SetAudioSelectorParams are
  // cleared.
  if (taken) ForEach<RemoteAudioChannel>([](auto& audio) { audio.SetDefaultSelected(false); });
  WAVO_LOG(kInfo, "SetMaxAudioChannelsToPlay{} max_count: {}", SelectorVerdict(taken), count);
}

void RemoteChannelManager::SetAudioSelectorParams(const RemoteAudioSelectorParams& params) {
  AudioChannelSelector::Params selection{.max_count = params.max_count};
  for (const std::string& user_id : params.default_selected_users) {
    if (params.max_count == 0) break;
    // Any channel of the user will do, since only its tiny_id is read. A user without a channel is
    // logged and left out, so three names with one unknown give two ids.
    const auto found =
        std::ranges::find(channels_, user_id, [](const auto& entry) { return entry.second->GetId().user_id; });
    if (user_id.empty() || found == channels_.end()) {
      WAVO_LOG(kInfo, "SetAudioSelectorParams user [{}] not found!", user_id);
    } else {
      selection.default_selected_ids.push_back(found->second->GetId().tiny_id);
    }
  }
  const bool taken = selector_->SetParams(selection, params.is_ignore_server_config);
  if (taken) {
    // Each audio channel is set one way or the other, so a user missing from the new list loses an
    // earlier mark.
    ForEach<RemoteAudioChannel>([&](auto& audio) {
      audio.SetDefaultSelected(std::ranges::count(params.default_selected_users, audio.GetId().user_id) > 0);
    });
  }
  WAVO_LOG(kInfo, "SetAudioSelectorParams {} max_count: {}, default_selected_users count: {}", SelectorVerdict(taken),
           params.max_count, selection.default_selected_ids.size());
}

void RemoteChannelManager::SetSeiPayloadType(int payload_type) {
  if (payload_type != 0) SetSeiTypes({static_cast<uint8_t>(payload_type)});
}

void RemoteChannelManager::EnableReceiveSeiMessage(int payload_type, bool on) {
  // The change is made on a copy, so that SetSeiTypes can still compare it with the old set.
  // Turning on a type already present yields an equal set and reaches no channel.
  std::set<uint8_t> types = sei_types_;
  types.erase(payload_type);
  if (on) types.insert(payload_type);
  SetSeiTypes(std::move(types));
}

void RemoteChannelManager::SetSeiTypes(std::set<uint8_t> types) {
  // The set is copied into the member, not moved, because it is still needed for the comparison
  // and for the channels.
  if (std::exchange(sei_types_, types) == types) return;
  ForEach<RemoteVideoChannel>([&](auto& video) { video.SetAllSeiPayloadType(types); });
}

void RemoteChannelManager::SetEncodedDataProcessingListener(const EncodedDataListener& listener) {
  encoded_data_listener_ = listener;
  for (const auto& [key, channel] : channels_) channel->SetEncodedDataProcessingListener(listener);
}

void RemoteChannelManager::SetAudioPacketExtraDataListener(const AudioExtraDataListener& listener) {
  extra_data_listener_ = listener;
  ForEach<RemoteAudioChannel>([&](auto& audio) { audio.SetAudioPacketExtraDataListener(listener); });
}

}  // namespace wavo
