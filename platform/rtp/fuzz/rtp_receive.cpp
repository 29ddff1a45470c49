/*
 * Each run sets up a fresh call and transport, cuts the input into datagrams and tries each one as
 * a STUN message first; whatever does not parse as one goes to the RTP transport. The transport
 * gives RTP and RTCP to a single Sink, which passes them to the call, so the sink's call pointer
 * has to be set before the first datagram. The same Sink takes outgoing packets and finished
 * frames and drops them.
 */
#include "platform/rtp/call.h"
#include "platform/rtp/rtp_transport.h"
#include "platform/rtp/stun_message.h"

// The whole receive chain: datagrams, each with a two-byte length ahead of it, as they would come from the ICE socket,
// into the RTP transport, the call with an audio, a video and a FlexFEC stream, and the STUN reader.
namespace {

using namespace platform::rtp;

class Sink : public Transport,
             public VideoFrameSink,
             public AudioFrameSink,
             public RtpPacketSink,
             public RtpTransport::RtcpPacketReceiver {
 public:
  bool SendRtp(const uint8_t*, size_t) override { return true; }
  bool SendRtcp(const uint8_t*, size_t) override { return true; }
  void OnFrame(EncodedVideoFrame) override {}
  void OnAudioFrame(EncodedAudioFrame) override {}
  void OnRtpPacket(const RtpPacket& packet) override {
    // Only the audio SSRC is told apart. Repair packets with SSRC 2222 go in as video, like the
    // media they protect.
    call->DeliverPacket(packet.ssrc() == 3333 ? MediaType::kAudio : MediaType::kVideo, packet.bytes(), -1);
  }
  void OnRtcpPacketReceived(std::span<const uint8_t> packet, int64_t time) override {
    call->DeliverPacket(MediaType::kAny, packet, time);
  }
  Call* call = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared ahead of the call and the transport, so that it is destroyed after both; they are
  // given pointers to it.
  Sink sink;
  Call call;
  sink.call = &call;
  const std::vector<HeaderExtension> extensions = {
      {kTransportCcUri, 2}, {kDecodingTimestampUri, 6}, {kCompositionTimeUri, 7}};
  VideoReceiveStream::Config video;
  video.rtp = {.remote_ssrc = 1111,
               .local_ssrc = 1,
               .transport_cc = true,
               .rtcp_xr_rrtr = true,
               .nack_history = std::chrono::seconds(5),
               .extensions = extensions,
               .rtcp_send_transport = &sink};
  video.codecs = {{.payload_type = 127, .name = "H264", .clock_rate = 90000},
                  {.payload_type = 104, .name = "H265", .clock_rate = 90000}};
  VideoReceiveStream* video_stream = call.CreateVideoReceiveStream(video);
  video_stream->SetVideoSink(&sink);
  AudioReceiveStream::Config audio;
  audio.rtp = {.remote_ssrc = 3333,
               .local_ssrc = 2,
               .nack_history = std::chrono::seconds(5),
               .extensions = extensions,
               .rtcp_send_transport = &sink};
  audio.decoders[122] = {"MP4A-ADTS", 48000, 2, {}};
  call.CreateAudioReceiveStream(audio)->SetSink(&sink);
  video_stream->AddSecondarySink(call.CreateFlexfecReceiveStream(
      {.payload_type = 109, .remote_ssrc = 2222, .protected_media_ssrcs = {1111}, .rtcp_send_transport = &sink}));

  RtpTransport transport(&sink);
  transport.UpdateRtpHeaderExtensionMap(extensions);
  transport.RegisterRtpDemuxerSink({"1", {1111, 2222}}, &sink);
  transport.RegisterRtpDemuxerSink({"0", {3333}}, &sink);
  for (size_t at = 0; at + 2 <= size;) {
    // The length is big-endian and cut to what is left: with 12 bytes of input, a prefix of 01 00
    // asks for 256 but yields 10. A zero length still moves on by the two prefix bytes, so the
    // loop ends.
    const size_t length = std::min<size_t>(size_t{data[at]} << 8 | data[at + 1], size - at - 2);
    const std::span<const uint8_t> datagram(data + at + 2, length);
    if (const auto stun = StunMessage::Parse(datagram)) {
      StunMessage::ValidateIntegrity(datagram, "password");
      StunMessage::ValidateFingerprint(datagram);
      stun->FindErrorCode();
    } else {
      transport.OnPacketReceived(datagram, platform::task::Now());
    }
    at += 2 + length;
  }
  return 0;
}
