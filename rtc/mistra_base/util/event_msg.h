#pragma once

#include <cstdint>
#include <string>

namespace mistra {

// An error of the operating system with its text. Code 0 means none, and prints as nothing.
struct SystemError {
  int64_t code = 0;
  std::string message;

  std::string ToString() const;
  std::string CodeToString() const;
};

// The text that travels with an event or error to the listeners and the logs.
struct EventMsg {
  EventMsg() = default;
  explicit EventMsg(std::string text, std::string extra = {});
  EventMsg(const std::string& text, const SystemError& error, const std::string& extra = {});

  std::string ToString() const { return text + extra; }

  std::string text;
  std::string extra;
};

}  // namespace mistra
