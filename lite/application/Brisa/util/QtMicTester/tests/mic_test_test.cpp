/*
 * Checks the microphone test at three depths: the level calculation on hand-made samples, the real
 * capture and playback path against a sound server with a known tone, and the strip's buttons in a
 * classroom that has no video room. The suite shares one sound server, which has to exist before
 * Qt first looks for devices. The tone test takes its expected level from sox, so the measurement
 * is compared with an independent one.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QtEndian>
#include <cmath>

#include "lite/application/Brisa/interfaces/mic_test.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_format_builder.h"
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_reader.h"
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_writer.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "platform/sound/devices.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"

namespace {

using test_support::WaitFor;

constexpr double kToneHz = 440;

// Writes the values as little-endian pairs whatever the host's byte order, two bytes each: 5
// becomes 05 00.
QByteArray Samples(std::initializer_list<qint16> values) {
  QByteArray bytes(int(values.size() * 2), '\0');
  int at = 0;
  for (const qint16 value : values) qToLittleEndian(value, bytes.data() + 2 * at++);
  return bytes;
}

TEST(MicLevel, IsTheBlocksPeakOfFullScale) {
  const QAudioFormat format = [] {
    QAudioFormat f;
    f.setSampleRate(16000);
    f.setChannelCount(1);
    f.setSampleSize(16);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    return f;
  }();
  // The peak is the size of -32768, clamped to 32767, hence exactly 1.
  EXPECT_DOUBLE_EQ(AudioReader::calculateLevel(format, Samples({100, -32768, 5})), 1.0);
  // A negative sample wins here, 16384 against 16000, which shows that the sign is ignored.
  EXPECT_DOUBLE_EQ(AudioReader::calculateLevel(format, Samples({-16384, 16000, 0})), 16384 / 32767.0);
  // One byte is less than a 16-bit frame, so there is nothing to measure and the level is 0.
  EXPECT_DOUBLE_EQ(AudioReader::calculateLevel(format, QByteArray(1, '\x7f')), 0.0);
}

// A sound server whose microphone hears a tone, made before the toolkit first looks for sound devices.
class MicTest : public WindowTest {
 protected:
  static void SetUpTestSuite() { sound_ = new test_support::SoundServer; }
  static void TearDownTestSuite() {
    delete sound_;
    sound_ = nullptr;
  }

  // The tone's peak amplitude as sox measures it, where 1 is full scale.
  static double SoxPeak(const std::filesystem::path& file) {
    // The stat effect of sox prints its figures to the error stream, not to the standard output.
    const test_support::RunResult stat = test_support::RunCommand({"sox", file.string(), "-n", "stat"});
    const size_t at = stat.errors.find("Maximum amplitude:");
    // The searched label is 18 characters long, so the number starts after it. A missing label
    // gives -1, which the caller's check for more than 0.4 then rejects.
    return at == std::string::npos ? -1 : std::stod(stat.errors.substr(at + 18));
  }

  static inline test_support::SoundServer* sound_ = nullptr;
};

TEST_F(MicTest, TheMicrophonesToneIsMeasuredAndPlayedBackAtItsLevel) {
  const std::filesystem::path tone = test_support::Home() / "tone.wav";
  // Thirty seconds of sine at half volume, so the peak is about 0.5: well above silence and well
  // below clipping.
  test_support::OutputOf({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone.string(), "synth", "30", "sine",
                          std::to_string(int(kToneHz)), "vol", "0.5"});
  const double peak = SoxPeak(tone);
  ASSERT_GT(peak, 0.4);
  const auto speaking = sound_->Speak(tone);

  // The SDK names the microphone by its description; the sound server by its own name.
  std::string description;
  for (const auto& endpoint : platform::sound::ListEndpoints())
    if (endpoint.side == platform::sound::Side::kInput && endpoint.unique_id == "microphone")
      description = endpoint.name;
  ASSERT_FALSE(description.empty());
  ASSERT_EQ(platform::sound::InputNameOf(description), "microphone");

  // Owns the reader and the writer, so both are deleted when the test leaves, even through a
  // failed assertion.
  QObject owner;
  auto* reader = new AudioReader(&owner);
  auto* writer = new AudioWriter(&owner);
  double highest = 0;
  QObject::connect(reader, &AudioReader::levelUpdated, [&](double level) { highest = std::max(highest, level); });
  QObject::connect(reader, &AudioReader::dataUpdated, writer, &AudioWriter::writeData);
  // Listening begins before the reader starts, so the beginning of the playback is recorded too.
  const test_support::Recording played = sound_->Listen();
  reader->Start(QString::fromStdString(platform::sound::InputNameOf(description)));
  // The latest half second that the speaker played, once the tone has gone through there and back.
  const auto latest = [&] {
    const std::vector<int16_t> samples = played.Samples();
    constexpr size_t kHalfSecond = test_support::SoundServer::kSampleRate / 2;
    // Too few samples count as silence, which keeps the wait below going instead of reading before
    // the start of the vector.
    if (samples.size() < kHalfSecond) return 0.0;
    return test_support::ToneLevel({samples.end() - kHalfSecond, samples.end()}, kToneHz);
  };
  // With a peak of 0.5, the wait ends once some level has arrived and the last half second played
  // is above 0.4.
  ASSERT_TRUE(WaitFor([&] { return highest > 0 && latest() > peak * 0.8; })) << "level " << highest;
  EXPECT_NEAR(highest, peak, 0.05) << "the strip shows the peak that sox measures";
  EXPECT_NEAR(latest(), peak, 0.1) << "and the speaker plays it back";
}

// Walks through StartMicTest's early exit: the missing video room is traced as "pVideo", and the
// strip has to return to its idle look. No sound is captured here.
TEST_F(MicTest, TheStripShowsItsStartButtonAndRefusesToStartWithoutAVideoRoom) {
  CZuzContext* classroom = OpenClassRoom(2345);
  auto* host = new QWidget;
  host->setObjectName("MicTestHost");
  auto* controller = dynamic_cast<IUIMicTestController*>(
      BaseLib::DynamicCreateClass::NewInstance("IUIMicTestController", host, nullptr));
  ASSERT_TRUE(controller);
  auto* core = dynamic_cast<CCoreControllerBase*>(controller);
  ASSERT_TRUE(core);
  core->InitController(classroom, "CUIMicTestController", "IUIMicTestController");
  host->resize(520, 36);
  ASSERT_TRUE(ShowAndWait(*host));
  // Looked up after the host has been shown, since the controller builds its strip on the first
  // show.
  auto* start = host->findChild<QAbstractButton*>("pushButtonStart ZuzSmallBtn");
  ASSERT_TRUE(WaitFor([&] { return start && start->isVisible(); }));
  EXPECT_FALSE(host->findChild<QAbstractButton*>("pushButtonStop ZuzSmallBtn")->isVisible());
  Screenshot("mic-test-strip", host->frameGeometry());
  EXPECT_EQ(ClippedTexts(*host), QStringList());

  start->click();
  EXPECT_GE(Traced("pVideo"), 1);
  EXPECT_TRUE(start->isVisible()) << "nothing started, so the strip is idle again";
  EXPECT_FALSE(controller->IsMicTestStarted());
  // The host goes before the classroom context that the controller was initialised with.
  delete host;
  // The classroom is deleted a little after it closes; wait for it, or the process ends with it still there.
  const QPointer<CZuzContext> closed(classroom);
  ZuzContextMgr::Instance()->UnRegContext(2345);
  EXPECT_TRUE(WaitFor([&] { return closed.isNull(); }));
}

}  // namespace
