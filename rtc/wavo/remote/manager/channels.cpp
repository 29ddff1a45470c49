/*
 * Owns the receiving channels, keyed by tiny id and stream type, and the worker threads and audio
 * sync bridges that they share. A packet from the server is checked, decrypted if need be and
 * handed to its channel, which is created on demand. The client hears of a channel once its user
 * is known and the stream is wanted, and hears of its removal only if it was announced. Start sets
 * the server and room that packets are checked against; Stop removes the channels and forgets the
 * users.
 */
#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {

using namespace subscription;

RemoteChannelManager::RemoteChannelManager(Client* client, SignalManagerInterface* signal,
                                           std::shared_ptr<mistra::OnlineLogger> logger)
    : client_(client), signal_(signal), logger_(std::move(logger)) {}

RemoteChannelManager::~RemoteChannelManager() { Stop(); }

void RemoteChannelManager::Start(const net::EndPoint& server, uint64_t own_tiny_id, uint32_t room_index) {
  server_ = server;
  own_tiny_id_ = own_tiny_id;
  room_index_ = room_index;
  // A second call while running updates the server, tiny id and room index above, but leaves the
  // timers and subscriptions as they are.
  if (std::exchange(started_, true)) return;
  CheckAndUpdateSubscription(/*immediate=*/true);
  heartbeat_timer_.StartRepeating(std::chrono::seconds(1), [this] { DoHeartbeat(); });
}

void RemoteChannelManager::Stop() {
  started_ = false;
  heartbeat_timer_.Stop();
  subscription_timer_.Stop();
  last_request_time_ = {};
  publishers_.clear();
  robots_.clear();
  user_ids_.clear();
  tiny_ids_.clear();
  states_.clear();
  subscribe_all_.clear();
  requested_.clear();
  // RemoveChannel takes the entry out of the map, which would invalidate an iterator to it, so
  // each round starts again at the beginning. The loop ends because every round removes one
  // channel.
  while (!channels_.empty()) {
    const auto [tiny_id, type] = channels_.begin()->first;
    RemoveChannel(tiny_id, type);
  }
  selector_->Clean();
}

// The channels stay in the map and stay announced; their inner state and the record of requests
// go.
void RemoteChannelManager::ResetState() {
  for (const auto& [key, channel] : channels_) channel->ResetState();
  requested_.clear();
}

void RemoteChannelManager::DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  PacketInfo info;
  if (!started_ || from != server_ || !ParsePacket(packet, &info)) return;
  const StreamType type{info.stream_type};
  // Drops packets of another kind, of another room, such as late ones from before a room change,
  // and of stream types that have no data flag.
  if (info.type != kPacketUdtV3 || info.header_word != room_index_ || DataFlagOf(type) == 0) return;
  // With decryption on, a packet is dropped if there is no crypto_ or if it fails to decrypt.
  // Decrypt changes the packet in place, so info has to be parsed again before it goes to the
  // channel.
  if (decryption_enabled_ && !(crypto_ && crypto_->Decrypt(&packet) && ParsePacket(packet, &info))) return;

  const ChannelPtr channel = EnsureChannelAdded({info.tiny_id, type});
  // Asked before delivery, while a camera channel has yet to receive its first packet. Without a
  // known user id the check is skipped.
  if (!channel->HasReceived() && IsCamera(type)) {
    if (const auto user_id = QueryUserId(info.tiny_id)) CheckAndUpdateStreamTypeSwitch(*user_id, channel);
  }
  channel->DeliverPacket(std::move(packet), arrival, info);
}

RemoteChannelManager::ChannelPtr RemoteChannelManager::FindChannel(uint64_t tiny_id, StreamType type) const {
  const auto found = channels_.find({tiny_id, type});
  return found == channels_.end() ? nullptr : found->second;
}

