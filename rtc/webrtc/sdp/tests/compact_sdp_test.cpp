/*
 * Checks the compact binary form of an SDP in both directions. Offers from CreateLocalCompactSdp
 * are compared byte by byte and as SDP text, then decoded again with ParseFrom; answers are laid
 * out by AnswerWriter, whose fields a test changes before calling Build. The fixed offsets in the
 * byte checks rest on one header: five leading bytes, the result at 5, presentation at 7, port at
 * 8, sixteen address bytes at 10, sequence at 26, layout at 28 and the first section at 29.
 */
#include "rtc/webrtc/sdp/compact_sdp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using skarn::CompactSdp;

namespace {

std::vector<uint8_t> Bytes(const mistra::CopyOnWriteBuffer& buffer) { return {buffer.begin(), buffer.end()}; }

// Splits at CRLF and drops it. The last line needs its CRLF too, because the next search starts
// two characters past the one found; empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = text.find("\r\n", begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

// The whole line has to match, so an expected "a=ssrc:5 label:" doesn't accept a line with a label
// after it.
bool HasLine(const std::string& text, const std::string& line) {
  const auto lines = Lines(text);
  return std::ranges::find(lines, line) != lines.end();
}

// Writes an answer the way the edge server lays it out.
struct AnswerWriter {
  // Sections are written back to back with no length of their own, so a reader finds the next one
  // by walking the codec words and the extension list.
  struct Section {
    uint32_t ssrc = 0, fec_ssrc = 0;
    // Goes into the low two bits of the count byte: 0 audio, 1 video, 2 data.
    uint8_t kind = 0;
    std::vector<uint32_t> codec_words;  // Each followed by its block bytes, if any, in `blocks`.
    // Index i belongs to codec word i; words past the end of this list get no block.
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<std::pair<uint8_t, uint8_t>> extensions;
  };

  uint16_t result = 0;
  // Bit flags: the tests set 0x20 for a candidate, 0x02 for no AAC blocks and 0x04 for named media
  // ids.
  uint8_t presentation = 0x01;
  // Has to agree with `sections`, as Build writes it unchecked: 0x1D goes with an audio and a
  // video section.
  uint8_t layout = 0x1D;
  // At most 16 bytes, since Build copies it into a 16-byte field and leaves the rest zero.
  std::vector<uint8_t> ip = {10, 0, 0, 1};
  uint16_t port = 8000;
  uint16_t sequence = 7;
  std::vector<Section> sections;
  std::string ufrag = "serverufrag", pwd = "serverpassword", path = "live.test/app/stream", fingerprint, key = "k1";
  // A negative value leaves the tail byte out altogether.
  int tail = 0;

