/*
 * Checks the log writer alone on a test clock, and then the log settings with the whole base
 * running, partly in a child process. The writer tests compare what was logged with what can be
 * read back from the folder, across rotation, restart, switches and pruning. The settings tests
 * run in real time, so they poll for a line or rely on the base having stopped before they read.
 */
#include <csignal>
#include <regex>

#include "platform/base/encoding.h"
#include "platform/base/random.h"
#include "platform/base/text.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/mistra_base/log/logging_thread.h"
#include "rtc/mistra_base/tests/support.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra::test {
namespace {

// Uses the task clock, so the date follows the test's time and changes when a test advances by a
// day.
std::string Today() { return TimeFormat::Format(task::WallNowMs(), "yyyyMMdd"); }

class LogFiles : public testing::Test {
 protected:
  LogFiles() {
    // Noon leaves hours on both sides, so a step of a minute stays within the day and a step of 24
    // hours lands on the next.
    clock_.SetWallTime(task::WallTime(std::chrono::milliseconds(TimeFormat::FromString(Today() + "12", "yyyyMMddHH"))));
    writer_.Initialize(folder_);
  }

  void Log(const std::string& line) {
    // The writer works on a task, so the clock has to run it before the test can look at the file.
    writer_.Log(line);
    clock_.RunUntilIdle();
  }

