/*
 * Reads and writes a compact binary form of a media offer and answer, and of the request that
 * stops a stream. Reader and Writer handle the bytes: integers are big-endian except the codec
 * words, which are little-endian. ReadOffer walks header, sections and trailer in order and gives
 * up at the first field that is cut short. WriteAnswer and WriteRefusal build the same layout from
 * shared helpers, so a change to the layout must be made on both sides.
 */
#include "tests/service/skarn/compact_offer.h"

#include <bit>

namespace service::skarn {
namespace {

// A cursor over bytes that it doesn't own: the string must outlive it. Reads past the end give
// nullopt.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool Skip(size_t n) { return Take(n).has_value(); }
  std::optional<uint32_t> Big(size_t width) {
    const auto span = Take(width);
    if (!span) return std::nullopt;
    uint32_t value = 0;
    for (const char c : *span) value = value << 8 | static_cast<uint8_t>(c);
    return value;
  }
  std::optional<uint32_t> Little32() {
    const auto span = Take(4);
    if (!span) return std::nullopt;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>((*span)[i]);
    return value;
  }
  std::optional<std::string> Text(size_t length_width) {
    const auto length = Big(length_width);
    if (!length) return std::nullopt;
    const auto span = Take(*length);
    if (!span) return std::nullopt;
    return std::string(*span);
  }

 private:
  std::optional<std::string_view> Take(size_t n) {
    // at_ never exceeds the size, so the subtraction can't wrap, whereas at_ + n could for a huge
    // length. A failed take leaves the position where it was.
    if (n > bytes_.size() - at_) return std::nullopt;
    const std::string_view view(bytes_.data() + at_, n);
    at_ += n;
    return view;
  }
  const std::string& bytes_;
  size_t at_ = 0;
};

class Writer {
 public:
  // Keeps only the low byte, which the wider writers rely on: U16(0x1234) appends 12 and then 34.
  Writer& U8(uint32_t v) { return out.push_back(static_cast<char>(v)), *this; }
  Writer& U16(uint32_t v) { return U8(v >> 8).U8(v); }
  Writer& U32(uint32_t v) { return U16(v >> 16).U16(v); }
  Writer& Little32(uint32_t v) { return U8(v).U8(v >> 8).U8(v >> 16).U8(v >> 24); }
  // The length has 16 bits, so a text must be shorter than 65536 bytes.
  Writer& Text16(const std::string& text) { return U16(static_cast<uint32_t>(text.size())), out += text, *this; }
  std::string out;
};

// Codec ids: 1 and 2 are AAC, whose words are followed by a block unless the header says otherwise; 5 is FlexFEC.
constexpr int kAacLatm = 1, kAacAdts = 2, kFlexfec = 5;
constexpr uint8_t kNoAacBlocks = 0x02;

// Frequency sits in bits 0 to 3, the codec from bit 4, the payload type from bit 9 and the
// channels in the top two bits. Payload type 111, codec 2, frequency 3 and two channels without
// feedback give 0x8000DE23.
uint32_t CodecWord(uint32_t payload_type, uint32_t codec_id, uint32_t frequency_id, uint32_t feedback,
                   uint32_t channels) {
  return frequency_id | codec_id << 4 | payload_type << 9 | feedback | channels << 30;
}

void WriteSection(Writer& w, uint8_t kind, uint32_t ssrc, uint32_t fec_ssrc, const std::vector<uint32_t>& words,
                  const std::vector<std::pair<uint8_t, uint8_t>>& extensions) {
  // The kind has the low two bits and the count the six above, so a section holds at most 63
  // words. Two words of kind 1 give 2 << 2 | 1 = 9.
  w.U32(ssrc).U32(fec_ssrc).U8(static_cast<uint32_t>(words.size()) << 2 | kind);
  for (const uint32_t word : words) w.Little32(word);
  w.U8(static_cast<uint32_t>(extensions.size()));
  for (const auto& [id, uri] : extensions) w.U8(id).U8(uri);
}

// Writes 29 bytes, the least that ReadOffer accepts.
void WriteHeader(Writer& w, uint16_t result, uint8_t flags, uint16_t port, uint32_t ip, uint16_t sequence,
                 uint8_t layout) {
  w.U8(0xFF).U8('S').U8('D').U8('P').U8(0).U16(result).U8(flags).U16(port).U32(ip);
  for (int i = 0; i < 12; ++i) w.U8(0);
  w.U16(sequence).U8(layout);
}

// The path's length takes 32 bits where the other texts' take 16, as ReadOffer expects.
void WriteTrailer(Writer& w, const std::string& ufrag, const std::string& pwd, const std::string& path,
                  const std::string& key) {
  w.Text16(ufrag).Text16(pwd).U32(static_cast<uint32_t>(path.size()));
  w.out += path;
  w.Text16("").Text16(key);
  for (int i = 0; i < 16; ++i) w.U8(0);
  w.U8(0);
}

}  // namespace

