/*
 * Plays looping media files to one client as RTP. The constructor settles the answer, SetClient
 * starts the clock, and Tick then sends what is due. Frames pass through SendMedia, which adds the
 * time extensions, remembers the packet for NACKs, emits it and feeds the repair group. OnRtcp
 * resends from that memory at once, but only marks key-frame requests and template switches, which
 * Tick carries out. One rule ties the timeline together: base_ms_ plus a frame's file time is its
 * time since started_, so a jump of next_video_ must adjust base_ms_ to match.
 */
#include "tests/service/skarn/edge_session.h"

#include <openssl/rand.h>

#include <chrono>
#include <utility>

namespace service::skarn {
namespace {

using namespace std::chrono_literals;

// The muxer's limit. WithExtensions adds up to 16 bytes afterwards: a 4-byte header and elements
// of 3, 5 and 4 bytes.
constexpr size_t kMaxPacketSize = 1200;
constexpr size_t kHistoryKept = 2048;
constexpr int kAudioClockKhz = 48;
constexpr int kVideoClockKhz = 90;
// URI ids of the compact description.
constexpr uint8_t kTransportCcUri = 2, kDtsUri = 6, kCtsUri = 7;

uint32_t RandomWord() {
  uint32_t value = 0;
  RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof(value));
  return value | 1;  // Never 0, which the answer reads as absent.
}

std::string RandomText(size_t length) {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text(length, 'a');
  for (char& c : text) c = kCharacters[RandomWord() % 62];
  return text;
}

void Put16(std::string& s, uint32_t v) { s += char(v >> 8), s += char(v); }
void Put24(std::string& s, uint32_t v) { s += char(v >> 16), Put16(s, v & 0xFFFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v >> 16), Put16(s, v & 0xFFFF); }
uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(uint8_t(s[at]) << 8 | uint8_t(s[at + 1]));
}
uint32_t Get32(const std::string& s, size_t at) { return uint32_t{Get16(s, at)} << 16 | Get16(s, at + 2); }

// Writes a bare 12-byte header: version 2, no padding, extension or CSRC list. The fixed offsets
// used by Repair, WithExtensions and SendMedia rely on this layout.
std::string RtpHeader(uint8_t payload_type, bool marker, uint16_t sequence, uint32_t timestamp, uint32_t ssrc) {
  std::string header;
  header += char(0x80);
  header += char((marker ? 0x80 : 0) | payload_type);
  Put16(header, sequence);
  Put32(header, timestamp);
  Put32(header, ssrc);
  return header;
}

// total_size counts bytes, this header included, and must be a multiple of 4. The wire field holds
// words less one: 28 bytes give 6.
std::string RtcpHeader(uint8_t count, uint8_t type, size_t total_size) {
  std::string header;
  header += char(0x80 | count);
  header += char(type);
  Put16(header, static_cast<uint32_t>(total_size / 4 - 1));
  return header;
}

// One repair packet over consecutive media packets, in the flexible-mask form of FlexFEC draft 03.
std::string Repair(const std::vector<std::string>& group, uint32_t fec_ssrc, uint32_t media_ssrc, uint8_t payload_type,
                   uint16_t sequence) {
  // XOR over the group: a receiver missing one packet gets it back by XORing the repair with the
  // others. Bytes after the 12-byte header are covered, extensions included, and shorter packets
  // count as padded with zeros.
  uint8_t first = 0, second = 0;
  uint16_t length = 0;
  uint32_t timestamp = 0;
  std::string payload;
  const uint16_t base = Get16(group.front(), 2);
  uint16_t mask = 0x8000;  // Its k bit: the mask ends here.
  for (const std::string& packet : group) {
    first ^= uint8_t(packet[0]) & 0x3F;
    second ^= uint8_t(packet[1]);
    length ^= static_cast<uint16_t>(packet.size() - 12);
    timestamp ^= Get32(packet, 4);
    if (payload.size() < packet.size() - 12) payload.resize(packet.size() - 12, '\0');
    for (size_t i = 12; i < packet.size(); ++i) payload[i - 12] = char(payload[i - 12] ^ packet[i]);
    // Bit 14 is the first packet, bit 13 the next: three packets give 0xF000 with the k bit. The
    // cast keeps the distance right when numbers wrap from 65535 to 0. A group may span at most 15
    // numbers, or the shift count goes negative.
    mask |= static_cast<uint16_t>(1u << (14 - static_cast<uint16_t>(Get16(packet, 2) - base)));
  }
  std::string out = RtpHeader(payload_type, false, sequence, Get32(group.back(), 4), fec_ssrc);
  out += char(first), out += char(second);
  Put16(out, length);
  Put32(out, timestamp);
  out += char(1), Put24(out, 0);
  Put32(out, media_ssrc);
  Put16(out, base);
  Put16(out, mask);
  return out + payload;
}

}  // namespace

