/*
 * Checks music playback from the file reader up to the speaker and the published stream. ffmpeg
 * makes short synthetic pieces and decodes them again, which gives a reference to compare with
 * sample by sample. Reader tests pull a file to its end through a decode callback. Engine tests
 * preload, adjust and start piece 1, then wait for its reports, which callbacks gather in one
 * string under a mutex. Most of these take the speaker's place and render the blocks themselves.
 */
#include <gtest/gtest.h>

#include "platform/task/thread.h"
#include "rtc/audio/bgm/copyrighted_music_toolkit.h"
#include "rtc/audio/bgm/file_reader/audio_file_reader.h"
#include "rtc/audio/tests/engine_rig.h"
#include "rtc/mistra_base/log/log.h"
#include "tests/service/test_service.h"

namespace mistra::audio::test {
namespace {

constexpr char kSite[] = "music.quillon.test";
// The pitch rises by 1800 Hz a second, from 300 Hz to 2100 Hz after one second, so a block matches
// at one place and Find can tell where it came from.
constexpr char kSweep[] = "0.4*sin(2*PI*(300+900*t)*t)";
constexpr char kTone[] = "0.4*sin(2*PI*500*t)";
constexpr size_t kSamplesPerMs = kRate / 1000;

// The formula is given twice, once for each stereo channel. Options go after the input, so ffmpeg
// applies them to the output file.
fs::path Compose(const std::string& name, const char* formula, double seconds, const Command& options = {}) {
  const fs::path file = Home() / "music" / name;
  fs::create_directories(file.parent_path());
  Command command{"ffmpeg", "-f", "lavfi", "-i", Format("aevalsrc={0}|{0}:s=48000:d={1}", formula, seconds)};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(file);
  OutputOf(command);
  return file;
}

// The left channel, as ffmpeg decodes it.
Samples Reference(const fs::path& file) {
  return SamplesOf(OutputOf({"ffmpeg", "-i", file, "-af", "pan=mono|c0=c0", "-f", "s16le", "-"}));
}

// Serves a copy that has no suffix, and returns its address.
std::string Publish(service::TestService& service, const fs::path& file) {
  // sweep.mp3 becomes song-mp3, so the format has to be found from the content.
  const std::string name = "song-" + file.extension().string().substr(1);
  fs::copy_file(file, file.parent_path() / name);
  service.http().ServeFolder(kSite, "/", file.parent_path());
  return Format("https://{}/{}", kSite, name);
}

// Where the 20 ms of the reference at that time are heard, if at all.
std::optional<size_t> Find(const Samples& heard, const Samples& reference, size_t ms) {
  const auto block = std::span(reference).subspan(ms * kSamplesPerMs, kBlock);
  // Samples may differ by 8 steps of the 16-bit scale, so two decoders need not round alike. The
  // first match counts, and the block must lie wholly inside the reference.
  const auto found = std::ranges::search(heard, block, [](int a, int b) { return std::abs(a - b) <= 8; });
  return found.empty() ? std::nullopt : std::optional<size_t>(found.begin() - heard.begin());
}

struct Decoded : AudioDecodeCallback {
  // To the end, or to an error.
  explicit Decoded(AudioFileReaderInterface& reader) {
    // The reader has to know the callback before the first Decode, because the loop ends only when
    // a callback sets done.
    reader.SetDecodeDataCallback(this);
    while (!done) reader.Decode();
  }
  void OnDecodeData(const AudioFrame& frame) override {
    // Frames are interleaved stereo, so every second sample from 0 is the left channel, the one
    // Reference returns.
    for (size_t i = 0; i < frame.samples().size(); i += 2) left.push_back(frame.samples()[i]);
  }
  void OnDecodeError(int32_t, const std::string& message) override {
    error = message;
    done = true;
  }
  void OnDecodeEndOfFile() override { done = true; }

  Samples left;
  std::string error;
  bool done = false;
};

// The engine's music, its reports and what it publishes.
class Jukebox : AudioBgmNotifyCallback {
 public:
  Jukebox() {
    thread_.PostAndWait([this] { music->AddNotifyCallback(this); });
  }
  ~Jukebox() override {
    // The body runs while the members still exist, so the callback is removed before the mutex and
    // the text go.
    thread_.PostAndWait([this] { music->RemoveNotifyCallback(this); });
  }

