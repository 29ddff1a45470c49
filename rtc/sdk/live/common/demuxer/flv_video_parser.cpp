/*
 * Unpacks FLV video tag bodies and rebuilds them as start-code streams. DoParse reads the codec
 * from the first byte and keeps a parser_ to match; DoParseInner then either loads a sequence
 * header into the stored parameter sets or splits the payload into NAL units. GetFrameList moves
 * parameter sets out of those units into the store, extracts the SEI messages and packs the rest,
 * with the stored sets in front when it is a key frame. Decryption, if set, works on copies, as
 * the tag body is read-only.
 */
#include "rtc/sdk/live/common/demuxer/flv_video_parser.h"

#include "platform/task/clock.h"
#include "rtc/common_video/sei_codec.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::live {

namespace {

using video::VideoParser;

constexpr uint8_t kFlvKeyFrame = 1;
constexpr uint8_t kPacketSequenceHeader = 0;
constexpr uint8_t kPacketNalUnits = 1;
constexpr size_t kPacketHeaderSize = 4;  // AVCPacketType and the composition time.
constexpr size_t kMinAvcRecordSize = 11;
constexpr size_t kMinHevcRecordSize = 23;
constexpr uint8_t kStartCode[] = {0, 0, 0, 1};
constexpr uint8_t kSeiTrailer = 0x80;
constexpr int kDefaultSeiPayloadType = 5;  // user_data_unregistered

// Walks a decoder configuration record; a read past its end fails and ends the walk.
class RecordReader {
 public:
  RecordReader(const uint8_t* data, size_t size, size_t position) : data_(data), size_(size), position_(position) {}

