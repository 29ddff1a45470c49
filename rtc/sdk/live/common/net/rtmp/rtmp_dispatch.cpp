#include <cstdio>

#include "platform/task/clock.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

constexpr uint16_t kStreamBegin = 0;
constexpr uint16_t kStreamEof = 1;
constexpr uint16_t kStreamDry = 2;
constexpr uint16_t kSetBufferLength = 3;
constexpr uint16_t kStreamIsRecorded = 4;
constexpr uint16_t kPingRequest = 6;
constexpr uint16_t kPingResponse = 7;
constexpr uint16_t kSwfVerification = 26;
constexpr uint32_t kConnectBufferMs = 300;
constexpr int kFlvTagHeaderSize = 11;
constexpr int kFlvBackPointerSize = 4;
constexpr uint8_t kFlvVideoSeen = 0x01;
constexpr uint8_t kFlvAudioSeen = 0x04;
constexpr auto kToggleWait = std::chrono::seconds(1);

bool IsPublishing(const RTMP* rtmp) { return (rtmp->link.protocol & RTMP_FEATURE_WRITE) != 0; }

std::string_view StringAt(const AMFObject& object, int index) {
  AVal text;
  VykC_AMFProp_GetString(VykC_AMF_GetProp(&object, nullptr, index), &text);
  return text.view();
}

double NumberAt(const AMFObject& object, int index) {
  const AMFObjectProperty* property = VykC_AMF_GetProp(&object, nullptr, index);
  return property->type == AMF_NUMBER || property->type == AMF_BOOLEAN ? property->number : 0;
}

int32_t Int32At(const char* body) { return static_cast<int32_t>(VykC_AMF_DecodeInt32(body)); }

// Removes the first command waiting under this name.
void DropFirst(RTMP* rtmp, std::string_view name) {
  for (int i = 0; i < rtmp->num_calls(); ++i) {
    if (rtmp->method_calls[static_cast<size_t>(i)].name == name) {
      AV_erase(&rtmp->method_calls, i, true);
      return;
    }
  }
}

void CloseWith(RTMP* rtmp, std::string_view reason) {
  MISTRA_LOG(kError, "Closing connection: {}", reason);
  VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
}

void HandleChunkSize(RTMP* rtmp, const RTMPPacket& packet) {
  if (packet.body_size < 4) return;
  const int32_t size = Int32At(packet.body);
  if (size < 1) {
    // No chunk can be read at such a size: the connection cannot go on.
    char message[64];
    std::snprintf(message, sizeof message, "rtmp read fail, chunk size %d", size);
    MISTRA_LOG(kError, "received: invalid chunk size {}", size);
    RTMP_SetLastError(rtmp, RTMP_ERROR_READ, message);
    VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
    return;
  }
  rtmp->in_chunk_size = size;
  MISTRA_LOG(kInfo, "received: chunk size change to {}", size);
}

void HandleControl(RTMP* rtmp, const RTMPPacket& packet) {
  const int type = packet.body_size >= 2 ? VykC_AMF_DecodeInt16(packet.body) : -1;
  if (type == kSwfVerification) {
    MISTRA_LOG(kInfo, "SWFVerification ping received");
    MISTRA_LOG(kError, "Ignoring SWFVerification request, no CRYPTO support!");
    return;
  }
  if (packet.body_size < 6) return;
  const uint32_t value = VykC_AMF_DecodeInt32(packet.body + 2);
  switch (type) {
    case kStreamBegin:
      MISTRA_LOG(kInfo, "Stream Begin {}", value);
      RTMP_LogEvent("get Stream Begin");
      break;
    case kStreamEof:
      MISTRA_LOG(kInfo, "Stream EOF {}", value);
      if (rtmp->pausing == 1) rtmp->pausing = 2;
      RTMP_SetLastError(rtmp, RTMP_ERROR_STREAM_EOF, "");
      break;
    case kStreamDry:
      MISTRA_LOG(kInfo, "Stream Dry {}", value);
      break;
    case kStreamIsRecorded:
      MISTRA_LOG(kInfo, "Stream IsRecorded {}", value);
      break;
    case kPingRequest:
      MISTRA_LOG(kInfo, "Ping {}", value);
      VykC_RTMP_SendCtrl(rtmp, kPingResponse, value, 0);
      break;
    default:
      break;
  }
}

