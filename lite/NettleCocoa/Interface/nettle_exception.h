#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

}  // namespace nettle
