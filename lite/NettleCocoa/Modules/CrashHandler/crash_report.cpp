/*
 * Gives crash data its text forms: fixed-width lines for images, registers and stack frames, and
 * lists of such lines for threads. Frame lines share one prefix and differ in the tail, which is
 * either the symbol or the base address plus offset. The shared report is also kept here; its list
 * setters ignore an empty list, so a capture that yields nothing does not wipe out an earlier one.
 */
#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"

#include <cstdio>

#include "lite/NettleCocoa/Modules/CrashHandler/binary_images.h"
#include "lite/NettleCocoa/Utility/helper.h"

namespace nettle {
namespace {

constexpr size_t kModuleColumn = 30;
constexpr size_t kRegistersPerLine = 4;

// Text beyond 511 characters is cut off, which is why module names and paths are appended by the
// callers instead of being passed through here.
std::string Printf(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// uint64_t is unsigned long on 64-bit Linux, while the %llx and %llu formats require unsigned long
// long.
unsigned long long Wide(uint64_t value) { return static_cast<unsigned long long>(value); }

// Index, module padded to 30 columns, load address: the common start of the frame lines.
std::string FrameStart(const BghStackFrame& frame) {
  std::string text = Printf("%-2d", static_cast<int>(frame.index));
  if (!frame.module.empty()) {
    text += " " + frame.module;
    // A 9-character module gets 21 blanks. A name of 30 characters or more is kept whole and moves
    // the later columns to the right.
    if (frame.module.size() < kModuleColumn) text.append(kModuleColumn - frame.module.size(), ' ');
  } else {
    text += Printf("%-30s", " ");
  }
  // The width of 18 counts the prefix: 0x1000 prints as 0x0000000000001000. For zero, printf
  // leaves out the 0x and prints 18 zeros.
  return text + Printf(" %#018llx ", Wide(frame.loadAddress));
}

std::string BaseAndOffset(const BghStackFrame& frame) {
  return Printf("%#018llx ", Wide(frame.baseAddress)) + Printf("+ %llu", Wide(frame.offset));
}

template <class F>
std::vector<std::string> Lines(const std::vector<BghStackFrame>& frames, F line) {
  std::vector<std::string> lines;
  for (const BghStackFrame& frame : frames) lines.push_back((frame.*line)());
  return lines;
}

}  // namespace

std::string BghBinaryImage::formatAddress(uint64_t address) { return FormatAddress(address); }

std::string BghBinaryImage::debugDescription() const {
  return Printf("%#018llx - %#018llx ", Wide(baseAddress), Wide(endAddress)) + name + " " + arch + " <" + uuid + "> " +
         path;
}

std::string BghRegisterInfo::description() const { return Printf("%6s:%#018llx", name.c_str(), Wide(content)); }

// A frame without a symbol falls back to base and offset, so the line still locates the code.
std::string BghStackFrame::frameSymbol() const { return FrameStart(*this) + (symbol ? *symbol : BaseAndOffset(*this)); }
std::string BghStackFrame::frame() const { return FrameStart(*this) + BaseAndOffset(*this); }

std::string BghStackFrame::debugDescription() const {
  return Printf("%-2d ", static_cast<int>(index)) + module +
         Printf(" %#018llx %#018llx + %llu", Wide(loadAddress), Wide(baseAddress), Wide(offset));
}

std::vector<std::string> BghThreadInfo::callStackSymbols() const {
  auto lines = Lines(stackFrames, &BghStackFrame::frameSymbol);
  // The backtrace stands in only when there are no stack frames at all; the two are never mixed.
  return lines.empty() ? Lines(backtrace, &BghStackFrame::frameSymbol) : lines;
}

std::vector<std::string> BghThreadInfo::callStack() const {
  auto lines = Lines(stackFrames, &BghStackFrame::frame);
  return lines.empty() ? Lines(backtrace, &BghStackFrame::frame) : lines;
}

std::vector<std::string> BghThreadInfo::exceptionCallStackSymbols() const {
  auto lines = Lines(exceptionCallStack, &BghStackFrame::frameSymbol);
  // Without frames of a throw this gives the thread's own stack, and that without symbols.
  return lines.empty() ? callStack() : lines;
}

BghCrashReport& BghCrashReport::sharedReport() {
  static BghCrashReport* report = new BghCrashReport;
  return *report;
}

const std::string& BghCrashReport::identifier() {
  if (identifier_.empty()) identifier_ = BghHelper::generateUUID();
  return identifier_;
}

void BghCrashReport::setThreadList(std::vector<std::shared_ptr<BghThreadInfo>> list) {
  if (!list.empty()) threads = std::move(list);
}
void BghCrashReport::setImageList(std::vector<BghBinaryImage> list) {
  if (!list.empty()) images = std::move(list);
}
void BghCrashReport::setRegisterList(std::vector<BghRegisterInfo> list) {
  if (!list.empty()) registers = std::move(list);
}

std::string BghCrashReport::threadState() const {
  // The header names the ARM state whatever the processor: the server's parser expects this line.
  std::string text = Printf("Thread %d crashed with ARM Thread State (64-bit):",
                            crashedThread ? static_cast<int>(crashedThread->index) : 0);
  for (size_t i = 0; i < registers.size(); ++i) {
    // The break goes before registers 0, 4, 8 and so on, which ends the header line first and
    // leaves no break at the end. Six registers make a line of four and a line of two; with none,
    // only the header remains.
    if (i % kRegistersPerLine == 0) text += "\n";
    text += registers[i].description();
  }
  return text;
}

}  // namespace nettle