std::optional<Offer> ReadOffer(const std::string& bytes) {
  Reader r(bytes);
  Offer offer;
  // The seven bytes are the marker, one byte and the result. The 18 skipped after the flags are
  // port, address and twelve more, and sequence and layout complete the 29.
  if (bytes.size() < 29 || bytes.compare(0, 4, "\xFFSDP") != 0 || !r.Skip(7)) return std::nullopt;
  const auto flags = r.Big(1);
  if (!flags || !r.Skip(18)) return std::nullopt;
  const auto sequence = r.Big(2);
  const auto layout = r.Big(1);
  if (!sequence || !layout) return std::nullopt;
  offer.sequence = static_cast<uint16_t>(*sequence);
  // Bits 1 to 3 each announce a section. A layout of 0x07 has two, since bit 0 isn't counted.
  const int sections = std::popcount(*layout & 0x0Eu);
  for (int s = 0; s < sections; ++s) {
    if (!r.Skip(8)) return std::nullopt;
    const auto kind_and_count = r.Big(1);
    if (!kind_and_count) return std::nullopt;
    const uint32_t kind = *kind_and_count & 3, count = *kind_and_count >> 2;
    if (kind <= 1) {
      for (uint32_t c = 0; c < count; ++c) {
        const auto word = r.Little32();
        if (!word) return std::nullopt;
        const uint32_t codec = *word >> 4 & 0x0F;
        if (kind == 0 && codec == kAacAdts) offer.offers_aac = true;
        if (codec == kFlexfec) (kind == 0 ? offer.offers_audio_fec : offer.offers_video_fec) = true;
        // The block after an AAC word has to be consumed, or the next word would be read from its
        // middle. It is one byte, a length and then 2 + length bytes, so a length of 2 makes 6
        // bytes in all.
        if (kind == 0 && (codec == kAacLatm || codec == kAacAdts) && !(*flags & kNoAacBlocks)) {
          if (!r.Skip(1)) return std::nullopt;
          const auto config_length = r.Big(1);
          if (!config_length || !r.Skip(2 + *config_length)) return std::nullopt;
        }
      }
    }
    const auto extensions = r.Big(1);
    if (!extensions) return std::nullopt;
    for (uint32_t e = 0; e < *extensions; ++e) {
      // Declarators are initialised from left to right, so the id is read before the uri. The same
      // holds for the three texts of the trailer.
      const auto id = r.Big(1), uri = r.Big(1);
      if (!id || !uri) return std::nullopt;
      (kind == 0 ? offer.audio_extensions : offer.video_extensions).emplace_back(*id, *uri);
    }
  }
  auto ufrag = r.Text(2), pwd = r.Text(2), path = r.Text(4);
  // The two texts and 16 bytes after the path are read only to prove that they are there.
  if (!ufrag || !pwd || !path || !r.Text(2) || !r.Text(2) || !r.Skip(16)) return std::nullopt;
  offer.client_ufrag = *ufrag;
  offer.client_pwd = *pwd;
  offer.stream_path = *path;
  return offer;
}

std::string WriteAnswer(const Answer& a) {
  Writer w;
  constexpr uint8_t kCandidate = 0x20, kSessionIdZero = 0x01;
  constexpr uint8_t kTwoSections = 0x06, kLowBit = 0x01;  // Direction 0: the server only sends.
  // The flag for no AAC blocks must be set, because the audio words below are written without any.
  WriteHeader(w, a.result, kSessionIdZero | kNoAacBlocks | kCandidate, a.candidate_port, a.candidate_ip, a.sequence,
              kLowBit | kTwoSections);
  constexpr uint32_t kNack = 1u << 23, kTransportCc = 1u << 21, kRrtr = 1u << 29;
  constexpr uint32_t k48k = 3, k90k = 15, kH264 = 3;
  std::vector<uint32_t> audio = {CodecWord(kAacPayloadType, kAacAdts, k48k, kNack | kTransportCc, 2)};
  if (a.audio_fec) audio.push_back(CodecWord(kAudioFecPayloadType, kFlexfec, k48k, 0, 2));
  std::vector<uint32_t> video = {CodecWord(kVideoPayloadType, kH264, k90k, kNack | kTransportCc | kRrtr, 0)};
  if (a.video_fec) video.push_back(CodecWord(kVideoFecPayloadType, kFlexfec, k90k, kTransportCc, 0));
  // Without FEC the section has no FEC word and its FEC SSRC is 0.
  WriteSection(w, 0, a.audio_ssrc, a.audio_fec ? a.audio_fec_ssrc : 0, audio, a.audio_extensions);
  WriteSection(w, 1, a.video_ssrc, a.video_fec ? a.video_fec_ssrc : 0, video, a.video_extensions);
  WriteTrailer(w, a.server_ufrag, a.server_pwd, a.stream_path, a.session_key);
  return w.out;
}

std::string WriteRefusal(uint16_t result, uint16_t sequence) {
  Writer w;
  // This layout has no section bits, so the trailer follows the header directly. With its texts
  // empty the refusal is 29 + 29 = 58 bytes.
  WriteHeader(w, result, 0x01, 0, 0, sequence, 0x01);
  WriteTrailer(w, "", "", "", "");
  return w.out;
}

std::optional<std::string> ReadStopRequest(const std::string& bytes) {
  // Input shorter than the marker compares unequal and is turned away here too.
  if (bytes.compare(0, 4, "\xFFSTP") != 0) return std::nullopt;
  Reader r(bytes);
  // The marker and five more bytes precede the text.
  if (!r.Skip(9)) return std::nullopt;
  return r.Text(2);
}

// Twenty bytes: the marker and 16 zeros.
std::string StopResponse() { return std::string("\xFFSTP", 4) + std::string(16, '\0'); }

}  // namespace service::skarn
