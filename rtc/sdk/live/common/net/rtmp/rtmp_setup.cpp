#include <sys/times.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/task/clock.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"
#include "rtc/sdk/live/common/net/socket/sync_socket_factory.h"

namespace {

constexpr int kDefaultBufferMs = 30000;
constexpr int kDefaultBandwidth = 2500000;
constexpr uint8_t kDefaultLimitType = 2;
constexpr double kDefaultAudioCodecs = 3191.0;
constexpr double kDefaultVideoCodecs = 252.0;
constexpr int kDefaultTimeoutSeconds = 30;
constexpr int kDefaultSwfAgeDays = 30;
constexpr int kLibVersion = 0x020300;

}  // namespace

std::atomic<int> VykC_RTMP_ctrlC = 0;
std::atomic<RtmpEventLogFunction> VykC_g_evtLog = nullptr;
const AVal VykC_RTMP_DefaultFlashVer = AVC("MAC 10,0,32,18");

RTMP::RTMP() = default;
RTMP::~RTMP() = default;

RTMP* VykC_RTMP_Alloc() { return new (std::nothrow) RTMP(); }

void VykC_RTMP_Init(RTMP* rtmp, int socket_type) {
  rtmp->~RTMP();
  new (rtmp) RTMP();
  rtmp->sock_buf.socket = mistra::SyncSocketFactory::CreateSyncSocket(socket_type);
  MISTRA_LOG(kInfo, "rtmp use socket type: {}(tcp:0 quic:1 srt:2 )", socket_type);
  if (!rtmp->sock_buf.socket) {
    MISTRA_LOG(kWarning, "create socket type: {} fail. rtmp use tcp socket", socket_type);
    rtmp->sock_buf.socket = mistra::SyncSocketFactory::CreateSyncSocket(mistra::SyncSocketFactory::kTcp);
  }
  rtmp->sock_buf.start = rtmp->sock_buf.buf;
  rtmp->in_chunk_size = RTMP_DEFAULT_CHUNKSIZE;
  rtmp->out_chunk_size = RTMP_DEFAULT_CHUNKSIZE;
  rtmp->buffer_ms = kDefaultBufferMs;
  rtmp->server_bw = kDefaultBandwidth;
  rtmp->client_bw = kDefaultBandwidth;
  rtmp->client_bw_limit_type = kDefaultLimitType;
  rtmp->audio_codecs = kDefaultAudioCodecs;
  rtmp->video_codecs = kDefaultVideoCodecs;
  rtmp->link.timeout = kDefaultTimeoutSeconds;
  rtmp->link.swf_age = kDefaultSwfAgeDays;
  rtmp->dns_done_ms = -1;
  rtmp->connect_done_ms = -1;
  rtmp->dns_cost_ms = -1;
  rtmp->connect_cost_ms = -1;
  rtmp->handshake_cost_ms = -1;
  rtmp->nagle_last_flush_ms = platform::task::WallNowMs();
}

void VykC_RTMP_Free(RTMP* rtmp) { delete rtmp; }

void VykC_RTMP_EnableWrite(RTMP* rtmp) { rtmp->link.protocol |= RTMP_FEATURE_WRITE; }
void VykC_RTMP_SetBufferMS(RTMP* rtmp, int ms) { rtmp->buffer_ms = ms; }
double VykC_RTMP_GetDuration(RTMP* rtmp) { return rtmp->duration; }
mistra::SyncSocket* VykC_RTMP_Socket(RTMP* rtmp) { return rtmp->sock_buf.socket.get(); }
bool VykC_RTMP_IsTimedout(RTMP* rtmp) { return rtmp->sock_buf.timed_out != 0; }

bool VykC_RTMP_IsConnected(RTMP* rtmp) { return rtmp->sock_buf.socket && rtmp->sock_buf.socket->IsConnected(); }

void RTMP_SetTimeout(RTMP* rtmp, int ms) {
  if (rtmp->sock_buf.socket) rtmp->sock_buf.socket->SetTimeout(mistra::SyncSocket::kKeepTimeout, ms, ms);
}

void RTMP_GetLastError(RtmpErrorInfo* out, RTMP* rtmp) { *out = rtmp->last_error; }

void RTMP_SetLastError(RTMP* rtmp, int32_t code, std::string_view message) {
  rtmp->last_error.code = code;
  const size_t size = std::min(message.size(), sizeof rtmp->last_error.message - 1);
  std::memcpy(rtmp->last_error.message, message.data(), size);
  rtmp->last_error.message[size] = '\0';
}

void VykC_getConnResult(RTMP* rtmp, int64_t* dns_done_ms, int64_t* connect_done_ms, char* text, int* size) {
  if (!rtmp) return;
  *dns_done_ms = rtmp->dns_done_ms;
  *connect_done_ms = rtmp->connect_done_ms;
  if (!text || !size || *size <= 0) return;
  const int written = std::snprintf(text, static_cast<size_t>(*size), "%s:%d", rtmp->server_ip, rtmp->link.port);
  *size = std::min(written, *size - 1);
}

void VykC_getConnQuality(RTMP* rtmp, int64_t* dns_cost_ms, int64_t* connect_cost_ms, int64_t* handshake_cost_ms) {
  if (!rtmp) return;
  if (dns_cost_ms) *dns_cost_ms = rtmp->dns_cost_ms;
  if (connect_cost_ms) *connect_cost_ms = rtmp->connect_cost_ms;
  if (handshake_cost_ms) *handshake_cost_ms = rtmp->handshake_cost_ms;
}

void VykC_getWriteBufferLength(RTMP* rtmp, int* speed, int* bytes_in_flight) {
  if (rtmp && rtmp->sock_buf.socket) rtmp->sock_buf.socket->GetNetSpeedAndBytesInflight(speed, bytes_in_flight);
}

void VykC_setRTMPEvtLogFunc(RtmpEventLogFunction function) { VykC_g_evtLog = function; }

void RTMP_LogEvent(const char* text) {
  if (const RtmpEventLogFunction log = VykC_g_evtLog) log(text);
}

void VykC_RTMP_UserInterrupt() { VykC_RTMP_ctrlC = 1; }

uint32_t VykC_RTMP_GetTime() {
  static const long ticks_per_second = sysconf(_SC_CLK_TCK);
  tms unused;
  return static_cast<uint32_t>(static_cast<uint64_t>(times(&unused)) * 1000 / static_cast<uint64_t>(ticks_per_second));
}

int VykC_RTMP_LibVersion() { return kLibVersion; }

void RTMP_TLS_Init() {}

std::string RTMP_MaskSecrets(std::string_view text) {
  static constexpr std::string_view kKey = "vykSecret=";
  static constexpr std::string_view kMask = "******";
  std::string masked(text);
  for (size_t at = masked.find(kKey); at != std::string::npos; at = masked.find(kKey, at)) {
    const size_t value = at + kKey.size();
    const size_t end = std::min(masked.find_first_of("& ", value), masked.size());
    masked.replace(value, end - value, kMask);
    at = value + kMask.size();
  }
  return masked;
}
