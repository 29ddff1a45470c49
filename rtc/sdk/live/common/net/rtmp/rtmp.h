#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/address.h"
#include "rtc/mistra_base/socket/sync_socket.h"
#include "rtc/sdk/live/common/net/rtmp/amf.h"

// An RTMP client over a blocking socket (TCP, QUIC or SRT) or tunnelled over HTTP. One record is one connection and is
// driven by one thread; only VykC_RTMPSockBuf_Close may come from another, to end a blocked read. Functions return 1
// or true for success and 0 or false for failure, and leave the reason in the record's last error.
//
// The record is about 1.5 MiB and lives on the heap: VykC_RTMP_Alloc, VykC_RTMP_Init, ..., VykC_RTMP_Close,
// VykC_RTMP_Free.

inline constexpr int RTMP_CHANNELS = 65600;  // Chunk stream ids 2 to 65599 on the wire.
inline constexpr int RTMP_MAX_HEADER_SIZE = 18;
inline constexpr int RTMP_BUFFER_CACHE_SIZE = 16384;
inline constexpr int RTMP_READ_CACHE_SIZE = 64;
inline constexpr int RTMP_NAGLE_BUFFER_SIZE = 1352;
inline constexpr int RTMP_DEFAULT_CHUNKSIZE = 128;
inline constexpr uint32_t RTMP_MAX_PACKET_SIZE = 1024 * 1024;
inline constexpr int RTMP_ERROR_MESSAGE_SIZE = 256;

enum RTMPPacketHeaderType : uint8_t {
  RTMP_PACKET_SIZE_LARGE = 0,
  RTMP_PACKET_SIZE_MEDIUM = 1,
  RTMP_PACKET_SIZE_SMALL = 2,
  RTMP_PACKET_SIZE_MINIMUM = 3,
};

enum RTMPPacketType : uint8_t {
  RTMP_PACKET_TYPE_CHUNK_SIZE = 0x01,
  RTMP_PACKET_TYPE_BYTES_READ_REPORT = 0x03,
  RTMP_PACKET_TYPE_CONTROL = 0x04,
  RTMP_PACKET_TYPE_SERVER_BW = 0x05,
  RTMP_PACKET_TYPE_CLIENT_BW = 0x06,
  RTMP_PACKET_TYPE_AUDIO = 0x08,
  RTMP_PACKET_TYPE_VIDEO = 0x09,
  RTMP_PACKET_TYPE_FLEX_STREAM_SEND = 0x0F,
  RTMP_PACKET_TYPE_FLEX_SHARED_OBJECT = 0x10,
  RTMP_PACKET_TYPE_FLEX_MESSAGE = 0x11,
  RTMP_PACKET_TYPE_INFO = 0x12,
  RTMP_PACKET_TYPE_SHARED_OBJECT = 0x13,
  RTMP_PACKET_TYPE_INVOKE = 0x14,
  RTMP_PACKET_TYPE_FLASH_VIDEO = 0x16,
};

// Link flags.
inline constexpr int RTMP_LF_AUTH = 0x01;
inline constexpr int RTMP_LF_LIVE = 0x02;
inline constexpr int RTMP_LF_SWFV = 0x04;
inline constexpr int RTMP_LF_PLST = 0x08;
inline constexpr int RTMP_LF_FTCU = 0x20;  // The server URL is the record's own.

// Protocol bits, as the URL's scheme gives them.
inline constexpr int RTMP_FEATURE_HTTP = 0x01;
inline constexpr int RTMP_FEATURE_ENC = 0x02;
inline constexpr int RTMP_FEATURE_SSL = 0x04;
inline constexpr int RTMP_FEATURE_MFP = 0x08;
inline constexpr int RTMP_FEATURE_WRITE = 0x10;

// The last error of a connection. A later one overwrites it; success never clears it.
enum RTMPErrorCode : int32_t {
  RTMP_ERROR_NONE = 0,
  RTMP_ERROR_CONNECT = -1,
  RTMP_ERROR_HANDSHAKE = -2,
  RTMP_ERROR_DNS = -3,
  RTMP_ERROR_READ = -4,
  RTMP_ERROR_WRITE = -5,
  RTMP_ERROR_REFUSED = -6,
  RTMP_ERROR_STREAM_EOF = -7,
};

struct RtmpErrorInfo {
  int32_t code = RTMP_ERROR_NONE;
  char message[RTMP_ERROR_MESSAGE_SIZE] = {};
};