EdgeSession::EdgeSession(const Offer& offer, std::vector<Source> templates, const EdgeSettings& settings,
                         EdgeCounters& counters, Send send, uint16_t media_port, platform::task::TimePoint stream_start)
    : settings_(settings),
      counters_(counters),
      send_(std::move(send)),
      client_ufrag_(offer.client_ufrag),
      templates_(std::move(templates)),
      stream_start_(stream_start) {
  answer_.sequence = offer.sequence;
  answer_.candidate_port = media_port;
  answer_.audio_ssrc = RandomWord();
  answer_.audio_fec_ssrc = RandomWord();
  answer_.video_ssrc = RandomWord();
  answer_.video_fec_ssrc = RandomWord();
  answer_.audio_fec = offer.offers_audio_fec && settings.fec;
  answer_.video_fec = offer.offers_video_fec && settings.fec;
  answer_.audio_extensions = offer.audio_extensions;
  answer_.video_extensions = offer.video_extensions;
  answer_.server_ufrag = RandomText(8);
  answer_.server_pwd = RandomText(24);
  answer_.stream_path = offer.stream_path;
  answer_.session_key = RandomText(16);
  // Finds the client's wire ids for the URIs used here; WithExtensions takes an id of 0 as not
  // offered.
  auto ids = [](const std::vector<std::pair<uint8_t, uint8_t>>& list) {
    ExtensionIds found;
    for (const auto& [id, uri] : list) {
      if (uri == kTransportCcUri) found.transport_cc = id;
      if (uri == kDtsUri) found.dts = id;
      if (uri == kCtsUri) found.cts = id;
    }
    return found;
  };
  audio_ids_ = ids(offer.audio_extensions);
  video_ids_ = ids(offer.video_extensions);
  const MediaFile* first = templates_.empty() ? nullptr : templates_.front().media.get();
  muxer_ = std::make_unique<RtpMuxer>(answer_.video_ssrc, kVideoPayloadType, kMaxPacketSize, first ? first->width : 640,
                                      first ? first->height : 360);
  audio_sequence_ = static_cast<uint16_t>(RandomWord());
  audio_timestamp_base_ = RandomWord();
}

// The first address starts playback; later calls only replace the address, so the position is
// kept.
void EdgeSession::SetClient(const platform::net::EndPoint& client) {
  if (!client_ && !templates_.empty()) {
    started_ = platform::task::Now();
    next_report_ = started_;
    // Join where the stream is, which may be inside a group of pictures: the client then asks for a key frame.
    const MediaFile& media = *templates_[current_].media;
    // A stream 65000 ms old with a 30000 ms file joins at 5000, and base_ms_ becomes -5000, so the
    // frame at 5000 is due at session time 0. The duration must not be 0.
    const int64_t position =
        std::chrono::duration_cast<std::chrono::milliseconds>(started_ - stream_start_).count() % media.duration_ms;
    while (next_video_ < media.video.size() && media.video[next_video_].dts_ms < position) ++next_video_;
    while (next_audio_ < media.audio.size() && media.audio[next_audio_].pts_ms < position) ++next_audio_;
    base_ms_ = -position;
  }
  client_ = client;
}

void EdgeSession::Emit(const std::string& packet) {
  if (client_) send_(packet, *client_);
}