// A run of FLV tags in one message.
void HandleAggregate(RTMP* rtmp, const RTMPPacket& packet) {
  const uint8_t* body = reinterpret_cast<const uint8_t*>(packet.body);
  const uint32_t size = packet.body_size;
  uint32_t position = 0;
  std::optional<uint32_t> media_time;
  while (position + kFlvTagHeaderSize <= size) {
    const uint8_t type = body[position];
    const uint32_t length = VykC_AMF_DecodeInt24(packet.body + position + 1);
    if (uint64_t{position} + kFlvTagHeaderSize + length + kFlvBackPointerSize > size) {
      MISTRA_LOG(kWarning, "Stream corrupt?!");
      break;
    }
    if (type == RTMP_PACKET_TYPE_AUDIO || type == RTMP_PACKET_TYPE_VIDEO) {
      media_time = VykC_AMF_DecodeInt24(packet.body + position + 4) | uint32_t{body[position + 7]} << 24;
    } else if (type == RTMP_PACKET_TYPE_INFO) {
      HandleMetadata(rtmp, packet.body + position + kFlvTagHeaderSize, length);
    }
    position += kFlvTagHeaderSize + length + kFlvBackPointerSize;
  }
  if (!rtmp->pausing) rtmp->media_stamp = media_time.value_or(packet.timestamp);
}

}  // namespace

bool VykC_RTMP_FindFirstMatchingProperty(const AMFObject* object, const AVal* name, AMFObjectProperty* property) {
  for (const AMFObjectProperty& candidate : object->props) {
    if (candidate.name == *name) {
      *property = candidate;
      return true;
    }
    if (candidate.type == AMF_OBJECT && VykC_RTMP_FindFirstMatchingProperty(&candidate.object, name, property)) {
      return true;
    }
  }
  return false;
}

bool RTMP_FindPrefixProperty(const AMFObject* object, const AVal* prefix, AMFObjectProperty* property) {
  for (const AMFObjectProperty& candidate : object->props) {
    const std::string_view name = candidate.name.view();
    if (name.size() > prefix->view().size() && name.substr(0, prefix->view().size()) == prefix->view()) {
      *property = candidate;
      return true;
    }
    if (candidate.type == AMF_OBJECT && RTMP_FindPrefixProperty(&candidate.object, prefix, property)) return true;
  }
  return false;
}

int VykC_RTMP_ClientPacket(RTMP* rtmp, RTMPPacket* packet) {
  const uint32_t size = packet->body_size;
  switch (packet->packet_type) {
    case RTMP_PACKET_TYPE_CHUNK_SIZE:
      HandleChunkSize(rtmp, *packet);
      return 0;
    case RTMP_PACKET_TYPE_BYTES_READ_REPORT:
      return 0;
    case RTMP_PACKET_TYPE_CONTROL:
      HandleControl(rtmp, *packet);
      return 0;
    case RTMP_PACKET_TYPE_SERVER_BW:
      if (size >= 4) {
        rtmp->server_bw = Int32At(packet->body);
        MISTRA_LOG(kInfo, "server BW = {}", rtmp->server_bw);
      }
      return 0;
    case RTMP_PACKET_TYPE_CLIENT_BW:
      if (size >= 4) {
        rtmp->client_bw = Int32At(packet->body);
        rtmp->client_bw_limit_type = size > 4 ? static_cast<uint8_t>(packet->body[4]) : 255;
        MISTRA_LOG(kInfo, "client BW = {} {}", rtmp->client_bw, rtmp->client_bw_limit_type);
      }
      return 0;
    case RTMP_PACKET_TYPE_AUDIO:
    case RTMP_PACKET_TYPE_VIDEO:
      if (rtmp->media_channel == 0) rtmp->media_channel = packet->channel;
      if (!rtmp->pausing) rtmp->media_stamp = packet->timestamp;
      return 1;
    case RTMP_PACKET_TYPE_FLEX_STREAM_SEND:
      MISTRA_LOG(kInfo, "flex stream send, size {} bytes, not supported, ignoring", size);
      return 0;
    case RTMP_PACKET_TYPE_FLEX_SHARED_OBJECT:
      MISTRA_LOG(kInfo, "flex shared object, size {} bytes, not supported, ignoring", size);
      return 0;
    case RTMP_PACKET_TYPE_FLEX_MESSAGE:
      MISTRA_LOG(kInfo, "flex message, size {} bytes, not fully supported", size);
      return size >= 1 && HandleInvoke(rtmp, packet->body + 1, size - 1) == 1 ? 2 : 0;
    case RTMP_PACKET_TYPE_INFO:
      MISTRA_LOG(kInfo, "received: notify {} bytes", size);
      return HandleMetadata(rtmp, packet->body, size) ? 1 : 0;
    case RTMP_PACKET_TYPE_SHARED_OBJECT:
      MISTRA_LOG(kInfo, "shared object, not supported, ignoring");
      return 0;
    case RTMP_PACKET_TYPE_INVOKE:
      MISTRA_LOG(kInfo, "received: invoke {}bytes", size);
      return HandleInvoke(rtmp, packet->body, size) == 1 ? 2 : 0;
    case RTMP_PACKET_TYPE_FLASH_VIDEO:
      HandleAggregate(rtmp, *packet);
      return 1;
    default:
      MISTRA_LOG(kInfo, "Unknown packet type received {}", packet->packet_type);
      return 0;
  }
}