  std::optional<uint32_t> Read(size_t bytes) {
    // Subtracting from size_ after the position check cannot wrap, as position_ + bytes might.
    if (position_ > size_ || size_ - position_ < bytes) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = value << 8 | data_[position_++];
    return value;
  }
  // Reads a two-byte length and then that many bytes. A length of 0 gives an empty unit, which is
  // not a failure; after a failure position_ may already be past the length, so the walk must not
  // go on.
  std::optional<std::vector<uint8_t>> ReadUnit() {
    const auto length = Read(2);
    if (!length || size_ - position_ < *length) return std::nullopt;
    std::vector<uint8_t> unit(data_ + position_, data_ + position_ + *length);
    position_ += *length;
    return unit;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_;
};

int32_t SignedComposition(const uint8_t* bytes) {
  int32_t value = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
  // The value is 24-bit two's complement: FF FF D8 reads as 16777176, and subtracting 16777216
  // gives -40.
  if (value & 0x800000) value -= 0x1000000;
  return value;
}

}  // namespace

FLVVideoParser::FLVVideoParser() = default;
FLVVideoParser::~FLVVideoParser() = default;

void FLVVideoParser::EnableSEIMessage(bool enable, int payload_type) {
  if (enable) {
    sei_payload_types_.insert(payload_type);
  } else {
    sei_payload_types_.erase(payload_type);
  }
}

void FLVVideoParser::SetAESCodecParams(const AESCodecParams& params) {
  // Replaces any earlier codec, and applies to sequence headers and frames parsed from now on.
  aes_codec_ = std::make_unique<FLVAESCodec>(params);
  MISTRA_LOG(kInfo, "Enable aes crypt. mode:{}", params.mode);
}

void FLVVideoParser::Reset() {
  nalu_length_size_minus_one_ = 0;
  codec_id_ = kCodecAvc;
  parser_.reset();
  vps_.clear();
  sps_.clear();
  pps_.clear();
}

FLVVideoParser::Frames FLVVideoParser::DoParse(const uint8_t* body, size_t size, uint32_t timestamp) {
  if (!body || size <= 1) {
    MISTRA_LOG(kWarning, "Invalid params.");
    return {};
  }
  // The first byte holds both values: 0x17 is a key frame (1) in H.264 (7), 0x2C an inter frame
  // (2) in HEVC (12).
  const uint8_t frame_type = body[0] >> 4;
  const uint8_t codec_id = body[0] & 0x0F;
  if (codec_id != kCodecAvc && codec_id != kCodecHevc) {
    MISTRA_LOG(kWarning, "Invalid codec id. value:{}", codec_id);
    return {};
  }
  // A parser fits one codec only. A new one learns the length-field size when the next sequence
  // header passes through DoParseInner.
  if (codec_id != codec_id_) parser_.reset();
  if (!parser_) {
    if (codec_id == kCodecHevc) {
      MISTRA_LOG(kInfo, "Create hevc parser.");
      parser_ = std::make_unique<video::VideoHEVCParser>();
    } else {
      MISTRA_LOG(kInfo, "Create avc parser.");
      parser_ = std::make_unique<video::VideoAVCParser>();
    }
    codec_id_ = codec_id;
  }
  return DoParseInner(body + 1, size - 1, frame_type == kFlvKeyFrame, timestamp);
}

FLVVideoParser::Frames FLVVideoParser::DoParseInner(const uint8_t* data, size_t size, bool key_frame,
                                                    uint32_t timestamp) {
  if (size <= kPacketHeaderSize) return {};
  const uint8_t packet_type = data[0];
  const int32_t composition_time = SignedComposition(data + 1);
  const uint8_t* payload = data + kPacketHeaderSize;
  const size_t payload_size = size - kPacketHeaderSize;

  if (packet_type == kPacketSequenceHeader) {
    // Decode works in place and the tag body is const, so the record is copied first.
    std::vector<uint8_t> record(payload, payload + payload_size);
    if (aes_codec_ && aes_codec_->IsNeedDecodeSPSPPS()) aes_codec_->Decode(record.data(), record.size());
    if (codec_id_ == kCodecAvc) {
      DoParseAVCDecoderConfigurationRecord(record.data(), record.size());
    } else {
      DoParseHEVCDecoderConfigurationRecord(record.data(), record.size());
    }
    // Despite the setter's name, the value passed is the full length-field size, 4 for four-byte
    // lengths. A record too short to read leaves the previous value in place.
    parser_->SetAVCCNALULengthSizeMinusOne(nalu_length_size_minus_one_);
    return {};
  }
  // Other packet types carry no units to unpack and give no frame.
  if (packet_type != kPacketNalUnits) return {};
  Units units = parser_->DoParse(payload, payload_size);
  if (units.empty()) return {};
  const uint32_t dts = timestamp;
  // The tag timestamp is the decoding time. With a timestamp of 100 and a composition time of -40,
  // the cast wraps and the sum comes back to 60.
  const uint32_t pts = timestamp + static_cast<uint32_t>(composition_time);  // Modulo 2^32.
  return GetFrameList(std::move(units), key_frame, pts, dts);
}

// The old sets are dropped before the size check, so a record that is too short leaves none. A
// record that breaks off later keeps the sets read up to that point.
void FLVVideoParser::DoParseAVCDecoderConfigurationRecord(const uint8_t* record, size_t size) {
  vps_.clear();
  sps_.clear();
  pps_.clear();
  if (size < kMinAvcRecordSize) return;
  const uint8_t version = record[0];
  const uint8_t profile = record[1];
  const uint8_t compatibility = record[2];
  const uint8_t level = record[3];
  // The low two bits hold the size minus one: 0xFF gives 3 + 1 = 4.
  nalu_length_size_minus_one_ = (record[4] & 3) + 1;
  MISTRA_LOG(kInfo, "nalu_length_size_minus_one_:{}", nalu_length_size_minus_one_);

  RecordReader reader(record, size, 5);
  const auto read_sets = [&](uint32_t count, uint8_t nal_type, ParameterSets& stored) {
    for (uint32_t i = 0; i < count; ++i) {
      auto unit = reader.ReadUnit();
      if (!unit) return false;
      // Empty units and units whose NAL type does not match the list are passed over, but the
      // reader has moved beyond them, so the walk stays aligned.
      if (!unit->empty() && ((*unit)[0] & 0x1F) == nal_type) stored.push_back(std::move(*unit));
    }
    return true;
  };
  const auto sps_count = reader.Read(1);
  // The SPS count is in the low five bits, so 0xE1 means one. The PPS count lies right behind the
  // last SPS and can be found only if all of them were read.
  if (sps_count && read_sets(*sps_count & 0x1F, 7, sps_)) {
    if (const auto pps_count = reader.Read(1)) read_sets(*pps_count, 8, pps_);
  }
  MISTRA_LOG(kInfo,
             "version:{} profile:{} compatibility:{} level:{} nalu_length_size_minus_one:{} sps size:{} pps size:{}",
             version, profile, compatibility, level, nalu_length_size_minus_one_, sps_.size(), pps_.size());
}

void FLVVideoParser::DoParseHEVCDecoderConfigurationRecord(const uint8_t* record, size_t size) {
  vps_.clear();
  sps_.clear();
  pps_.clear();
  if (size < kMinHevcRecordSize) return;
  nalu_length_size_minus_one_ = (record[21] & 3) + 1;
  MISTRA_LOG(kInfo, "nalu_length_size_minus_one_:{}", nalu_length_size_minus_one_);

  // Bytes 21 and 22 lie in the fixed part, which the size check guarantees; the arrays begin at
  // 23.
  RecordReader reader(record, size, 23);
  // The inner break leaves only the unit loop; this flag ends the array loop too, since the start
  // of the next array is then unknown.
  bool complete = true;
  for (uint32_t array = 0; array < record[22] && complete; ++array) {
    const auto type = reader.Read(1);
    const auto count = reader.Read(2);
    if (!type || !count) break;
    for (uint32_t i = 0; i < *count; ++i) {
      auto unit = reader.ReadUnit();
      if (!unit) {
        complete = false;
        break;
      }
      // The kind comes from the low six bits of the array header, not from the unit itself: 0xA0
      // and 0x20 both mean 32, a VPS.
      switch (*type & 0x3F) {
        case 32:
          vps_.push_back(std::move(*unit));
          break;
        case 33:
          sps_.push_back(std::move(*unit));
          break;
        case 34:
          pps_.push_back(std::move(*unit));
          break;
        default:
          break;
      }
    }
  }
  MISTRA_LOG(kInfo, "vps_size:{} sps_size:{} pps_size:{}", vps_.size(), sps_.size(), pps_.size());
}

// Every type but kVps and kSps lands in pps_, so the caller must sort out kOther first.
FLVVideoParser::ParameterSets& FLVVideoParser::StoredSets(int32_t unit_type) {
  switch (unit_type) {
    case VideoParser::NalUnit::kVps:
      return vps_;
    case VideoParser::NalUnit::kSps:
      return sps_;
    default:
      return pps_;
  }
}

FLVVideoParser::Frames FLVVideoParser::GetFrameList(Units units, bool key_frame, uint32_t pts, uint32_t dts) {
  // Parameter sets have to leave the units before packing, or a key frame would carry them twice.
  // SEI units stay in, so they are part of the video frame as well as giving frames of their own.
  UpdateSPSPPSVPS(units);
  Frames sei_frames;
  DecodeAndPackSEIFrame(units, pts, dts, sei_frames);
  Frames frames;
  frames.push_back(PackVideoFrame(units, key_frame, pts, dts));
  frames.splice(frames.end(), sei_frames);
  return frames;
}

// The first unit of a kind in a tag clears the stored sets of that kind and later ones add to
// them. A tag with two PPS and no SPS thus replaces all PPS and keeps the SPS. The type indexes
// replaced, so the three kinds must have the values 0 to 2.
void FLVVideoParser::UpdateSPSPPSVPS(Units& units) {
  bool replaced[3] = {};
  const bool decrypt = aes_codec_ && aes_codec_->IsNeedDecodeSPSPPS();
  for (auto it = units.begin(); it != units.end();) {
    const int32_t type = (*it)->type;
    if (type == VideoParser::NalUnit::kOther) {
      ++it;
      continue;
    }
    ParameterSets& stored = StoredSets(type);
    if (!replaced[type]) {
      stored.clear();
      replaced[type] = true;
    }
    std::vector<uint8_t> unit((*it)->data.begin(), (*it)->data.end());
    // The NAL header is not encrypted. The size check also keeps the subtraction from wrapping on
    // a one-byte HEVC unit.
    if (decrypt && unit.size() > NalHeaderSize()) {
      aes_codec_->Decode(unit.data() + NalHeaderSize(), unit.size() - NalHeaderSize());
    }
    stored.push_back(std::move(unit));
    it = units.erase(it);
  }
}

// Returns an empty buffer for a unit that is no SEI or is not wanted. The caller starts
// payload_type at 0 and takes 0 as no message.
CopyOnWriteBuffer FLVVideoParser::ParseSEI(const CopyOnWriteBuffer& unit, int& payload_type) const {
  if (unit.empty()) return {};
  const bool avc = codec_id_ == kCodecAvc;
  if (avc) {
    // At least one byte must follow the NAL header, because the payload type is read from there.
    if ((unit[0] & 0x1F) != 6 || unit.size() < 2) return {};
  } else {
    // HEVC keeps the type in bits 1 to 6: 0x4E >> 1 is 39, a prefix SEI; 40 is a suffix SEI.
    const int type = (unit[0] >> 1) & 0x3F;
    if ((type != 39 && type != 40) || unit.size() < 3) return {};
  }
  if (unit[unit.size() - 1] == kSeiTrailer) {
    const int type = unit[NalHeaderSize()];
    if (!sei_payload_types_.count(type)) return {};
    CopyOnWriteBuffer message =
        video::SeiCodec::Decode(unit, avc ? video::SeiCodec::kH264 : video::SeiCodec::kHevc, payload_type);
    if (message.empty() || payload_type == 0) return {};
    return message;
  }
  // Without the trailer there is no message to decode: all that follows the NAL header is passed
  // on as type 5, less its emulation prevention bytes.
  payload_type = kDefaultSeiPayloadType;
  return video::SeiCodec::RemoveEmulationPreventionByte(
      ByteSpan(unit.data() + NalHeaderSize(), unit.size() - NalHeaderSize()));
}

void FLVVideoParser::DecodeAndPackSEIFrame(const Units& units, uint32_t pts, uint32_t dts, Frames& frames) {
  if (sei_payload_types_.empty()) return;
  for (const auto& unit : units) {
    int payload_type = 0;
    CopyOnWriteBuffer message = ParseSEI(unit->data, payload_type);
    if (message.empty() || payload_type == 0) continue;
    auto frame = std::make_unique<video::VideoFrame>(std::move(message));
    frame->pts = pts;
    frame->dts = dts;
    frame->frame_type = video::VideoFrameType::kSei;
    frame->sei_payload_type = payload_type;
    frame->codec = codec();
    frame->arrival_time = task::NowUs();
    frames.push_back(std::move(frame));
  }
}

std::unique_ptr<video::VideoFrame> FLVVideoParser::PackVideoFrame(const Units& units, bool key_frame, uint32_t pts,
                                                                  uint32_t dts) {
  // Must count exactly what is appended below. For a key frame with a unit of 2 bytes, an SPS of
  // 10 and a PPS of 4, that is 6 + 14 + 8 = 28.
  size_t total = 0;
  for (const auto& unit : units) total += sizeof(kStartCode) + unit->data.size();
  if (key_frame) {
    for (const ParameterSets* sets : {&vps_, &sps_, &pps_}) {
      for (const auto& set : *sets) total += sizeof(kStartCode) + set.size();
    }
  }
  CopyOnWriteBuffer data(0, total);
  if (key_frame) {
    // A PPS refers to an SPS, and in HEVC an SPS to a VPS, so a decoder needs them in this order,
    // ahead of the pictures.
    for (const ParameterSets* sets : {&vps_, &sps_, &pps_}) {
      for (const auto& set : *sets) {
        data.AppendData(kStartCode, sizeof(kStartCode));
        data.AppendData(set.data(), set.size());
      }
    }
  }
  const bool decrypt = key_frame && aes_codec_ && aes_codec_->IsNeedDecodeIFrame();
  for (const auto& unit : units) {
    data.AppendData(kStartCode, sizeof(kStartCode));
    // An offset, not a pointer, as appending may move the bytes. It is taken after the start code,
    // so decryption begins behind the start code and the NAL header.
    const size_t offset = data.size();
    data.AppendData(unit->data.data(), unit->data.size());
    if (decrypt && unit->data.size() > NalHeaderSize()) {
      aes_codec_->Decode(data.MutableData() + offset + NalHeaderSize(), unit->data.size() - NalHeaderSize());
    }
  }
  auto frame = std::make_unique<video::VideoFrame>(std::move(data));
  frame->pts = pts;
  frame->dts = dts;
  frame->codec = codec();
  // Every other frame is marked kP, B pictures included. The demuxer measures its gop on kIdr
  // alone.
  frame->frame_type = key_frame ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
  frame->arrival_time = task::NowUs();
  return frame;
}

}  // namespace mistra::live
