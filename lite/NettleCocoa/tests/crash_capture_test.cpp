#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <regex>

#include "tests/service/crash/crash_reports.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using service::CrashReports;
using test_support::ChildProcess;

constexpr char kChild[] = "nettle_crash_child";
// The crashing thread waits 5 s at most for its report; this leaves room for a loaded machine.
constexpr auto kEndLimit = std::chrono::seconds(30);

test_support::ProcessOptions ChildOptions() {
  // Sanitizers would take the signals first and end the child their own way.
  return {.environment = {{"ASAN_OPTIONS",
                           "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                           "handle_abort=0:abort_on_error=1:detect_leaks=0"},
                          {"TSAN_OPTIONS",
                           "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                           "handle_abort=0:abort_on_error=1:report_signal_unsafe=0"}}};
}

std::optional<int> RunChild(const std::string& mode) {
  ChildProcess child({test_support::BuiltProgram(kChild).string(), mode}, ChildOptions());
  return child.Wait(kEndLimit);
}

// The load address of the first frame of the child's own code in a symbolicated stack, and its function.
struct OwnFrame {
  uint64_t address = 0;
  std::string symbol;
};

std::optional<OwnFrame> FirstOwnFrame(const std::string& stack) {
  static const std::regex kLine(R"(^\d+\s+nettle_crash_child\s+0x([0-9a-f]+) (\S+) \+ \d+)");
  std::istringstream lines(stack);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) return OwnFrame{std::stoull(match[1], nullptr, 16), match[2]};
  }
  return std::nullopt;
}

const CrashReports::Image* ChildImage(const CrashReports::Record& record) {
  for (const auto& image : record.libInfos) {
    if (image.name == kChild) return &image;
  }
  return nullptr;
}

std::string BuildIdOfChild() {
  const std::string notes = test_support::OutputOf({"readelf", "-n", test_support::BuiltProgram(kChild).string()});
  std::smatch match;
  static const std::regex kBuildId(R"(Build ID: ([0-9a-f]+))");
  return std::regex_search(notes, match, kBuildId) ? std::string(match[1]) : std::string();
}

std::string Addr2line(uint64_t offset) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "%#llx", static_cast<unsigned long long>(offset));
  const std::string out =
      test_support::OutputOf({"addr2line", "-f", "-e", test_support::BuiltProgram(kChild).string(), hex});
  // The compiler's local alias of a function names the same code.
  const std::string function = out.substr(0, out.find('\n'));
  return function.substr(0, function.find(".localalias"));
}

struct SignalCase {
  const char* mode;
  int signal;
  const char* name;
  const char* code;
  const char* function;
};

class SignalCapture : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalCapture, OneRecordWithTheSignalItsCodeAndTheCrashingFunctionAndTheChildEndsByTheSignal) {
  const SignalCase& test = GetParam();
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  EXPECT_EQ(RunChild(test.mode), 128 + test.signal);

  const auto records = reports.CrashRecords();
  ASSERT_EQ(records.size(), 1u);
  const CrashReports::Record& record = records[0];
  EXPECT_EQ(record.type, "100");
  EXPECT_EQ(record.expName, test.name);
  EXPECT_EQ(record.expMessage, test.code);
  EXPECT_EQ(record.userid, "4242");
  EXPECT_EQ(record.valueMap.at("attachDatas"), std::string(test.name) + "-" + test.code);
  EXPECT_EQ(record.valueMap.at("C03_color"), "blue");
  EXPECT_THAT(record.valueMap.at("A35"), testing::StartsWith("Thread "));
  EXPECT_THAT(record.attachments.at("crash.log"), testing::HasSubstr(test.function));