int HandleInvoke(RTMP* rtmp, const char* body, uint32_t size) {
  if (size < 1 || !body || static_cast<uint8_t>(body[0]) != AMF_STRING) {
    MISTRA_LOG(kWarning, "Sanity failed. no string method in invoke packet");
    return 0;
  }
  AMFObject command;
  if (VykC_AMF_Decode(&command, body, static_cast<int>(size), false) < 0) {
    MISTRA_LOG(kError, "error decoding invoke packet");
    return 0;
  }
  const std::string_view method = StringAt(command, 0);
  const double transaction = NumberAt(command, 1);
  const int txn = static_cast<int>(transaction);
  MISTRA_LOG(kInfo, "server invoking <{}>", method);
  int result = 0;
  if (method == "_result") {
    int index = -1;
    for (int i = 0; i < rtmp->num_calls(); ++i) {
      if (rtmp->method_calls[static_cast<size_t>(i)].txn == txn) index = i;
      if (index >= 0) break;
    }
    if (index < 0) {
      MISTRA_LOG(kInfo, "received result id {} without matching reques", transaction);
    } else {
      const std::string name = rtmp->method_calls[static_cast<size_t>(index)].name;
      AV_erase(&rtmp->method_calls, index, false);
      MISTRA_LOG(kInfo, "received result for method call <{}>", name);
      if (name == "connect") {
        HandleInvokeAVConnect(rtmp, &command);
      } else if (name == "createStream") {
        HandleInvokeAVCreateStream(rtmp, &command);
      } else if (name == "play" || name == "publish") {
        rtmp->playing = 1;
      }
    }
  } else if (method == "onBWDone") {
    if (rtmp->bw_check_counter == 0) SendCheckBW(rtmp);
  } else if (method == "onStatus") {
    result = HandleInvokeStatus(rtmp, &command);
  } else if (method == "onFCUnsubscribe") {
    CloseWith(rtmp, method);
    result = 1;
  } else if (method == "ping") {
    RTMP_SendPong(rtmp, transaction);
  } else if (method == "_onbwcheck") {
    RTMP_SendCheckBWResult(rtmp, transaction);
  } else if (method == "_onbwdone") {
    DropFirst(rtmp, "_checkbw");
  } else if (method == "_error") {
    MISTRA_LOG(kError, "rtmp server sent error");
  } else if (method == "close") {
    MISTRA_LOG(kError, "rtmp server requested close");
    VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
  } else if (method == "playlist_ready") {
    DropFirst(rtmp, "set_playlist");
  }
  VykC_AMF_Reset(&command);
  return result;
}

void HandleInvokeAVConnect(RTMP* rtmp, const AMFObject* result) {
  RtmpLink& link = rtmp->link;
  if (link.token.length > 0) {
    AMFObjectProperty challenge;
    const AVal name = AVC("secureToken");
    if (VykC_RTMP_FindFirstMatchingProperty(result, &name, &challenge)) {
      AVal text;
      VykC_AMFProp_GetString(&challenge, &text);
      // An empty challenge has nothing to answer.
      const std::string answer = RTMP_DecryptSecureToken(text.view(), link.token.view());
      if (!answer.empty()) RTMP_SendSecureTokenResponse(rtmp, AVC(answer));
    }
  }
  if (IsPublishing(rtmp)) {
    RTMP_SendReleaseStream(rtmp);
    RTMP_SendFCPublish(rtmp);
  } else {
    VykC_RTMP_SendServerBW(rtmp);
    VykC_RTMP_SendCtrl(rtmp, kSetBufferLength, 0, kConnectBufferMs);
  }
  VykC_RTMP_SendCreateStream(rtmp);
  if (!IsPublishing(rtmp)) {
    if (link.subscribe_path.length > 0) {
      SendFCSubscribe(rtmp, &link.subscribe_path);
    } else if (link.flags & RTMP_LF_LIVE) {
      SendFCSubscribe(rtmp, &link.playpath);
    }
  }
}

