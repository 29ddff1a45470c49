#pragma once

#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/webrtc/rtc_types.h"

namespace skarn {

using mistra::lite_webrtc::NetState;
using mistra::lite_webrtc::RtcError;
using mistra::lite_webrtc::Stats;
using mistra::lite_webrtc::SwitchStreamResult;

// Plays one low-latency live stream ("webrtc://" play URLs): resolves the signal server, sends the offer, hands the
// answer to a peer connection and passes the encoded audio and video on. It reconnects after a lost transport or an
// unanswered offer up to a configured count, keeps statistics, watches for stalled video and switches templates.
class SkarnConnection {
 public:
  class Client {
   public:
    virtual void OnEncodedVideo(std::unique_ptr<mistra::video::VideoFrame> frame) = 0;
    virtual void OnEncodedAudio(std::unique_ptr<mistra::audio::AudioPacket> packet) = 0;
    virtual void OnError(RtcError error) = 0;
    virtual void OnNetState(NetState state) = 0;
    // The offer's ICE user fragment and password joined by "_", once per connection attempt.
    virtual void OnBoundToUuid(const std::string& uuid) = 0;
    virtual void OnSwitchStreamResult(const std::string& stream, SwitchStreamResult result) = 0;
    virtual ~Client() = default;
  };

  struct Configuration {
    std::string url;
    bool spare_flag_1 = true;  // Kept, not used.
    bool spare_flag_2 = true;
    bool offer_aac = true;
    bool offer_audio_fec = true;
    int32_t max_reconnect_count = 3;
    std::string region;  // Key into the signal-server table; empty is "default".
  };

  struct InitParams {
    int argc = 0;
    char** argv = nullptr;
    std::string log_folder;  // Empty for the default.
  };

  // The caller owns the result; the client outlives it.
  static std::unique_ptr<SkarnConnection> Create(Client* client);
  // For a process that uses the connection without the rest of the SDK.
  static void InitializeForTest(const InitParams& params);
  static void TerminateForTest();

  virtual ~SkarnConnection() = default;
  virtual void Start(const Configuration& configuration) = 0;
  virtual void Stop() = 0;
  virtual Stats GetStats() = 0;
  virtual void SwitchStream(const std::string& url) = 0;
};

}  // namespace skarn