  const CrashReports::Image* image = ChildImage(record);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->uuid, BuildIdOfChild().substr(0, 32));
  const auto frame = FirstOwnFrame(record.callStack);
  ASSERT_TRUE(frame) << record.callStack;
  EXPECT_EQ(frame->symbol, test.function);
  // Looked up one byte back: a return address may lie just past the end of a function that never returns.
  EXPECT_EQ(Addr2line(frame->address - 1 - std::stoull(image->base, nullptr, 16)), test.function);

  // Another thread, blocked in the C library, shows its own function.
  const auto blocked = std::find_if(record.allStacks.begin(), record.allStacks.end(),
                                    [](const auto& entry) { return entry.first.ends_with("blocked-reader"); });
  ASSERT_NE(blocked, record.allStacks.end());
  EXPECT_THAT(blocked->second, testing::HasSubstr("BlockInSleep"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalCapture,
    testing::Values(SignalCase{"null-write", SIGSEGV, "SIGSEGV", "SEGV_MAPERR", "CrashByNullWrite"},
                    SignalCase{"abort", SIGABRT, "SIGABRT", "", "CrashByAbort"},
                    SignalCase{"divide", SIGFPE, "SIGFPE", "FPE_INTDIV", "CrashByDivision"},
                    SignalCase{"illegal", SIGILL, "SIGILL", "ILL_ILLOPN", "CrashByIllegalInstruction"},
                    SignalCase{"trap", SIGTRAP, "SIGTRAP", "SI_KERNEL", "CrashByTrap"},
                    SignalCase{"bus", SIGBUS, "SIGBUS", "BUS_ADRERR", "CrashByTruncatedMapping"},
                    SignalCase{"overflow", SIGSEGV, "SIGSEGV", "SEGV_MAPERR", "CrashByStackOverflow"}),
    [](const auto& info) {
      std::string name = info.param.mode;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace

namespace {

struct ExceptionCase {
  const char* mode;
  const char* name;
  const char* reason;
  const char* function;
  const char* elsewhere = "NoSuchFunction";  // A throw site that must not be reported.
};

class ExceptionCapture : public testing::TestWithParam<ExceptionCase> {};

TEST_P(ExceptionCapture, OneRecordWithTypeReasonAndThrowSite) {
  const ExceptionCase& test = GetParam();
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  EXPECT_EQ(RunChild(test.mode), 128 + SIGABRT);

  const auto records = reports.CrashRecords();
  ASSERT_EQ(records.size(), 1u);
  const CrashReports::Record& record = records[0];
  EXPECT_EQ(record.type, "100");
  EXPECT_EQ(record.expName, test.name);
  EXPECT_THAT(record.expMessage, testing::HasSubstr(test.reason));
  EXPECT_EQ(record.valueMap.at("attachDatas"), record.expName + "-" + record.expMessage);
  EXPECT_EQ(record.valueMap.at("C03_color"), "blue");
  // The throw site, in the child's own code (a template of the standard library may stand before it).
  EXPECT_THAT(record.callStack, testing::HasSubstr(std::string(test.function) + " + "));
  EXPECT_THAT(record.callStack, testing::Not(testing::HasSubstr(test.elsewhere)));
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, ExceptionCapture,
    testing::Values(ExceptionCase{"runtime-error", "std::runtime_error", "disk on fire", "ThrowRuntimeError"},
                    ExceptionCase{"throw-int", "int", "42", "ThrowInt"},
                    ExceptionCase{"std-throw", "std::out_of_range", "_M_range_check", "ThrowFromLibrary"},
                    // An earlier throw that was caught does not lend its stack to this one.
                    ExceptionCase{"caught-then-int", "int", "42", "ThrowInt", "ThrowRuntimeError"}),
    [](const auto& info) {
      std::string name = info.param.mode;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(ReportedError, IsSentAtOnceAsACaughtExceptionNamedByItsDomainAndCodeWithTheReportingStack) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  ChildProcess child({test_support::BuiltProgram(kChild).string(), "report-error"}, ChildOptions());
  ASSERT_TRUE(test_support::WaitFor([&] { return !reports.CrashRecords().empty(); }));
  const auto records = reports.CrashRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, "102");
  EXPECT_EQ(records[0].expName, "NSError(com.example.disk:28)");
  EXPECT_EQ(records[0].expMessage, "No space left on device");
  EXPECT_EQ(records[0].userMap.at("NSErrorUserInfo"), "{path = /var/tmp}");
  EXPECT_THAT(records[0].callStack, testing::HasSubstr("ReportDiskError + "));
}

// The records of crash uploads, of one type.
size_t CrashRecordsOfType(const CrashReports& reports, const std::string& type) {
  const auto records = reports.CrashRecords();
  return std::count_if(records.begin(), records.end(), [&](const auto& record) { return record.type == type; });
}

struct EndingCase {
  const char* mode;
  int signal;
  bool hangingUpload = false;
};

// The crashing thread waits 5 s at most for its report; the process ends within this of its crash.
constexpr auto kCrashToEndLimit = std::chrono::seconds(6);

// The time from the crash that the child announces to its end, as the test sees it.
std::chrono::nanoseconds CrashToEnd(const ChildProcess& child) {
  static const std::regex kAnnounced(R"(crashing at (\d+))");
  std::smatch match;
  const std::string output = child.Output();
  if (!std::regex_search(output, match, kAnnounced)) return std::chrono::nanoseconds::max();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) -
         std::chrono::nanoseconds(std::stoll(match[1]));
}

class HardEndings : public testing::TestWithParam<EndingCase> {};

TEST_P(HardEndings, EndByTheSignalSoonAfterTheCrashWithTheRecordStored) {
  const EndingCase& test = GetParam();
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  if (test.hangingUpload) reports.SetAnswer(CrashReports::Answer::kHang);
  ChildProcess child({test_support::BuiltProgram(kChild).string(), test.mode}, ChildOptions());
  if (test.hangingUpload) {
    // The crash comes while the server holds one of the start's uploads without an answer.
    ASSERT_TRUE(test_support::WaitFor([&] { return !reports.Received().empty(); }));
    test_support::WriteFile(test_support::Home() / "crash-now", "");
  }
  EXPECT_EQ(child.Wait(kEndLimit), 128 + test.signal);
  const auto crashToEnd = CrashToEnd(child);
  RecordProperty("crash_to_end_ms", std::to_string(crashToEnd.count() / 1'000'000));
  EXPECT_LT(crashToEnd, kCrashToEndLimit);

  if (test.hangingUpload) {
    // Stored before the upload that hung: the next start sends it.
    EXPECT_EQ(CrashRecordsOfType(reports, "100"), 1u);
    reports.SetAnswer(CrashReports::Answer::kNoContent);
    EXPECT_EQ(RunChild("run"), 0);
    EXPECT_EQ(CrashRecordsOfType(reports, "100"), 2u);
    EXPECT_EQ(reports.CrashRecords().back().expName, "SIGSEGV");
  } else {
    EXPECT_EQ(reports.CrashRecords().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, HardEndings,
                         testing::Values(EndingCase{"double-free", SIGABRT}, EndingCase{"two-threads", SIGSEGV},
                                         EndingCase{"main-blocked", SIGSEGV}, EndingCase{"hang-crash", SIGSEGV, true},
                                         // Capture switched off and on again in the same run is there again.
                                         EndingCase{"off-on", SIGSEGV}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(ModuleFilter, ACrashInAnExcludedModuleEndsTheProcessUnreported) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  EXPECT_EQ(RunChild("filtered"), 128 + SIGSEGV);
  EXPECT_TRUE(reports.CrashRecords().empty());
}

TEST(CustomException, IsSentAtOnceWithItsCategoryTypeAndTheProcessThenExits) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  EXPECT_EQ(RunChild("custom"), 0);
  const auto records = reports.CrashRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, "104");
  EXPECT_EQ(records[0].expName, "ScriptError");
  EXPECT_EQ(records[0].expMessage, "undefined is not a function");
  EXPECT_THAT(records[0].callStack, testing::HasSubstr("at main (app.js:3)"));
}

TEST(CrashRecordStore, ARecordThatCouldNotBeSentGoesWithTheNextStartAndIsThenDeleted) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  service.http().SetDown(true);
  EXPECT_EQ(RunChild("null-write"), 128 + SIGSEGV);
  EXPECT_TRUE(reports.CrashRecords().empty());

  service.http().SetDown(false);
  EXPECT_EQ(RunChild("run"), 0);
  EXPECT_EQ(CrashRecordsOfType(reports, "100"), 1u);
  EXPECT_EQ(RunChild("run"), 0);
  EXPECT_EQ(CrashRecordsOfType(reports, "100"), 1u);
}

TEST(CrashRecordStore, ARefusedRecordStaysAndAHangingUploadDoesNotHoldTheCrash) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  reports.SetAnswer(CrashReports::Answer::kRefuse);
  EXPECT_EQ(RunChild("null-write"), 128 + SIGSEGV);
  reports.SetAnswer(CrashReports::Answer::kHang);
  EXPECT_EQ(RunChild("abort"), 128 + SIGABRT);
  EXPECT_EQ(CrashRecordsOfType(reports, "100"), 3u);  // The refused one went again with the second crash.

  reports.SetAnswer(CrashReports::Answer::kNoContent);
  EXPECT_EQ(RunChild("run"), 0);
  const auto records = reports.CrashRecords();
  ASSERT_GE(records.size(), 5u);
  EXPECT_EQ(records[records.size() - 2].expName, "SIGSEGV");
  EXPECT_EQ(records[records.size() - 1].expName, "SIGABRT");
  EXPECT_EQ(RunChild("run"), 0);
  EXPECT_EQ(reports.CrashRecords().size(), records.size());
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  char pair[3];
  for (const char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
    hex += pair;
  }
  return hex;
}

// Made the way a server would: compressed with gzip, then enciphered with openssl.
std::string ServerStrategy(const CrashReports& reports, bool enable, int64_t time) {
  const auto folder = test_support::Home();
  test_support::WriteFile(folder / "strategy.kyte", CrashReports::StrategyDocument(enable, {{"B1", "1"}}, time));
  test_support::OutputOf({"gzip", "-kf", (folder / "strategy.kyte").string()});
  const std::string key = Hex(reports.StrategyKey());
  test_support::OutputOf({"openssl", "enc", "-des-cbc", "-provider", "legacy", "-provider", "default", "-K", key, "-iv",
                          key, "-in", (folder / "strategy.kyte.gz").string(), "-out",
                          (folder / "strategy.bin").string()});
  return test_support::ReadFile(folder / "strategy.bin");
}

TEST(ServerStrategy, SwitchesCrashCaptureOffAndOnAgain) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  reports.SendStrategy(ServerStrategy(reports, false, 1000));
  EXPECT_EQ(RunChild("run"), 0);
  EXPECT_EQ(RunChild("null-write"), 128 + SIGSEGV);
  EXPECT_EQ(CrashRecordsOfType(reports, "100"), 0u);
  EXPECT_EQ(reports.Received().back().strategyTime, 1000);

  reports.SendStrategy(ServerStrategy(reports, true, 2000));
  EXPECT_EQ(RunChild("run"), 0);
  EXPECT_EQ(RunChild("null-write"), 128 + SIGSEGV);
  EXPECT_EQ(CrashRecordsOfType(reports, "100"), 1u);
}

TEST(Launches, ArriveAsSummariesAndAKilledRunIsReportedAtTheNextStart) {
  service::TestService service;
  auto& reports = service.Use<CrashReports>();
  EXPECT_EQ(RunChild("run"), 0);
  const auto launches = reports.Received();
  const auto launch = std::find_if(launches.begin(), launches.end(), [](const auto& upload) {
    return upload.cmd == 641 && !upload.summaries.empty() && upload.summaries.back().startType == 1;
  });
  ASSERT_NE(launch, launches.end());
  EXPECT_EQ(launch->summaries.back().userId, "Unknown");
  EXPECT_EQ(launch->prodId, "00000000a1");

  {
    ChildProcess killed({test_support::BuiltProgram(kChild).string(), "killed"}, ChildOptions());
    ASSERT_TRUE(test_support::WaitFor([&] { return killed.Output().find("ready") != std::string::npos; }));
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait(kEndLimit), 128 + SIGKILL);
  }
  EXPECT_EQ(RunChild("run"), 0);
  const auto records = reports.CrashRecords();
  const auto killed =
      std::find_if(records.begin(), records.end(), [](const auto& r) { return r.expName == "SIGKILL"; });
  ASSERT_NE(killed, records.end());
  EXPECT_EQ(killed->type, "102");
}

}  // namespace
