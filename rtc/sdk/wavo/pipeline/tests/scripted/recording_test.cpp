/*
 * Checks how the pipeline starts, feeds and ends recordings. Most tests install a factory whose
 * recorders merely count frames and answer at once; one removes it and has real files written,
 * which ffprobe then reads. Audio recordings give their answer as a return value, local recordings
 * as "begin", "progress" and "complete" events, so the tests read both.
 */
#include "rtc/sdk/wavo/pipeline/tests/scripted/fixture.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::wavo::test {
namespace {

using recording::Error;

// Reports its start from within Start and its end from within Stop, so the pipeline gets these
// answers while its own call is still running. A test can also call End itself, to play a recorder
// that fails. The client must be alive whenever one of these runs.
struct CountingRecorder : recording::LocalRecording {
  explicit CountingRecorder(std::weak_ptr<Client> client) : client(client) {}

  void Start(const recording::LocalRecordingInitialParams&) override {
    client.lock()->OnRecordingStart(this, Error::kErrorNone);
  }
  void Stop() override {
    stopped = true;
    End(Error::kErrorNone);
  }
  void End(Error error) { client.lock()->OnRecordingComplete(this, error, 0, 0); }
  void WriteAudioFrame(std::unique_ptr<audio::AudioFrame>) override { ++audio_frames; }
  void WriteVideoFrame(std::unique_ptr<video::VideoFrame>) override { ++video_frames; }

  std::weak_ptr<Client> client;
  bool stopped = false;
  int audio_frames = 0;
  int video_frames = 0;
};

class RecordingTest : public ScriptedTest {
 protected:
  RecordingTest() {
    // The factory holds `this` and is shared by the process, so the destructor has to remove it
    // before `recorders` goes. The vector shares ownership, which lets a test look at a recorder
    // after the pipeline has dropped it.
    recording::LocalRecording::SetFactory(
        [this](auto client) { return recorders.emplace_back(std::make_shared<CountingRecorder>(client)); });
  }
  ~RecordingTest() override { recording::LocalRecording::SetFactory(nullptr); }

  int RecordAudio(const std::string& name) {
    return pipeline->StartAudioRecording({test_support::Home() / name, WavoAudioRecordingParams::kLocal});
  }

  std::vector<std::shared_ptr<CountingRecorder>> recorders;
};

TEST_F(RecordingTest, AnswersWithTheReasonForARefusal) {
  test_support::WriteFile(test_support::Home() / "file", "");
  // An unsupported ending gives -3 and a path that leads through a file -2. A new folder is
  // created, and the ending's case doesn't matter. -1 means that a recording is already running.
  EXPECT_EQ(RecordAudio("a.ogg"), -3);
  EXPECT_EQ(RecordAudio("file/a.wav"), -2);
  EXPECT_EQ(RecordAudio("new/a.WaV"), 0);
  EXPECT_EQ(RecordAudio("b.wav"), -1);
  for (const char* path : {"a.wav", "a.mp4", "b.mp4"}) pipeline->StartLocalRecording({path});
  // The ending .wav is refused here with -2. The -1 for b.mp4 carries the path of the running
  // a.mp4, and arrives ahead of that recording's own 0.
  EXPECT_EQ(Heard(), (Lines{"begin -2 a.wav", "begin -1 a.mp4", "begin 0 a.mp4"}));
}

TEST_F(RecordingTest, RecordsThroughTheEngineWhenNoRecorderIsInstalled) {
  recording::LocalRecording::SetFactory(nullptr);
  pipeline->EnableCustomAudioCapture(true);
  pipeline->EnableCustomVideoCapture(Type::kBig, true);
  ASSERT_EQ(RecordAudio("a.wav"), 0);
  pipeline->StartLocalRecording({test_support::Home() / "a.mp4"});
  // Each round is 100 ms of sound and one picture, so the files hold about two seconds at ten
  // pictures a second.
  for (int i = 0; i < 20; ++i) {
    Speak(5);
    pipeline->SendCustomVideoFrame(Type::kBig, Picture(100));
  }
  pipeline->StopAudioRecording();
  pipeline->StopLocalRecording();
  clock.Advance(1s);
  const std::string mp4 = test_support::Home() / "a.mp4";
  EXPECT_EQ(Heard(), (Lines{"captured audio", "begin 0 " + mp4, "complete 0 " + mp4}));
  // ffprobe decodes every frame to show it, and says what it could not decode.
  for (const auto& [name, streams] : {std::pair{"a.wav", "audio"}, {"a.mp4", "audio,video"}}) {
    const auto probe = test_support::RunCommand(
        {"ffprobe", "-v", "error", "-show_entries", "frame=media_type", "-of", "csv=p=0", test_support::Home() / name});
    EXPECT_EQ(probe.status, 0) << name << ": " << probe.errors;
    EXPECT_EQ(probe.errors, "") << name;
    for (const char* type : {"audio", "video"}) {
      // Compares presence on both sides, so a.wav fails for having video just as a.mp4 fails for
      // lacking it.
      EXPECT_EQ(probe.output.find(type) != std::string::npos, std::string(streams).find(type) != std::string::npos)
          << name << " " << type;
    }
  }
}

TEST_F(RecordingTest, EndingOneKeepsTheOtherFedAndTheEndFinishesIt) {
  pipeline->EnableCustomAudioCapture(true);
  pipeline->EnableCustomVideoCapture(Type::kBig, true);
  ASSERT_EQ(RecordAudio("a.pcm"), 0);
  pipeline->StartLocalRecording({"a.mp4"});
  Speak(10);
  pipeline->StopAudioRecording();
  Speak(10);
  Show(3);
  // Recorder 0 is the audio recording and has the first 10 blocks; recorder 1 is the local one and
  // has all 20, since stopping the first must not cut its supply.
  EXPECT_NEAR(recorders[0]->audio_frames, 10, 1);
  EXPECT_NEAR(recorders[1]->audio_frames, 20, 1);
  EXPECT_GT(recorders[1]->video_frames, 0) << "Also outside a room.";
  pipeline.reset();
  EXPECT_TRUE(recorders[1]->stopped);
}

TEST_F(RecordingTest, ReportsEachRecordersEndUnderItsOwnPath) {
  pipeline->StartLocalRecording({"a.mp4"});
  pipeline->StopLocalRecording();
  pipeline->StartLocalRecording({"b.mp4"});
  recorders[1]->client.lock()->OnRecordingProgress(recorders[1].get(), 1000);
  // A recorder's own failure ends the recording without a Stop. The local one reports 8 as
  // "complete -3"; the audio one, having no such event, gives a warning. That the last RecordAudio
  // returns 0 shows that the failed recording no longer occupies its place.
  recorders[1]->End(Error(8));
  ASSERT_EQ(RecordAudio("a.aac"), 0);
  recorders[2]->End(Error(3));
  EXPECT_EQ(Heard(), (Lines{"begin 0 a.mp4", "complete 0 a.mp4", "begin 0 b.mp4", "progress 1000 b.mp4",
                            "complete -3 b.mp4", "warning 7001 audio recording failed"}));
  EXPECT_EQ(RecordAudio("a.aac"), 0);
}

}  // namespace
}  // namespace mistra::wavo::test
