/*
 * Tests the framework's small helpers: user ids, number and text conversion, paths and folder
 * copies, digests, call counting, the clock, library loading and the start of crash reporting. The
 * tests share no helper code beyond the common fixture, whose home folder holds the files they
 * make and whose trace log lets them count messages. Some of the code under test keeps state for
 * the whole process, such as ids already seen, the server time and the bound UI callback. The
 * order of steps within a test therefore matters.
 */
#include <QLibrary>

#include "lite/NettleCocoa/Interface/nettle.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/constants.h"
#include "lite/NettleCocoa/sdk_manager.h"
#include "lite/framework/edubase/base/library_loader.h"
#include "lite/framework/edubase/base/uid.h"
#include "lite/framework/edubase/base/window_counter.h"
#include "lite/framework/edubase/bugreport/bug_report.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/tests/framework_test.h"
#include "lite/framework/edubase/util/base_utils.h"
#include "lite/framework/edubase/util/string_format.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/system/settings.h"

namespace {

using namespace Util::FS;
using namespace std::chrono_literals;
using test_support::Home;
using test_support::WriteFile;
using Utilities = FrameworkTest;

TEST_F(Utilities, AnMd5TextLeadsBackToAnIdSeenBefore) {
  const std::string md5_of_123 = "202cb962ac59075b964b07152d234b70";
  const CZuzUID by_text(md5_of_123);
  // An MD5 cannot be turned back, so the answer is 0 until the number itself has been seen.
  // Further down the same object gives 123, once by_number has produced its digest; with false no
  // such search is made.
  EXPECT_EQ(by_text.GetUid(true), 0u);
  EXPECT_EQ(Traced("guessResult"), 1);

  const CZuzUID by_number(std::string("123"));
  EXPECT_EQ(by_number.GetUidMd5(), md5_of_123);
  // Numbers compare by value, so "0123" equals 123, and a digest text equals the id it belongs to.
  EXPECT_TRUE(by_number == "0123" && by_number == md5_of_123 && by_number != "124");
  EXPECT_EQ(by_text.GetUid(true), 123u);
  EXPECT_EQ(by_text.GetUid(false), 0u);

  // The second text has 23 digits and does not fit into 64 bits. Both ids keep their text and are
  // not null, though their number is 0.
  for (const std::string text : {"guest", "99999999999999999999999"}) {
    const CZuzUID odd(text);
    EXPECT_TRUE(odd == text && odd.GetUid() == 0 && !odd.isNull());
  }
}

TEST_F(Utilities, NumbersInEightBitText) {
  // Text, success and resulting value. A failure still writes the digits read so far, as with
  // "12abc", which gives false and 12. One past the largest value gives 0, and a blank counts as a
  // valid 0 while an empty text does not.
  const std::tuple<const char*, bool, quint32> cases[] = {
      {" +42 ", true, 42},  {"4294967295", true, ~0u}, {"0xFFFFffff", true, ~0u}, {"4294967296", false, 0},
      {"12abc", false, 12}, {"0x1G", false, 1},        {"-1", false, 0},          {"", false, 0},
      {" ", true, 0},       {"0x", true, 0},
  };
  for (const auto& [text, ok, expected] : cases) {
    // Starts at 7, which no case expects, so a call that left the output untouched would be
    // noticed.
    quint32 value = 7;
    EXPECT_EQ(Util::Convert::StringToDWordA(text, value), ok) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // The length is an upper bound: the first call stops at the null byte and gives "ab", the second
  // takes one byte and gives "x".
  EXPECT_EQ(Util::Convert::Utf8ToWS("ab\0c", 4) + Util::Convert::Utf8ToWS("xyz", 1), "abx");
}

TEST_F(Utilities, FileNamesAndPaths) {
  for (const QString& name : QStringList{"", "..", " a", "a ", "a:b", "a\\b", QString(260, 'a'), QString(QChar(0))}) {
    EXPECT_FALSE(IsFileNameValid(name)) << name.toStdString();
  }
  EXPECT_TRUE(IsFileNameValid(".a") && IsFileNameValid("a b.c"));
  // Only the last extension is cut, so ".profile" has an empty prefix. The '|' keeps empty results
  // visible in the joined text.
  EXPECT_EQ(GetFilePrefix("x/y.tar.gz") + '|' + GetFilePrefix("x/.profile"), "y.tar|");
  EXPECT_EQ(GetParentDir("/a/b//") + '|' + GetParentDir("a") + '|' + GetParentDir("/"), "/a/||");
}

TEST_F(Utilities, FolderWalksEndDespiteACircleOfLinks) {
  WriteFile(Home() / "from/a.log", "new");
  WriteFile(Home() / "from/sub/b.log", "");
  WriteFile(Home() / "from/sub/b.log.old", "");
  // The link leads from sub back to "from", so a walk that followed links without a check would go
  // round for ever.
  std::filesystem::create_directory_symlink("..", Home() / "from/sub/up");
  QStringList found;
  // The pattern is a regular expression and has to match the whole name, or b.log.old would be
  // found as well.
  FindFileWithWildcard(InHome("from"), ".*\\.log", found);
  EXPECT_THAT(found, testing::ElementsAre(InHome("from/a.log"), InHome("from/sub/b.log")));

  WriteFile(Home() / "to/a.log", "old");
  // a.log is already there and may not be replaced, so the call reports failure, yet it still
  // copies the remaining files.
  EXPECT_FALSE(CopyDirectoryFiles(InHome("from"), InHome("to"), false));
  EXPECT_TRUE(FS::IsFileExist(InHome("to/sub/b.log")));
  EXPECT_TRUE(CopyDirectoryFiles(InHome("from"), InHome("to"), true));
  EXPECT_EQ(test_support::ReadFile(Home() / "to/a.log"), "new");
  // The target lies inside the source. The copy must not take up its own output, or "inside" would
  // appear within itself again.
  EXPECT_TRUE(CopyDirectoryFiles(InHome("from"), InHome("from/inside"), true));
  EXPECT_FALSE(FS::IsFileExist(InHome("from/inside/inside")));
}

TEST_F(Utilities, AnUnreadableFileMatchesNoDigest) {
  WriteFile(Home() / "abc", "abc");
  EXPECT_TRUE(CheckFileMD5(InHome("abc"), "900150983cd24fb0d6963f7d28e17f72"));
  // The comparison is with lower-case hex digits, so the same digest in capitals does not match.
  EXPECT_FALSE(CheckFileMD5(InHome("abc"), "900150983CD24FB0D6963F7D28E17F72"));
  EXPECT_FALSE(CheckFileMD5(InHome("missing"), ""));
}

TEST_F(Utilities, TextsAndTheirEncodings) {
  using BaseLib::BaseUtil::ReadTextFile;
  QString text;
  ASSERT_TRUE(BaseLib::BaseUtil::WriteTextFile(InHome("utf8"), "课堂"));
  EXPECT_TRUE(ReadTextFile(InHome("utf8"), text, true));
  EXPECT_FALSE(ReadTextFile(InHome("missing"), text, true));
  // Also shows that the failed read of a missing file left the earlier text alone.
  EXPECT_EQ(text, "课堂");
  // Little-endian UTF-16 for a, b, a null and c. Reading ends at the null, which gives "ab".
  WriteFile(Home() / "utf16", {"a\0b\0\0\0c\0", 8});
  EXPECT_TRUE(ReadTextFile(InHome("utf16"), text, false));
  EXPECT_EQ(text, "ab");
  // On Linux /dev/full can be opened, but writing to it fails for want of space, so the failure
  // shows only if the write itself is checked.
  EXPECT_FALSE(BaseLib::BaseUtil::WriteTextFile("/dev/full", "x"));

  EXPECT_EQ(zuzQStrToGBK("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(zuzQstrFromGBK("\xD6\xD0\xCE\xC4"), "中文");
  EXPECT_EQ(ZuzStringFormatterSafe("%%%s of 5%").getArgumentsCount(), 2);
}

TEST_F(Utilities, CallsAreCountedByKeyInFixedWindows) {
  BaseLib::Base::WindowCounter<int> counter(1h);
  const auto now = std::chrono::steady_clock::now();
  EXPECT_EQ(counter.Count(0, now), 1);
  EXPECT_EQ(counter.Count(0, now + 59min), 2);
  EXPECT_EQ(counter.Count(1, now + 59min), 1);
  // The window opened at the first call, so at 61 minutes a new one starts with 1. A sliding hour
  // would still include the call at 59 minutes and give 2.
  EXPECT_EQ(counter.Count(0, now + 61min), 1);
}

TEST_F(Utilities, TheAdjustedClockRunsOnFromTheServersTime) {
  const quint64 before = Util::Time::GetTickCount64();
  Util::Time::SetServerTime(1000);
  quint64 adjusted = 0;
  EXPECT_TRUE(Util::Time::GetRegulatedMilliTime(adjusted));
  // The server time is in seconds and the result in milliseconds, so 1000 becomes 1'000'000. The
  // values are unsigned: a result below that would wrap to a huge number and fail.
  EXPECT_LE(adjusted - 1'000'000, Util::Time::GetTickCount64() - before);
  // Zero withdraws the server time. The call below then returns false but still fills in a time.
  Util::Time::SetServerTime(0);
  EXPECT_FALSE(Util::Time::GetRegulatedMilliTime(adjusted));
  EXPECT_GE(adjusted, before);
}

TEST_F(Utilities, ABareLibraryNameIsFoundInTheBundle) {
  QLibrary library;
  EXPECT_FALSE(BaseLib::Base::LoadDLL(library, "NoSuchLibrary"));
  EXPECT_TRUE(BaseLib::Base::LoadDLL(library, "Dunmore"));
  EXPECT_TRUE(library.fileName().endsWith("/Frameworks/libDunmore.so"));
}

TEST_F(Utilities, CrashReportingStartsTheSdkWithTheEditionsIdAndAnnouncesAFreeze) {
  // Static, so the lambdas can use it without a capture and it stays valid if the reporter keeps
  // preReport after the test.
  static QStringList steps;
  const platform::system::ScopedSetting id("crash_app_id_lite", "0123456789");
  ZuzBugReport::Init({.preReport = [] { return (steps << "restart").size() > 0; }, .isLite = true});
  // The largest 64-bit number shows that the id is turned into text without a sign.
  ZuzBugReport::SetBugReportUin(~0ull);
  EXPECT_TRUE(nettle::Nettle::started());
  EXPECT_EQ(nettle::BghDataManager::sharedManager().fetchStringForKey(nettle::BghTemporaryValueAppId), "0123456789");
  EXPECT_THAT(nettle::Nettle::appVersion(), testing::MatchesRegex("[0-9]+(\\.[0-9]+)+"));
  EXPECT_EQ(nettle::Nettle::nettleUserIdentifier(), "18446744073709551615");
  const nettle::BghSDKConfig* config = nettle::BghSDKManager::sharedManager().configuration();
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->monitorEnabled);
  EXPECT_EQ(config->delegate->attachmentForException({.name = "E", .reason = "R"}), "E-R");

  BaseLib::UIUtil::BindBaseUIImpl([](auto, auto, auto, const QString& text, auto...) { steps << text; });
  ZuzBugReport::DoReport();
  // With no UI bound, the second report logs one failed check and goes straight on to preReport.
  // That is why the steps hold one announcement but two restarts.
  BaseLib::UIUtil::BindBaseUIImpl({});
  ZuzBugReport::DoReport();
  EXPECT_THAT(steps, testing::ElementsAre("检测到进程卡死，进程即将关闭。", "restart", "restart"));
  EXPECT_EQ(Traced("RequireCheck [FAILE]: g_UIImplCallback"), 1);
}

}  // namespace