  void U8(uint8_t v) { out.push_back(v); }
  // High byte first; the comma operator fixes the order, so 0x1234 goes out as 12 34.
  void U16(uint16_t v) { U8(v >> 8), U8(v & 0xFF); }
  void U32(uint32_t v) { U16(v >> 16), U16(v & 0xFFFF); }
  void Text16(const std::string& text) {
    U16(static_cast<uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }

  mistra::CopyOnWriteBuffer Build() {
    // Assigning starts the buffer afresh, so one writer can be changed and built again.
    out = {0xFF, 'S', 'D', 'P', 0};
    U16(result);
    U8(presentation);
    U16(port);
    std::vector<uint8_t> address(16, 0);
    std::ranges::copy(ip, address.begin());
    out.insert(out.end(), address.begin(), address.end());
    U16(sequence);
    U8(layout);
    for (const Section& section : sections) {
      U32(section.ssrc);
      U32(section.fec_ssrc);
      // Count in the upper six bits, kind in the lower two: two audio codecs give 2 << 2 | 0 =
      // 0x08, five video codecs 5 << 2 | 1 = 0x15.
      U8(static_cast<uint8_t>(section.codec_words.size() << 2 | section.kind));
      for (size_t i = 0; i < section.codec_words.size(); ++i) {
        // Codec words go low byte first, unlike the other numbers: 0x8080F423, the first word in
        // TypicalAnswer, becomes 23 F4 80 80.
        for (int b = 0; b < 4; ++b) U8(static_cast<uint8_t>(section.codec_words[i] >> (8 * b)));
        if (i < section.blocks.size()) out.insert(out.end(), section.blocks[i].begin(), section.blocks[i].end());
      }
      U8(static_cast<uint8_t>(section.extensions.size()));
      for (const auto& [id, uri] : section.extensions) U8(id), U8(uri);
    }
    Text16(ufrag);
    Text16(pwd);
    // The path has a 32-bit length where the other texts have 16 bits.
    U32(static_cast<uint32_t>(path.size()));
    out.insert(out.end(), path.begin(), path.end());
    Text16(fingerprint);
    Text16(key);
    out.insert(out.end(), 16, 0);
    if (tail >= 0) U8(static_cast<uint8_t>(tail));
    return mistra::CopyOnWriteBuffer(out.data(), out.size());
  }

  std::vector<uint8_t> out;
};

// Payload type and codec id into a codec word; the rest as given.
uint32_t Word(int payload_type, int codec_id, int frequency_id, uint32_t bits = 0) {
  // Frequency id from bit 0, codec id from bit 4, payload type from bit 9. Nothing is masked, so
  // the ids have to fit 4 and 5 bits. Word(124, 5, 3) is 0xF800 | 0x50 | 3 = 0xF853.
  return static_cast<uint32_t>(frequency_id) | static_cast<uint32_t>(codec_id) << 4 |
         static_cast<uint32_t>(payload_type) << 9 | bits;
}

AnswerWriter TypicalAnswer() {
  AnswerWriter answer;
  answer.presentation = 0x01 | 0x20 | 0x02;  // Candidate, no AAC blocks.
  // Both sections have a second SSRC and a codec with id 5, the FEC one. Extension 9 has a URI id,
  // 42, that the reader doesn't know.
  answer.sections = {{.ssrc = 1000,
                      .fec_ssrc = 1001,
                      .kind = 0,
                      .codec_words = {Word(122, 2, 3, 2u << 30 | 1u << 23), Word(124, 5, 3)},
                      .extensions = {{6, 6}}},
                     {.ssrc = 1111,
                      .fec_ssrc = 2222,
                      .kind = 1,
                      .codec_words = {Word(127, 3, 15, 1u << 23 | 1u << 29), Word(109, 5, 15)},
                      .extensions = {{6, 6}, {7, 7}, {9, 42}}}};
  return answer;
}

}  // namespace

TEST(CompactSdpTest, DefaultOfferLaysOutItsHeaderSectionsAndCredentials) {
  struct Case {
    bool aac, fec;
    uint8_t audio_byte, video_byte;
    size_t size;
  };
  const std::string url = "webrtc://live.test/app/stream";
  const size_t path = url.size() - 9;
  // AAC adds 16 bytes to the audio section; FEC adds 12, two audio words and one video word of 4
  // bytes each. With both, 170 + 16 + 12 = 198, and the audio byte is 5 << 2 | 0 = 0x14.
  for (const Case& c : {Case{false, false, 0x04, 0x15, 170 + path}, Case{true, false, 0x0C, 0x15, 186 + path},
                        Case{false, true, 0x0C, 0x19, 182 + path}, Case{true, true, 0x14, 0x19, 198 + path}}) {
    SCOPED_TRACE(testing::Message() << c.aac << c.fec);
    // The two sequence bytes differ, so a swapped order would show at 26 and 27.
    const auto offer = CompactSdp::CreateLocalCompactSdp(url, 0x1234, false, c.aac, c.fec);
    const auto bytes = Bytes(offer->buffer);
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{0xFF, 'S', 'D', 'P', 0}));
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[26], 0x12);
    EXPECT_EQ(bytes[27], 0x34);
    EXPECT_EQ(bytes[28], 0x1D);
    EXPECT_EQ(bytes[37], c.audio_byte);
    // Opus is the first codec word of the audio section.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 38, bytes.begin() + 42),
              (std::vector<uint8_t>{0x03, 0xC0, 0x20, 0x80}));
    EXPECT_EQ(offer->ice_ufrag.size(), 16u);
    EXPECT_EQ(offer->ice_pwd.size(), 24u);
    EXPECT_EQ(bytes.back(), 0);  // The tail byte.
  }
}