// Expects a packet with a bare 12-byte header and inserts an extension block behind it. Elements
// use the one-byte form, id in the high four bits and length less one in the low four, so 1, 3 and
// 2 stand for 2, 4 and 3 bytes.
std::string EdgeSession::WithExtensions(const std::string& packet, bool video, int64_t dts_ms, int64_t cts_ms) {
  const ExtensionIds& ids = video ? video_ids_ : audio_ids_;
  std::string elements;
  // One counter for audio and video, since transport-wide feedback numbers packets across streams.
  if (ids.transport_cc) elements += char(ids.transport_cc << 4 | 1), Put16(elements, transport_sequence_++);
  if (ids.dts) elements += char(ids.dts << 4 | 3), Put32(elements, static_cast<uint32_t>(dts_ms));
  if (video && ids.cts) elements += char(ids.cts << 4 | 2), Put24(elements, static_cast<uint32_t>(cts_ms) & 0xFFFFFF);
  if (elements.empty()) return packet;
  while (elements.size() % 4) elements += '\0';
  std::string out = packet.substr(0, 12);
  out[0] = char(out[0] | 0x10);
  out += char(0xBE), out += char(0xDE);
  Put16(out, static_cast<uint32_t>(elements.size() / 4));
  return out + elements + packet.substr(12);
}

void EdgeSession::SendMedia(std::string packet, bool video, int64_t dts_ms, int64_t cts_ms) {
  packet = WithExtensions(packet, video, dts_ms, cts_ms);
  // Stored with its extensions, so a resend is byte for byte the first packet and matches what the
  // repair packet covers.
  auto& history = history_[Get32(packet, 8)];
  history[Get16(packet, 2)] = packet;
  if (history.size() > kHistoryKept) history.erase(history.begin());
  Emit(packet);
  if (video) {
    ++video_packets_sent_;
    video_octets_sent_ += packet.size() - 12;
  }
  const bool protect = video ? answer_.video_fec : answer_.audio_fec;
  if (!protect) return;
  auto& group = video ? video_group_ : audio_group_;
  group.push_back(packet);
  if (group.size() >= settings_.fec_group) SendFec(video);
}

void EdgeSession::SendFec(bool video) {
  auto& group = video ? video_group_ : audio_group_;
  if (group.empty()) return;
  // Repair packets have their own SSRCs and numbering and aren't put in history_, so a NACK can't
  // fetch them.
  const std::string repair =
      video ? Repair(group, answer_.video_fec_ssrc, answer_.video_ssrc, kVideoFecPayloadType, video_fec_sequence_++)
            : Repair(group, answer_.audio_fec_ssrc, answer_.audio_ssrc, kAudioFecPayloadType, audio_fec_sequence_++);
  group.clear();
  ++counters_.fec_packets;
  Emit(repair);
}

void EdgeSession::SendFrame(const MediaFile::VideoFrame& frame, int64_t dts_ms) {
  ++counters_.video_frames;
  counters_.video_sent.push_back(dts_ms);
  // The muxer is given the decoding time; the display offset travels in the cts extension. A frame
  // with pts 120 and dts 40 carries 80.
  for (std::string& packet : muxer_->Packetize(frame.data, dts_ms * kVideoClockKhz)) {
    SendMedia(std::move(packet), true, dts_ms, frame.pts_ms - frame.dts_ms);
  }
}

void EdgeSession::SendAudio(const MediaFile::AudioFrame& frame, int64_t pts_ms) {
  ++counters_.audio_frames;
  // The sum wraps at 32 bits, as RTP timestamps do; 1000 ms lie 48000 ticks past the base.
  const uint32_t timestamp = audio_timestamp_base_ + static_cast<uint32_t>(pts_ms * kAudioClockKhz);
  SendMedia(RtpHeader(kAacPayloadType, true, audio_sequence_++, timestamp, answer_.audio_ssrc) + frame.adts, false,
            pts_ms, 0);
}

