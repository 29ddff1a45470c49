/*
 * Tests the recorder from its public interface down to the bytes on disk, with ffmpeg both making
 * the pictures and decoding the results. Most tests go through one helper that feeds frames in
 * steps of 10 ms on a test clock, stops, and returns the completion the client received. A white
 * picture and a beep placed at the same moment make the alignment of sound and picture measurable.
 * Other tests cover a full disk, a stop before any frame, refused starts, and the byte layouts of
 * ADTS and length-prefixed video.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/task/test_clock.h"
#include "rtc/sdk/common/local_recording/aac_stream_writer.h"
#include "rtc/sdk/common/local_recording/local_recording.h"
#include "rtc/sdk/common/local_recording/mp4_stream_writer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::recording::test {
namespace {

using namespace std::chrono_literals;
using namespace test_support;
namespace task = platform::task;
using Bytes = std::vector<uint8_t>;

constexpr int kRate = 48000;
// Frames are stamped from 10000 ms and not from 0, so a flash found one second into the file shows
// that the recorder moved the timeline to its own start.
constexpr int64_t kStartMs = 10000;
constexpr int64_t kFlashMs = 1000;  // From the start.

// Keeps every callback in order of arrival, so that tests can check how many came as well as what
// they said.
struct Events : LocalRecording::Client {
  void OnRecordingStart(const LocalRecording*, Error error) override { starts.push_back(error); }
  void OnRecordingProgress(const LocalRecording*, int64_t duration_ms) override { progress.push_back(duration_ms); }
  void OnRecordingComplete(const LocalRecording*, Error error, int64_t duration_ms, int64_t size) override {
    completions.push_back({error, duration_ms, size});
  }
  struct Completion {
    Error error;
    int64_t duration_ms;
    int64_t size;
  };
  std::vector<Error> starts;
  std::vector<int64_t> progress;
  std::vector<Completion> completions;
};

// 25 pictures a second from ffmpeg, black but for a white flash at one second, each a whole access unit in Annex B
// with 4-byte start codes, as the SDK's encoders give them.
std::vector<Bytes> FlashFrames(int count) {
  // Picture 25 at 25 a second falls at 1000 ms, the moment of the beep. Without B-frames (-bf 0),
  // decoding and presentation order are the same. The inserted access unit delimiters are what the
  // loop below splits on.
  const std::string stream = OutputOf({"ffmpeg",    "-hide_banner",
                                       "-loglevel", "error",
                                       "-f",        "lavfi",
                                       "-i",        "color=black:s=320x240:r=25",
                                       "-vf",       "drawbox=c=white:t=fill:enable='eq(n,25)'",
                                       "-frames:v", std::to_string(count),
                                       "-c:v",      "libx264",
                                       "-bf",       "0",
                                       "-g",        "25",
                                       "-bsf:v",    "h264_metadata=aud=insert",
                                       "-f",        "h264",
                                       "-"});
  std::vector<Bytes> frames;
  const Bytes bytes(stream.begin(), stream.end());
  for (size_t i = 0; i + 3 <= bytes.size();) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      const size_t unit = i + 3;
      // The low five bits of the first byte are the H.264 unit type; 9 is the delimiter. It opens
      // a new picture and is not itself copied.
      if ((bytes[unit] & 0x1F) == 9) {
        frames.emplace_back();  // An access unit delimiter begins each picture.
      } else if (!frames.empty()) {
        // Looks for the next 00 00 01. If that code has four bytes, its first zero lies before the
        // match and would count as part of this unit, so zeros at the end are trimmed off again
        // below.
        size_t end = unit;
        while (end + 3 <= bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0 && bytes[end + 2] == 1)) ++end;
        // When no code follows, the search stops two bytes short, so the last unit is stretched to
        // the end of the stream.
        if (end + 3 > bytes.size()) end = bytes.size();
        while (end > unit && bytes[end - 1] == 0 && end < bytes.size()) --end;
        frames.back().insert(frames.back().end(), {0, 0, 0, 1});
        frames.back().insert(frames.back().end(), bytes.begin() + unit, bytes.begin() + end);
      }
      // Goes on from the unit's first byte, which leads the scan to the next start code.
      i = unit;
    } else {
      ++i;
    }
  }
  return frames;
}

std::unique_ptr<video::VideoFrame> VideoFrameOf(const Bytes& access_unit, int64_t pts) {
  auto frame = std::make_unique<video::VideoFrame>(CopyOnWriteBuffer(ByteSpan(access_unit)));
  // Both times may be equal because the stream has no B-frames.
  frame->pts = frame->dts = static_cast<uint64_t>(pts);
  bool idr = false;
  for (size_t i = 0; i + 4 < access_unit.size(); ++i) {
    // Type 5 is an IDR slice. The three-byte pattern also matches the tail of a four-byte start
    // code.
    if (access_unit[i] == 0 && access_unit[i + 1] == 0 && access_unit[i + 2] == 1 && (access_unit[i + 3] & 0x1F) == 5)
      idr = true;
  }
  frame->frame_type = idr ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
  frame->profile = video::VideoProfile::kHigh;
  frame->width = 320;
  frame->height = 240;
  return frame;
}

// 10 ms of mono PCM: silence, but a 1 kHz beep for 100 ms from the flash on.
std::unique_ptr<audio::AudioFrame> AudioFrameAt(int64_t ms) {
  // 480 samples of two bytes each, 960 bytes for 10 ms of mono.
  auto frame = std::make_unique<audio::AudioFrame>(kRate / 100 * 2, kRate, 1);
  const auto samples = frame->ResizeSamples(kRate / 100);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Time is counted from the start of the recording and not of the frame, so the sine runs on
    // smoothly from one frame to the next.
    const double t = (ms + i * 1000.0 / kRate) / 1000.0;
    // True for the ten frames from 1000 to 1090 ms.
    const bool beep = ms >= kFlashMs && ms < kFlashMs + 100;
    samples[i] = beep ? static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * t)) : 0;
  }
  frame->timestamp_ms = static_cast<uint32_t>(kStartMs + ms);
  return frame;
}

// Feeds `seconds` of sound, and of pictures when given, on the test clock as a room would, and stops.
Events::Completion Record(task::TestClock& clock, const LocalRecordingInitialParams& params, int seconds,
                          const std::vector<Bytes>& pictures = {}) {
  // The engine holds its client weakly, so this pointer has to live until the completion has come.
  const auto events = std::make_shared<Events>();
  auto recorder = LocalRecording::Create(events);
  recorder->Start(params);
  for (int64_t ms = 0; ms < seconds * 1000; ms += 10) {
    // Sound comes every 10 ms, and a picture joins every fourth step: picture 25 goes in at 1000
    // ms. When the pictures run out, the sound goes on alone.
    if (params.record_type != kRecordTypeVideo) recorder->WriteAudioFrame(AudioFrameAt(ms));
    if (ms % 40 == 0 && ms / 40 < static_cast<int64_t>(pictures.size())) {
      recorder->WriteVideoFrame(VideoFrameOf(pictures[ms / 40], kStartMs + ms));
    }
    // Moving the clock between frames lets the engine's timers fire at the pace of the media.
    clock.Advance(10ms);
  }
  recorder->Stop();
  // Stop does not wait for the result, so the clock runs on until the completion arrives, for at
  // most 30 seconds of test time.
  EXPECT_TRUE(clock.AdvanceUntil([&] { return !events->completions.empty(); }, 30s));
  recorder.reset();
  // Exactly one successful start is expected, so this helper does not suit tests of refused
  // starts.
  EXPECT_EQ(events->starts, std::vector<Error>{Error::kErrorNone});
  // The made-up error avoids reading from an empty list when no completion came.
  return events->completions.empty() ? Events::Completion{Error(-1), 0, 0} : events->completions.front();
}

RunResult Decode(const std::filesystem::path& file, const std::vector<std::string>& input_options = {}) {
  // With -xerror ffmpeg stops at an error and does not decode past it, and -v error keeps its
  // output empty for a good file.
  Command command = {"ffmpeg", "-v", "error", "-xerror"};
  // Input options must come before -i, or ffmpeg would not apply them to that file.
  command.insert(command.end(), input_options.begin(), input_options.end());
  command.insert(command.end(), {"-i", file, "-f", "null", "-"});
  return RunCommand(command);
}

// Of the decoded sound, or of the pictures when there is none.
double DurationOf(const std::filesystem::path& file, const std::vector<std::string>& input_options, bool audio) {
  Command command = {"ffmpeg", "-v", "error"};
  command.insert(command.end(), input_options.begin(), input_options.end());
  if (audio) {
    command.insert(command.end(), {"-i", file, "-map", "0:a", "-f", "s16le", "-ac", "1", "-ar", "48000", "-"});
    // Two bytes a sample at 48000 a second: 288000 bytes are 3 seconds.
    return OutputOf(command).size() / 2.0 / kRate;
  }
  // 25 pictures a second: count the decoded ones.
  command.insert(command.end(), {"-i", file, "-map", "0:v", "-f", "framecrc", "-"});
  std::istringstream lines(OutputOf(command));
  int pictures = 0;
  // The framecrc output has one line for each picture, plus header lines that begin with # and are
  // not counted.
  for (std::string line; std::getline(lines, line);) pictures += !line.empty() && line[0] != '#';
  return pictures / 25.0;
}

TEST(LocalRecording, RecordsAllFourFormatsThatFfmpegDecodes) {
  task::TestClock clock;
  // 75 pictures at 25 a second fill the 3 seconds recorded below.
  const std::vector<Bytes> pictures = FlashFrames(75);
  // Raw PCM alone needs input options, since without a header ffmpeg cannot know its sample
  // format, rate and channels.
  const struct {
    MediaFormat format;
    const char* name;
    int32_t record_type;
    std::vector<std::string> input_options;
  } kCases[] = {
      {MediaFormat::kMediaFormatMp4, "both.mp4", kRecordTypeBoth, {}},
      {MediaFormat::kMediaFormatMp4, "video.mp4", kRecordTypeVideo, {}},
      {MediaFormat::kMediaFormatAac, "a.aac", kRecordTypeAudio, {}},
      {MediaFormat::kMediaFormatWav, "a.wav", kRecordTypeAudio, {}},
      {MediaFormat::kMediaFormatPcm, "a.pcm", kRecordTypeAudio, {"-f", "s16le", "-ar", "48000", "-ac", "1"}},
  };
  for (const auto& c : kCases) {
    const auto path = Home() / c.name;
    const Events::Completion done = Record(
        clock, {.file_path = path, .media_format = c.format, .callback_interval = 500, .record_type = c.record_type}, 3,
        pictures);
    EXPECT_EQ(done.error, Error::kErrorNone) << c.name;
    EXPECT_GT(done.size, 0) << c.name;
    // The reported length and, further down, the decoded one are checked separately, as the first
    // is the recorder's own count and the second comes from the file.
    EXPECT_NEAR(done.duration_ms, 3000, 100) << c.name;
    const RunResult decoded = Decode(path, c.input_options);
    EXPECT_EQ(decoded.status, 0) << c.name << ": " << decoded.errors;
    EXPECT_EQ(decoded.errors, "") << c.name;
    EXPECT_NEAR(DurationOf(path, c.input_options, c.record_type != kRecordTypeVideo), 3.0, 0.1) << c.name;
  }
  // The index comes first, so that a player can start before the whole file has come.
  const std::string mp4 = ReadFile(Home() / "both.mp4");
  EXPECT_LT(mp4.find("moov"), mp4.find("mdat"));
}

// The time of the first loud sample and of the first bright picture, as ffmpeg decodes them.
std::pair<double, double> BeepAndFlash(const std::filesystem::path& path) {
  const std::string pcm =
      OutputOf({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-ac", "1", "-ar", "48000", "-"});
  const auto samples = audio::AsSamples(pcm.data(), pcm.size());
  // A third of the beep's peak of 12000, which leaves room for the small noise that lossy coding
  // adds to silence.
  const auto loud = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return std::abs(s) > 4000; });
  // -1 says that there was no beep, which the caller checks before comparing times.
  const double beep = loud == samples.end() ? -1 : (loud - samples.begin()) / double{kRate};

  std::istringstream frames(
      OutputOf({"ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-vf",
                "signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-", "-f", "null", "-"}));
  double flash = -1, time = 0;
  for (std::string line; std::getline(frames, line) && flash < 0;) {
    // The filter prints a picture's time on a line before its brightness, so the time is
    // remembered until the YAVG line comes. The offsets 9 and 5 skip the two labels.
    if (const size_t at = line.find("pts_time:"); at != std::string::npos) time = std::stod(line.substr(at + 9));
    const size_t at = line.find("YAVG=");
    // Average brightness is low for the black pictures and high for the one filled with white, so
    // the middle of the 8-bit range tells them apart.
    if (at != std::string::npos && std::stod(line.substr(at + 5)) > 128) flash = time;
  }
  return {beep, flash};
}

// Also with gap filling, which puts silence in on the engine's own timer.
TEST(LocalRecording, KeepsTheFlashWithTheBeep) {
  for (bool fill_gaps : {false, true}) {
    task::TestClock clock;
    const auto path = Home() / (fill_gaps ? "filled.mp4" : "flash.mp4");
    const Events::Completion done = Record(clock,
                                           {.file_path = path,
                                            .media_format = MediaFormat::kMediaFormatMp4,
                                            .need_add_mute_frame = fill_gaps,
                                            .record_type = kRecordTypeBoth},
                                           3, FlashFrames(75));
    ASSERT_EQ(done.error, Error::kErrorNone);
    const auto [beep, flash] = BeepAndFlash(path);
    // Rules out the -1 of a missing beep or flash; two missing ones would otherwise agree with
    // each other.
    ASSERT_GE(beep, 0);
    ASSERT_GE(flash, 0);
    // 50 ms is little more than one picture of 40 ms.
    EXPECT_NEAR(beep, flash, 0.05) << "gaps filled: " << fill_gaps;
    // The first check would still pass if both streams were shifted together; this one ties them
    // to the file's start.
    EXPECT_NEAR(flash, kFlashMs / 1000.0, 0.05) << "gaps filled: " << fill_gaps;
  }
}

// A disk that fills up: a tmpfs of one page in the test's home. Without the right to mount one, a limit on the size of
// the files that the process writes refuses the writes instead, as a full disk would.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures_ = FlashFrames(150);  // Before any limit, which ffmpeg would inherit.
    std::filesystem::create_directories(mount_point_);
    // One page is far less than any of the recordings needs, so writing runs out of space in the
    // middle.
    mounted_ = mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "size=4k") == 0;
    if (mounted_) return;
    // Only a missing right to mount leads to the size limit; another mount error ends the test
    // here.
    ASSERT_EQ(errno, EPERM) << std::strerror(errno);
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit_), 0);
    // Exceeding the limit raises SIGXFSZ, which kills the process by default. Once ignored, the
    // write fails with an error that the writer can report.
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down. The hard limit stays, so TearDown can raise the soft one
    // again without special rights.
    const rlimit small{.rlim_cur = 4096, .rlim_max = limit_.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0) << std::strerror(errno);
  }
  void TearDown() override {
    if (mounted_) {
      // A lazy unmount works even if something still has a file open there.
      umount2(mount_point_.c_str(), MNT_DETACH);
      return;
    }
    // The limit holds for the whole process and would break the file writes of later tests if it
    // stayed.
    setrlimit(RLIMIT_FSIZE, &limit_);
    std::signal(SIGXFSZ, previous_signal_);
  }

  const std::filesystem::path mount_point_ = Home() / "small";
  std::vector<Bytes> pictures_;
  bool mounted_ = false;
  rlimit limit_{};
  void (*previous_signal_)(int) = SIG_DFL;
};

TEST_F(FullDisk, EndsTheRecordingWithWriterError) {
  task::TestClock clock;
  for (const auto& [format, name] : {std::pair{MediaFormat::kMediaFormatMp4, "full.mp4"},
                                     {MediaFormat::kMediaFormatAac, "full.aac"},
                                     {MediaFormat::kMediaFormatWav, "full.wav"},
                                     {MediaFormat::kMediaFormatPcm, "full.pcm"}}) {
    std::filesystem::remove_all(mount_point_ / "x");
    const Events::Completion done =
        Record(clock, {.file_path = mount_point_ / name, .media_format = format, .record_type = kRecordTypeBoth}, 6,
               pictures_);
    // The failure may show at a write or only when the file is finished; either way the client
    // must see the writer error.
    EXPECT_EQ(done.error, Error::kErrorWriter) << name;
    // Frees the page again, so that each format meets the limit through its own writes.
    for (const auto& file : std::filesystem::directory_iterator(mount_point_)) std::filesystem::remove(file);
  }
}

TEST(LocalRecording, StopBeforeTheStreamsLeavesWhatWasThere) {
  task::TestClock clock;
  const auto earlier = Home() / "earlier.mp4";
  WriteFile(earlier, "an earlier recording");
  const auto empty = Home() / "empty.mp4";
  WriteFile(empty, "");
  for (const auto& path : {earlier, empty}) {
    // Zero seconds means that no frame is sent: Stop follows Start directly, while the recorder
    // still waits for its streams.
    const Events::Completion done = Record(
        clock, {.file_path = path, .media_format = MediaFormat::kMediaFormatMp4, .record_type = kRecordTypeBoth}, 0);
    EXPECT_EQ(done.error, Error::kErrorNoStream);
    EXPECT_EQ(done.size, 0);
  }
  // The MP4 writer deletes an existing file when it starts, so the untouched text shows that it
  // was not started.
  EXPECT_EQ(ReadFile(earlier), "an earlier recording");
  // An empty file at the path is removed, unlike one with content.
  EXPECT_FALSE(std::filesystem::exists(empty));
}

TEST(LocalRecording, RefusesASecondStartAndUnknownFormats) {
  task::TestClock clock;
  const auto events = std::make_shared<Events>();
  auto recorder = LocalRecording::Create(events);
  recorder->Start({.file_path = Home() / "a.pcm", .media_format = MediaFormat::kMediaFormatPcm});
  // Refused because the first recording is still open, even though no frame has reached it.
  recorder->Start({.file_path = Home() / "b.pcm", .media_format = MediaFormat::kMediaFormatPcm});
  clock.RunUntilIdle();
  EXPECT_EQ(events->starts, (std::vector<Error>{Error::kErrorNone, Error::kErrorAlreadyStarted}));
  recorder->Stop();
  // After Stop a new start is no longer refused as a second one, so the format without a writer is
  // what makes it fail.
  recorder->Start({.file_path = Home() / "c.ogg", .media_format = MediaFormat(9)});
  clock.RunUntilIdle();
  EXPECT_EQ(events->starts.back(), Error::kErrorUnsupported);
  // Three starts but one completion: a refused start is answered by its start callback alone.
  ASSERT_EQ(events->completions.size(), 1u);
  EXPECT_EQ(events->completions[0].error, Error::kErrorNoStream);
}

TEST(StreamWriters, FrameAacAndConvertAnnexB) {
  AacStreamWriter aac;
  aac.SetAudioMetaData({audio::AudioCodecFormat::kPcm, 48000, 1});
  uint8_t header[7];
  aac.GetAdtsHeader(200, header);
  // The length field counts the header too, 200 + 7 = 207. It is spread over three bytes: the top
  // two bits, 0, end 0x40, 207 >> 3 = 0x19 comes next, and the low three bits, 111, open 0xFF. In
  // 0x4C are the AAC-LC profile and rate index 3 for 48000 Hz.
  EXPECT_EQ(Bytes(header, header + 7), (Bytes{0xFF, 0xF9, 0x4C, 0x40, 0x19, 0xFF, 0xFC}));

  const Mp4StreamWriter mp4;
  // The first case mixes start codes of four and three bytes, and both become four-byte lengths.
  // The second has a code inside but none at the front and must stay as it is. The third grows
  // from 4 to 5 bytes, as a length is longer than a short code.
  const struct {
    Bytes in, out;
  } kCases[] = {
      {{0, 0, 0, 1, 0x65, 0xAA, 0xBB, 0, 0, 1, 0x41, 0xCC}, {0, 0, 0, 3, 0x65, 0xAA, 0xBB, 0, 0, 0, 2, 0x41, 0xCC}},
      {{0x65, 0, 0, 1, 2}, {0x65, 0, 0, 1, 2}},
      {{0, 0, 1, 0x65}, {0, 0, 0, 1, 0x65}},
  };
  for (const auto& c : kCases) {
    auto frame = std::make_unique<video::VideoFrame>(CopyOnWriteBuffer(ByteSpan(c.in)));
    frame = mp4.AVCCFrameFromAnnexBFrame(std::move(frame));
    EXPECT_EQ(Bytes(frame->data.begin(), frame->data.end()), c.out);
  }
}

}  // namespace
}  // namespace mistra::recording::test