TEST(CompactSdpTest, DefaultOfferCarriesTheCodecWordsAndExtensionsAsWritten) {
  // With opus alone and no blocks, the audio section ends at 55, which fixes the offsets of the
  // video section.
  const auto offer = CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 1, false, false, false);
  const auto bytes = Bytes(offer->buffer);
  // Audio: header 29..37, opus 38..41, then the extension list.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 42, bytes.begin() + 55),
            (std::vector<uint8_t>{6, 1, 0, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
  EXPECT_EQ(bytes[63], 0x15);
  // Low byte first this is 0x00B8FE3F: frequency id 15, codec id 3 for H264, payload type 0xFE >>
  // 1 = 127.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 64, bytes.begin() + 68),
            (std::vector<uint8_t>{0x3F, 0xFE, 0xB8, 0x00}));
  // The fifth word, at 64 + 4 * 4 = 80: codec id 4 for H265 and payload type 104.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 80, bytes.begin() + 84),
            (std::vector<uint8_t>{0x4F, 0xD0, 0xB8, 0x00}));

  const auto full = CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 1, false, true, true);
  const auto all = Bytes(full->buffer);
  // Searches at any offset, because the optional codecs shift what follows them.
  auto contains = [&](std::vector<uint8_t> word) { return std::ranges::search(all, word).begin() != all.end(); };
  // Two AAC words, payload types 122 and 123 with codec id 2, then three FEC words, 124, 125 and
  // 109 with codec id 5. The audio pairs differ in the frequency id, 3 or 4.
  for (const auto& word : {std::vector<uint8_t>{0x23, 0xF4, 0x20, 0x80},
                           {0x24, 0xF6, 0x20, 0x80},
                           {0x53, 0xF8, 0x00, 0x80},
                           {0x54, 0xFA, 0x00, 0x80},
                           {0x5F, 0xDA, 0x30, 0x00}}) {
    EXPECT_TRUE(contains(word));
  }
}

TEST(CompactSdpTest, OfferTextListsTheSectionsAndTheCodecLines) {
  const auto offer = CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 1, false, false, false);
  const auto lines = Lines(offer->sdp_text);
  // Compared in order as one block; the lines after it are looked up one by one, wherever they
  // stand.
  const std::vector<std::string> head = {"v=0",
                                         "o=- 0 0 IN IP4 127.0.0.1",
                                         "s=-",
                                         "t=0 0",
                                         "a=group:BUNDLE 0 1",
                                         "a=msid-semantic: WMS",
                                         "m=audio 9 RTP/AVPF 96",
                                         "c=IN IP4 0.0.0.0",
                                         "a=rtcp:9 IN IP4 0.0.0.0",
                                         "a=ice-ufrag:" + offer->ice_ufrag,
                                         "a=ice-pwd:" + offer->ice_pwd,
                                         "a=setup:actpass",
                                         "a=mid:0",
                                         "a=recvonly",
                                         "a=rtcp-mux"};
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
  for (const char* line :
       {"a=rtpmap:96 opus/48000/2", "a=rtcp-fb:96 transport-cc", "a=fmtp:96 minptime=10;stereo=1;useinbandfec=0",
        "m=video 9 RTP/AVPF 127 98 100 102 104", "a=rtcp-rsize", "a=rtpmap:127 H264/90000", "a=rtcp-fb:127 ccm",
        "a=fmtp:127 bframe-enabled=1;level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42001f",
        "a=extmap:8 http://www.webrtc.org/experiments/rtp-hdrext/video-frame-type"}) {
    EXPECT_TRUE(HasLine(offer->sdp_text, line)) << line;
  }
  EXPECT_EQ(offer->sdp_text.find("a=candidate"), std::string::npos);
  EXPECT_EQ(offer->sdp_text.find("a=ssrc"), std::string::npos);

  // FEC appends its payload types after the media ones: two for audio, one for video.
  const auto fec = CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 1, false, false, true);
  EXPECT_TRUE(HasLine(fec->sdp_text, "m=audio 9 RTP/AVPF 96 124 125"));
  EXPECT_TRUE(HasLine(fec->sdp_text, "m=video 9 RTP/AVPF 127 98 100 102 104 109"));
}