// A channel made from a packet alone has no user id, and the client does not hear of it until it is wanted.
RemoteChannelManager::ChannelPtr RemoteChannelManager::EnsureChannelAdded(const InnerChannelId& id) {
  ChannelPtr channel = FindChannel(id.tiny_id, id.stream_type);
  if (!channel) {
    channel = AddChannel(id);
    // Without a name there is nobody to announce; a later call for this id can do so in the branch
    // below.
    if (id.user_id.empty()) return channel;
    if (IsCamera(id.stream_type)) CheckAndUpdateStreamTypeSwitch(id.user_id, channel);
    Announce(channel);
  } else if (!channel->IsAddedCallbackNotified() && channel->GetId().user_id.empty()) {
    // Runs for each packet of a nameless channel until a name comes back, so a channel made before
    // its user was known is announced with the first packet after that.
    if (const auto user_id = NameToAnnounce(id.tiny_id, id.stream_type)) {
      channel->SetUserId(*user_id);
      Announce(channel);
    }
  }
  return channel;
}

std::optional<std::string> RemoteChannelManager::NameToAnnounce(uint64_t tiny_id, StreamType type) {
  const UserInfo* user = FindPublisher(tiny_id);
  // The server's mix has no publisher entry, so it may be named without one while the mix is on.
  // Any other unknown sender stays nameless.
  if (!user) return server_audio_mix_ && tiny_id == kServerAudioMixTinyId ? QueryUserId(tiny_id) : std::nullopt;
  // The channel exists already when this is asked, so the check need not create it.
  if (IsRefused(CheckAutoRecvAndUpdateSubscription(*user, type, /*ensure_channel=*/false))) return std::nullopt;
  const State* state = FindState(user->user_id);
  if (state && !IsVideoStreamTypeExpected(*state, user->state, type)) return std::nullopt;
  return user->user_id;
}

// Callers look for the channel first: an entry under the same key would be replaced here without
// being closed or withdrawn.
RemoteChannelManager::ChannelPtr RemoteChannelManager::AddChannel(const InnerChannelId& id) {
  WAVO_LOG(kInfo, "AddDownStream: {}", id);
  const ChannelPtr channel = id.stream_type == StreamType::kAudio ? MakeAudioChannel(id) : MakeVideoChannel(id);
  UpdateRemoteChannelCache(*channel);
  channel->SetEncodedDataProcessingListener(encoded_data_listener_);
  return channels_[{id.tiny_id, id.stream_type}] = channel;
}

RemoteChannelManager::ChannelPtr RemoteChannelManager::MakeAudioChannel(const InnerChannelId& id) {
  selector_->AddChannel(id);
  RemoteChannelHost* const host = this;
  const auto channel = std::make_shared<RemoteAudioChannel>(host, id, logger_, selector_);
  channel->SetAudioPacketExtraDataListener(extra_data_listener_);
  // With a server mix, one stream drives the timing for everybody, so other audio channels leave
  // the bridge alone. Without it, each user's audio is the clock for that user's pictures.
  const bool is_clock = !server_audio_mix_ || id.tiny_id == kServerAudioMixTinyId;
  if (const auto bridge = is_clock ? BridgeFor(id.tiny_id) : nullptr) {
    // The bridge gets a bare pointer that does not keep the channel alive; RemoveChannel resets it
    // when the audio channel goes.
    bridge->SetSyncTimeSource(channel.get());
    bridge->SetAudioMixedByServer(server_audio_mix_);
  }
  return channel;
}

RemoteChannelManager::ChannelPtr RemoteChannelManager::MakeVideoChannel(const InnerChannelId& id) {
  // All video channels of one user share a worker. try_emplace starts a thread for the first and
  // returns the existing one for the others.
  const task::Thread& worker =
      workers_.try_emplace(id.tiny_id, Format("WAVO_WorkerThread_{}", id.tiny_id)).first->second;
  RemoteChannelHost* const host = this;
  const auto channel = std::make_shared<RemoteVideoChannel>(host, id, logger_, worker.runner(), BridgeFor(id.tiny_id));
  channel->SetAllSeiPayloadType(sei_types_);
  // Left unset, the channel keeps its own limit.
  if (freeze_delimit_ms_) channel->SetFreezeDelimit(*freeze_delimit_ms_);
  return channel;
}

