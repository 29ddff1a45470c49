/*
 * Declares two adapters that the engine calls and that pass the call on to a listener set by the
 * application: one for encoded audio and video, one for the extra data of audio packets. In both,
 * the engine's calls share the mutex and the setter takes it alone, so when a setter returns no
 * call is still using the earlier listener.
 */
#pragma once

#include <shared_mutex>

#include "rtc/sdk/wavo/pipeline/media_listeners.h"
#include "rtc/wavo/encoded_data_interface.h"

// Between the engine and the application's listeners. A listener is not owned; once another has been set, it is not
// called again.
namespace mistra::wavo {

class EncodedDataProcessingListener final : public ::wavo::EncodedDataInterface {
 public:
  // Null, as at the start, lets the media pass unchanged.
  void Reset(IVykMistraEncodedDataProcessingListener* listener);

  void DidEncodeVideo(::wavo::StreamType type, video::VideoFrame* frame) override;
  void WillDecodeVideo(const std::string& user_id, ::wavo::StreamType type, video::VideoFrame* frame) override;
  void DidEncodeAudio(audio::AudioPacket* packet) override;
  void WillDecodeAudio(const std::string& user_id, audio::AudioPacket* packet) override;

 private:
  using Listener = IVykMistraEncodedDataProcessingListener;

  // Takes the listener's method as a pointer, so that the four callbacks share one path for the
  // lock, the null check and the replacing of the media.
  void Process(bool (Listener::*method)(VykMistraEncodedData&), const std::string& user_id, int stream_type,
               CopyOnWriteBuffer& media);

  std::shared_mutex mutex_;
  Listener* listener_ = nullptr;
};

class AudioPacketExtraDataListener final : public ::wavo::AudioPacketExtraDataInterface {
 public:
  void SetListener(IWavoAudioPacketListener* listener);

  void OnReceiveAudioExtraData(const std::string& user_id, const CopyOnWriteBuffer& data) override;
  void OnSendAudioPacketExtraData(const std::string& user_id, CopyOnWriteBuffer& data) override;

 private:
  std::shared_mutex mutex_;
  IWavoAudioPacketListener* listener_ = nullptr;
};

}  // namespace mistra::wavo