TEST(CompactSdpTest, DecodingTheOfferGivesBackWhatTheWireCarries) {
  const auto offer = CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 9, false, true, true);
  const auto decoded = CompactSdp::ParseFrom(offer->buffer);
  EXPECT_EQ(decoded->error_code, 0);
  EXPECT_EQ(decoded->stream_url, "webrtc://a/b");
  EXPECT_EQ(decoded->sequence, 9);
  EXPECT_EQ(decoded->tail_flag, 0);
  EXPECT_TRUE(decoded->enable_aac);
  EXPECT_TRUE(decoded->enable_fec);
  EXPECT_EQ(decoded->ice_pwd, offer->ice_pwd);
  // Address, ufrag and key joined by colons; the offer has no candidate address and an empty key,
  // so the outer parts are empty.
  EXPECT_EQ(decoded->session_key, ":" + offer->ice_ufrag + ":");
  ASSERT_EQ(decoded->media_infos.size(), 2u);
  const auto& audio = decoded->media_infos[0].audio_codecs;
  ASSERT_EQ(audio.size(), 5u);
  EXPECT_EQ(audio[0].name, "opus");
  EXPECT_EQ(audio[0].channels, 2);
  // Just the stereo flag comes back: minptime and useinbandfec stand in the offer's text but
  // aren't recovered from its codec word.
  EXPECT_EQ(audio[0].params, (platform::rtp::CodecParameters{{"stereo", "1"}}));
  EXPECT_EQ(audio[1].params, (platform::rtp::CodecParameters{
                                 {"PS-enabled", "0"}, {"SBR-enabled", "0"}, {"cpresent", "0"}, {"stereo", "0"}}));
  EXPECT_EQ(audio[2].clock_rate, 44100);
  EXPECT_EQ(audio[4].params, (platform::rtp::CodecParameters{{"stereo", "1"}}));
  const auto& video = decoded->media_infos[1].video_codecs;
  ASSERT_EQ(video.size(), 6u);
  EXPECT_EQ(video[0].feedback, (std::vector<platform::rtp::FeedbackParam>{
                                   {"nack", ""}, {"transport-cc", ""}, {"goog-remb", ""}, {"bframe-enabled", ""}}));
  EXPECT_EQ(video[4].name, "H265");
  EXPECT_TRUE(video[4].params.empty());
  EXPECT_EQ(decoded->media_infos[1].mid, "1");
  EXPECT_EQ(decoded->media_infos[1].extensions.size(), 8u);

  const auto empty_path =
      CompactSdp::ParseFrom(CompactSdp::CreateLocalCompactSdp("webrtc://", 1, false, false, false)->buffer);
  // A zero path length is valid and leaves the bare scheme.
  EXPECT_EQ(empty_path->stream_url, "webrtc://");
}

