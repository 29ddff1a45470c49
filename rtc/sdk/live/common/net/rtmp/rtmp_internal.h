#pragma once

// What the files of the RTMP client share, and its tests reach.

#include <atomic>
#include <string>
#include <string_view>

#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp.h"

extern std::atomic<int> VykC_RTMP_ctrlC;
extern std::atomic<RtmpEventLogFunction> VykC_g_evtLog;

inline constexpr int RTMP_COMMAND_BUFFER_SIZE = 4096;
inline constexpr int RTMP_HANDSHAKE_SIZE = 1536;
inline constexpr uint8_t RTMP_VERSION = 3;

// Control messages and commands go on these chunk streams.
inline constexpr int RTMP_CONTROL_CHANNEL = 0x02;
inline constexpr int RTMP_COMMAND_CHANNEL = 0x03;
inline constexpr int RTMP_STREAM_CHANNEL = 0x08;
inline constexpr int RTMP_FLV_WRITE_CHANNEL = 0x04;

// The header of a message to send, as SanityPakcet lays it out in front of the body.
struct PreparedHeader {
  char* header = nullptr;
  int header_size = 0;
  char* body = nullptr;
  uint32_t body_size = 0;
  int chunk_size = 0;
  int extra_basic_bytes = 0;  // Basic-header bytes beyond the first: 0, 1 or 2.
  char basic_byte = 0;
  char local_header[RTMP_MAX_HEADER_SIZE] = {};  // For a packet without body.
};

// A command or control message under construction, with the header room in front of its body.
struct OutgoingMessage {
  OutgoingMessage(int channel, uint8_t header_type, uint8_t packet_type, int32_t stream_id = 0, uint32_t time = 0);
  char* end() { return storage + sizeof storage; }
  // Ends the body at `cursor`; false when something did not fit.
  bool Finish(char* cursor);

  char storage[RTMP_MAX_HEADER_SIZE + RTMP_COMMAND_BUFFER_SIZE];
  RTMPPacket packet;
};

void RTMP_SetLastError(RTMP* rtmp, int32_t code, std::string_view message);
void RTMP_LogEvent(const char* text);
// The text with the value of every "vykSecret" in it replaced, for logging.
std::string RTMP_MaskSecrets(std::string_view text);
// The value of a hexadecimal digit, or -1.
inline int RTMP_HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Transport.
int ReadN(RTMP* rtmp, char* buffer, int n);
bool WriteN(RTMP* rtmp, const char* bytes, int n);
int HTTP_read(RTMP* rtmp, bool fill);
bool HTTP_Post(RTMP* rtmp, const char* command, const char* body, int size);
int getFromeCache(RTMP* rtmp, char* out, int n);
int insert2Cache(RTMP* rtmp, const char* bytes, int n);
bool SanityPakcet(RTMP* rtmp, RTMPPacket* packet, PreparedHeader* prepared);
void AV_erase(std::vector<RTMP_METHOD>* queue, int index, bool free_name);
bool RTMP_SendBytesRead(RTMP* rtmp);

// Connecting.
bool add_addr_info(platform::net::IpAddress* address, const AVal* host, int port);

// The command exchange.
int HandleInvoke(RTMP* rtmp, const char* body, uint32_t size);
void HandleInvokeAVConnect(RTMP* rtmp, const AMFObject* result);
void HandleInvokeAVCreateStream(RTMP* rtmp, const AMFObject* result);
int HandleInvokeStatus(RTMP* rtmp, const AMFObject* command);
bool HandleMetadata(RTMP* rtmp, const char* body, uint32_t size);
bool RTMP_FindPrefixProperty(const AMFObject* object, const AVal* prefix, AMFObjectProperty* property);
bool SendCheckBW(RTMP* rtmp);
bool RTMP_SendReleaseStream(RTMP* rtmp);
bool RTMP_SendFCPublish(RTMP* rtmp);
bool RTMP_SendFCUnpublish(RTMP* rtmp);
bool RTMP_SendDeleteStream(RTMP* rtmp, int32_t stream_id);
bool RTMP_SendPublish(RTMP* rtmp);
bool RTMP_SendPlay(RTMP* rtmp);
bool RTMP_SendPlaylist(RTMP* rtmp);
bool RTMP_SendPong(RTMP* rtmp, double transaction);
bool RTMP_SendCheckBWResult(RTMP* rtmp, double transaction);
bool RTMP_SendSecureTokenResponse(RTMP* rtmp, const AVal& response);
bool SendFCSubscribe(RTMP* rtmp, const AVal* subscribe_path);
// The SecureToken answer: the hexadecimal text decrypted with the key; empty when there is nothing to decrypt.
std::string RTMP_DecryptSecureToken(std::string_view text, std::string_view key);

// The FLV adapter.
int Read_1_Packet(RTMP* rtmp, char* buffer, uint32_t size);
bool RTMPReadResume(RTMP* rtmp, RTMPPacket* packet, char** body, uint32_t* length, int* result);
