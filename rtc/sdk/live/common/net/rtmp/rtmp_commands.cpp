#include <functional>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

constexpr int kPublishChannel = 4;
constexpr uint16_t kControlSetBufferLength = 3;
constexpr uint16_t kControlSwfVerification = 26;
constexpr int kLiveStart = -1000;
constexpr uint32_t kBandwidthCheckStep = 22;

// Writes a command: its name, its transaction id, a null, then what `values` adds.
template <class Values>
bool SendCommand(RTMP* rtmp, std::string_view name, int channel, uint8_t header_type, int32_t stream_id, bool queue,
                 double transaction, Values values, uint32_t time = 0) {
  OutgoingMessage message(channel, header_type, RTMP_PACKET_TYPE_INVOKE, stream_id, time);
  char* const end = message.end();
  const AVal method = AVC(name);
  char* cursor = VykC_AMF_EncodeString(message.packet.body, end, &method);
  cursor = VykC_AMF_EncodeNumber(cursor, end, transaction);
  if (!cursor || cursor >= end) return false;
  *cursor++ = AMF_NULL;
  cursor = values(cursor, end);
  return message.Finish(cursor) && VykC_RTMP_SendPacket(rtmp, &message.packet, queue);
}

auto Nothing() {
  return [](char* cursor, char*) { return cursor; };
}

auto String(const AVal& text) {
  return [&text](char* cursor, char* end) { return VykC_AMF_EncodeString(cursor, end, &text); };
}

auto Number(double value) {
  return [value](char* cursor, char* end) { return VykC_AMF_EncodeNumber(cursor, end, value); };
}

double NextTransaction(RTMP* rtmp) { return ++rtmp->num_invokes; }

bool SendControlMessage(RTMP* rtmp, uint8_t type, uint8_t header_type, const std::function<char*(char*, char*)>& body) {
  OutgoingMessage message(RTMP_CONTROL_CHANNEL, header_type, type);
  return message.Finish(body(message.packet.body, message.end())) && VykC_RTMP_SendPacket(rtmp, &message.packet, false);
}

}  // namespace

bool VykC_RTMP_SendCreateStream(RTMP* rtmp) {
  return SendCommand(rtmp, "createStream", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, true,
                     NextTransaction(rtmp), Nothing());
}

bool SendFCSubscribe(RTMP* rtmp, const AVal* subscribe_path) {
  MISTRA_LOG(kInfo, "FCSubscribe: {}", RTMP_MaskSecrets(subscribe_path->view()));
  return SendCommand(rtmp, "FCSubscribe", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, true, NextTransaction(rtmp),
                     String(*subscribe_path));
}

bool RTMP_SendReleaseStream(RTMP* rtmp) {
  return SendCommand(rtmp, "releaseStream", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false,
                     NextTransaction(rtmp), String(rtmp->link.playpath));
}

bool RTMP_SendFCPublish(RTMP* rtmp) {
  return SendCommand(rtmp, "FCPublish", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false, NextTransaction(rtmp),
                     String(rtmp->link.playpath));
}

bool RTMP_SendFCUnpublish(RTMP* rtmp) {
  return SendCommand(rtmp, "FCUnpublish", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false,
                     NextTransaction(rtmp), String(rtmp->link.playpath));
}

bool RTMP_SendDeleteStream(RTMP* rtmp, int32_t stream_id) {
  return SendCommand(rtmp, "deleteStream", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false,
                     NextTransaction(rtmp), Number(stream_id));
}

bool RTMP_SendPublish(RTMP* rtmp) {
  const AVal live = AVC("live");
  return SendCommand(rtmp, "publish", kPublishChannel, RTMP_PACKET_SIZE_LARGE, rtmp->stream_id, true,
                     NextTransaction(rtmp), [&](char* cursor, char* end) {
                       cursor = VykC_AMF_EncodeString(cursor, end, &rtmp->link.playpath);
                       return cursor ? VykC_AMF_EncodeString(cursor, end, &live) : nullptr;
                     });
}

bool RTMP_SendPlay(RTMP* rtmp) {
  const RtmpLink& link = rtmp->link;
  const int start = (link.flags & RTMP_LF_LIVE) ? kLiveStart : std::max(link.seek_time, 0);
  MISTRA_LOG(kInfo, "seekTime={}, stopTime={}, sending play: {}", link.seek_time, link.stop_time,
             RTMP_MaskSecrets(link.playpath.view()));
  return SendCommand(rtmp, "play", RTMP_STREAM_CHANNEL, RTMP_PACKET_SIZE_LARGE, rtmp->stream_id, true,
                     NextTransaction(rtmp), [&](char* cursor, char* end) {
                       cursor = VykC_AMF_EncodeString(cursor, end, &link.playpath);
                       cursor = VykC_AMF_EncodeNumber(cursor, end, start);
                       if (link.stop_time != 0)
                         cursor = VykC_AMF_EncodeNumber(cursor, end, link.stop_time - link.seek_time);
                       return cursor;
                     });
}

