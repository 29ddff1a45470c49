/*
 * Owns the local channels and the threads they run on, and takes them through creation, start,
 * pause, restart and removal. A new channel goes through Adopt, which hands it the stored settings
 * and, once the manager is started, connects it and announces it to the client. The sub stream
 * waits in pending_sub_channel_ until the server grants it a seat. Settings are stored here as
 * well as passed on, so that channels made later receive them too. Channels send through the
 * manager, which puts their packets on the current connection.
 */
#include "rtc/wavo/local/local_channel_manager.h"

#include "rtc/wavo/network/transport_channel.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using enum StreamType;

constexpr auto kMediaStateInterval = std::chrono::seconds(2);
constexpr auto kAuxSeatInterval = std::chrono::milliseconds(500);
constexpr StreamType kVideoTypes[] = {kBigStream, kSmallStream, kSubStream, kCustomData};

}  // namespace

LocalChannelManager::LocalChannelManager(Client* client, SignalManager* signal, TransportChannel* transport,
                                         std::shared_ptr<mistra::OnlineLogger> logger)
    : client_(client), signal_(signal), transport_(transport), logger_(std::move(logger)) {}

// Stop closes the channels, which detaches them from this object before it goes away.
LocalChannelManager::~LocalChannelManager() { Stop(); }

LocalChannelBase* LocalChannelManager::Find(StreamType type) const {
  const auto found = channels_.find(type);
  return found == channels_.end() ? nullptr : found->second.get();
}

LocalAudioChannel* LocalChannelManager::FindAudio() const { return static_cast<LocalAudioChannel*>(Find(kAudio)); }

LocalVideoChannel* LocalChannelManager::FindVideo(StreamType type) const {
  // Audio is filtered out because the cast is unchecked and would treat the audio channel as a
  // video one.
  return type == kAudio ? nullptr : static_cast<LocalVideoChannel*>(Find(type));
}

void LocalChannelManager::Start() {
  WAVO_LOG(kInfo, "Local-Network: Local channel start");
  if (started_) Pause();
  started_ = true;
  for (const auto& [type, channel] : channels_) {
    // Such a channel was only paused, so it is connected and resumed without being announced
    // again. The condition must stay the same as in Pause.
    if (type == kAudio && channel->IsAddedCallbackNotified()) {
      Connect(*channel);
      FindAudio()->Resume();
    } else {
      StartChannel(channel);
      channel->SetAddedCallback(true);
    }
  }
  // A sub channel created before the start has not asked for its seat yet.
  if (pending_sub_channel_) signal_->RequestAuxVideoSeat(AuxVideoRequestType::kAcquire);
  UpdateQosSettings();
  media_state_timer_.StartRepeating(kMediaStateInterval, [this] { DoNotifyMediaStateChanged(); });
}

// The audio channel keeps its encoder and is not announced again; video begins anew.
void LocalChannelManager::Pause() {
  WAVO_LOG(kInfo, "Local-Network: Local channel pause");
  if (!started_) return;
  qos_.reset();
  // The channels stay in the map, so that the next Start can bring them back.
  for (const auto& [type, channel] : channels_) {
    const bool keeps = type == kAudio && channel->IsAddedCallbackNotified();
    keeps ? FindAudio()->Pause() : channel->Stop();
    ResetChannel(*channel);
    if (!keeps) client_->OnLocalChannelRemoved(channel);
  }
  DoNotifyMediaStateChanged();
  started_ = false;
  media_state_timer_.Stop();
}

void LocalChannelManager::Stop() {
  WAVO_LOG(kInfo, "Local-Network: Local channel stop");
  media_state_timer_.Stop();
  // Cleared before the channels are destroyed. With no stream believed in, the checks made by
  // DestroyChannel send no updates.
  media_state_ = {};
  chorus_ = {};
  connection_id_ = 0;
  qos_.reset();
  if (std::exchange(started_, false)) {
    DestroyChannel(kAudio);
    for (const StreamType type : kVideoTypes) DestroyChannel(type);
    return;
  }
  // When not started, the channels are closed without a word to the client. The map is emptied
  // first, so the last step finds no channel in use and ends both threads.
  for (const auto& [type, channel] : std::exchange(channels_, {})) channel->Close();
  DropPendingSubChannel();
}