// Sends frames until one lies ahead of the clock, so a late Tick catches up in one call. Audio is
// paced by the video frames it precedes, and a file needs at least one video frame.
void EdgeSession::Tick(platform::task::TimePoint now) {
  if (!client_ || templates_.empty()) return;
  const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
  for (;;) {
    const MediaFile& media = *templates_[current_].media;
    // End of the file: the remaining audio goes out first, except what starts at or past the
    // duration and would overlap the next round.
    if (next_video_ >= media.video.size()) {
      for (; next_audio_ < media.audio.size(); ++next_audio_) {
        if (media.audio[next_audio_].pts_ms < media.duration_ms)
          SendAudio(media.audio[next_audio_], base_ms_ + media.audio[next_audio_].pts_ms);
      }
      // Moving the base by one duration keeps session time rising across the loop.
      base_ms_ += media.duration_ms;
      next_video_ = next_audio_ = 0;
    }
    const MediaFile::VideoFrame* frame = &media.video[next_video_];
    if (base_ms_ + frame->dts_ms > elapsed) break;
    if (force_key_frame_ && !frame->key) {
      // Answer a key-frame request with the next key frame at once, as an encoder would.
      size_t key = next_video_;
      while (key < media.video.size() && !media.video[key].key) ++key;
      if (key == media.video.size()) key = 0, base_ms_ += media.duration_ms;
      // Gives the key frame the due time of the frame it replaces. With base 0, a frame at 400 and
      // a key at 1000, the base becomes -600. After a wrap to the file's start, the duration added
      // above cancels out again.
      base_ms_ -= media.video[key].dts_ms - frame->dts_ms + (key < next_video_ ? media.duration_ms : 0);
      next_video_ = key;
      while (next_audio_ < media.audio.size() && media.audio[next_audio_].pts_ms < media.video[key].dts_ms)
        ++next_audio_;
      frame = &media.video[key];
      ++counters_.key_frames_forced;
    }
    if (frame->key) {
      force_key_frame_ = false;
      if (pending_switch_) {
        // A switch waits for a key frame of the old rendition. The exchange clears the request
        // before the loop comes round, and the new frame is due at the same time as the old one.
        SwitchTo(*std::exchange(pending_switch_, std::nullopt));
        continue;
      }
    }
    while (next_audio_ < media.audio.size() && media.audio[next_audio_].pts_ms <= frame->dts_ms) {
      SendAudio(media.audio[next_audio_], base_ms_ + media.audio[next_audio_].pts_ms);
      ++next_audio_;
    }
    SendFrame(*frame, base_ms_ + frame->dts_ms);
    ++next_video_;
  }
  SendSenderReports(now);
}

void EdgeSession::SwitchTo(size_t index) {
  // The same position in the other rendition, from its key frame there.
  const int64_t position = templates_[current_].media->video[next_video_].dts_ms;
  current_ = index;
  const MediaFile& media = *templates_[current_].media;
  // Stays 0 if no key frame lies at or after the position, so the new file starts over.
  size_t key = 0;
  for (size_t i = 0; i < media.video.size(); ++i) {
    if (media.video[i].key && media.video[i].dts_ms >= position) {
      key = i;
      break;
    }
  }
  // Keeps session time unbroken: for position 4000 and a key at 4200, the base drops by 200.
  base_ms_ += position - media.video[key].dts_ms;
  next_video_ = key;
  next_audio_ = 0;
  while (next_audio_ < media.audio.size() && media.audio[next_audio_].pts_ms < media.video[key].dts_ms) ++next_audio_;
}

void EdgeSession::SendSenderReports(platform::task::TimePoint now) {
  if (now < next_report_) return;
  next_report_ = now + 1s;
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(wall).count() + 2208988800ull;
  // Microseconds scaled to units of 1/2^32 second: 500000 becomes 2147483648.
  const uint64_t fraction =
      (std::chrono::duration_cast<std::chrono::microseconds>(wall).count() % 1000000) * 4294967296ull / 1000000;
  for (const uint32_t ssrc : {answer_.video_ssrc, answer_.audio_ssrc}) {
    std::string report = RtcpHeader(0, 200, 28);
    Put32(report, ssrc);
    Put32(report, static_cast<uint32_t>(seconds));
    Put32(report, static_cast<uint32_t>(fraction));
    Put32(report, 0);
    Put32(report, static_cast<uint32_t>(video_packets_sent_));
    Put32(report, static_cast<uint32_t>(video_octets_sent_));
    Emit(report);
  }
}