void HandleInvokeAVCreateStream(RTMP* rtmp, const AMFObject* result) {
  rtmp->stream_id = static_cast<int32_t>(NumberAt(*result, 3));
  if (IsPublishing(rtmp)) {
    RTMP_SendPublish(rtmp);
    return;
  }
  if (rtmp->link.flags & RTMP_LF_PLST) RTMP_SendPlaylist(rtmp);
  RTMP_SendPlay(rtmp);
  VykC_RTMP_UpdateBufferMS(rtmp);
}

int HandleInvokeStatus(RTMP* rtmp, const AMFObject* command) {
  const AMFObject* info = VykC_AMFProp_GetObject(VykC_AMF_GetProp(command, nullptr, 3));
  AVal code;
  AVal level;
  const AVal code_name = AVC("code");
  const AVal level_name = AVC("level");
  VykC_AMFProp_GetString(VykC_AMF_GetProp(info, &code_name, -1), &code);
  VykC_AMFProp_GetString(VykC_AMF_GetProp(info, &level_name, -1), &level);
  const std::string_view status = code.view();
  MISTRA_LOG(kInfo, "onStatus: {}", status);
  if (status == "NetStream.Failed" || status == "NetStream.Play.Failed" || status == "NetStream.Play.StreamNotFound" ||
      status == "NetConnection.Connect.InvalidApp") {
    rtmp->stream_id = -1;
    CloseWith(rtmp, status);
  } else if (status == "NetStream.Play.Start") {
    rtmp->playing = 1;
    DropFirst(rtmp, "play");
  } else if (status == "NetStream.Publish.Start") {
    rtmp->playing = 1;
    DropFirst(rtmp, "publish");
  } else if (status == "NetStream.Play.Complete" || status == "NetStream.Play.Stop" ||
             status == "NetStream.Play.UnpublishNotify") {
    CloseWith(rtmp, status);
    return 1;
  } else if (status == "NetStream.Seek.Notify") {
    rtmp->read_state.flags &= static_cast<uint8_t>(~FlvReadState::kSeeking);
  } else if (status == "NetStream.Pause.Notify") {
    if (rtmp->pausing == 1 || rtmp->pausing == 2) {
      VykC_RTMP_SendPause(rtmp, false, static_cast<int>(rtmp->pause_stamp));
      rtmp->pausing = 3;
    }
  }
  return 0;
}

bool HandleMetadata(RTMP* rtmp, const char* body, uint32_t size) {
  AMFObject data;
  if (VykC_AMF_Decode(&data, body, static_cast<int>(size), false) < 0) {
    MISTRA_LOG(kError, "error decoding meta data packet");
    return false;
  }
  bool is_metadata = StringAt(data, 0) == "onMetaData";
  if (is_metadata) {
    AMFObjectProperty found;
    const AVal duration = AVC("duration");
    if (VykC_RTMP_FindFirstMatchingProperty(&data, &duration, &found)) rtmp->duration = found.number;
    const AVal video = AVC("video");
    const AVal audio = AVC("audio");
    if (RTMP_FindPrefixProperty(&data, &video, &found)) rtmp->read_state.data_type |= kFlvVideoSeen;
    if (RTMP_FindPrefixProperty(&data, &audio, &found)) rtmp->read_state.data_type |= kFlvAudioSeen;
  }
  VykC_AMF_Reset(&data);
  return is_metadata;
}

int VykC_RTMP_ConnectStream(RTMP* rtmp, int seek_time) {
  if (seek_time > 0) rtmp->link.seek_time = seek_time;
  rtmp->media_channel = 0;
  if (rtmp->playing) return rtmp->playing;
  RTMPPacket packet;
  while (!rtmp->playing && VykC_RTMP_IsConnected(rtmp) && VykC_RTMP_ReadPacket(rtmp, &packet)) {
    if (!RTMPPacket_IsReady(&packet) || packet.body_size == 0) continue;
    if (packet.packet_type == RTMP_PACKET_TYPE_AUDIO || packet.packet_type == RTMP_PACKET_TYPE_VIDEO ||
        packet.packet_type == RTMP_PACKET_TYPE_INFO) {
      MISTRA_LOG(kWarning, "Received FLV packet before play()! Ignoring.");
    } else {
      VykC_RTMP_ClientPacket(rtmp, &packet);
    }
    VykC_RTMPPacket_Free(&packet);
  }
  return rtmp->playing;
}