void LocalChannelManager::CreateAudioChannel(AudioSourceInterface* source) {
  if (Find(kAudio)) return;
  if (!audio_thread_) audio_thread_.emplace("WAVO_LocalAudioChannel");
  LocalChannelHost* const host = this;
  const auto channel = std::make_shared<LocalAudioChannel>(host, source, audio_thread_->runner(), logger_);
  channel->SetAudioPacketExtraDataListener(extra_data_listener_);
  channel->SetChorusBgmDelay(chorus_bgm_delay_ms_);
  Adopt(channel);
}

void LocalChannelManager::CreateVideoChannel(std::weak_ptr<VideoSourceInterface> source, StreamType type) {
  if (Find(type) || std::ranges::count(kVideoTypes, type) == 0) return;
  // A newer source replaces one still waiting for its seat, which Find does not see. This must
  // come before the thread is made, because dropping the old channel may stop the video thread.
  if (type == kSubStream) DropPendingSubChannel();
  if (!video_thread_) video_thread_.emplace("WAVO_LocalVideoChannel");
  LocalChannelHost* const host = this;
  const auto channel = std::make_shared<LocalVideoChannel>(host, source, type, video_thread_->runner(), logger_);
  if (type != kSubStream) return Adopt(channel);
  pending_sub_channel_ = channel;
  if (started_) signal_->RequestAuxVideoSeat(AuxVideoRequestType::kAcquire);
}

void LocalChannelManager::OnRequestAuxVideoSeat(AuxVideoRequestType type, bool granted) {
  if (type != AuxVideoRequestType::kAcquire) return;
  // A refusal closes the waiting channel; the source has to be offered again for another try.
  if (!granted) return DropPendingSubChannel();
  // The grant may also answer CheckAuxVideoSeat, in which case no channel is waiting and the
  // existing one simply goes on.
  if (pending_sub_channel_) Adopt(std::exchange(pending_sub_channel_, nullptr));
  if (!aux_seat_timer_.IsRunning()) aux_seat_timer_.StartRepeating(kAuxSeatInterval, [this] { CheckAuxVideoSeat(); });
}

void LocalChannelManager::Adopt(const ChannelPtr& channel) {
  channel->SetEncodedDataProcessingListener(encoded_data_listener_);
  channel->SetArqCacheDuration(ArqCacheDuration());
  channel->SetChorusParam(chorus_);
  channels_[channel->GetType()] = channel;
  if (!started_) return;
  StartChannel(channel);
  TellQosTheTarget(channel->GetType());
}

void LocalChannelManager::Connect(LocalChannelBase& channel) {
  signal_->AddRttObserver(&channel);
  // Identity and key are posted ahead of the connection change, so a path that restarts because of
  // it already works with the new ones.
  channel.SetKey({signal_->tiny_id(), signal_->room_index(), signal_->location_id()},
                 {signal_->encryption_enabled(), signal_->aes_key(), signal_->tag_length()});
  channel.OnConnectionServerChanged(protocol_);
}

void LocalChannelManager::StartChannel(const ChannelPtr& channel) {
  Connect(*channel);
  channel->Start();
  client_->OnLocalChannelAdded(channel);
}

void LocalChannelManager::ResetChannel(LocalChannelBase& channel) {
  signal_->RemoveRttObserver(&channel);
  sequences_.AdvanceSequence(channel.GetType());
}

void LocalChannelManager::DestroyChannel(StreamType type) {
  // Worked out before anything is removed, since both tests would fail afterwards. A request still
  // waiting for its answer counts as a claim too.
  const bool claimed_seat = type == kSubStream && (Find(type) || pending_sub_channel_);
  if (claimed_seat) {
    DropPendingSubChannel();
    signal_->RequestAuxVideoSeat(AuxVideoRequestType::kRelease);
  }
  const auto removed = channels_.extract(type);
  // A sub channel that was still pending is not in the map, so its removal ends here.
  if (!removed) return;
  // The extracted node keeps the channel alive for the calls below.
  const ChannelPtr& channel = removed.mapped();
  channel->Close();
  client_->OnLocalChannelRemoved(channel);
  ResetChannel(*channel);
  // Close has waited for the runner by now, so the channel's thread may end.
  StopIdleThreads();
  signal_->NotifyAbilityOptionsChanged();
  DoNotifyMediaStateChanged();
}

