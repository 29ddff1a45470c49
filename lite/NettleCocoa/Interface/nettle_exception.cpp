#include "lite/NettleCocoa/Interface/nettle_exception.h"

#include "lite/NettleCocoa/Modules/CrashHandler/stack_capture.h"

namespace nettle {

NettleException NettleException::exceptionWithName(std::string name, std::string reason,
                                                   std::map<std::string, std::string> userInfo) {
  RawStack stack;
  UnwindHere(stack);
  NettleException exception{std::move(name), std::move(reason), std::move(userInfo), {}};
  exception.callStackReturnAddresses = KeptFrames(stack);
  return exception;
}

std::vector<std::string> NettleException::callStackSymbols() const {
  std::vector<std::string> lines;
  for (const BghStackFrame& frame : BghThreadBacktraceSymbolicate(callStackReturnAddresses, false)) {
    lines.push_back(frame.frameSymbol());
  }
  return lines;
}

std::string NettleError::description() const {
  return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription + "\"";
}

std::string UserInfoDescription(const std::map<std::string, std::string>& userInfo) {
  if (userInfo.empty()) return {};
  std::string text;
  for (const auto& [key, value] : userInfo) text += (text.empty() ? "" : ", ") + key + " = " + value;
  return "{" + text + "}";
}

}  // namespace nettle
