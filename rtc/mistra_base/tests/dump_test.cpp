/*
 * Checks how dump settings are parsed, when the writer starts, ends and deletes its files, and how
 * the storage is pruned. The writer tests put a configuration on a desktop folder and move a test
 * clock, because the writer looks at its configuration again as blocks arrive and not on a timer
 * of its own.
 */
#include "platform/system/folders.h"
#include "rtc/mistra_base/dump/dump_writer.h"
#include "rtc/mistra_base/tests/support.h"

namespace mistra::test {
namespace {

TEST(DumpConfig, TakesSelectionsSwitchesAndSoundLimits) {
  // A name alone selects a preset, while in an object just a literal true switches a point on: the
  // last case has true, false and 1, and counts one. Its trailing comma is tolerated.
  const std::pair<const char*, size_t> point_counts[] = {
      {R"("audio")", 5},
      {R"("remote_audio")", 2},
      {R"({"audio": true})", 0},
      {"[]", 0},
      {"", 0},
      {R"({"audio_raw_capture": true, "audio_dsp_processed": false, "audio_mixed_bgm": 1,})", 1}};
  for (const auto& [text, count] : point_counts)
    EXPECT_EQ(DumpConfigParser::ParseDumpConfig(text).dump_points.size(), count) << text;

  // The 100000 seconds are cut to a day, 86,400, and the 7200 do not get through either, as
  // storage holds 3600.
  const ConfigInfo info =
      DumpConfigParser::ParseDumpConfig(R"({"valid_time_s": 100000, "clean_time_s": 7200.0, "max_storage_kb": 5000})");
  EXPECT_EQ(info.valid_time_s, 86'400u);
  EXPECT_THAT(info.storage, testing::FieldsAre(5000, 3600, 5000));
}

class Dumps : public testing::Test {
 protected:
  Dumps() {
    const RunningBase earlier_run;
    WriteFile(config_, R"({"audio_raw_capture": true, "max_single_file_size_kb": 1})");
    // Built here and not as a plain member, since the configuration must be on disk first.
    writer_.emplace();
  }

  void Write(std::string_view bytes, const char* name = "x.pcm", const char* point = kAudioRawCapture) {
    writer_->Write(point, name, AsBytes(bytes));
    // File names carry the time to the second, so a step of one second keeps them apart and in
    // order.
    clock_.Advance(1s);
  }
  // The block that sets off a check is still judged by the old configuration, so it is one of a point that is off.
  void CheckAfter(task::Duration time) {
    clock_.Advance(time);
    Write("never dumped", "x.pcm", kAudioDspProcessed);
  }
  std::vector<std::string> Contents() const {
    std::vector<std::string> contents;
    for (const std::string& name : NamesIn(folder_)) contents.push_back(ReadFile(folder_ / name));
    return contents;
  }

  task::TestClock clock_;
  const fs::path config_ = platform::system::DesktopFolder() / "debug.cfg";
  const fs::path folder_ = platform::system::DesktopFolder() / "mistra_debug";
  std::optional<DumpWriter> writer_;
};

// "a" and "b" share a file, a new name begins the second and the restart the third. That one
// reaches the limit of 1 KB with 1024 bytes, so after the next check "e" gets a fourth. The dots
// in the name must not lead out of the folder.
TEST_F(Dumps, ANewFileBeginsAtANewNameARestartAndTheSizeLimit) {
  const std::string large(1024, 'd');
  Write("a");
  Write("b");
  Write("c", "/../../y.pcm");
  writer_->Restart(kAudioRawCapture);
  Write(large, "/../../y.pcm");
  CheckAfter(31s);
  Write("e", "/../../y.pcm");
  EXPECT_THAT(Contents(), ElementsAre("ab", "c", large, "e"));
  EXPECT_THAT(NamesIn(folder_)[0], testing::MatchesRegex("audio_raw_capture-[0-9]{4}(-[0-9]{2}){5}-x.pcm"));
}

TEST_F(Dumps, EndAndAreDeletedWhenTheConfigurationExpires) {
  Write("a");
  CheckAfter(61min);
  Write("b");
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(Dumps, TheServiceCanForbidThem) {
  Write("a");
  // Here 1 forbids dumps and 0 allows them again, each from the next check on.
  writer_->SetServerConfig(ServerBaseConfig{1});
  CheckAfter(31s);
  Write("b");
  EXPECT_FALSE(fs::exists(folder_));
  writer_->SetServerConfig(ServerBaseConfig{0});
  CheckAfter(31s);
  Write("c");
  EXPECT_THAT(Contents(), ElementsAre("c"));
}

TEST(DumpStorage, PrunesTheOldestToFourFifthsOfItsLimit) {
  const fs::path folder = Home() / "dumps";
  for (int i = 0; i < 10; ++i) {
    WriteSparseFile(folder / std::to_string(i), 10 << 10);
    // File 9 is the oldest. Ten files of 10 KB stay under a limit of 101 but reach one of 100, so
    // pruning goes down to 80 and leaves 0 to 7.
    MakeOlder(folder / std::to_string(i), i * 1min);
  }
  DumpFileStorage storage(folder);
  for (const auto& [limit_kb, files_left] : {std::pair(101u, 10u), {100, 8}}) {
    storage.SetStorageConfig({.max_storage_kb = limit_kb});
    storage.CheckDumpFiles();
    EXPECT_EQ(NamesIn(folder).size(), files_left);
  }
  EXPECT_EQ(NamesIn(folder).back(), "7");
}

}  // namespace
}  // namespace mistra::test