  void Play(const AudioBgmParams& params) {
    music->Preload(1, params);
    music->StartPlay(1);
  }
  // Waits for the end or a failure, and returns the reports so far.
  std::string Finish(const std::function<void()>& meanwhile = [] {}) {
    // On each poll meanwhile runs before the lock is taken, so rendering does not hold up a
    // report. A failed start has a negative code, as in "start -4001", and no end follows it, so
    // either text stops the wait.
    EXPECT_TRUE(WaitFor([&] {
      meanwhile();
      std::lock_guard lock(mutex_);
      return reports_.find("end") != std::string::npos || reports_.find("start -") != std::string::npos;
    }));
    std::lock_guard lock(mutex_);
    // Taking the text out leaves it empty, so the next piece starts with fresh reports.
    return std::exchange(reports_, {});
  }
  // Likewise in the speaker's place. Returns the blocks that had sound.
  Samples RenderToEnd() {
    Samples heard;
    Finish([&] {
      // Pulls blocks until a silent one, then lets Finish poll again. Silent blocks are dropped,
      // so the result lines up with the reference from its first sample.
      for (Samples block; (block = Render()) != Samples(kBlock);) heard.insert(heard.end(), block.begin(), block.end());
    });
    return heard;
  }

  const RunningEngine engine;
  const std::unique_ptr<AudioBgmManagerInterface> music = engine->CreateBgmManager();

 private:
  void Note(const std::string& report) {
    std::lock_guard lock(mutex_);
    reports_ += report;
  }
  void OnPlayStart(int64_t, BgmErrorCode code, const std::string& text) override {
    Note(Format("start {}{};", code, text));
  }
  void OnPlayProgress(int64_t, int64_t, int64_t) override {}
  void OnPlayLoop(int64_t, int64_t left) override { Note(Format("loop {};", left)); }
  void OnPlayEnd(int64_t, BgmErrorCode code, const std::string& text) override {
    Note(Format("end {}{};", code, text));
  }

  std::mutex mutex_;
  std::string reports_;
  task::Thread thread_{"Reports"};
};

class Music : public testing::Test {
 protected:
  // The test pulls the sound through Render instead of a device, so it gets exact samples.
  Music() { box_.engine->SetCustomAudioRenderingEnabled(kRenderer, true); }

  const NoSoundServer no_server_;
  Jukebox box_;
};

class MusicFormat : public testing::TestWithParam<std::string> {
 protected:
  // Noise substitution would make AAC's samples depend on where decoding began.
  static fs::path Sweep(double seconds) { return Compose("sweep." + GetParam(), kSweep, seconds, {"-aac_pns", "0"}); }

