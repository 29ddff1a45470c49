/*
 * Turns audio frames, video frames and named messages into RTMP chunks ready to write. Each Split
 * method gathers its message as a BufferRefList of shared pieces, and SplitBufferList cuts that
 * list into chunks with their headers. For video, parameter sets are taken out of the frames and
 * kept in latest_; a key frame compares them with sent_ to decide whether metadata and a sequence
 * header go ahead of the picture. Video frames must come in sending order, because each timestamp
 * depends on the one before. Nothing here locks, so calls must not overlap.
 */
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"

#include <bit>
#include <cstring>
#include <vector>

#include "rtc/common_video/h264_sps.h"
#include "rtc/common_video/hevc_parameter_sets.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/audio/aac_audio_specific_config_codec.h"

namespace mistra::live {
namespace {

// In the three-byte field this value means that the real timestamp follows in four bytes, so it
// already counts as extended itself.
constexpr uint32_t kExtendedTimestamp = 0xFFFFFF;
constexpr uint32_t kMaxMessageLength = 0xFFFFFF;  // What the three-byte length field holds.
constexpr size_t kMaxAmfStringLength = 0xFFFF;
constexpr size_t kMaxParameterSetsLength = 1024;
constexpr size_t kMaxMetadataEntries = 12;
constexpr uint8_t kAACSequenceHeader[] = {0xAF, 0x00};
constexpr uint8_t kAACRawDataHeader[] = {0xAF, 0x01};
// In these four tag bytes the high half is 1 for a key frame and 2 for others; the low half is the
// codec id, 7 or 12, as in the metadata numbers below.
constexpr uint8_t kAvcKeyFrame = 0x17;
constexpr uint8_t kAvcInterFrame = 0x27;
constexpr uint8_t kHevcKeyFrame = 0x1C;
constexpr uint8_t kHevcInterFrame = 0x2C;
constexpr uint8_t kNalUnitsPacket = 1;
constexpr uint8_t kSequenceHeaderPacket = 0;
constexpr double kAvcCodecId = 7.0;
constexpr double kHevcCodecId = 12.0;

// Writes the lowest bytes of the value, highest first, and drops whatever lies above them:
// 0x012345 in 3 bytes becomes 01 23 45.
void PutBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// The length field has two bytes, so the caller must keep the text within kMaxAmfStringLength; a
// longer one would get a wrong length and garble what follows.
void PutAmfString(std::string& out, std::string_view text) {
  out += '\x02';
  PutBigEndian(out, static_cast<uint32_t>(text.size()), 2);
  out += text;
}

// A property name is written like a string but without the type marker; the reader knows a name
// comes next.
void PutName(std::string& out, std::string_view name) {
  PutBigEndian(out, static_cast<uint32_t>(name.size()), 2);
  out += name;
}

void PutNamedNumber(std::string& out, std::string_view name, double value) {
  PutName(out, name);
  out += '\x00';
  // AMF numbers are doubles in big-endian order, sent here as two halves: 25.0 becomes 40 39
  // followed by six zero bytes.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  PutBigEndian(out, static_cast<uint32_t>(bits >> 32), 4);
  PutBigEndian(out, static_cast<uint32_t>(bits), 4);
}

// An empty name and then the end marker. The length is given because a view made from the literal
// alone would stop at its first zero byte.
constexpr std::string_view kObjectEnd{"\x00\x00\x09", 3};

// Leaves the object open: the caller appends name and value pairs and must finish with kObjectEnd.
void PutDataFrameHead(std::string& out) {
  PutAmfString(out, "@setDataFrame");
  PutAmfString(out, "onMetaData");
  out += '\x03';
}

}  // namespace

// A message as references to bytes held elsewhere, and to the small pieces it owns; cut into chunks front to back.
class RTMPChunkPacketizer::BufferRefList {
 public:
  void PushBack(CopyOnWriteBuffer bytes) {
    size_ += bytes.size();
    pieces_.push_back(std::move(bytes));
  }
  void PushFront(CopyOnWriteBuffer bytes) {
    // Keeps size_ the sum of the pieces; SplitBufferList relies on that to stop before the end of
    // the list.
    size_ += bytes.size();
    pieces_.insert(pieces_.begin(), std::move(bytes));
  }
  // A small writer's bytes: a NAL unit's length prefix, a header.
  void PushBackWriter(std::string_view bytes) { PushBack(CopyOnWriteBuffer(bytes)); }
  void PushFrontWriter(std::string_view bytes) { PushFront(CopyOnWriteBuffer(bytes)); }

