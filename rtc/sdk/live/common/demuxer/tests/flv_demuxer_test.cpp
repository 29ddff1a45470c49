/*
 * Checks the demuxer against outside tools and against tags built by hand. The ffmpeg tests
 * generate a clip, demux it and compare decoded pictures, timestamps and audio payloads with what
 * ffmpeg and ffprobe report for the same file; the encryption test scrambles that clip with
 * OpenSSL and expects the plain frames back. The remaining tests use Header and KeyFrameTag to
 * build tiny streams for stalls, statistics and Reset. Collector gathers the output throughout,
 * and Deliver cuts a stream into slices that a seed makes repeatable.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <sstream>

#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"
#include "rtc/sdk/live/common/demuxer/tests/flv_file.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live::test {
namespace {

using namespace test_support;

// Both strings are 32 hex digits, that is 16 bytes, one AES block.
constexpr char kKey[] = "000102030405060708090a0b0c0d0e0f";
constexpr char kIv[] = "f0e0d0c0b0a090807060504030201000";

// Owns all it is given, so frames can still be compared after the demuxer that made them is gone.
struct Collector : FLVDemuxer::Client {
  void OnVideoFrame(std::unique_ptr<video::VideoFrame> frame) override { frames.push_back(std::move(frame)); }
  void OnAudioPacket(std::unique_ptr<audio::AudioPacket> packet) override { packets.push_back(std::move(packet)); }

  std::vector<std::unique_ptr<video::VideoFrame>> frames;
  std::vector<std::unique_ptr<audio::AudioPacket>> packets;
};

// Hands the file over in slices of random length, as a network would.
void Deliver(FLVDemuxer& demuxer, const Bytes& file, uint32_t seed, size_t max_slice) {
  std::mt19937 random(seed);
  for (size_t at = 0; at < file.size();) {
    // A max_slice of 1 gives single bytes, which splits every header and size field.
    const size_t length = std::min(file.size() - at, std::uniform_int_distribution<size_t>(1, max_slice)(random));
    demuxer.DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(file.data() + at, length));
    at += length;
  }
}

std::string Md5(ByteSpan bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  for (unsigned i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

// The last column of ffmpeg's framemd5 lines.
std::vector<std::string> FrameHashes(const std::string& framemd5) {
  std::vector<std::string> hashes;
  std::istringstream lines(framemd5);
  for (std::string line; std::getline(lines, line);) {
    // Lines that start with # are framemd5's own header, not frames.
    if (line.empty() || line[0] == '#') continue;
    hashes.push_back(line.substr(line.rfind(' ') + 1));
  }
  return hashes;
}

// Joins the frames into one raw stream and lets ffmpeg decode it, so start codes, parameter sets
// and unit order must all be right for the hashes to match. SEI frames hold bare messages without
// start codes and would corrupt the stream.
std::vector<std::string> DecodedHashes(const std::vector<std::unique_ptr<video::VideoFrame>>& frames,
                                       const std::string& format) {
  std::string stream;
  for (const auto& frame : frames) {
    if (frame->frame_type != video::VideoFrameType::kSei) stream.append(frame->data.begin(), frame->data.end());
  }
  const auto path = Home() / ("demuxed." + format);
  WriteFile(path, stream);
  return FrameHashes(
      OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", format, "-i", path, "-f", "framemd5", "-"}));
}

std::vector<std::string> ReferenceHashes(const std::string& path, const std::vector<std::string>& extra = {}) {
  Command command = {"ffmpeg", "-hide_banner", "-loglevel", "error"};
  command.insert(command.end(), extra.begin(), extra.end());
  command.insert(command.end(), {"-i", path, "-map", "0:v", "-f", "framemd5", "-"});
  return FrameHashes(OutputOf(command));
}

// The clip is made once for the whole suite and only read by the tests. It runs 3 seconds at 25
// frames a second with a key frame at least every 25 frames. B-frames are allowed so that
// presentation and decoding times can differ and composition times come into play.
class FlvFromFfmpeg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = new std::string((ProgramHome() / "clip.flv").string());
    OutputOf({"ffmpeg",
              "-hide_banner",
              "-loglevel",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              "testsrc=size=320x240:rate=25",
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=440:sample_rate=44100",
              "-t",
              "3",
              "-c:v",
              "libx264",
              "-g",
              "25",
              "-bf",
              "2",
              "-pix_fmt",
              "yuv420p",
              "-c:a",
              "aac",
              "-f",
              "flv",
              *path_});
  }
  static void TearDownTestSuite() { delete path_; }

  static std::string* path_;
};

std::string* FlvFromFfmpeg::path_ = nullptr;

TEST_F(FlvFromFfmpeg, CutAtRandomDemuxesToTheSameDecodedFrames) {
  const Bytes file = ReadBytes(*path_);
  Collector whole;
  // The demuxer is a temporary that ends with this statement; the frames live on in the collector.
  FLVDemuxer(&whole).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(file.data(), file.size()));
  ASSERT_FALSE(whole.frames.empty());
  EXPECT_EQ(DecodedHashes(whole.frames, "h264"), ReferenceHashes(*path_));

  // The timestamps and key flags that ffprobe reads, in milliseconds.
  std::string expected;
  // No SEI type is enabled, so each frame stands for one packet, in file order, and the lines can
  // be compared one to one.
  for (const auto& frame : whole.frames) {
    expected += fmt::format("{},{},{}\n", frame->pts, frame->dts,
                            frame->frame_type == video::VideoFrameType::kIdr ? "K_" : "__");
  }
  EXPECT_EQ(expected, OutputOf({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                "packet=pts,dts,flags", "-of", "csv=p=0", *path_}));

  // The raw AAC frames, after the one sequence header.
  ASSERT_FALSE(whole.packets.empty());
  EXPECT_EQ(whole.packets[0]->aac_packet_type, audio::AacPacketType::kSequenceHeader);
  std::vector<std::string> audio;
  for (size_t i = 1; i < whole.packets.size(); ++i) {
    EXPECT_EQ(whole.packets[i]->sample_rate, 44100);
    EXPECT_EQ(whole.packets[i]->channels, 1);
    audio.push_back(Md5(whole.packets[i]->payload));
  }
  // With stream copy ffmpeg hashes the AAC frames as stored, so the payloads must match byte for
  // byte without any decoding.
  EXPECT_EQ(audio, FrameHashes(OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", *path_, "-map", "0:a",
                                         "-c", "copy", "-f", "framemd5", "-"})));

  for (uint32_t seed : {1u, 2u, 3u}) {
    Collector sliced;
    FLVDemuxer demuxer(&sliced);
    // Seed 1 delivers the file byte by byte; the others use slices of up to 4000 bytes, which may
    // hold several tags or only part of one.
    Deliver(demuxer, file, seed, seed == 1 ? 1 : 4000);
    ASSERT_EQ(sliced.frames.size(), whole.frames.size()) << seed;
    for (size_t i = 0; i < whole.frames.size(); ++i) {
      EXPECT_EQ(sliced.frames[i]->data, whole.frames[i]->data);
      EXPECT_EQ(sliced.frames[i]->pts, whole.frames[i]->pts);
    }
    ASSERT_EQ(sliced.packets.size(), whole.packets.size());
  }
}

// Encrypts what the given mode covers as a sender would: the whole blocks of a sequence header's record, and of each
// key-frame unit after its NAL header.
Bytes EncryptFlv(const Bytes& file, int mode) {
  std::vector<FlvTag> tags = ReadFlvTags(file);
  const auto encrypt_blocks = [](uint8_t* data, size_t size) {
    // Only whole 16-byte blocks are encrypted: of 40 bytes the first 32 change and the last 8 stay
    // plain.
    const size_t whole = size - size % 16;
    if (whole == 0) return;
    const Bytes encrypted = OpensslEncrypt(Bytes(data, data + whole), kKey, kIv);
    // Copies as many bytes as the helper returns, so its output must be no longer than the input;
    // added padding would overwrite the plain tail.
    std::copy(encrypted.begin(), encrypted.end(), data);
  };
  for (FlvTag& tag : tags) {
    if (tag.type != 9 || tag.body.size() <= 5) continue;
    // Five bytes come before the payload: frame type and codec, packet type, and three of
    // composition time.
    uint8_t* payload = tag.body.data() + 5;
    const size_t size = tag.body.size() - 5;
    // Mode 1 covers sequence headers and key frames, mode 2 only the headers, mode 3 only the key
    // frames.
    if (tag.body[1] == 0 && (mode == 1 || mode == 2)) encrypt_blocks(payload, size);
    if (tag.body[1] == 1 && tag.body[0] >> 4 == 1 && (mode == 1 || mode == 3)) {
      for (size_t at = 0; at + 4 <= size;) {
        const size_t length = payload[at] << 24 | payload[at + 1] << 16 | payload[at + 2] << 8 | payload[at + 3];
        // Skips the four length bytes and the one-byte H.264 NAL header. A unit of 33 bytes has 32
        // encrypted, and the next length field is 37 bytes further on. The length must be at least
        // 1, or length - 1 would wrap.
        encrypt_blocks(payload + at + 5, length - 1);
        at += 4 + length;
      }
    }
  }
  return WriteFlv(tags);
}

TEST_F(FlvFromFfmpeg, DecryptsWhatOpensslEncrypted) {
  const Bytes file = ReadBytes(*path_);
  Collector plain;
  FLVDemuxer(&plain).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(file.data(), file.size()));

  for (int mode : {1, 2, 3}) {
    const Bytes encrypted = EncryptFlv(file, mode);
    // Guards against a mode that encrypts nothing, for which the comparison below would prove
    // nothing.
    ASSERT_NE(encrypted, file);
    Collector decrypted;
    FLVDemuxer demuxer(&decrypted);
    demuxer.SetAESCodecParams({.mode = mode, .url = "", .key = kKey, .iv = kIv});
    Deliver(demuxer, encrypted, mode, 3000);
    ASSERT_EQ(decrypted.frames.size(), plain.frames.size());
    for (size_t i = 0; i < plain.frames.size(); ++i) {
      EXPECT_EQ(decrypted.frames[i]->data, plain.frames[i]->data) << "mode " << mode << " frame " << i;
    }

    // Without the key the pictures are not the same.
    Collector locked;
    FLVDemuxer(&locked).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(encrypted.data(), encrypted.size()));
    ASSERT_FALSE(locked.frames.empty());
    EXPECT_NE(locked.frames[0]->data, plain.frames[0]->data);
  }
}

// ffmpeg 5.1 puts no HEVC in FLV, so the tags are built around the hvcC it writes into MP4, with its own samples.
TEST(FlvHevc, TagsAroundFfmpegsRecordDemuxToTheSameDecodedFrames) {
  const auto mp4 = Home() / "clip.mp4";
  OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=352x288:rate=25",
            "-frames:v", "30", "-pix_fmt", "yuv420p", "-c:v", "libx265", "-x265-params",
            "log-level=error:keyint=10:bframes=0", "-f", "mp4", mp4});
  const Bytes file = ReadBytes(mp4);
  // The - 1 leaves out the literal's closing zero byte, which is not part of the box type.
  const auto box = std::search(file.begin(), file.end(), std::begin("hvcC"), std::end("hvcC") - 1);
  ASSERT_NE(box, file.end());
  const size_t box_size = box[-4] << 24 | box[-3] << 16 | box[-2] << 8 | box[-1];
  // An MP4 box starts with a four-byte size that counts itself and the type, so a box of 100 bytes
  // has 92 of content, from box + 4 to box + 96.
  const Bytes hvcc(box + 4, box - 4 + box_size);

  std::vector<FlvTag> tags;
  // 0x1C is a key frame in HEVC; the packet type 0 after it marks a sequence header, with a
  // composition time of zero.
  FlvTag header{.type = 9, .timestamp = 0, .body = {0x1C, 0, 0, 0, 0}};
  header.body.insert(header.body.end(), hvcc.begin(), hvcc.end());
  tags.push_back(header);
  // Each sample as it lies in the MP4, length-prefixed, where ffprobe finds it.
  const std::string listing = OutputOf({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                        "packet=pts_time,dts_time,flags,pos,size", "-of", "csv=p=0", mp4});
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    double pts = 0, dts = 0;
    size_t size = 0, pos = 0;
    char flags[8] = {};
    // ffprobe prints the fields in its own order, not the one asked for: size and pos come before
    // the flags.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%zu,%zu,%7s", &pts, &dts, &size, &pos, flags), 5) << line;
    // Rounded, because a time such as 0.28 s may come out just under 280 ms and would be cut to
    // 279.
    const auto pts_ms = static_cast<int32_t>(std::lround(pts * 1000)),
               dts_ms = static_cast<int32_t>(std::lround(dts * 1000));
    const int32_t composition = pts_ms - dts_ms;
    FlvTag tag{.type = 9,
               .timestamp = static_cast<uint32_t>(dts_ms),
               .body = {static_cast<uint8_t>(flags[0] == 'K' ? 0x1C : 0x2C), 1, static_cast<uint8_t>(composition >> 16),
                        static_cast<uint8_t>(composition >> 8), static_cast<uint8_t>(composition)}};
    // The samples are already length-prefixed as the hvcC describes, so they go into the tag
    // unchanged.
    tag.body.insert(tag.body.end(), file.begin() + pos, file.begin() + pos + size);
    tags.push_back(std::move(tag));
  }
  // One sequence header and 30 pictures; the header gives no frame, hence 30 below.
  ASSERT_EQ(tags.size(), 31u);

  Collector collector;
  FLVDemuxer demuxer(&collector);
  Deliver(demuxer, WriteFlv(tags), 7, 2000);
  ASSERT_EQ(collector.frames.size(), 30u);
  EXPECT_EQ(collector.frames[0]->codec, video::VideoCodec::kH265);
  EXPECT_EQ(DecodedHashes(collector.frames, "hevc"), ReferenceHashes(mp4));
}

// The nine-byte file header and the first previous-tag size, of which only the lowest byte can be
// set. The flags byte 5 announces audio (4) and video (1).
Bytes Header(uint32_t previous_tag_size = 0) {
  return {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, static_cast<uint8_t>(previous_tag_size)};
}

// The body is 11 bytes: five of tag fields, a four-byte length of 2, and the unit 0x65 0x88, whose
// low five bits, 5, mean an IDR slice. The statistics test counts on this size.
Bytes KeyFrameTag(uint32_t timestamp) {
  // A key frame of one IDR unit in length-prefixed form.
  return TagBytes({.type = 9, .timestamp = timestamp, .body = {0x17, 1, 0, 0, 0, 0, 0, 0, 2, 0x65, 0x88}});
}

size_t FramesOf(const Bytes& stream) {
  Collector collector;
  FLVDemuxer(&collector).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(stream.data(), stream.size()));
  return collector.frames.size();
}

// Each bad tag but the last has a good one behind it, so a count of 0 shows that the demuxer does
// not search for the next tag.
TEST(FLVDemuxer, StallsOnWhatDoesNotCheckOut) {
  const auto with = [](Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  EXPECT_EQ(FramesOf(with(Header(), KeyFrameTag(0))), 1u);
  EXPECT_EQ(FramesOf(with(Header(1), KeyFrameTag(0))), 0u);
  Bytes filtered = KeyFrameTag(0);
  filtered[0] = 0x28;  // An audio tag with the filter bit.
  EXPECT_EQ(FramesOf(with(with(Header(), filtered), KeyFrameTag(40))), 0u);
  Bytes wrong_size = KeyFrameTag(0);
  // The last byte belongs to the trailing size, which rises from 22 to 23 and no longer equals the
  // body plus the tag header.
  wrong_size.back() += 1;
  EXPECT_EQ(FramesOf(with(with(Header(), wrong_size), KeyFrameTag(40))), 0u);
  // With no body the step is four bytes, one fewer than the demuxer accepts.
  EXPECT_EQ(FramesOf(with(Header(), TagBytes({.type = 9, .timestamp = 0, .body = {}}))), 0u);

  // Reset starts a new file.
  Collector collector;
  FLVDemuxer demuxer(&collector);
  // The good tag behind the bad header is still buffered when Reset comes; had it survived, it
  // would stand before the new file header and stall the demuxer again.
  const Bytes stalled = with(Header(1), KeyFrameTag(0));
  demuxer.DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(stalled.data(), stalled.size()));
  demuxer.Reset();
  const Bytes good = with(Header(), KeyFrameTag(0));
  demuxer.DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(good.data(), good.size()));
  EXPECT_EQ(collector.frames.size(), 1u);
}

TEST(FLVDemuxer, MeasuresTheGroupOfPicturesAndCountsBytes) {
  const struct {
    std::vector<uint32_t> key_frames;
    uint32_t gop;
  } kCases[] = {{{0, 1000}, 0}, {{1000, 2000}, 1}, {{1000, 3600}, 3}, {{1000, 1500}, 1}, {{1000, 6400}, 5}};
  // Key frames 2600 ms apart round to 3 s and 5400 ms to 5, while 500 ms is raised to 1. The pair
  // that starts at 0 gives 0, because a timestamp of 0 counts as no key frame known.
  for (const auto& c : kCases) {
    Bytes stream = Header();
    for (uint32_t pts : c.key_frames) {
      const Bytes tag = KeyFrameTag(pts);
      stream.insert(stream.end(), tag.begin(), tag.end());
    }
    Collector collector;
    FLVDemuxer demuxer(&collector);
    demuxer.DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(stream.data(), stream.size()));
    const FLVDemuxer::Stats stats = demuxer.GetStats();
    EXPECT_EQ(stats.gop, c.gop);
    EXPECT_EQ(stats.video_bytes, 2 * 11u);
    // The first GetStats cleared the count, and nothing has been delivered since.
    EXPECT_EQ(demuxer.GetStats().video_bytes, 0u);
  }
}

TEST(FLVDemuxer, ResetFromACallbackEndsTheDelivery) {
  struct Resetting : Collector {
    void OnVideoFrame(std::unique_ptr<video::VideoFrame> frame) override {
      Collector::OnVideoFrame(std::move(frame));
      demuxer->Reset();
    }
    FLVDemuxer* demuxer = nullptr;
  } client;
  FLVDemuxer demuxer(&client);
  // The two refer to each other, so the pointer can be set only once the demuxer exists, and must
  // be set before the first delivery.
  client.demuxer = &demuxer;
  Bytes stream = Header();
  for (uint32_t pts : {0, 40, 80}) {
    const Bytes tag = KeyFrameTag(pts);
    stream.insert(stream.end(), tag.begin(), tag.end());
  }
  demuxer.DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(stream.data(), stream.size()));
  // All three tags arrive in one slice; the Reset during the first drops the other two.
  EXPECT_EQ(client.frames.size(), 1u);
}

}  // namespace
}  // namespace mistra::live::test