TEST(CompactSdpTest, AnswerYieldsCandidateSsrcsAndFecGroup) {
  AnswerWriter writer = TypicalAnswer();
  const auto answer = CompactSdp::ParseFrom(writer.Build());
  EXPECT_EQ(answer->error_code, 0);
  EXPECT_EQ(answer->candidate.address.ToString(), "10.0.0.1:8000");
  EXPECT_EQ(answer->candidate.username, "serverufrag");
  EXPECT_EQ(answer->candidate.password, "serverpassword");
  EXPECT_EQ(answer->session_key, "10.0.0.1:serverufrag:k1");
  EXPECT_EQ(answer->stream_url, "webrtc://live.test/app/stream");
  // Follows from flag 0x02, which has to match the absence of blocks after the AAC word.
  EXPECT_FALSE(answer->aac_config_blocks);
  ASSERT_EQ(answer->media_infos.size(), 2u);
  // Media SSRC first, FEC SSRC second; the FEC-FR group line keeps the same order.
  EXPECT_EQ(answer->media_infos[0].ssrcs, (std::vector<uint32_t>{1000, 1001}));
  EXPECT_EQ(answer->media_infos[1].ssrcs, (std::vector<uint32_t>{1111, 2222}));
  // The entry with URI id 42 stays in the list with an empty URI, and the text says "unknown" for
  // it.
  EXPECT_EQ(answer->media_infos[1].extensions.back().uri, "");
  const std::string candidate =
      "a=candidate:foundation 1 udp 100 10.0.0.1 8000 typ srflx raddr 10.0.0.1 rport 8000 generation 0";
  EXPECT_EQ(std::ranges::count(Lines(answer->sdp_text), candidate), 2);
  for (const char* line : {"a=ssrc-group:FEC-FR 1111 2222", "a=ssrc:2222 cname:serverufrag",
                           "a=ssrc:1111 msid:serverufrag serverufrag_flexfec-03", "a=ssrc:1111 mslabel:serverufrag",
                           "a=ssrc:2222 label:serverufrag_flexfec-03", "a=extmap:9 unknown", "a=rtcp-fb:127 rrtr"}) {
    EXPECT_TRUE(HasLine(answer->sdp_text, line)) << line;
  }
}

TEST(CompactSdpTest, SectionLayoutsAndMediaIds) {
  // A data section first, numbered ids: the text numbers both, the infos only the audio one.
  AnswerWriter writer;
  writer.layout = 0x06 | (3 << 4);  // Two sections, no direction.
  // Even a data section is written with both SSRCs, a count byte, here 0 << 2 | 2 = 0x02, and an
  // extension count.
  writer.sections = {{.kind = 2, .codec_words = {}, .extensions = {}},
                     {.ssrc = 5, .kind = 0, .codec_words = {}, .extensions = {}}};
  auto answer = CompactSdp::ParseFrom(writer.Build());
  ASSERT_EQ(answer->error_code, 0);
  EXPECT_TRUE(HasLine(answer->sdp_text, "a=group:BUNDLE 0 1"));
  EXPECT_TRUE(HasLine(answer->sdp_text, "m=data 9 UDP/DTLS/SCTP"));
  EXPECT_TRUE(HasLine(answer->sdp_text, "a=sctp-port:5000"));
  EXPECT_TRUE(HasLine(answer->sdp_text, "a=ssrc:5 label:"));
  EXPECT_EQ(answer->sdp_text.find("a=recvonly"), std::string::npos);
  ASSERT_EQ(answer->media_infos.size(), 2u);
  EXPECT_EQ(answer->media_infos[0].mid, "");
  EXPECT_EQ(answer->media_infos[1].mid, "0");

  // Named ids.
  writer = TypicalAnswer();
  writer.presentation |= 0x04;
  answer = CompactSdp::ParseFrom(writer.Build());
  EXPECT_TRUE(HasLine(answer->sdp_text, "a=group:BUNDLE audio video"));
  EXPECT_EQ(answer->media_infos[1].mid, "video");

  // No sections: the credentials follow the header.
  writer.layout = 0x11;
  // Layout and list change together; a reader told of sections would take the credentials for one.
  writer.sections.clear();
  answer = CompactSdp::ParseFrom(writer.Build());
  EXPECT_EQ(answer->ice_ufrag, "serverufrag");
  EXPECT_TRUE(answer->media_infos.empty());
}