  size_t size() const { return size_; }
  const std::vector<CopyOnWriteBuffer>& pieces() const { return pieces_; }

 private:
  std::vector<CopyOnWriteBuffer> pieces_;  // Copies share the bytes; nothing is copied until the chunks are cut.
  size_t size_ = 0;
};

RTMPChunkPacketizer::RTMPChunkPacketizer() = default;
RTMPChunkPacketizer::~RTMPChunkPacketizer() = default;

// Lets a new stream start at a low timestamp and makes the next parameter sets count as unsent, so
// they go out again with metadata. The parser and latest_ are kept.
void RTMPChunkPacketizer::Reset() {
  last_video_timestamp_ = 0;
  sent_.Reset();
}

void RTMPChunkPacketizer::SetChunkSize(int size) {
  // Zero and negative sizes are ignored, since SplitBufferList divides by this value.
  if (size > 0) chunk_size_ = size;
}

// Makes video timestamps strictly rising: after 100, a dts of 140 stays 140, while 100 or 90
// becomes 101. A first frame with dts 0 is sent as 1.
uint32_t RTMPChunkPacketizer::GetVideoDts(uint32_t dts) const {
  return last_video_timestamp_ < dts ? dts : last_video_timestamp_ + 1;
}

// Measures sent_, not latest_, so it has to be called after the new sets were stored there.
bool RTMPChunkPacketizer::CheckSpsPpsVpsLength() const { return sent_.size() < kMaxParameterSetsLength; }

std::string RTMPChunkPacketizer::MakeChunkHeader(ChunkFormatType format, int chunk_stream, uint32_t timestamp,
                                                 uint32_t length, MessageType type) const {
  std::string header;
  const int format_bits = format << 6;
  // The stream number takes one byte below 64, two up to 319 and three above, the low six bits of
  // the first byte telling which. Number 400 is stored as 336 in the last two bytes, low byte
  // first: 80, then 1.
  if (chunk_stream < 64) {
    header += static_cast<char>(format_bits | chunk_stream);
  } else if (chunk_stream < 320) {
    header += static_cast<char>(format_bits);
    header += static_cast<char>(chunk_stream - 64);
  } else {
    header += static_cast<char>(format_bits | 1);
    header += static_cast<char>((chunk_stream - 64) % 256);
    header += static_cast<char>((chunk_stream - 64) / 256);
  }
  // A continuation chunk leaves these fields out; the receiver reuses those of the message's first
  // chunk.
  if (format == kFullHeader) {
    PutBigEndian(header, std::min(timestamp, kExtendedTimestamp), 3);
    PutBigEndian(header, length, 3);
    header += static_cast<char>(type);
    // The message stream id is little-endian, unlike the other fields.
    for (int i = 0; i < 4; ++i) header += static_cast<char>(static_cast<uint32_t>(stream_id_) >> (8 * i));
  }
  // Every chunk of a message with an extended timestamp carries it, as receivers expect.
  if (timestamp >= kExtendedTimestamp) PutBigEndian(header, timestamp, 4);
  return header;
}

// Cuts one message into chunks of chunk_size_ payload bytes, the first with a full header. An
// empty message, or one too long for its length field, gives no chunks.
RTMPChunkList RTMPChunkPacketizer::SplitBufferList(int chunk_stream, uint32_t timestamp, MessageType type,
                                                   RTMPChunkType chunk_type, const BufferRefList& message) const {
  RTMPChunkList chunks;
  const size_t total = message.size();
  if (total == 0) return chunks;
  if (total > kMaxMessageLength) {
    MISTRA_LOG(kError, "RTMP message of {} bytes does not fit its length field", total);
    return chunks;
  }
  const std::string first = MakeChunkHeader(kFullHeader, chunk_stream, timestamp, static_cast<uint32_t>(total), type);
  const std::string next = MakeChunkHeader(kNoHeader, chunk_stream, timestamp, static_cast<uint32_t>(total), type);
  const size_t chunk_size = static_cast<size_t>(chunk_size_);
  // Rounds up: 300 bytes in chunks of 128 make (300 + 127) / 128 = 3, with payloads of 128, 128
  // and 44.
  const int count = static_cast<int>((total + chunk_size - 1) / chunk_size);

  auto piece = message.pieces().begin();
  // The position in the pieces carries over from chunk to chunk, as a piece may span several
  // chunks and a chunk several pieces.
  size_t piece_offset = 0;
  for (int index = 1; index <= count; ++index) {
    const std::string& header = index == 1 ? first : next;
    const size_t payload = std::min(chunk_size, total - (static_cast<size_t>(index) - 1) * chunk_size);
    auto item = std::make_unique<RTMPChunkItem>();
    item->type = chunk_type;
    item->timestamp = timestamp;
    item->chunk_count = count;
    item->chunk_index = index;
    item->data = CopyOnWriteBuffer(0, header.size() + payload);
    item->data.AppendData(header.data(), header.size());
    for (size_t left = payload; left > 0;) {
      // A loop, because pieces can be empty. It cannot run off the list: while left is above zero,
      // the total guarantees that bytes remain.
      while (piece_offset == piece->size()) {
        ++piece;
        piece_offset = 0;
      }
      const size_t taken = std::min(left, piece->size() - piece_offset);
      item->data.AppendData(piece->data() + piece_offset, taken);
      piece_offset += taken;
      left -= taken;
    }
    chunks.push_back(std::move(item));
  }
  return chunks;
}

RTMPChunkList RTMPChunkPacketizer::SplitAudioFrame(const LiveAudioFrame& frame) {
  if (!frame.frame) return {};
  const audio::AudioFrame& audio = *frame.frame;
  BufferRefList message;
  RTMPChunkType chunk_type;
  // A sequence header is built from the sample rate and channel count alone; the frame's own data
  // is not used.
  if (frame.type == LiveAudioFrame::kSequenceHeader) {
    AACAudioSpecificConfigCodec config;
    const CopyOnWriteBuffer specific =
        config.Encode(static_cast<uint32_t>(audio.sample_rate), static_cast<uint32_t>(audio.channels),
                      AACAudioSpecificConfigCodec::kLC);
    // Without an encoded configuration there is nothing to announce, so no chunks are made.
    if (specific.empty()) return {};
    message.PushBack(CopyOnWriteBuffer(kAACSequenceHeader, sizeof kAACSequenceHeader));
    message.PushBack(specific);
    chunk_type = kAudioSequenceHeader;
  } else if (frame.type == LiveAudioFrame::kRaw && !audio.data.empty()) {
    message.PushBack(CopyOnWriteBuffer(kAACRawDataHeader, sizeof kAACRawDataHeader));
    message.PushBack(audio.data);
    chunk_type = kAudioFrame;
  } else {
    return {};
  }
  // Audio keeps its timestamp as given; only video goes through GetVideoDts.
  return SplitBufferList(kAudioChunkStream, audio.timestamp_ms, kAudioMessage, chunk_type, message);
}

RTMPChunkList RTMPChunkPacketizer::SplitVideoFrame(const video::VideoFrame& frame) {
  // Stored before anything can return, and read again by SplitVideoBufferList for the distance
  // between pts and dts.
  last_frame_ = {static_cast<uint32_t>(frame.dts),
                 static_cast<uint32_t>(frame.pts),
                 frame.width,
                 frame.height,
                 frame.frame_type,
                 frame.codec};
  if (frame.codec != video::VideoCodec::kH264 && frame.codec != video::VideoCodec::kH265) return {};
  const bool hevc = frame.codec == video::VideoCodec::kH265;
  // The parser is kept from frame to frame and replaced when the codec changes.
  if (!parser_ || parser_codec_ != frame.codec) {
    parser_ = hevc ? std::unique_ptr<video::VideoParser>(std::make_unique<video::VideoHEVCParser>())
                   : std::make_unique<video::VideoAVCParser>();
    parser_codec_ = frame.codec;
  }
  const video::VideoParser::NalUnits units = parser_->DoParse(frame.data.data(), frame.data.size());
  // Returning here leaves last_video_timestamp_ alone, so a frame without NAL units uses up no
  // timestamp.
  if (units.empty()) return {};

  BufferRefList message;
  // Parameter sets are held back for the sequence header and do not travel with the picture. Any
  // other unit is added behind a four-byte length, so one of 5 bytes is preceded by 00 00 00 05.
  for (const auto& unit : units) {
    switch (unit->type) {
      case video::VideoParser::NalUnit::kVps:
        latest_.vps = unit->data;
        break;
      case video::VideoParser::NalUnit::kSps:
        latest_.sps = unit->data;
        break;
      case video::VideoParser::NalUnit::kPps:
        latest_.pps = unit->data;
        break;
      default: {
        std::string length;
        PutBigEndian(length, static_cast<uint32_t>(unit->data.size()), 4);
        message.PushBackWriter(length);
        message.PushBack(unit->data);
      }
    }
  }

  // One timestamp serves the metadata, the sequence header and the picture of this frame.
  const uint32_t timestamp = GetVideoDts(last_frame_.dts);
  // Parameter sets that arrive with another kind of frame wait in latest_ until the next IDR
  // frame.
  const bool key_frame = frame.frame_type == video::VideoFrameType::kIdr;
  RTMPChunkList chunks;
  if (key_frame) {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frame_rate = 0;
    std::vector<uint8_t> record;
    if (hevc) {
      video::SpsInfo info;
      if (video::hevc_parse_vps_sps_pps(latest_.vps.data(), static_cast<uint32_t>(latest_.vps.size()),
                                        latest_.sps.data(), static_cast<uint32_t>(latest_.sps.size()),
                                        latest_.pps.data(), static_cast<uint32_t>(latest_.pps.size()), info,
                                        record) != 0) {
        // An empty record tells MakeH26xHeader to write nothing.
        record.clear();
      }
      // The HEVC branch sets no frame rate, so it stays 0 and the metadata falls back on
      // video_frame_rate_.
      width = info.width.value_or(0);
      height = info.height.value_or(0);
    } else if (video::h264_parse_sps_pps(latest_.sps.data(), static_cast<uint32_t>(latest_.sps.size()),
                                         latest_.pps.data(), static_cast<uint32_t>(latest_.pps.size()), width, height,
                                         frame_rate, record) != 0) {
      record.clear();
    }
    if (latest_.IsEqual(sent_)) {
      // With unchanged sets, HEVC repeats its sequence header at each key frame while H.264 does
      // not; neither repeats the metadata.
      if (hevc) MakeH26xHeader(chunks, timestamp, record, hevc);
    } else {
      // Must come before the length check below, which looks at sent_.
      sent_ = latest_;
      // Size and rate read from the parameter sets win over the frame's size and the configured
      // rate, which serve when parsing gave none.
      MakeVideoMetaData(chunks, timestamp, static_cast<uint32_t>(width > 0 ? width : frame.width),
                        static_cast<uint32_t>(height > 0 ? height : frame.height),
                        static_cast<uint32_t>(frame_rate > 0 ? frame_rate : video_frame_rate_), hevc);
      if (CheckSpsPpsVpsLength()) MakeH26xHeader(chunks, timestamp, record, hevc);
    }
  }

  // The picture goes last, since a decoder needs the parameter sets before it.
  chunks.splice(chunks.end(), SplitVideoBufferList(message, timestamp, key_frame, hevc));
  last_video_timestamp_ = timestamp;
  return chunks;
}

RTMPChunkList RTMPChunkPacketizer::SplitVideoBufferList(BufferRefList& nal_units, uint32_t timestamp, bool key_frame,
                                                        bool hevc) const {
  std::string tag;
  tag +=
      static_cast<char>(key_frame ? (hevc ? kHevcKeyFrame : kAvcKeyFrame) : (hevc ? kHevcInterFrame : kAvcInterFrame));
  tag += static_cast<char>(kNalUnitsPacket);
  // The picture's delay after decoding, in 24 bits. With pts 80 and dts 40 it is 00 00 28; with
  // pts 30 it wraps to FF FF F6, which is -10 in two's complement.
  PutBigEndian(tag, (last_frame_.pts - last_frame_.dts) & 0xFFFFFF, 3);
  // Changes the caller's list, so a list can be passed here only once.
  nal_units.PushFrontWriter(tag);
  return SplitBufferList(kVideoChunkStream, timestamp, kVideoMessage, key_frame ? kVideoKeyFrame : kVideoFrame,
                         nal_units);
}

void RTMPChunkPacketizer::MakeVideoMetaData(RTMPChunkList& out, uint32_t timestamp, uint32_t width, uint32_t height,
                                            uint32_t frame_rate, bool hevc) const {
  BufferRefList message;
  message.PushBackWriter(DoMakeVideoMetaData(width, height, frame_rate, hevc));
  // Sent on the video chunk stream although it is a data message.
  out.splice(out.end(), SplitBufferList(kVideoChunkStream, timestamp, kDataMessage, kVideoMetaData, message));
}

std::string RTMPChunkPacketizer::DoMakeVideoMetaData(uint32_t width, uint32_t height, uint32_t frame_rate,
                                                     bool hevc) const {
  std::string data;
  PutDataFrameHead(data);
  PutName(data, "copyright");
  PutAmfString(data, "lumenark");
  PutNamedNumber(data, "width", width);
  PutNamedNumber(data, "height", height);
  PutNamedNumber(data, "framerate", frame_rate);
  PutNamedNumber(data, "videocodecid", hevc ? kHevcCodecId : kAvcCodecId);
  size_t entries = 0;
  for (const auto& [key, value] : metadata_) {
    // The limit counts entries written, so one left out for its length does not use up a place.
    if (entries == kMaxMetadataEntries) break;
    if (key.size() > kMaxAmfStringLength || value.size() > kMaxAmfStringLength) {
      MISTRA_LOG(kWarning, "metadata {} is too long for an AMF string, left out", key.substr(0, 64));
      continue;
    }
    PutName(data, key);
    PutAmfString(data, value);
    ++entries;
  }
  data += kObjectEnd;
  return data;
}

void RTMPChunkPacketizer::MakeH26xHeader(RTMPChunkList& out, uint32_t timestamp, const std::vector<uint8_t>& record,
                                         bool hevc) const {
  if (record.empty()) return;
  std::string header;
  header += static_cast<char>(hevc ? kHevcKeyFrame : kAvcKeyFrame);
  header += static_cast<char>(kSequenceHeaderPacket);
  // The pts to dts distance, zero because a configuration is not a picture.
  header.append(3, '\0');
  BufferRefList message;
  message.PushBackWriter(header);
  message.PushBack(CopyOnWriteBuffer(record.data(), record.size()));
  out.splice(out.end(), SplitBufferList(kVideoChunkStream, timestamp, kVideoMessage, kVideoSequenceHeader, message));
}

// Sends one named value as a data message with timestamp 0. Name and bytes may each have up to
// 65535 bytes, the most their two-byte lengths hold.
RTMPChunkList RTMPChunkPacketizer::SplitMessage(const std::string& name, const CopyOnWriteBuffer& bytes) {
  if (name.size() > kMaxAmfStringLength || bytes.size() > kMaxAmfStringLength) {
    MISTRA_LOG(kError, "message {} is too long for an AMF string", name.substr(0, 64));
    return {};
  }
  return SplitBufferList(kMessageChunkStream, 0, kDataMessage, kMessage, DoMakeMessageMetaData(name, bytes));
}

RTMPChunkPacketizer::BufferRefList RTMPChunkPacketizer::DoMakeMessageMetaData(const std::string& name,
                                                                              const CopyOnWriteBuffer& bytes) const {
  std::string head;
  PutDataFrameHead(head);
  PutName(head, name);
  // The string's marker and length are written by hand instead of through PutAmfString, so that
  // the bytes can join the list as a piece of their own.
  head += '\x02';
  PutBigEndian(head, static_cast<uint32_t>(bytes.size()), 2);
  BufferRefList message;
  message.PushBackWriter(head);
  message.PushBack(bytes);
  // Closes the object that PutDataFrameHead opened, so it must stay the last piece.
  message.PushBackWriter(kObjectEnd);
  return message;
}

}  // namespace mistra::live
