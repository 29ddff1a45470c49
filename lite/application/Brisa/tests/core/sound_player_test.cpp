#include "lite/application/Brisa/util/misc/sound_player.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

#include "tests/support/home.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using namespace test_support;
using Zuz::Misc::PlayMusic;

// ffmpeg's sine has an eighth of full scale, and a mono file reaches each of two speakers 3 dB lower.
constexpr double kToneLevel = 0.125 / std::numbers::sqrt2;

QString ToneFile(const std::string& name, int frequency, int seconds) {
  const std::string path = Home() / name;
  OutputOf({"ffmpeg", "-f", "lavfi", "-i",
            "sine=frequency=" + std::to_string(frequency) + ":duration=" + std::to_string(seconds), path});
  return QString::fromStdString(path);
}

TEST(PlayMusic, PlaysAtHalfVolumeReplacesTheSoundBeforeAndLetsTheSpeakerGo) {
  const SoundServer server;
  const Recording speaker = server.Listen();
  const auto isHeard = [&](int frequency) {
    constexpr size_t kWindow = SoundServer::kSampleRate / 10;
    const std::vector<int16_t> all = speaker.Samples();
    for (auto start = all.begin(); all.end() - start >= std::ptrdiff_t{kWindow}; start += kWindow) {
      if (std::abs(ToneLevel({start, start + kWindow}, frequency) / kToneLevel - 0.5) < 0.05) return true;
    }
    return false;
  };

  WriteFile(Home() / "text.mp3", "no sound");
  PlayMusic(QString::fromStdString(Home() / "text.mp3"));
  PlayMusic("qrc:/absent.mp3");
  PlayMusic("file://" + ToneFile("long.mp3", 440, 59));
  EXPECT_TRUE(WaitFor([&] { return isHeard(440); }));

  PlayMusic(ToneFile("short.wav", 1000, 2));
  EXPECT_TRUE(WaitFor([&] { return isHeard(1000); }));
  const auto isReleased = [] { return OutputOf({"pactl", "list", "short", "sink-inputs"}).empty(); };
  EXPECT_TRUE(WaitFor(isReleased, std::chrono::seconds(30)));
}

}  // namespace