// One chunk as it was read: its header and where its payload lies inside the message body.
struct RtmpRawChunk {
  int32_t header_size = 0;
  int32_t chunk_size = 0;
  char* chunk = nullptr;
  char header[RTMP_MAX_HEADER_SIZE] = {};
};

// One message being read or sent. A body made by VykC_RTMPPacket_Alloc keeps RTMP_MAX_HEADER_SIZE bytes of room in
// front, so that a chunk header is written there without copying the body.
struct RTMPPacket {
  uint8_t header_type = 0;
  uint8_t packet_type = 0;
  uint8_t has_abs_timestamp = 0;
  int32_t channel = 0;
  uint32_t timestamp = 0;
  int32_t message_stream_id = 0;
  uint32_t body_size = 0;
  uint32_t bytes_read = 0;
  RtmpRawChunk* raw_chunk = nullptr;
  char* body = nullptr;
  std::unique_ptr<char[]> block;  // What `body` lies in.
};

struct RTMPSockBuf {
  std::unique_ptr<mistra::SyncSocket> socket;
  int32_t size = 0;  // Unread bytes at `start`.
  char* start = nullptr;
  char buf[RTMP_BUFFER_CACHE_SIZE] = {};
  int32_t timed_out = 0;
};

// What the FLV stream adapter keeps between reads.
struct FlvReadState {
  static constexpr uint8_t kHeaderMade = 0x01;
  static constexpr uint8_t kResuming = 0x02;
  static constexpr uint8_t kNoMoreZeroStamps = 0x04;
  static constexpr uint8_t kKeyFrameFound = 0x08;
  static constexpr uint8_t kKeyFrameInAggregate = 0x10;
  static constexpr uint8_t kSeeking = 0x20;

  static constexpr int8_t kGoOn = 0;
  static constexpr int8_t kEndOfFile = -1;
  static constexpr int8_t kError = -2;
  static constexpr int8_t kComplete = -3;

  std::unique_ptr<char[]> buf;  // Bytes not yet handed out lie at buf_pos.
  char* buf_pos = nullptr;
  int32_t buf_len = 0;
  uint32_t timestamp = 0;
  uint8_t data_type = 0;  // The FLV header's flags: 0x01 video seen, 0x04 audio seen.
  uint8_t flags = 0;
  int8_t status = kGoOn;
  // The caller sets what a resumed download must start with; the texts stay the caller's.
  uint8_t initial_frame_type = 0;
  uint32_t resume_timestamp = 0;
  const char* meta_header = nullptr;
  const char* initial_frame = nullptr;
  uint32_t meta_header_size = 0;
  uint32_t initial_frame_size = 0;
  uint32_t ignored_frames = 0;
  uint32_t ignored_flv_frames = 0;
};

struct RtmpLink {
  AVal hostname;  // An IPv6 literal keeps its brackets.
  AVal sockshost;
  std::string parsed_playpath;
  AVal playpath;
  AVal server_url;  // Sent as tcUrl.
  AVal swf_url;
  AVal page_url;
  AVal app;
  AVal auth;
  AVal flash_ver;
  AVal subscribe_path;
  AVal token;        // Key of the SecureToken answer.
  AMFObject extras;  // Appended to connect.
  int32_t extras_depth = 0;
  int32_t seek_time = 0;
  int32_t stop_time = 0;
  int32_t flags = 0;
  int32_t swf_age = 0;
  int32_t protocol = 0;
  int32_t timeout = 0;  // Seconds, for reads and writes.
  uint16_t socks_port = 0;
  uint16_t port = 0;

  // The texts that the views above point into.
  std::string url_text;
  std::string domain_url_text;
  std::string socks_text;
  std::string setup_text;  // What VykC_RTMP_SetupStream was given.
};

struct RTMP_METHOD {
  std::string name;
  int32_t txn = 0;
};

struct RTMP {
  RTMP();
  ~RTMP();
  RTMP(const RTMP&) = delete;
  RTMP& operator=(const RTMP&) = delete;

