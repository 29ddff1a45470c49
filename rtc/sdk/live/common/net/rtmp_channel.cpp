/*
 * Keeps one RTMP library record through its life: made and set up in Connect, read and written by
 * the working thread, freed by ReplaceRecord. Connect publishes the record in rtmp_ before it
 * blocks, so Shutdown can close its socket from another thread. Reading and sending need both
 * connected_ and the library's own check to hold, so Connect has to succeed first. Library
 * failures pass through LastError, which logs the raw code and returns the channel's. Chunk size
 * and timeout are remembered here and applied again by the next Connect.
 */
#include "rtc/sdk/live/common/net/rtmp_channel.h"

#include <cstring>

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace mistra::live {
namespace {

constexpr size_t kUrlBufferSize = 2048;
constexpr int kBufferMs = 3600000;
constexpr std::string_view kSchemeEnd = "://";

// Error codes of the library and what the channel reports for them.
constexpr std::pair<int32_t, RTMPChannel::ErrorCode> kLibraryCodes[] = {
    {RTMP_ERROR_CONNECT, RTMPChannel::kConnectFailed}, {RTMP_ERROR_HANDSHAKE, RTMPChannel::kHandshakeFailed},
    {RTMP_ERROR_DNS, RTMPChannel::kDnsFailed},         {RTMP_ERROR_READ, RTMPChannel::kReadFailed},
    {RTMP_ERROR_WRITE, RTMPChannel::kWriteFailed},     {RTMP_ERROR_REFUSED, RTMPChannel::kServerRefused},
    {RTMP_ERROR_STREAM_EOF, RTMPChannel::kStreamEof},
};

int SocketTypeFor(ChannelType type) {
  switch (type) {
    case kChannelTcp:
      return 0;
    case kChannelQuic:
      return 1;
    default:
      return 2;
  }
}

// Tries the two spellings of an escape one after the other, starting at from; npos means that
// neither occurs.
size_t FindEither(std::string_view text, std::string_view lower, std::string_view upper, size_t from) {
  const size_t found = text.find(lower, from);
  return found != std::string_view::npos ? found : text.find(upper, from);
}

// rtmp://%5b2001:db8::1%5d:1935/live/s becomes rtmp://[2001:db8::1]:1935/live/s; anything else stays as it is.
std::string UnescapeBracketedHost(const std::string& url) {
  const size_t scheme_end = url.find(kSchemeEnd);
  if (scheme_end == std::string::npos || scheme_end + kSchemeEnd.size() >= url.size()) return url;
  const size_t host = scheme_end + kSchemeEnd.size();
  const std::string_view rest = std::string_view(url).substr(host);
  if (rest.substr(0, 3) != "%5b" && rest.substr(0, 3) != "%5B") return url;
  const size_t slash = url.find('/', host);
  const size_t close = FindEither(url, "%5d", "%5D", host);
  // A closing bracket behind the first slash belongs to the path, not the host, so such a URL is
  // left alone.
  if (slash == std::string::npos || close == std::string::npos || close > slash) return url;
  return url.substr(0, host) + "[" + url.substr(host + 3, close - host - 3) + "]" + url.substr(close + 3);
}

}  // namespace

// Two steps because the library releases what it attached to the packet, while the struct itself
// comes from new in ReadNextPacket.
void RTMPChannel::PacketDeleter::operator()(RTMPPacket* packet) const {
  VykC_RTMPPacket_Free(packet);
  delete packet;
}

void RTMPChannel::FreeRecord::operator()(RTMP* rtmp) const {
  // The order matters: batched bytes can only leave while the socket is open, and both earlier
  // calls still use the record that the last one frees.
  VykC_RTMP_Flush_Nagle(rtmp, false);
  VykC_RTMP_Close(rtmp);
  VykC_RTMP_Free(rtmp);
}

RTMPChannel::~RTMPChannel() { Close(); }

std::string RTMPChannel::ErrorCodeToString(int32_t code) {
  switch (code) {
    case kSuccess:
      return "sucess";
    case kUnknown:
      return "unknown";
    case kInvalidParams:
      return "invalid params";
    case kInvalidState:
      return "invalid state";
    case kInitFailed:
      return "init rtmp failed";
    case kDnsFailed:
      return "dns parse fail";
    case kConnectFailed:
      return "connect server fail";
    case kHandshakeFailed:
      return "handshake fail";
    case kStreamEof:
      return "stream EOF";
    case kReadFailed:
      return "read fail";
    case kWriteFailed:
      return "write fail";
    // kServerRefused has no case of its own and lands here, together with any number that is not
    // an ErrorCode.
    default:
      return "server refuse";
  }
}

RTMPChannel::ErrorCode RTMPChannel::TransformErrorCode(int32_t library_code) {
  for (const auto& [library, channel] : kLibraryCodes) {
    if (library == library_code) return channel;
  }
  return kUnknown;
}

void RTMPChannel::ReplaceRecord(Record record) {
  // Declared outside the locked block so that the old record is freed after the guard is released;
  // flushing and closing it then never makes Shutdown wait.
  Record old;
  {
    const std::lock_guard lock(record_guard_);
    old = std::exchange(rtmp_, std::move(record));
  }
}

RTMPChannel::ErrorCode RTMPChannel::LastError(const char* before_code, const char* before_message) const {
  RtmpErrorInfo error;
  RTMP_GetLastError(&error, rtmp_.get());
  MISTRA_LOG(kError, "{}{}{}{}", before_code, error.code, before_message, error.message);
  return TransformErrorCode(error.code);
}

RTMPChannel::ErrorCode RTMPChannel::Connect(const Config& config) {
  config_ = config;
  // Lengths 1 to 2047 pass; 2048 is refused.
  if (config.url.empty() || config.url.size() >= kUrlBufferSize) {
    MISTRA_LOG(kError, "url length {}, the length range is (0, {})", config.url.size(), kUrlBufferSize);
    return kInvalidParams;
  }
  const std::string url = UnescapeBracketedHost(config.url);

  Record record(VykC_RTMP_Alloc());
  // Checked before the old record is dropped, so a failed allocation leaves an existing connection
  // in place.
  if (!record) {
    MISTRA_LOG(kError, "RTMP_Alloc failed!");
    return kInitFailed;
  }
  connected_ = false;
  ReplaceRecord(nullptr);
  VykC_RTMP_Init(record.get(), SocketTypeFor(config.channel_type));
  MISTRA_LOG(kInfo, "rtmp init, url is {}. channel type is {}", RTMP_MaskSecrets(url), config.channel_type);
  record->link.flags |= RTMP_LF_LIVE;
  // This field takes whole seconds and the division rounds down: 10000 gives 10, 1500 gives 1.
  record->link.timeout = timeout_ms_ / 1000;
  if (!VykC_RTMP_SetupURL(record.get(), url.c_str(), config.domain_url.c_str())) {
    MISTRA_LOG(kError, "RTMP_SetupURL failed!");
    // The new record is still local here and is freed on return, which leaves rtmp_ empty.
    return kInitFailed;
  }
  VykC_RTMP_SetBufferMS(record.get(), kBufferMs);
  if (config.publish == 1) VykC_RTMP_EnableWrite(record.get());
  // Handed over before the blocking calls below; otherwise Shutdown would find no record and could
  // not interrupt a connect in progress.
  ReplaceRecord(std::move(record));

  if (!VykC_RTMP_Connect(rtmp_.get(), nullptr))
    return LastError("RTMP_Connect failed!, rtmp error code :", ". message: ");
  if (!VykC_RTMP_ConnectStream(rtmp_.get(), 0)) {
    // The error is fetched before the socket is closed, so that it describes the stream's failure
    // and not the closing.
    const ErrorCode code = LastError("RTMP_ConnectStream failed!, rtmp error code :", ". message: ");
    connected_ = false;
    VykC_RTMPSockBuf_Close(&rtmp_->sock_buf);
    return code;
  }
  connected_ = true;
  // A size set before connecting was only stored; this is where the library gets it. Zero leaves
  // the library's own value.
  if (chunk_size_ != 0) SetChunkSize(chunk_size_);
  return kSuccess;
}

void RTMPChannel::Close() {
  if (!rtmp_) return;
  connected_ = false;
  ReplaceRecord(nullptr);
}

// Closes the socket but does not free the record, since the working thread may be inside a library
// call that uses it. That thread frees it later through Close or the next Connect.
void RTMPChannel::Shutdown() {
  const std::lock_guard lock(record_guard_);
  if (!rtmp_) return;
  connected_ = false;
  VykC_RTMPSockBuf_Close(&rtmp_->sock_buf);
}

// Takes the chunk over: it is freed on return whether or not it was sent.
RTMPChannel::ErrorCode RTMPChannel::SendChunk(std::unique_ptr<RTMPChunkItem> item) {
  if (!connected_ || !rtmp_ || !VykC_RTMP_IsConnected(rtmp_.get())) {
    MISTRA_LOG(kError, "rtmp is not connect!");
    return kInvalidState;
  }
  const char* bytes = reinterpret_cast<const char*>(item->data.MutableData());
  const int size = static_cast<int>(item->data.size());
  // Over QUIC, audio and messages skip the batching, while video and its metadata are batched.
  // Over TCP each kind takes the batching call.
  const bool at_once = config_.channel_type == kChannelQuic &&
                       (item->type == kAudioSequenceHeader || item->type == kAudioFrame || item->type == kMessage);
  int64_t spent_ms = 0;
  const bool sent = at_once ? VykC_RTMP_Send_ChunkItem_NoNagle(rtmp_.get(), bytes, size, &spent_ms)
                            : VykC_RTMP_Send_ChunkItem(rtmp_.get(), bytes, size, &spent_ms);
  return sent ? kSuccess : LastError("Send Chunk Error, code is ", ". message ");
}

RTMPChannel::Packet RTMPChannel::ReadNextPacket(ErrorCode* error) {
  if (!connected_ || !rtmp_ || !VykC_RTMP_IsConnected(rtmp_.get())) return nullptr;
  Packet packet(new RTMPPacket());
  // Zero counts as failure just like a negative result; the unused packet is then freed by its
  // deleter.
  if (VykC_RTMP_GetNextMediaPacket(rtmp_.get(), packet.get()) > 0) {
    if (error) *error = kSuccess;
    return packet;
  }
  const ErrorCode code = LastError("RTMP get next media pakcet error, code is ", ". message ");
  if (error) *error = code;
  return nullptr;
}

void RTMPChannel::SetChunkSize(int size) {
  // Stored even when nothing is connected, for the next Connect to apply.
  chunk_size_ = size;
  if (connected_ && rtmp_ && VykC_RTMP_IsConnected(rtmp_.get()) && !VykC_RTMP_SetChunkSize(rtmp_.get(), size)) {
    MISTRA_LOG(kError, "RTMP_SetChunkSize : Set chunkSize {} failed ", size);
  }
}

int RTMPChannel::GetChunkSize() const {
  if (!rtmp_) {
    MISTRA_LOG(kError, "rtmp is nullptr, GetChunkSize error");
    return 0;
  }
  // The record's current value, which can differ from chunk_size_ until a connection has applied
  // it.
  return rtmp_->out_chunk_size;
}

void RTMPChannel::SetTimeout(int timeout_ms) {
  // Kept before the check, so a timeout set without a record still takes effect at the next
  // Connect.
  timeout_ms_ = timeout_ms;
  if (!rtmp_) {
    MISTRA_LOG(kError, "rtmp is nullptr, SetTimeout error");
    return;
  }
  RTMP_SetTimeout(rtmp_.get(), timeout_ms);
}

int RTMPChannel::GetStreamId() const { return rtmp_ ? rtmp_->stream_id : -1; }

RTMPChannel::RTMPConnectStats RTMPChannel::GetConnectStats() const {
  RTMPConnectStats stats;
  if (!connected_ || !rtmp_) return stats;
  stats.server_address = rtmp_->server_ip;
  stats.server_port = rtmp_->link.port;
  VykC_getConnQuality(rtmp_.get(), &stats.dns_ms, &stats.connect_ms, &stats.handshake_ms);
  stats.quic_connection_id = static_cast<int64_t>(rtmp_->socket_error_info);
  return stats;
}

bool RTMPChannel::IsRtmpVaild() const { return connected_ && rtmp_ && VykC_RTMP_IsConnected(rtmp_.get()); }

void RTMPChannel::GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) const {
  // Without a connection both outputs stay as the caller set them, so they need initial values.
  if (IsRtmpVaild()) VykC_getWriteBufferLength(rtmp_.get(), speed, bytes_in_flight);
}

}  // namespace mistra::live
