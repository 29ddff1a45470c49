/*
 * Builds reports from captured threads and from the crash scene, and passes them on. For a crash,
 * HandleCrashScene flags the incident, fills the shared report, asks the module filter, and has
 * the delegate send the report unless an entry matched. Dumps of the living process go into fresh
 * reports and leave the shared one alone, and user-reported exceptions become records that go
 * straight to the crash manager. The filter has its own mutex because it may be set on one thread
 * while the reporter thread reads it.
 */
#include "lite/NettleCocoa/Modules/CrashHandler/crash_reporter.h"

#include "lite/NettleCocoa/KyteProtocol/Models/records.h"
#include "lite/NettleCocoa/Modules/CrashHandler/binary_images.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_manager.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_scene.h"
#include "lite/NettleCocoa/Modules/CrashHandler/stack_capture.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/system/threads.h"

namespace nettle {
namespace {

// The highlighted thread's own stack starts at an interrupted instruction when it comes from a signal.
std::vector<std::shared_ptr<BghThreadInfo>> ThreadInfos(const std::vector<CapturedThread>& captured, pid_t highlighted,
                                                        const RawStack* own_stack, bool scene_has_context = true) {
  std::vector<std::shared_ptr<BghThreadInfo>> threads;
  for (size_t i = 0; i < captured.size(); ++i) {
    auto thread = std::make_shared<BghThreadInfo>();
    thread->index = static_cast<uint32_t>(i);
    thread->threadId = static_cast<uint64_t>(captured[i].id);
    thread->name = captured[i].name;
    // The first captured thread counts as the main one, and the index is the place in the list, so
    // both depend on the order of the capture.
    thread->mainThread = i == 0;
    thread->highLightThread = captured[i].id == highlighted;
    // The crashed thread waits for the reporter while this runs, so frames captured now would show
    // the wait. The stack it left in the scene is used instead.
    if (thread->highLightThread && own_stack) {
      thread->stackFrames = BghThreadBacktraceSymbolicate(KeptFrames(*own_stack), scene_has_context);
      thread->backtrace = thread->stackFrames;
    } else {
      thread->unanswered = !captured[i].answered;
      thread->stackFrames = BghThreadBacktraceSymbolicate(captured[i].frames);
    }
    threads.push_back(std::move(thread));
  }
  return threads;
}

}  // namespace

// A handler that fails to install only leaves its bit out of the result; the others are still
// tried. The reporter's mask of 23 is 16 + 4 + 2 + 1, so it asks for all four kinds.
int BghCrashHandler::installHandlerWithCrashType(int mask) {
  NettleLog(LogLevel::kInfo, "crashTypes = %x", mask);
  int installed = 0;
  if ((mask & kCrashTypeUncaughtException) && InstallUncaughtExceptionHandler())
    installed |= kCrashTypeUncaughtException;
  if ((mask & kCrashTypeSignal) && InstallSignalHandlers()) installed |= kCrashTypeSignal;
  // User exceptions arrive by a plain call to reportUserException, so there is nothing to install
  // here and nothing to remove on uninstall.
  if (mask & kCrashTypeUserException) installed |= kCrashTypeUserException;
  if ((mask & kCrashTypeCxx) && InstallCxxHandler()) installed |= kCrashTypeCxx;
  return installed;
}

void BghCrashHandler::uninstallHandlerByCrashType(int mask) {
  if (mask & kCrashTypeUncaughtException) UninstallUncaughtExceptionHandler();
  if (mask & kCrashTypeSignal) UninstallSignalHandlers();
  if (mask & kCrashTypeCxx) UninstallCxxHandler();
}

void BghCrashHandler::detectiveHandlerRunning() { CheckSignalHandlers(); }

BghCrashReporter& BghCrashReporter::sharedReporter() {
  static BghCrashReporter* reporter = new BghCrashReporter;
  return *reporter;
}

void BghCrashReporter::setCrashIncident(bool incident) {
  crash_incident_ = incident;
  // The delegate is loaded once into a local, so that a change by another thread cannot come
  // between the test and the call.
  if (BghCrashReporterDelegate* delegate = delegate_; incident && delegate) delegate->didCrashAccidentHappened();
}

void BghCrashReporter::setCallStackSymbolExcludeFilter(std::vector<std::string> filter) {
  const std::lock_guard lock(filter_lock_);
  filter_ = std::move(filter);
}

bool BghCrashReporter::enableCrashReporter() {
  BghCrashHandler::installHandlerWithCrashType(kCrashTypesOfReporter);
  return true;
}

bool BghCrashReporter::disableCrashReporter() {
  BghCrashHandler::uninstallHandlerByCrashType(kCrashTypesOfReporter);
  return false;
}

void BghCrashReporter::sendLiveCrashReport() {
  if (BghCrashReporterDelegate* delegate = delegate_) delegate->willSendCrashReport();
}

bool BghCrashReporter::detectiveCrashReporterRunning() {
  BghCrashHandler::detectiveHandlerRunning();
  return false;
}

// The blanks on both sides make an entry match a whole word of the frame line: "libfoo.so" matches
// that module but not "libfoo.so.1". As a symbol also stands between blanks, as in "abort + 12",
// an entry can name a function too.
std::optional<std::string> BghCrashReporter::accidentShouldIgnoredAccordingCallStackSymbols(
    const std::vector<std::string>& lines) {
  const std::lock_guard lock(filter_lock_);
  for (const std::string& line : lines) {
    for (const std::string& entry : filter_) {
      if (line.find(" " + entry + " ") != std::string::npos) return entry;
    }
  }
  return std::nullopt;
}

std::vector<uint64_t> BghCrashReporter::mainThreadCallStackReturnAddresses() {
  const std::vector<CapturedThread> main = CaptureThreads(0, true);
  // Also empty when the caller is the main thread itself: its stack would only show this call.
  if (main.empty() || main[0].id == platform::system::CurrentThreadId()) return {};
  return main[0].frames;
}

std::unique_ptr<BghCrashReport> BghCrashReporter::mainThreadCallStackSymbols() {
  const std::vector<CapturedThread> main = CaptureThreads(0, true);
  if (main.empty()) return nullptr;
  auto report = std::make_unique<BghCrashReport>();
  report->crashedTime = static_cast<double>(BghHelper::currentTimeStamp());
  // No thread has the id 0, so none is highlighted.
  report->setThreadList(ThreadInfos(main, 0, nullptr));
  return report;
}

std::unique_ptr<BghCrashReport> BghCrashReporter::allThreadCallStackSymbols() {
  const std::vector<CapturedThread> threads = CaptureThreads(0);
  if (threads.empty()) return nullptr;
  auto report = std::make_unique<BghCrashReport>();
  report->crashedTime = static_cast<double>(BghHelper::currentTimeStamp());
  // The calling thread is highlighted, but with no stack of its own passed in, its frames come
  // from the capture like those of the others.
  report->setThreadList(ThreadInfos(threads, platform::system::CurrentThreadId(), nullptr));
  std::vector<BghBinaryImage> used;
  for (const BghBinaryImage& image : CollectImages()) {
    // Keeps only images whose name appears in some frame. The break adds an image once, however
    // many threads run in it.
    for (const auto& thread : report->threads) {
      const bool in_use = std::any_of(thread->stackFrames.begin(), thread->stackFrames.end(),
                                      [&](const BghStackFrame& frame) { return frame.module == image.name; });
      if (in_use) {
        used.push_back(image);
        break;
      }
    }
  }
  report->setImageList(std::move(used));
  return report;
}

void HandleCrashScene() {
  CrashScene& scene = TheCrashScene();
  BghCrashReporter& reporter = BghCrashReporter::sharedReporter();
  BghCrashReport& report = BghCrashReport::sharedReport();
  NettleLog(LogLevel::kInfo, "Handle the crash scene in callback");
  // Taken before the delegate is called, as writing the crash mark to disk would otherwise delay
  // the recorded time.
  const double now = static_cast<double>(BghHelper::currentTimeStamp());
  // Comes before the stacks are collected: if that work fails or runs out of time, the next start
  // still finds the crash mark. Only the first scene notifies the delegate.
  if (!reporter.hasCrashIncident()) reporter.setCrashIncident(true);
  report.crashHandling = true;
  report.crashedTime = now;
  report.crashCategory = BghCrashTypeNormal;

  const pid_t crashed = scene.crashing_thread;
  report.setThreadList(ThreadInfos(CaptureThreads(crashed), crashed, &scene.stack, scene.signal_path));
  for (const auto& thread : report.threads) {
    // Shares the object with the thread list, so the exception stack attached further down is
    // visible through both.
    if (thread->highLightThread) report.crashedThread = thread;
  }
  std::optional<std::string> filtered;
  if (scene.signal_path) {
    report.crashType = 2;
    report.crashName = bgh_bsdsignal_name(scene.signal);
    report.crashReason = bgh_bsdsignal_code_name(scene.signal, scene.code);
    // Only a signal raised by the kernel carries a fault address. For one sent by kill or raise,
    // the same bytes of the signal information hold the sender's data, so the field stays empty.
    report.faultAddress = scene.kernel_raised ? FormatAddress(scene.fault_address) : std::string();
    report.setRegisterList(BghThreadRegisterDump(&scene.context));
    const std::vector<std::string> lines =
        report.crashedThread ? report.crashedThread->callStackSymbols() : std::vector<std::string>();
    filtered = reporter.accidentShouldIgnoredAccordingCallStackSymbols(lines);
    if (filtered) {
      NettleLog(LogLevel::kWarning,
                "The fatal signal '%s(%d)' \n%s\n IGNORED to report because of the module filter '%s'",
                report.crashName.c_str(), scene.signal, BghHelper::joinLines(lines).c_str(), filtered->c_str());
    } else {
      BghConstants::levelLog(1, " Trapped fatal signal '" + report.crashName + "(" + std::to_string(scene.signal) +
                                    ")' \n" + BghHelper::joinLines(lines) + "\n");
    }
  } else {
    report.crashType = 1;
    report.uncaughtException = BghUncaughtException{scene.exception_name, scene.exception_reason,
                                                    scene.exception_user_info, scene.exception_frames};
    report.crashName = scene.exception_name;
    report.crashReason = scene.exception_reason;
    // These frames belong to the throw, apart from the thread's stack at the time the process was
    // being ended. All are return addresses, hence false: the first is no interrupted instruction.
    const std::vector<BghStackFrame> frames = BghThreadBacktraceSymbolicate(scene.exception_frames, false);
    std::vector<std::string> lines;
    for (const BghStackFrame& frame : frames) lines.push_back(frame.frameSymbol());
    // Logged before the filter is asked, so an ignored exception still leaves its stack in the
    // log.
    BghConstants::levelLog(1, " Trapped uncaught exception '" + report.crashName + "', reason: '" + report.crashReason +
                                  "' \n" + BghHelper::joinLines(lines) + "\n");
    filtered = reporter.accidentShouldIgnoredAccordingCallStackSymbols(lines);
    if (filtered) {
      NettleLog(LogLevel::kWarning, "The uncaught exception '%s' IGNORED to report because of the module filter '%s'",
                report.crashName.c_str(), filtered->c_str());
    } else if (report.crashedThread) {
      // The upload package reads this through exceptionCallStackSymbols and prefers it to the
      // thread's own stack.
      report.crashedThread->exceptionCallStack = frames;
    }
  }
  // A filtered crash is not sent and its images are not collected, but the crash mark and the
  // notification have already gone out.
  if (filtered) return;
  report.setImageList(CollectImages());
  NettleLog(LogLevel::kInfo, "Handle the crash scene done.");
  reporter.sendLiveCrashReport();
}

// The time is taken when the exception is built, so a later reportUserException still gives the
// moment it occurred.
BghCrashUserException BghCrashUserException::exceptionWithCategory(unsigned category, std::string name) {
  BghCrashUserException exception;
  exception.category = category;
  exception.name = std::move(name);
  exception.occurTime = static_cast<double>(BghHelper::currentTimeStamp());
  return exception;
}

BghCrashUserException BghCrashUserException::exceptionWithException(const NettleException& exception) {
  BghCrashUserException made = exceptionWithCategory(kCocoa, exception.name);
  made.reason = exception.reason;
  made.userCallStack = exception.callStackSymbols();
  // Empty user information adds no entry, and the record's user map then stays unset.
  if (const std::string info = UserInfoDescription(exception.userInfo); !info.empty()) {
    made.extraInfo = {{"NSExceptionUserInfo", info}};
  }
  return made;
}

BghCrashUserException BghCrashUserException::exceptionWithError(const NettleError& error) {
  // Code -5 in domain "net" gives "NSError(net:-5)". No call stack is filled in, so the record
  // made from an error has an empty one.
  BghCrashUserException made =
      exceptionWithCategory(kCocoa, "NSError(" + error.domain + ":" + std::to_string(error.code) + ")");
  made.reason = error.localizedDescription;
  if (const std::string info = UserInfoDescription(error.userInfo); !info.empty()) {
    made.extraInfo = {{"NSErrorUserInfo", info}};
  }
  return made;
}

bool BghCrashUserException::isSupportedCategory(unsigned category) {
  // Accepts 3 to 6 and the all-ones value; 0, the default, and 7 are refused.
  return (category >= kCocoa && category <= kLua) || category == kAllOnes;
}

std::string BghCrashUserException::callStack() const { return BghHelper::joinLines(userCallStack); }

void BghCrashUserExceptionHandler::reportUserException(const BghCrashUserException& exception) {
  auto record = std::make_shared<BghExceptionUpload>();
  record->crashTime = static_cast<int64_t>(exception.occurTime);
  switch (exception.category) {
    case BghCrashUserException::kCSharp:
      record->type = BghCrashTypeCSharpNormal;
      break;
    case BghCrashUserException::kJavaScript:
      record->type = BghCrashTypeJavaScriptNormal;
      break;
    case BghCrashUserException::kLua:
      record->type = BghCrashTypeLuaNormal;
      break;
    case BghCrashUserException::kAllOnes:
      record->type = BghCrashTypeNormal;
      break;
    // Category 3 ends here, as does a category that isSupportedCategory refuses, since it is not
    // asked here.
    default:
      record->type = BghCrashTypeCatchedNormal;
      break;
  }
  NettleLog(LogLevel::kPlain, "kyte type: %s", record->type.c_str());
  record->expName = exception.name;
  record->expMessage = exception.reason;
  // A new identifier for each call: reporting the same exception twice makes two separate records.
  record->expuid = BghHelper::generateUUID();
  record->callStack = exception.callStack();
  record->crashThread = platform::system::ThreadName(platform::system::CurrentThreadId());
  // Sets the images, and below the thread stacks, to present but empty instead of leaving them
  // unset as the crash package does when it has none.
  record->libInfos.emplace();
  record->expAddr = "";
  record->allStacks.emplace();
  if (!exception.extraInfo.empty()) record->userMap = exception.extraInfo;
  // Goes through the ordinary addLogic path, not the emergency one, as the process lives on. A
  // record that is not null still marks the logic as crashed.
  BghCrashManager::sharedManager().sendCrashReport(record);
}

}  // namespace nettle
