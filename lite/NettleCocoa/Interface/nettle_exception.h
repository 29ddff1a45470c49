#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lite/NettleCocoa/constants.h"

namespace nettle {

// An exception with a name, a reason, user information and the stack where it was made. Thrown and not caught, it
// is reported as an uncaught exception with that stack; given to Nettle::reportException, as a reported one.
struct NettleException {
  std::string name;
  std::string reason;
  std::map<std::string, std::string> userInfo;
  std::vector<uint64_t> callStackReturnAddresses;

  // With the caller's stack.
  static NettleException exceptionWithName(std::string name, std::string reason,
                                           std::map<std::string, std::string> userInfo = {});
  // Each frame as a line of the report's symbolicated form.
  std::vector<std::string> callStackSymbols() const;
  [[noreturn]] void raise() const { throw *this; }
};

// An error of the SDK or of the application: its domain, a code and words, with user information.
struct NettleError {
  std::string domain = NettleErrorDomain;
  int code = 0;
  std::string localizedDescription;
  std::map<std::string, std::string> userInfo;

  std::string description() const;
};

// User information as one text, "{key = value, ...}"; empty when there is none.
std::string UserInfoDescription(const std::map<std::string, std::string>& userInfo);

}  // namespace nettle