  task::TestClock clock_;
  const fs::path folder_ = Home() / "logs of the test";
  // Declared last, so it is destroyed while the clock still exists.
  LoggingThread writer_;
};

TEST_F(LogFiles, LinesOfSeveralThreadsSurviveRotationAndARestart) {
  constexpr int kThreads = 4;
  std::vector<std::string> written[kThreads];
  // Each thread fills a vector of its own, which needs no lock, and the threads are joined when
  // the round returns. Even lines are short and odd ones long.
  const auto write_round = [&](int lines, size_t long_line_bytes) {
    std::vector<std::jthread> threads;
    for (int id = 0; id < kThreads; ++id) {
      // The id is captured by value, because the loop changes it while the threads run.
      threads.emplace_back([=, this, &written] {
        for (int i = 0; i < lines; ++i) {
          // The leading digit tells the reader below which thread wrote the line, and Base64 text
          // has no spaces that would split it.
          written[id].push_back(std::to_string(id) +
                                platform::Base64Encode(platform::RandomBytes(i % 2 ? long_line_bytes : i)));
          writer_.Log(written[id].back() + "\n");
        }
      });
    }
  };
  const std::string first_day = Today();
  // Four threads with 21 long lines each write 84 times 128 KiB of random bytes, 10.5 MiB that
  // compression cannot remove, which is enough to bring on the file numbered 01.
  write_round(42, 128 << 10);
  clock_.Advance(61s);
  write_round(10, 5000);
  writer_.Terminate();
  // Starting again on the same day continues an existing file, so no third name for that day
  // appears below.
  writer_.Initialize(folder_);
  write_round(10, 4096);
  clock_.Advance(24h);
  write_round(10, 9000);
  writer_.Terminate();

  EXPECT_THAT(NamesIn(folder_), ElementsAre("Mistra_C_" + first_day + ".clog", "Mistra_C_" + first_day + "_01.clog",
                                            "Mistra_C_" + Today() + ".clog"));
  const std::string text = LogText(folder_);
  std::vector<std::string> read[kThreads];
  // A damaged first character is clamped into the range of threads, so it spoils a comparison
  // instead of indexing outside the array.
  for (const auto line : platform::SplitWords(text))
    read[std::clamp(line[0] - '0', 0, kThreads - 1)].emplace_back(line);
  // Compared as a bool, so a failure prints the thread's id and not megabytes of lines.
  for (int id = 0; id < kThreads; ++id) EXPECT_TRUE(read[id] == written[id]) << id;
}

TEST_F(LogFiles, FollowsItsSwitchesAndReplacesADeletedFile) {
  Log("lost with its file\n");
  // The open file vanishes under the writer, and the next line must go to a new one.
  fs::remove_all(folder_);
  Log("compressed\n");
  writer_.SetLogToFileEnabled(false);
  Log("dropped\n");
  writer_.SetLogToFileEnabled(true);
  writer_.SetCompressEnabled(false);
  Log("plain\n");
  // Plain text goes to a file of its own, with R in its name instead of C, so formats are never
  // mixed in one file.
  EXPECT_EQ(ReadFile(folder_ / ("Mistra_R_" + Today() + ".clog")), "plain\n");
  EXPECT_EQ(LogText(folder_), "compressed\nplain\n");
}

TEST_F(LogFiles, PrunesByAgeAndTotalSize) {
  // The columns are size in MiB and age in days. Of the 120 MiB in a, b and c just the newest 40
  // survive, while the subfolder and the file with another extension are left alone.
  const std::tuple<const char*, int, int> files[] = {{"obsolete.clog", 0, 11},  {"a.clog", 40, 9},
                                                     {"b.clog", 40, 8},         {"c.clog", 40, 7},
                                                     {"upload/d.clog", 90, 20}, {"notes.txt", 0, 20}};
  for (const auto& [name, mib, days] : files) {
    WriteSparseFile(folder_ / name, mib << 20);
    MakeOlder(folder_ / name, days * 24h);
  }
  Log("line\n");
  EXPECT_THAT(NamesIn(folder_), ElementsAre("Mistra_C_" + Today() + ".clog", "c.clog", "notes.txt", "upload"));
  EXPECT_THAT(NamesIn(folder_ / "upload"), ElementsAre("d.clog"));
}

TEST(LogSettings, AKilledProcessLeavesAFileThatTheNextOneContinues) {
  const service::TestService service;
  const fs::path folder = platform::system::DocumentsFolder() / "log";
  const std::string long_line = platform::Base64Encode(platform::RandomBytes(30'000));
  for (const std::string run : {"first", "second"}) {
    test_support::ChildProcess child({test_support::BuiltProgram("mistra_base_child"), run + long_line, run + " ends"});
    // The child logs its arguments in order, so once the short last line can be read, the long one
    // before it has been written.
    ASSERT_TRUE(WaitFor([&] { return LogText(folder).find(run + " ends\n") != std::string::npos; }));
    // This signal cannot be caught, so the child gets no chance to close its file.
    child.Signal(SIGKILL);
    child.Wait();
  }
  // The bracket ends the line's prefix and the newline its text, so a match means the long line is
  // whole.
  for (const std::string run : {"first", "second"})
    EXPECT_NE(LogText(folder).find("]" + run + long_line + "\n"), std::string::npos);
}

TEST(LogSettings, TheBaseIsCountedAndFeedsFileAndCallbackOnlyWhileItRuns) {
  std::vector<LogSetting::LogLevel> levels;
  LogSetting::SetLogCallback([&](const std::string& line, LogSetting::LogLevel level) {
    if (line.find("probe") != line.npos) levels.push_back(level);
  });
  for (int round = 0; round < 3; ++round) {
    const RunningBase base({.log_path = Home() / "first"});
    // This second base ends at once and its path is ignored. The first one must go on logging,
    // which shows that starts are counted.
    RunningBase({.log_path = Home() / "second"});
    LogSetting::SetLogLevel(LogSetting::LogLevel::kWarning);
    MISTRA_LOG(kInfo, "filtered probe");
    MISTRA_LOG(kError, "probe {}", round);
    LogSetting::SetLogLevel(LogSetting::LogLevel::kInfo);
  }
  // The callback is still set, but the base has stopped, so this line must not add a fourth level.
  MISTRA_LOG(kError, "late probe");
  // The callback refers to the local vector and has to go before that does.
  LogSetting::SetLogCallback(nullptr);

  EXPECT_EQ(levels, std::vector(3, LogSetting::LogLevel::kError));
  const std::regex layout(
      R"(\[E\]\[\d\d-\d\d/\d\d:\d\d:\d\d\.\d{3}\+-?\d+\.\d\]\[\d+,\d+\]\[log_test\.cpp:\d+\]probe 2\n)");
  EXPECT_TRUE(std::regex_search(LogText(Home() / "first"), layout));
  EXPECT_FALSE(fs::exists(Home() / "second"));
  LogSetting::SetLogPath("");
  EXPECT_EQ(LogSetting::GetLogPath(), Home() / "first") << "remembered by the store";
}

}  // namespace
}  // namespace mistra::test