bool RTMP_SendPlaylist(RTMP* rtmp) {
  return SendCommand(rtmp, "set_playlist", RTMP_STREAM_CHANNEL, RTMP_PACKET_SIZE_LARGE, rtmp->stream_id, true, 0,
                     [&](char* cursor, char* end) -> char* {
                       // An ECMA array whose count reads 3, holding the play path under "0".
                       if (!cursor || cursor + 5 > end) return nullptr;
                       *cursor++ = AMF_ECMA_ARRAY;
                       cursor = VykC_AMF_EncodeInt32(cursor, end, 3);
                       const AVal key = AVC("0");
                       cursor = VykC_AMF_EncodeNamedString(cursor, end, &key, &rtmp->link.playpath);
                       return VykC_AMF_EncodeInt24(cursor, end, AMF_OBJECT_END);
                     });
}

bool VykC_RTMP_SendPause(RTMP* rtmp, bool pause, int ms) {
  return SendCommand(rtmp, "pause", RTMP_STREAM_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, true, NextTransaction(rtmp),
                     [&](char* cursor, char* end) {
                       cursor = VykC_AMF_EncodeBoolean(cursor, end, pause);
                       return VykC_AMF_EncodeNumber(cursor, end, ms);
                     });
}

bool VykC_RTMP_SendSeek(RTMP* rtmp, int ms) {
  rtmp->read_state.flags |= FlvReadState::kSeeking;
  rtmp->read_state.resume_timestamp = 0;
  return SendCommand(rtmp, "seek", RTMP_STREAM_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, true, NextTransaction(rtmp),
                     Number(ms));
}

bool SendCheckBW(RTMP* rtmp) {
  return SendCommand(rtmp, "_checkbw", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_LARGE, 0, false, NextTransaction(rtmp),
                     Nothing());
}

bool RTMP_SendPong(RTMP* rtmp, double transaction) {
  return SendCommand(rtmp, "pong", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false, transaction, Nothing(),
                     kBandwidthCheckStep * static_cast<uint32_t>(rtmp->bw_check_counter));
}

bool RTMP_SendCheckBWResult(RTMP* rtmp, double transaction) {
  const uint32_t time = kBandwidthCheckStep * static_cast<uint32_t>(rtmp->bw_check_counter);
  const double counter = rtmp->bw_check_counter++;
  return SendCommand(rtmp, "_result", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false, transaction,
                     Number(counter), time);
}

bool RTMP_SendSecureTokenResponse(RTMP* rtmp, const AVal& response) {
  return SendCommand(rtmp, "secureTokenResponse", RTMP_COMMAND_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, 0, false, 0,
                     String(response));
}

bool VykC_RTMP_SendCtrl(RTMP* rtmp, int16_t type, uint32_t value, uint32_t time) {
  MISTRA_LOG(kInfo, "sending ctrl. type: 0x{:04x}", static_cast<uint16_t>(type));
  return SendControlMessage(rtmp, RTMP_PACKET_TYPE_CONTROL, RTMP_PACKET_SIZE_MEDIUM, [&](char* cursor, char* end) {
    cursor = VykC_AMF_EncodeInt16(cursor, end, static_cast<uint16_t>(type));
    if (type == kControlSetBufferLength) {
      cursor = VykC_AMF_EncodeInt32(cursor, end, value);
      return VykC_AMF_EncodeInt32(cursor, end, time);
    }
    if (type == kControlSwfVerification) {
      if (!cursor || cursor >= end) return static_cast<char*>(nullptr);
      *cursor = static_cast<char>(value);
      return cursor + 1;
    }
    return VykC_AMF_EncodeInt32(cursor, end, value);
  });
}

bool VykC_RTMP_UpdateBufferMS(RTMP* rtmp) {
  return VykC_RTMP_SendCtrl(rtmp, kControlSetBufferLength, static_cast<uint32_t>(rtmp->stream_id),
                            static_cast<uint32_t>(rtmp->buffer_ms));
}

bool VykC_RTMP_SendServerBW(RTMP* rtmp) {
  return SendControlMessage(rtmp, RTMP_PACKET_TYPE_SERVER_BW, RTMP_PACKET_SIZE_LARGE, [&](char* cursor, char* end) {
    return VykC_AMF_EncodeInt32(cursor, end, static_cast<uint32_t>(rtmp->server_bw));
  });
}

bool VykC_RTMP_SendClientBW(RTMP* rtmp) {
  return SendControlMessage(rtmp, RTMP_PACKET_TYPE_CLIENT_BW, RTMP_PACKET_SIZE_LARGE, [&](char* cursor, char* end) {
    cursor = VykC_AMF_EncodeInt32(cursor, end, static_cast<uint32_t>(rtmp->client_bw));
    if (!cursor || cursor >= end) return static_cast<char*>(nullptr);
    *cursor = static_cast<char>(rtmp->client_bw_limit_type);
    return cursor + 1;
  });
}