void LocalChannelManager::DropPendingSubChannel() {
  if (const ChannelPtr channel = std::exchange(pending_sub_channel_, nullptr)) channel->Close();
  StopIdleThreads();
}

void LocalChannelManager::StopIdleThreads() {
  if (!Find(kAudio)) audio_thread_.reset();
  // A pending sub channel runs on the video thread although it is not in the map, so it keeps the
  // thread alive.
  if (!pending_sub_channel_ && std::ranges::none_of(kVideoTypes, [this](StreamType type) { return Find(type); }))
    video_thread_.reset();
}

void LocalChannelManager::OnConnectionServerChanged(uint32_t connection_id, TransportProtocol protocol) {
  // Stored even while stopped, because Start hands the protocol to the channels through Connect.
  connection_id_ = connection_id;
  protocol_ = protocol;
  if (!started_) return;
  // A new connection comes with a new place in the room, and may come with a new key.
  for (const auto& [type, channel] : channels_) Connect(*channel);
  UpdateQosSettings();
}

uint32_t LocalChannelManager::ArqCacheDuration() const {
  constexpr uint32_t kAloneMs = 4000, kInCompanyMs = 2000;
  return alone_ ? kAloneMs : kInCompanyMs;
}

void LocalChannelManager::OnRemoteUsersEmpty(bool empty) {
  // Channels that exist get the new duration at once, and later ones receive it in Adopt.
  alone_ = empty;
  for (const auto& [type, channel] : channels_) channel->SetArqCacheDuration(ArqCacheDuration());
}

void LocalChannelManager::SetEncodedDataProcessingListener(const EncodedDataListener& listener) {
  encoded_data_listener_ = listener;
  for (const auto& [type, channel] : channels_) channel->SetEncodedDataProcessingListener(listener);
}

void LocalChannelManager::SetAudioPacketExtraDataListener(const AudioExtraDataListener& listener) {
  extra_data_listener_ = listener;
  if (LocalAudioChannel* audio = FindAudio()) audio->SetAudioPacketExtraDataListener(listener);
}

void LocalChannelManager::SetChorusParam(const ChorusParam& param) {
  chorus_ = param;
  for (const auto& [type, channel] : channels_) channel->SetChorusParam(param);
}

std::vector<LocalChannelStats> LocalChannelManager::GetStats() {
  std::vector<LocalChannelStats> all;
  for (const auto& [type, channel] : channels_) {
    if (auto stats = channel->GetStatsInternal()) all.push_back(*std::move(stats));
  }
  return all;
}

void LocalChannelManager::SendPacket(udt::UdtPacket packet) {
  transport_->SendPacket(connection_id_, kPacketUdtV3, std::move(packet.data));
}

std::optional<uint64_t> LocalChannelManager::GetTransportSendCacheSize() {
  return transport_->GetSendCacheSize(connection_id_);
}

VideoFrameId LocalChannelManager::NextVideoFrameId(StreamType type, VideoFrameType frame_type) {
  VideoFrameId& id = frame_ids_[type];
  // A frame that is not kIdr moves the index on up to 255. The one after that opens a new group at
  // index 0, as a kIdr frame does.
  if (frame_type != VideoFrameType::kIdr && id.frame_index < UINT8_MAX) {
    ++id.frame_index;
  } else {
    ++id.gop_index;
    id.frame_index = 0;
  }
  // Zero is skipped, both for a stream that begins without a kIdr frame and when the group number
  // wraps: after 255 comes 1.
  if (id.gop_index == 0) id.gop_index = 1;
  return id;
}

}  // namespace wavo