  int32_t in_chunk_size = 0;
  int32_t out_chunk_size = 0;
  int32_t bw_check_counter = 0;
  uint32_t bytes_in = 0;  // Counts modulo 2^32, as acknowledgements carry it.
  uint32_t bytes_in_sent = 0;
  int32_t buffer_ms = 0;
  int32_t stream_id = 0;
  int32_t media_channel = 0;
  uint32_t media_stamp = 0;
  uint32_t pause_stamp = 0;
  int32_t pausing = 0;  // 0 none, 1 pause sent, 2 end of stream while paused, 3 unpause sent.
  int32_t server_bw = 0;
  int32_t client_bw = 0;
  uint8_t client_bw_limit_type = 0;
  uint8_t playing = 0;
  uint8_t send_encoding = 0;
  uint8_t send_counter = 0;
  int32_t num_invokes = 0;
  std::vector<RTMP_METHOD> method_calls;  // Commands whose result is awaited.
  std::array<std::unique_ptr<RTMPPacket>, RTMP_CHANNELS> channels_in;
  std::array<std::unique_ptr<RTMPPacket>, RTMP_CHANNELS> channels_out;
  std::array<uint32_t, RTMP_CHANNELS> channel_timestamp = {};
  std::array<uint32_t, RTMP_CHANNELS> channel_raw_timestamp = {};
  // Per chunk stream: the timestamp field of the last message sent, which a format 3 header that starts a message
  // repeats.
  std::array<uint32_t, RTMP_CHANNELS> channel_out_delta = {};
  char read_cache[RTMP_READ_CACHE_SIZE] = {};
  int32_t read_cache_count = 0;
  int32_t read_cache_pos = 0;
  double audio_codecs = 0;
  double video_codecs = 0;
  double encoding = 0;
  double duration = 0;
  int32_t msg_counter = 0;
  int32_t polling = 0;
  int32_t resp_len = 0;
  int32_t unacked = 0;
  std::string client_id;
  FlvReadState read_state;
  RTMPPacket write_packet;
  RTMPSockBuf sock_buf;
  RtmpLink link;
  int64_t dns_done_ms = -1;
  int64_t connect_done_ms = -1;
  char server_ip[1025] = {};
  int64_t dns_cost_ms = -1;
  int64_t connect_cost_ms = -1;
  int64_t handshake_cost_ms = -1;
  uint64_t socket_error_info = 0;
  RtmpErrorInfo last_error;
  int64_t nagle_last_flush_ms = 0;
  char nagle_buffer[RTMP_NAGLE_BUFFER_SIZE] = {};
  int32_t nagle_pending = 0;

  int num_calls() const { return static_cast<int>(method_calls.size()); }
};

// Set-up.
RTMP* VykC_RTMP_Alloc();
// Socket types: 0 TCP, 1 QUIC, 2 SRT. A type that the build lacks falls back to TCP.
void VykC_RTMP_Init(RTMP* rtmp, int socket_type);
void VykC_RTMP_Free(RTMP* rtmp);
// `url` is where to connect, followed by options " name=value"; `domain_url` names the stream's domain for tcUrl.
bool VykC_RTMP_SetupURL(RTMP* rtmp, const char* url, const char* domain_url);
bool VykC_RTMP_SetOpt(RTMP* rtmp, const AVal* name, AVal* value);
void VykC_RTMP_SetupStream(RTMP* rtmp, int protocol, const AVal* host, unsigned int port, const AVal* sockshost,
                           const AVal* playpath, const AVal* tc_url, const AVal* swf_url, const AVal* page_url,
                           const AVal* app, const AVal* auth, const AVal* swf_sha256_hash, uint32_t swf_size,
                           const AVal* flash_ver, const AVal* subscribe_path, int start, int stop, bool live,
                           long timeout);
// The play path and app outputs may be null. The app is a view into `url`; the play path is a new text.
bool VykC_RTMP_ParseURL(const char* url, int* protocol, AVal* host, unsigned int* port, std::string* playpath,
                        AVal* app);
void VykC_RTMP_ParsePlaypath(const AVal* in, std::string* out);
void VykC_RTMP_EnableWrite(RTMP* rtmp);
void VykC_RTMP_SetBufferMS(RTMP* rtmp, int ms);
double VykC_RTMP_GetDuration(RTMP* rtmp);
bool VykC_RTMP_IsConnected(RTMP* rtmp);
mistra::SyncSocket* VykC_RTMP_Socket(RTMP* rtmp);
bool VykC_RTMP_IsTimedout(RTMP* rtmp);
void RTMP_SetTimeout(RTMP* rtmp, int ms);
void RTMP_GetLastError(RtmpErrorInfo* out, RTMP* rtmp);
void VykC_getConnResult(RTMP* rtmp, int64_t* dns_done_ms, int64_t* connect_done_ms, char* text, int* size);
void VykC_getConnQuality(RTMP* rtmp, int64_t* dns_cost_ms, int64_t* connect_cost_ms, int64_t* handshake_cost_ms);
void VykC_getWriteBufferLength(RTMP* rtmp, int* speed, int* bytes_in_flight);
// The process-wide receiver of one text per connection event; null removes it. Called on the connection's thread.
using RtmpEventLogFunction = void (*)(const char* text);
void VykC_setRTMPEvtLogFunc(RtmpEventLogFunction function);
// From now on an interrupted socket call is no longer retried.
void VykC_RTMP_UserInterrupt();
uint32_t VykC_RTMP_GetTime();
int VykC_RTMP_LibVersion();
void RTMP_TLS_Init();