  service::TestService service_;
};
INSTANTIATE_TEST_SUITE_P(, MusicFormat, testing::Values("mp3", "aac", "m4a", "wav"),
                         [](auto info) { return info.param; });

TEST_P(MusicFormat, IsReadAndSoughtToTheSample) {
  const fs::path file = Sweep(3);
  const Samples reference = Reference(file);
  const std::string url = Publish(service_, file);
  for (const std::string& path : {file.string(), (file.parent_path() / ("song-" + GetParam())).string(), url}) {
    const auto reader = AudioFileReaderInterface::CreateReader();
    ASSERT_TRUE(reader->Open(path)) << path;
    EXPECT_NEAR(reader->GetDuration(), 3000, 60) << path;
    // Goes forward and then back, with the reader at the end of the file before both of the later
    // seeks. Neither 1777 nor 13 ms is a frame boundary in mp3 or AAC, so decoded samples before
    // the target must be dropped: at 1777 ms exactly 85296 samples fewer are left.
    for (const size_t ms : {0, 1777, 13}) {
      reader->SeekTo(ms);
      const Decoded decoded(*reader);
      EXPECT_EQ(decoded.error, "");
      EXPECT_EQ(decoded.left.size(), reference.size() - ms * kSamplesPerMs) << path << ms;
      EXPECT_EQ(Find(decoded.left, reference, ms), 0u) << path << ms;
    }
  }
}

TEST_P(MusicFormat, ReachesTheSpeakerThroughSeekAndLoop) {
  const fs::path file = Sweep(1);
  const Samples reference = Reference(file);
  SoundServer server;
  Jukebox box;
  for (const std::string& path : {"FILE://" + file.string(), Publish(service_, file)}) {
    const Recording speaker = server.Listen();
    ASSERT_TRUE(WaitFor([&] { return !speaker.Samples().empty(); }));
    box.music->Preload(1, {.path = path, .loop_count = 1});
    // The first pass plays 600 to 1000 ms, and the loop then plays the whole second from 0.
    box.music->Seek(1, 600);
    box.music->StartPlay(1);
    EXPECT_EQ(box.Finish(), "start 0;loop 0;end 0;");
    // On a busy machine the sound server may lose a moment, so any block of a stretch will do.
    const auto first_heard = [&](size_t from_ms) {
      const Samples heard = speaker.Samples();
      std::optional<size_t> place;
      // Tries 19 blocks. From 600 the last one starts at 960 and ends at 980 ms, still inside the
      // one-second reference.
      for (size_t ms = from_ms; ms < from_ms + 380 && !place; ms += kBlockMs) place = Find(heard, reference, ms);
      return place;
    };
    ASSERT_TRUE(WaitFor([&] { return first_heard(600) && first_heard(100); })) << path;
    // Sound from 100 to 480 ms belongs to the second pass alone, so hearing the later part first
    // proves both the seek and the loop.
    EXPECT_LT(first_heard(600), first_heard(100));
  }
}

TEST(MusicReader, TakesNeitherAnErrorNorAnotherRangeForSound) {
  service::TestService service;
  const fs::path file = Compose("sweep.wav", kSweep, 3);
  const std::string url = Publish(service, file);
  const auto reader = AudioFileReaderInterface::CreateReader();
  // The body is a complete WAV file, so the status alone tells that it must not be played.
  service.http().Script(kSite, "*", service::Response::Status(404, ReadFile(file)));
  EXPECT_FALSE(reader->Open(url));
  service.http().Script(kSite, "*", service::Response::Content("audio/wav", ReadFile(file)));
  ASSERT_TRUE(reader->Open(url)) << "a server without ranges gives the whole file";
  EXPECT_EQ(Decoded(*reader).left, Reference(file));

  ASSERT_TRUE(reader->Open(url));
  service.http().Script(kSite, "*", service::Response::Content("audio/wav", ReadFile(file)), 10);
  // Status 200 means that the body starts at byte 0. Taken for a later range, it would put the
  // wrong sound there.
  EXPECT_EQ(Decoded(*reader).error, "not the range asked for, status 200");
  EXPECT_FALSE(reader->Open("concat:" + file.string()));
}

TEST(MusicReader, FoldsSurroundAndConvertsTheRate) {
  const auto reader = AudioFileReaderInterface::CreateReader();
  ASSERT_TRUE(reader->Open(Compose("cinema.flac", kTone, 1, {"-ac", "6", "-ar", "22050"})));
  const Samples left = Decoded(*reader).left;
  EXPECT_EQ(left.size(), size_t{kRate});
  EXPECT_GT(ToneLevel(left, 500), 0.1);
}

TEST_F(Music, NamesWhatIsWrongWithAPiece) {
  const std::string file = Compose("tone.wav", kTone, 1);
  const std::string endless = Compose("endless.flac", kTone, 1);
  std::string bytes = ReadFile(endless);
  // These four bits are the highest of a 36-bit count in FLAC's stream header. Setting them claims
  // at least 15 * 2^32 samples, about 15 days at 48000 Hz.
  bytes[21] |= 0x0F;  // The top of its count of samples.
  WriteFile(endless, bytes);
  const std::pair<AudioBgmParams, std::string> kCases[] = {
      {{.path = "/none.mp3"}, "Fail to open the file./none.mp3"},
      {{.path = endless, .enable_seek_precisely = true}, "The duration of the file is invalid." + endless},
      {{.path = file, .start_time_ms = 500, .end_time_ms = 300}, "start time[500] greater than end time[300]"},
      {{.path = file, .start_time_ms = 9000}, "start time[9000] out of file duration range"},
  };
  for (const auto& [params, message] : kCases) {
    box_.Play(params);
    EXPECT_EQ(box_.Finish(), "start -4001" + message + ";");
  }
  EXPECT_EQ(box_.music->GetDurationByPath(file), 1000);
  EXPECT_EQ(box_.music->GetDurationByPath("/none.mp3"), -1);
}

TEST_F(Music, ChangesSpeedAndPitchApart) {
  const std::string file = Compose("tone.wav", kTone, 4);
  // The 4 s tone shows the limits: speed 3 gives 2 s, so it acts as 2, and speed 0.1 gives 8 s, so
  // it acts as 0.5. Pitch counts octaves and leaves the length alone: 1 turns 500 Hz into 1000 Hz,
  // and -1 into 250 Hz.
  for (const auto& [speed, octaves, seconds, hz] : {std::tuple{3.f, 0.f, 2, 500}, {1, 1, 4, 1000}, {0.1, -1, 8, 250}}) {
    box_.music->Preload(1, {.path = file, .preload_ms = -1});
    box_.music->SetSpeedRate(1, speed);
    box_.music->SetPitch(1, octaves);
    box_.music->StartPlay(1);
    const Samples heard = box_.RenderToEnd();
    EXPECT_NEAR(heard.size() / double{kRate}, seconds, 0.3);
    EXPECT_GT(LevelNow(heard, hz), 0.3) << hz;
  }
}

TEST_F(Music, KeepsAShortFileOnlyWhenItWasPlayedWhole) {
  const fs::path file = Compose("sweep.wav", kSweep, 1);
  const Samples reference = Reference(file);
  box_.music->Preload(1, {.path = file});
  box_.music->Seek(1, 900);
  box_.music->StartPlay(1);
  EXPECT_EQ(box_.RenderToEnd(), Last(reference, 100 * kSamplesPerMs));
  // The whole second must be heard after the 100 ms above, so a partly played file must not be
  // kept as if it were complete.
  box_.Play({.path = file});
  EXPECT_EQ(box_.RenderToEnd(), reference);

  // With the file gone, the sound can only come from what the whole pass kept. Two passes over 500
  // to 1000 ms give 24000 samples each, together as many as the reference.
  fs::remove(file);
  box_.Play({.path = file, .loop_count = 1, .start_time_ms = 500, .enable_seek_precisely = true});
  const Samples twice = box_.RenderToEnd();
  EXPECT_EQ(twice.size(), reference.size());
  EXPECT_EQ(Last(twice, kRate / 2), Last(reference, kRate / 2));
}

TEST_F(Music, IsPublishedAtItsOwnVolumeWithoutAMicrophone) {
  Publisher publisher(box_.music.get());
  publisher.stream->PublishBgm({16000, 1});
  // A quarter of 0.4 is the 0.1 expected in the published stream, while the local level stays at
  // 0.4.
  box_.music->SetPublishVolume(1, 25);
  const std::string file = Compose("tone.wav", kTone, 1);
  box_.Play({.path = file});
  EXPECT_NEAR(ToneLevel(box_.RenderToEnd(), 500), 0.4, 0.01);
  EXPECT_NEAR(ToneLevel(publisher.Sent(), 500, 16000), 0.1, 0.01);
  box_.Play({.path = file, .publish = false});
  box_.RenderToEnd();
  // These are still the 16000 samples of the first piece's one second, so the second piece added
  // nothing.
  EXPECT_EQ(publisher.Sent().size(), 16000u);
}

TEST_F(Music, LicensedPiecesAreResolvedAndReported) {
  const std::string file = Compose("tone.wav", kTone, 0.2);
  EXPECT_EQ(box_.music->GetDurationByPath("CopyRightMusic://1"), -1);
  std::string events;
  const auto note = [&](const std::string& event, const std::string&, int64_t ms) {
    if (event != "TimedEvent") events += Format("{} {};", event, ms);
  };
  CopyrightedMediaClass::Register("VykCopyrightedMedia",
                                  std::make_shared<CopyrightedMediaClass>([&](auto) { return file; }, note));
  box_.Play({.path = "CopyRightMusic://1", .loop_count = 1});
  box_.RenderToEnd();
  box_.music->StopPlay(1);
  // The registered functions refer to locals of this test, so they are replaced before it returns.
  CopyrightedMediaClass::Register("VykCopyrightedMedia", nullptr);
  // The piece is 200 ms long and plays twice, and each pass has its own start and finish.
  EXPECT_EQ(events, "StartPlay 0;FinishPlay 200;StartPlay 0;FinishPlay 200;");
}

}  // namespace
}  // namespace mistra::audio::test