int VykC_RTMP_ReconnectStream(RTMP* rtmp, int seek_time) {
  VykC_RTMP_DeleteStream(rtmp);
  VykC_RTMP_SendCreateStream(rtmp);
  return VykC_RTMP_ConnectStream(rtmp, seek_time);
}

int VykC_RTMP_GetNextMediaPacket(RTMP* rtmp, RTMPPacket* packet) {
  while (VykC_RTMP_IsConnected(rtmp) && VykC_RTMP_ReadPacket(rtmp, packet)) {
    if (!RTMPPacket_IsReady(packet)) continue;
    const int result = VykC_RTMP_ClientPacket(rtmp, packet);
    if (result == 0 || (rtmp->pausing == 3 && packet->timestamp <= rtmp->media_stamp)) {
      VykC_RTMPPacket_Free(packet);
      continue;
    }
    if (rtmp->pausing == 3) rtmp->pausing = 0;
    rtmp->playing = 1;
    return result;
  }
  if (rtmp->sock_buf.timed_out && !rtmp->pausing) {
    rtmp->pause_stamp = rtmp->channel_timestamp[static_cast<size_t>(rtmp->media_channel)];
  }
  return 0;
}

void VykC_RTMP_DeleteStream(RTMP* rtmp) {
  if (rtmp->stream_id < 0) return;
  rtmp->playing = 0;
  RTMP_SendDeleteStream(rtmp, rtmp->stream_id);
  rtmp->stream_id = -1;
}

bool VykC_RTMP_Pause(RTMP* rtmp, bool pause) {
  if (pause) rtmp->pause_stamp = rtmp->channel_timestamp[static_cast<size_t>(rtmp->media_channel)];
  return VykC_RTMP_SendPause(rtmp, pause, static_cast<int>(rtmp->pause_stamp));
}

int VykC_RTMP_ToggleStream(RTMP* rtmp) {
  if (!rtmp->pausing) {
    if (!VykC_RTMP_Pause(rtmp, true)) return 0;
    rtmp->pausing = 1;
    platform::task::SleepFor(kToggleWait);
  }
  const bool resumed = VykC_RTMP_Pause(rtmp, false);
  rtmp->pausing = 3;
  return resumed ? 1 : 0;
}

void VykC_RTMP_Close(RTMP* rtmp) {
  if (VykC_RTMP_IsConnected(rtmp)) {
    if (rtmp->stream_id > 0) {
      if (IsPublishing(rtmp)) RTMP_SendFCUnpublish(rtmp);
      const int32_t stream_id = rtmp->stream_id;
      rtmp->stream_id = 0;
      RTMP_SendDeleteStream(rtmp, stream_id);
    }
    if (!rtmp->client_id.empty()) {
      const char closing = 0;
      HTTP_Post(rtmp, "close", &closing, 1);
      rtmp->client_id.clear();
    }
    VykC_RTMPSockBuf_Close(&rtmp->sock_buf);
  }
  rtmp->client_id.clear();
  rtmp->sock_buf.socket.reset();
  rtmp->stream_id = -1;
  rtmp->bw_check_counter = 0;
  rtmp->bytes_in = 0;
  rtmp->bytes_in_sent = 0;

  FlvReadState& read = rtmp->read_state;
  read.buf.reset();
  read.buf_pos = nullptr;
  read.buf_len = 0;
  read.data_type = 0;
  read.flags = 0;
  read.status = FlvReadState::kGoOn;
  read.resume_timestamp = 0;
  read.ignored_frames = 0;
  read.ignored_flv_frames = 0;
  VykC_RTMPPacket_Free(&rtmp->write_packet);
  rtmp->write_packet.bytes_read = 0;

  for (auto& packet : rtmp->channels_in) packet.reset();
  for (auto& packet : rtmp->channels_out) packet.reset();
  rtmp->method_calls.clear();
  rtmp->num_invokes = 0;
  rtmp->playing = 0;
  rtmp->sock_buf.size = 0;
  rtmp->sock_buf.start = rtmp->sock_buf.buf;
  rtmp->msg_counter = 0;
  rtmp->resp_len = 0;
  rtmp->unacked = 0;
  rtmp->link.parsed_playpath.clear();
  rtmp->link.playpath = {};
  rtmp->link.flags &= ~RTMP_LF_FTCU;
}