extern const AVal VykC_RTMP_DefaultFlashVer;

// Packets and chunks.
bool VykC_RTMPPacket_Alloc(RTMPPacket* packet, uint32_t size);
void VykC_RTMPPacket_Free(RTMPPacket* packet);
void VykC_RTMPPacket_Reset(RTMPPacket* packet);
void VykC_RTMPPacket_Dump(RTMPPacket* packet);
inline bool RTMPPacket_IsReady(const RTMPPacket* packet) { return packet->bytes_read == packet->body_size; }

int VykC_RTMPSockBuf_Fill(RTMPSockBuf* sock_buf);
int VykC_RTMPSockBuf_Send(RTMPSockBuf* sock_buf, const char* bytes, int size);
// Any thread: ends a blocked read or write on the connection. The socket object stays.
bool VykC_RTMPSockBuf_Close(RTMPSockBuf* sock_buf);

bool VykC_RTMP_ReadPacket(RTMP* rtmp, RTMPPacket* packet);
bool VykC_RTMP_SendPacket(RTMP* rtmp, RTMPPacket* packet, bool queue);
bool VykC_RTMP_SendPacket_NoNagle(RTMP* rtmp, RTMPPacket* packet, bool queue);
bool VykC_RTMP_SendChunk(RTMP* rtmp, RtmpRawChunk* chunk);
// A ready chunk (header and payload). Small ones gather into writes of up to 1350 bytes, or what gathered in 200 ms;
// nothing but the next item or VykC_RTMP_Flush_Nagle writes them.
bool VykC_RTMP_Send_ChunkItem(RTMP* rtmp, const char* bytes, int size, int64_t* spent_ms);
bool VykC_RTMP_Send_ChunkItem_NoNagle(RTMP* rtmp, const char* bytes, int size, int64_t* spent_ms);
bool VykC_RTMP_Flush_Nagle(RTMP* rtmp, bool ignored);
bool VykC_RTMP_SetChunkSize(RTMP* rtmp, int size);
void VykC_RTMP_DropRequest(RTMP* rtmp, int index, bool free_name);

// Connecting and the command exchange.
bool VykC_RTMP_Connect(RTMP* rtmp, RTMPPacket* connect_packet);
bool VykC_RTMP_Connect0(RTMP* rtmp, const platform::net::IpAddress& address);
bool VykC_RTMP_Connect1(RTMP* rtmp, RTMPPacket* connect_packet);
// Handles what the server sends until the stream plays or publishes; returns whether it does.
int VykC_RTMP_ConnectStream(RTMP* rtmp, int seek_time);
int VykC_RTMP_ReconnectStream(RTMP* rtmp, int seek_time);
// 1 media or data, 2 a command that ended the stream (the message is in the packet either way), 0 failure.
int VykC_RTMP_GetNextMediaPacket(RTMP* rtmp, RTMPPacket* packet);
int VykC_RTMP_ClientPacket(RTMP* rtmp, RTMPPacket* packet);
bool VykC_RTMP_FindFirstMatchingProperty(const AMFObject* object, const AVal* name, AMFObjectProperty* property);
bool VykC_RTMP_SendCtrl(RTMP* rtmp, int16_t type, uint32_t value, uint32_t time);
bool VykC_RTMP_UpdateBufferMS(RTMP* rtmp);
bool VykC_RTMP_SendCreateStream(RTMP* rtmp);
void VykC_RTMP_DeleteStream(RTMP* rtmp);
bool VykC_RTMP_SendPause(RTMP* rtmp, bool pause, int ms);
bool VykC_RTMP_Pause(RTMP* rtmp, bool pause);
int VykC_RTMP_ToggleStream(RTMP* rtmp);
bool VykC_RTMP_SendSeek(RTMP* rtmp, int ms);
bool VykC_RTMP_SendServerBW(RTMP* rtmp);
bool VykC_RTMP_SendClientBW(RTMP* rtmp);
void VykC_RTMP_Close(RTMP* rtmp);
bool VykC_RTMP_Serve(RTMP* rtmp);

// The connection as an FLV byte stream.
int VykC_RTMP_Read(RTMP* rtmp, char* buffer, int size);
int VykC_RTMP_Write(RTMP* rtmp, const char* bytes, int size);