// Walks the packets of a compound datagram. A wrong version or a length past the end stops the
// walk, but packets before it have taken effect.
void EdgeSession::OnRtcp(const std::string& compound) {
  for (size_t at = 0; at + 4 <= compound.size();) {
    const uint8_t count = uint8_t(compound[at]) & 0x1F, type = uint8_t(compound[at + 1]);
    const size_t length = (size_t{Get16(compound, at + 2)} + 1) * 4;
    if ((uint8_t(compound[at]) >> 6) != 2 || at + length > compound.size()) return;
    const std::string packet = compound.substr(at, length);
    at += length;
    if (type == 201) {
      ++counters_.receiver_reports;
    } else if (type == 205 && count == 1 && length >= 12) {
      ++counters_.nacks;
      const uint32_t media_ssrc = Get32(packet, 8);
      for (size_t fci = 12; fci + 4 <= length; fci += 4) {
        const uint16_t pid = Get16(packet, fci), mask = Get16(packet, fci + 2);
        // Bit -1 stands for the number itself, bits 0 to 15 for those after it: pid 100 with mask
        // 0x0005 asks for 100, 101 and 103.
        for (int bit = -1; bit < 16; ++bit) {
          if (bit >= 0 && !(mask >> bit & 1)) continue;
          const uint16_t sequence = static_cast<uint16_t>(pid + bit + 1);
          const auto& history = history_[media_ssrc];
          const auto found = history.find(sequence);
          if (!settings_.retransmits || found == history.end()) continue;
          ++counters_.retransmitted;
          Emit(found->second);  // The same SSRC and number: no separate repair stream.
        }
      }
    } else if (type == 205 && count == 15) {
      ++counters_.transport_feedback;
    } else if (type == 206 && count == 1) {
      ++counters_.plis;
      force_key_frame_ = true;
    } else if (type == 207 && length >= 8) {
      const uint32_t reporter = Get32(packet, 4);
      for (size_t block = 8; block + 4 <= length;) {
        const size_t block_length = (size_t{Get16(packet, block + 2)} + 1) * 4;
        if (block + block_length > length) break;
        if (uint8_t(packet[block]) == 4 && block_length >= 12) {
          ++counters_.rrtrs;
          // The middle 32 bits of the 64-bit NTP time: seconds 0x11223344 and fraction 0x55667788
          // give 0x33445566.
          const uint32_t middle = Get16(packet, block + 6) << 16 | Get16(packet, block + 8);
          std::string dlrr = RtcpHeader(0, 207, 24);
          Put32(dlrr, answer_.video_ssrc);
          dlrr += char(5), dlrr += char(0);
          Put16(dlrr, 3);
          Put32(dlrr, reporter);
          Put32(dlrr, middle);
          Put32(dlrr, 0);  // Answered at once.
          ++counters_.dlrrs;
          Emit(dlrr);
        }
        block += block_length;
      }
    } else if (type == 204 && count == 3 && length >= 21 && packet.compare(8, 4, "TABR") == 0) {
      // The name's length is at byte 20 and the name follows; a request whose length reaches past
      // the packet is ignored.
      const size_t name_length = uint8_t(packet[20]);
      if (21 + name_length <= length) OnSwitchRequest(Get32(packet, 12), packet.substr(21, name_length));
    }
  }
}

// Answers at once with the template still playing, while the switch itself waits in
// pending_switch_ for Tick. A request for the current template is accepted and counted too. The
// template list must not be empty.
void EdgeSession::OnSwitchRequest(uint32_t sequence, const std::string& name) {
  size_t found = templates_.size();
  for (size_t i = 0; i < templates_.size(); ++i) {
    if (templates_[i].name == name) found = i;
  }
  const uint16_t code = found == templates_.size() ? 401 : 0;
  if (code == 0) {
    ++counters_.switches;
    if (found != current_) pending_switch_ = found;
  } else {
    ++counters_.switch_refusals;
  }
  const std::string old_template = templates_[current_].name;
  std::string data;
  Put32(data, sequence);
  Put16(data, code);
  Put16(data, 0);
  data += char(old_template.size());
  data += old_template;
  while (data.size() % 4) data += '\0';
  // Needs the padded size: with an old name of 4 characters, 13 bytes of data become 16 and the
  // packet 28.
  std::string response = RtcpHeader(4, 204, 12 + data.size());
  Put32(response, answer_.video_ssrc);
  response += "TABR";
  Emit(response + data);
}

}  // namespace service::skarn