TEST(CompactSdpTest, ResultCodesTailAndDroppedCodecs) {
  // A negative `tail` writes no byte and reads as flag -1; tails 3 and 2 read as 1 and 0. Result
  // 105 isn't a known code and becomes kUnknown, while 100 and 104 pass through.
  struct Case {
    uint16_t result;
    int tail;
    int32_t code;
    int32_t tail_flag;
  };
  for (const Case& c :
       {Case{0, 3, 0, 1}, Case{104, -1, 104, -1}, Case{105, 0, CompactSdp::kUnknown, 0}, Case{100, 2, 100, 0}}) {
    AnswerWriter writer = TypicalAnswer();
    writer.result = c.result;
    writer.tail = c.tail;
    const auto answer = CompactSdp::ParseFrom(writer.Build());
    EXPECT_EQ(answer->error_code, c.code);
    EXPECT_EQ(answer->tail_flag, c.tail_flag);
  }
  AnswerWriter writer = TypicalAnswer();
  // Frequency id 14 drops the first word and codec id 6 the second; the third is still read, so a
  // dropped word doesn't end the list.
  writer.sections[1].codec_words = {Word(127, 3, 14), Word(100, 6, 15), Word(98, 3, 15)};
  const auto answer = CompactSdp::ParseFrom(writer.Build());
  ASSERT_EQ(answer->media_infos[1].video_codecs.size(), 1u);
  EXPECT_EQ(answer->media_infos[1].video_codecs[0].payload_type, 98);
}

TEST(CompactSdpTest, AnswerCutShortOrOverrunningItsLengthsReadsAsFormatError) {
  // The reserved bytes and the tail are the last 17. The longest cut is 18 short and loses the
  // final byte of the key; the shortest keeps just the four leading bytes.
  const auto whole = TypicalAnswer().Build();
  // Every cut before the reserved bytes end.
  for (size_t size = 4; size + 17 < whole.size(); ++size) {
    const auto answer = CompactSdp::ParseFrom(whole.SubBuffer(0, size));
    ASSERT_EQ(answer->error_code, CompactSdp::kFormatError) << size;
  }
  AnswerWriter writer = TypicalAnswer();
  // One letter makes length and path the pattern 00 00 00 01 'x', which can be searched for.
  writer.path = "x";
  auto bytes = writer.Build();
  auto* data = bytes.MutableData();
  // The path length said to be enormous.
  const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  const size_t at = std::ranges::search(copy, std::vector<uint8_t>{0, 0, 0, 1, 'x'}).begin() - copy.begin();
  // The length becomes 0xFF000001, far more than what is left in the buffer.
  data[at] = 0xFF;
  EXPECT_EQ(CompactSdp::ParseFrom(bytes)->error_code, CompactSdp::kFormatError);
}

TEST(CompactSdpTest, StopStreamPacketAndProbes) {
  const auto packet = CompactSdp::BuildStopStreamPacket("abc", 5);
  // Four leading bytes, three zeros, the sequence as 00 05, the key length as 00 03, the key, and
  // sixteen zeros below.
  std::vector<uint8_t> expected = {0xFF, 0x53, 0x54, 0x50, 0, 0, 0, 0, 5, 0, 3, 'a', 'b', 'c'};
  expected.insert(expected.end(), 16, 0);
  EXPECT_EQ(Bytes(packet), expected);
  // The request itself passes the response probe, so the probe can't tell the two apart.
  EXPECT_TRUE(CompactSdp::ProbeStopStreamResponse(packet));
  EXPECT_FALSE(CompactSdp::ProbeCompactSdp(packet));
  // Three bytes are too few; the four leading ones are enough, with no header behind them.
  EXPECT_FALSE(CompactSdp::ProbeCompactSdp(mistra::CopyOnWriteBuffer(std::string_view("\xFFSD"))));
  EXPECT_TRUE(CompactSdp::ProbeCompactSdp(mistra::CopyOnWriteBuffer(std::string_view("\xFFSDP"))));
}
