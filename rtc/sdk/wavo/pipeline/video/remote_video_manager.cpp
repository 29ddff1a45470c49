/*
 * Finds or makes the stream behind a channel id and passes channels and settings on to it.
 * Everything goes through one lookup that files small video under the big stream's key, so both
 * sizes share a consumer. Settings are remembered as well as applied, so a stream made later
 * starts out like the others.
 */
#include "rtc/sdk/wavo/pipeline/video/remote_video_manager.h"

namespace mistra::wavo {

RemoteVideoManager::~RemoteVideoManager() {
  for (const auto& [id, stream] : streams_) stream->DetachChannel();
}

void RemoteVideoManager::AddNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel) {
  EnsureStreamCreated({channel->GetId().user_id, channel->GetType()}).AddNetworkChannel(channel);
}

void RemoteVideoManager::SwitchNetworkChannel(const std::shared_ptr<::wavo::RemoteChannel>& channel) {
  EnsureStreamCreated({channel->GetId().user_id, channel->GetType()}).SwitchNetworkChannel(channel);
}

// An unknown id makes a stream here too; the removal then finds no channel and returns.
void RemoteVideoManager::RemoveNetworkChannel(const ::wavo::ChannelId& id) {
  EnsureStreamCreated(id).RemoveNetworkChannel(id);
}

void RemoteVideoManager::SetVideoDataClient(std::weak_ptr<VideoDataClient> client) {
  video_data_client_ = std::move(client);
  for (const auto& [id, stream] : streams_) stream->SetVideoDataClient(video_data_client_);
}

void RemoteVideoManager::SetDecoderStrategy(video::DecoderStrategy strategy) {
  decoder_strategy_ = strategy;
  for (const auto& [id, stream] : streams_) stream->GetVideoConsumer().SetDecoderStrategy(strategy);
}

void RemoteVideoManager::EnableBackgroundDecoding(bool enable) {
  background_decoding_ = enable;
  for (const auto& [id, stream] : streams_) stream->GetVideoConsumer().EnableBackgroundDecoding(enable);
}

RemoteVideoStream& RemoteVideoManager::EnsureStreamCreated(const ::wavo::ChannelId& id) {
  const bool small = id.stream_type == StreamType::kSmallStream;
  // Small video of a user gets that user's big key, while other types keep their own. The lookup
  // inserts an empty entry for a new key, which is filled below.
  auto& stream = streams_[{id.user_id, small ? StreamType::kBigStream : id.stream_type}];
  if (stream) return *stream;
  stream = RemoteVideoStream::Create(id, context_);
  stream->SetVideoDataClient(video_data_client_);
  // An option that was never set leaves the new consumer's default alone.
  if (decoder_strategy_) stream->GetVideoConsumer().SetDecoderStrategy(*decoder_strategy_);
  if (background_decoding_) stream->GetVideoConsumer().EnableBackgroundDecoding(*background_decoding_);
  return *stream;
}

}  // namespace mistra::wavo