// Under a server mix everybody's pictures follow the one audio stream.
std::shared_ptr<AudioSyncTimeSourceBridge> RemoteChannelManager::BridgeFor(uint64_t tiny_id) {
  // Null means no sync; the audio path checks for it before use. Otherwise users 7 and 9 get
  // bridges of their own, or, under a server mix, both get the one stored under
  // kServerAudioMixTinyId.
  if (av_sync_disabled_) return nullptr;
  auto& bridge = bridges_[server_audio_mix_ ? kServerAudioMixTinyId : tiny_id];
  if (!bridge) bridge = std::make_shared<AudioSyncTimeSourceBridge>();
  return bridge;
}

bool RemoteChannelManager::RemoveChannel(uint64_t tiny_id, StreamType type) {
  // extract takes the entry out of the map, but the handle keeps the channel alive until this
  // function returns, so it can still be closed and passed to the client. An unknown key yields an
  // empty handle and false.
  const auto removed = channels_.extract({tiny_id, type});
  if (!removed) return false;
  removed.mapped()->Close();
  if (type == StreamType::kAudio) {
    // Tested first because operator[] would insert an empty bridge.
    if (bridges_.contains(tiny_id)) bridges_[tiny_id]->SetSyncTimeSource(nullptr);
    selector_->RemoveChannel({tiny_id, type});
  }
  Withdraw(removed.mapped());
  ReleaseIdleResources();
  return true;
}

void RemoteChannelManager::ReleaseIdleResources() {
  const auto has_no_channel = [this](const auto& entry) {
    // Keys sort by tiny id first, and kNone must sort before the other types, so this finds the
    // user's first channel. With channels for 5 and 9, a search for 7 lands on 9, whose id
    // differs, and 7 counts as idle.
    const auto next = channels_.lower_bound({entry.first, StreamType::kNone});
    return next == channels_.end() || next->first.first != entry.first;
  };
  std::erase_if(workers_, has_no_channel);
  // A use count of 1 means that the map is the last holder. Under a server mix a bridge can be in
  // use by other users' pictures without any channel under its own id.
  std::erase_if(bridges_, [&](const auto& entry) { return entry.second.use_count() == 1 && has_no_channel(entry); });
}

void RemoteChannelManager::Announce(const ChannelPtr& channel) {
  // The flag allows one announcement until Withdraw clears it. It is set before the client is
  // called, so a nested call ends here.
  if (channel->IsAddedCallbackNotified()) return;
  channel->SetAddedCallback(true);
  client_->OnChannelAdded(channel);
}

void RemoteChannelManager::Withdraw(const ChannelPtr& channel) {
  // A channel that the client never heard of disappears silently.
  if (!channel->IsAddedCallbackNotified()) return;
  channel->SetAddedCallback(false);
  client_->OnChannelRemoved(channel);
}

void RemoteChannelManager::UpdateRtt(int rtt_ms) {
  for (const auto& [key, channel] : channels_) channel->OnRttUpdated(rtt_ms);
}

void RemoteChannelManager::HandleArqResponse(const std::vector<ArqResponseData>& responses) {
  for (const ArqResponseData& response : responses) {
    // The cast gives null both for a missing channel and for an audio one, and such a response is
    // ignored.
    const auto video =
        std::dynamic_pointer_cast<RemoteVideoChannel>(FindChannel(response.tiny_id, response.stream_type));
    if (video) video->HandleArqResponse(response);
  }
}

std::vector<RemoteChannelStats> RemoteChannelManager::GetStats(bool brief) {
  std::vector<RemoteChannelStats> all;
  for (const auto& [key, channel] : channels_) all.push_back(channel->GetStatsInternal(brief));
  return all;
}

void RemoteChannelManager::OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) {
  signal_->OnVideoDecodeAbilityChanged(ability);
}

void RemoteChannelManager::NotifyVideoReferenceStrategy(uint64_t tiny_id, StreamType type,
                                                        VideoReferenceStrategy strategy) {
  client_->OnVideoReferenceStrategy(tiny_id, type, strategy);
}

void RemoteChannelManager::NotifyFirstAudioFramePlay(uint64_t tiny_id) {
  // Without a known user id the client is not told.
  if (const auto user_id = QueryUserId(tiny_id)) client_->OnPlayFirstRemoteAudioFrame(*user_id, tiny_id);
}

}  // namespace wavo
