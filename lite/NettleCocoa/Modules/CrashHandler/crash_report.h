#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The in-memory picture of one crash, or of one dump of the threads, and its text forms.
namespace nettle {

struct BghBinaryImage {
  uint64_t baseAddress = 0;
  uint64_t endAddress = 0;
  std::string name, arch, uuid, path;
  static std::string formatAddress(uint64_t address);
  std::string debugDescription() const;
};

struct BghRegisterInfo {
  uint64_t category = 0;
  std::string name;
  uint64_t content = 0;
  std::string description() const;  // "%6s:%#018llx"
};

struct BghStackFrame {
  uint32_t index = 0;
  std::string module;  // The image's file name, or "???".
  uint64_t loadAddress = 0;
  uint64_t baseAddress = 0;
  uint64_t offset = 0;
  std::optional<std::string> symbol;  // "name + distance"
  std::string frameSymbol() const;
  std::string frame() const;
  std::string debugDescription() const;
};

struct BghThreadInfo {
  uint32_t index = 0;
  uint64_t threadId = 0;
  std::string name;
  bool highLightThread = false;
  bool mainThread = false;
  std::vector<BghStackFrame> stackFrames;
  std::vector<BghStackFrame> backtrace;
  std::vector<BghStackFrame> exceptionCallStack;
  // Listed without a stack: the thread did not answer in time.
  bool unanswered = false;

  std::vector<std::string> callStackSymbols() const;
  std::vector<std::string> callStack() const;
  std::vector<std::string> exceptionCallStackSymbols() const;
};

// An uncaught exception as the report keeps it: a C++ exception or one of the SDK's own.
struct BghUncaughtException {
  std::string name;
  std::string reason;
  std::map<std::string, std::string> userInfo;
  std::vector<uint64_t> returnAddresses;
};

struct BghCrashReport {
  bool crashHandling = false;
  bool crashedDuringCrashHandling = false;
  double crashedTime = 0;  // Milliseconds since 1970.
  std::string crashCategory;
  int crashType = 0;  // 1 uncaught exception, 2 fatal signal.
  std::string crashName, crashReason, faultAddress;
  std::optional<BghUncaughtException> uncaughtException;
  std::shared_ptr<BghThreadInfo> crashedThread;
  std::vector<std::shared_ptr<BghThreadInfo>> threads;
  std::vector<BghRegisterInfo> registers;
  std::vector<BghBinaryImage> images;

  static BghCrashReport& sharedReport();
  const std::string& identifier();
  void setThreadList(std::vector<std::shared_ptr<BghThreadInfo>> list);
  void setImageList(std::vector<BghBinaryImage> list);
  void setRegisterList(std::vector<BghRegisterInfo> list);
  // The register block under its (fixed) header line.
  std::string threadState() const;

 private:
  std::string identifier_;
};

}  // namespace nettle
