/*
 * Turns H.264 access units into RTP packets by letting FFmpeg's muxer write to a callback instead
 * of a socket. The constructor sets up the stream and the output buffer and writes the header,
 * which must happen before any frame. Packetize then feeds in one access unit, and Write, called
 * back during that, collects the packets it returns.
 */
#include "tests/service/skarn/rtp_muxer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <stdexcept>

namespace service::skarn {

RtpMuxer::RtpMuxer(uint32_t ssrc, uint8_t payload_type, size_t max_packet_size, int width, int height) {
  if (avformat_alloc_output_context2(&context_, nullptr, "rtp", nullptr) < 0) throw std::runtime_error("no RTP muxer");
  AVStream* stream = avformat_new_stream(context_, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  stream->codecpar->codec_id = AV_CODEC_ID_H264;
  stream->codecpar->width = width;
  stream->codecpar->height = height;
  stream->time_base = {1, 90000};
  const int buffer_size = static_cast<int>(max_packet_size);
  auto* buffer = static_cast<unsigned char*>(av_malloc(buffer_size));
  context_->pb = avio_alloc_context(buffer, buffer_size, 1, this, nullptr, &RtpMuxer::Write, nullptr);
  // The muxer cuts its packets to this size, so one call of Write carries one whole packet.
  context_->pb->max_packet_size = buffer_size;
  context_->packet_size = buffer_size;
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "payload_type", payload_type, 0);
  av_dict_set_int(&options, "ssrc", static_cast<int32_t>(ssrc), 0);  // The option is a signed int.
  const int result = avformat_write_header(context_, &options);
  av_dict_free(&options);
  if (result < 0) throw std::runtime_error("RTP muxer refused its header");
}

RtpMuxer::~RtpMuxer() {
  if (!context_) return;
  av_write_trailer(context_);  // Frees the muxer's packet buffer, which freeing the context does not.
  // The buffer is freed through the context because avio may have replaced the one allocated in
  // the constructor, and avio_context_free leaves it alone.
  av_freep(&context_->pb->buffer);
  avio_context_free(&context_->pb);
  avformat_free_context(context_);
}

int RtpMuxer::Write(void* opaque, uint8_t* data, int size) {
  auto* muxer = static_cast<RtpMuxer*>(opaque);
  // In RTP this byte is the marker bit and payload type, so 200 to 204 would mean types 72 to 76
  // with the marker set. Returning the size tells the muxer that the write succeeded.
  if (size >= 2 && data[1] >= 200 && data[1] <= 204) return size;  // Its sender reports; the session writes its own.
  muxer->packets_.emplace_back(reinterpret_cast<const char*>(data), size);
  return size;
}

std::vector<std::string> RtpMuxer::Packetize(const std::string& access_unit, int64_t timestamp) {
  packets_.clear();
  AVPacket* packet = av_packet_alloc();
  av_new_packet(packet, static_cast<int>(access_unit.size()));
  std::copy(access_unit.begin(), access_unit.end(), packet->data);
  packet->pts = packet->dts = timestamp;
  packet->stream_index = 0;
  av_write_frame(context_, packet);
  // Pushes out what is still buffered, so that it belongs to this access unit and not to the next
  // call.
  avio_flush(context_->pb);
  av_packet_free(&packet);
  return std::move(packets_);
}

}  // namespace service::skarn
